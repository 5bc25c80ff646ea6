// Standard input as lines of bytes, read in binary on every platform.
#pragma once

#include <functional>
#include <string_view>

// Calls `line` for each line of standard input, without its line end ("\n",
// or "\r\n": one CR before the LF is part of the line end); a last line
// without one counts too. Calls `beforeWait` whenever the next read may wait
// for input, so that answers so far can be written first. Answers false when
// reading failed.
bool ForEachInputLine(const std::function<void(std::string_view)>& line,
                      const std::function<void()>& beforeWait);
