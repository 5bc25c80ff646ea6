/*
 * Writes the conversation between host and add-in as lines of text, one per call, and flushes
 * after each so that the trace is complete up to a crash. TraceCall prints from the copies in a
 * RecordedCall, so it can run after the call has released its texts. TraceCell reads the add-in's
 * answer record directly and must run while that record is still valid.
 */
#include "standin_trace.h"

#include <string>

#include "addin/host_records.h"
#include "cell_text.h"
#include "printable.h"

namespace {

const char* FunctionName(int function) {
  switch (function) {
    case xlFree:
      return "xlFree";
    case xlCoerce:
      return "xlCoerce";
    case xlGetName:
      return "xlGetName";
    case xlfSetName:
      return "xlfSetName";
    case xlfRegister:
      return "xlfRegister";
    case xlcAlert:
      return "xlcAlert";
    default:
      return "unknown";
  }
}

}  // namespace

void TraceCall(std::FILE* stream, const RecordedCall& call) {
  std::fprintf(stream, "host: %s(", FunctionName(call.function));
  const char* separator = "";
  for (const RecordedValue& arg : call.args) {
    std::fputs(separator, stream);
    separator = ", ";
    if (arg.missing) {
      std::fputs("<missing>", stream);
    } else if (arg.type == xltypeStr) {
      // The length byte stands beside the text, so a mismatch shows.
      std::fprintf(stream, "[%d]\"%s\"", arg.lengthByte, arg.text.c_str());
    } else if (arg.type == xltypeNum) {
      std::fprintf(stream, "%.15g", arg.number);
    } else {
      // For a type whose value is not copied, the integer is the default 0.
      std::fprintf(stream, "type %d: %d", arg.type, arg.integer);
    }
  }
  std::fprintf(stream, ") -> %d\n", call.answer);
  // Windows' C runtime may hold even an unbuffered stream's text back.
  std::fflush(stream);
}

// A worksheet function's call as the cell makes it, and the record it answered.
void TraceCell(std::FILE* stream, const std::string& procedure, const char* text,
               const XLOPER* answer) {
  std::string line = "cell: " + procedure + "(\"";
  // Control bytes are escaped, so a tab in the cell's text shows as \x09 and a line break does not
  // split the line.
  AppendPrintable(line, text);
  line += "\") -> ";
  if (answer == nullptr) {
    line += "<none>";
  } else if (BaseType(*answer) == xltypeNum) {
    char number[kCellTextMax];
    line += "num ";
    line.append(number, FormatCellInto(CellValue{true, answer->val.num, 0}, number));
  } else if (BaseType(*answer) == xltypeErr) {
    line += "err " + std::to_string(answer->val.err);
  } else {
    line += "type " + std::to_string(answer->xltype);
  }
  line += '\n';
  std::fputs(line.c_str(), stream);
  std::fflush(stream);
}
