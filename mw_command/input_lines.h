// Standard input as lines of bytes, read in binary on every platform and
// handed on as it streams by: a line of any length needs no more memory than
// one block of input.
#pragma once

#include <functional>
#include <string_view>

// For each line of standard input, calls `piece` with its bytes in order (in
// as many pieces as the reads gave, none for an empty line) and then
// `lineEnd`. The line end is "\n", or "\r\n": one CR before the LF is part of
// the line end and never handed on; so is a CR that ends the input. A last
// line without a line end counts too. Calls `beforeWait` whenever the next read
// may wait for input, so that answers so far can be written first. Any of the
// three answering false stops the reading at once (the answers cannot be
// written). Answers false when reading failed.
bool ForEachInputLine(const std::function<bool(std::string_view)>& piece,
                      const std::function<bool()>& lineEnd,
                      const std::function<bool()>& beforeWait);
