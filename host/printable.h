// Bytes as a terminal can show them: what mw echoes of a line and what the
// trace shows of a text.
#pragma once

#include <string>
#include <string_view>

// Appends `bytes` with every control byte (below 0x20, and 0x7F) written as
// \xHH and a backslash as \\; every other byte, those of 128 and above among
// them, as it is.
void AppendPrintable(std::string& out, std::string_view bytes);
