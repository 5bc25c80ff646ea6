// A number as the worksheet shows it: the text of printf's %.15g, made the
// same way on every platform and without the C library's formatting.
#pragma once

#include <cstddef>

inline constexpr std::size_t kNumberTextMax = 32;

// Writes the text into `text` (no NUL) and answers its length.
std::size_t FormatNumber(double number, char (&text)[kNumberTextMax]);
