/*
 * Echoes each line as it streams in and answers it when it ends. AddPiece adds the printable form
 * of the bytes to the shared pending buffer and keeps the start of the line in the CellLine;
 * EndLine evaluates what was kept, appends the shown text and resets the CellLine for the next
 * line. A failed Flush sticks, so later calls answer false.
 */
#include "answers.h"

#include <algorithm>
#include <cstdio>

#include "printable.h"

namespace {

constexpr std::size_t kWriteSize = 1u << 16;

}  // namespace

bool Flush(AnswerOutput& output) {
  if (output.failed) return false;
  if (output.pending.empty()) return true;
  if (std::fwrite(output.pending.data(), 1, output.pending.size(), stdout) !=
          output.pending.size() ||
      std::fflush(stdout) != 0) {
    output.failed = true;
  }
  output.pending.clear();
  return !output.failed;
}

bool AddPiece(CellLine& line, std::string_view bytes, AnswerOutput& output) {
  AppendPrintable(output.pending, bytes);
  if (output.pending.size() >= kWriteSize && !Flush(output)) return false;
  if (line.textEnded) return true;
  const std::size_t nul = bytes.find('\0');
  line.textEnded = nul != std::string_view::npos;
  const std::string_view text = bytes.substr(0, nul);
  // Once the array is full, take is 0 and further bytes are only echoed.
  const std::size_t take = std::min(text.size(), sizeof line.text - line.length);
  text.copy(line.text + line.length, take);
  line.length += take;
  return true;
}

bool EndLine(CellLine& line, const CStandInHost& host, AnswerOutput& output) {
  const CellValue value = host.Evaluate("MW", std::string_view(line.text, line.length));
  line.length = 0;
  line.textEnded = false;
  output.pending += '\t';
  char shown[kCellTextMax];
  output.pending.append(shown, FormatCellInto(value, shown));
  output.pending += '\n';
  if (output.eachLine || output.pending.size() >= kWriteSize) return Flush(output);
  return !output.failed;
}
