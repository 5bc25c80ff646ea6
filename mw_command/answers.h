// Writing mw's answers: each line's echo, a tab and what its cell shows,
// gathered into large writes. A line streams through: its echo goes out piece
// by piece, and only what the cell can see is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "addin/host_api.h"
#include "cell_text.h"
#include "standin_host.h"

struct AnswerOutput {
  std::string pending;
  bool eachLine = false;  // written at once: a person watches, or the trace runs
  bool failed = false;    // a write failed; nothing more is written
};

// Writes what is pending; false once a write has failed.
bool Flush(AnswerOutput& output);

// The cell's text ends at the line's first NUL, as the host's texts do; one
// byte past the longest text the host passes is enough to know that it is too
// long.
struct CellLine {
  char text[kCountedTextMax + 1];
  std::size_t length = 0;
  bool textEnded = false;
};

// The next bytes of the line; false once a write has failed.
bool AddPiece(CellLine& line, std::string_view bytes, AnswerOutput& output);

// The line ended: its cell is evaluated and answered, and the line starts
// afresh. False once a write has failed.
bool EndLine(CellLine& line, const CStandInHost& host, AnswerOutput& output);
