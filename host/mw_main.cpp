// mw: weighs formulas through the add-in, loaded into the stand-in host as a
// worksheet would use it.
//
//   mw [--addin PATH] [--trace] [FORMULA...]
//
// One line per formula: the formula, a tab, and what the cell shows. With no
// formulas, reads them from standard input, one a line, in binary on every
// platform, so that the same bytes in give the same bytes out.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "addin_file.h"
#include "addin_module.h"
#include "excel4v_binding.h"
#include "input_lines.h"
#include "printable.h"
#include "standin_host.h"

namespace {

constexpr const char* kUsage = "usage: mw [--addin PATH] [--trace] [FORMULA...]\n";

struct Options {
  std::string addin;
  bool trace = false;
  bool fromInput = true;
  std::vector<std::string> formulas;
};

// Only these words are options: a formula may well start with "-", as "-2" does.
bool ParseOptions(int argc, char** argv, Options& options) {
  bool formulasOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!formulasOnly && word == "--") {
      formulasOnly = true;
    } else if (!formulasOnly && word == "--trace") {
      options.trace = true;
    } else if (!formulasOnly && word == "--addin") {
      if (++i == argc) return false;
      options.addin = argv[i];
    } else if (!formulasOnly && word.rfind("--addin=", 0) == 0) {
      options.addin = word.substr(std::strlen("--addin="));
    } else if (!formulasOnly && (word == "--help" || word == "-h")) {
      return false;
    } else {
      options.formulas.push_back(word);
      options.fromInput = false;
    }
  }
  return true;
}

// The answers, gathered into large writes; each is written at once when a
// person watches (a terminal) or the trace runs beside them.
struct AnswerOutput {
  std::string pending;
  bool eachLine = false;
  bool failed = false;
};

void Flush(AnswerOutput& output) {
  if (output.pending.empty()) return;
  if (std::fwrite(output.pending.data(), 1, output.pending.size(), stdout) !=
          output.pending.size() ||
      std::fflush(stdout) != 0) {
    output.failed = true;
  }
  output.pending.clear();
}

// One cell: its text ends at the line's first NUL, as the host's texts do; the
// echo shows the whole line, printable.
void Answer(const CStandInHost& host, std::string_view line, AnswerOutput& output) {
  const CellValue value = host.Evaluate("MW", line.substr(0, line.find('\0')));
  AppendPrintable(output.pending, line);
  output.pending += '\t';
  char text[kCellTextMax];
  output.pending.append(text, FormatCellInto(value, text));
  output.pending += '\n';
  if (output.eachLine || output.pending.size() >= (1u << 16)) Flush(output);
}

bool OutputIsTerminal() {
#if defined(_WIN32)
  return _isatty(1) != 0;
#else
  return isatty(1) != 0;
#endif
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "mw: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
#if defined(_WIN32)
  // Lines end in LF alone, as they do on Linux: the same bytes everywhere.
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
#endif
  const std::string given = options.addin.empty() ? DefaultAddinPath() : options.addin;
  const std::string path = AddinPathFromWorkingFolder(given);
  // The host hands the file name out as a counted text. First, since Windows
  // looks at no file by a longer name.
  if (path.size() > kCountedTextMax) {
    return Fail(path + ": the path has " + std::to_string(path.size()) +
                " bytes; the host hands an add-in at most " + std::to_string(kCountedTextMax) +
                " of its file name");
  }
  // Named as the user gave it; a relative path means the same to both.
  if (const std::string problem = AddinFileProblem(given); !problem.empty()) return Fail(problem);

  BindExcel4v();
  AddinModule module;
  std::string error;
  if (!LoadAddin(path, module, error)) return Fail(error);
  int status = 0;
  {
    CStandInHost host(module.path, [&](const char* name) { return FindProcedure(module, name); });
    SetCurrentHost(&host);
    if (options.trace) host.Trace(stderr);
    module.xlAutoOpen();

    AnswerOutput output;
    output.eachLine = options.trace || OutputIsTerminal();
    if (!host.IsRegistered("MW")) {
      status = Fail(path + ": the add-in did not register MW when it was opened");
    } else if (options.fromInput) {
      const bool read = ForEachInputLine([&](std::string_view line) { Answer(host, line, output); },
                                         [&] { Flush(output); });
      if (!read) status = Fail("reading standard input failed");
    } else {
      for (const std::string& formula : options.formulas) Answer(host, formula, output);
    }
    Flush(output);
    if (output.failed) status = Fail("writing the answers failed");

    module.xlAutoClose();
    SetCurrentHost(nullptr);
    if (host.OutstandingTexts() != 0 || !host.ReleaseProblems().empty()) {
      status = Fail("the add-in left host texts unreleased or released them wrongly");
    }
  }
  UnloadAddin(module);
  return status;
}
