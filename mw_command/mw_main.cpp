// mw: weighs formulas through the add-in, loaded into the stand-in host as a
// worksheet would use it.
//
//   mw [--addin PATH] [--trace] [--] [FORMULA...]
//
// One line per formula: the formula, a tab, and what the cell shows. With no
// formulas, reads them from standard input, one a line, in binary on every
// platform, so that the same bytes in give the same bytes out.
#include <cstdio>
#include <string>
#include <string_view>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "addin_file.h"
#include "addin_module.h"
#include "answers.h"
#include "excel4v_binding.h"
#include "input_lines.h"
#include "options.h"
#include "path_spelling.h"
#include "standin_host.h"

namespace {

bool OutputIsTerminal() {
#if defined(_WIN32)
  return _isatty(1) != 0;
#else
  return isatty(1) != 0;
#endif
}

// The host's calls of the add-in's life-cycle entry points, among the calls
// the add-in makes back.
void TraceEntryPoint(bool trace, const char* name) {
  if (!trace) return;
  std::fprintf(stderr, "addin: %s()\n", name);
  std::fflush(stderr);
}

// Whether what was written to standard output reached it. Windows' C runtime
// may write a short text at once and keep the failure in the error flag alone.
bool Delivered() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

// Our own words, with paths as the system spells them for the console; then
// what the add-in said, in the host's code page as it came.
int Fail(const std::string& message, const std::string& addinSaid = {}) {
  bool exact = true;
  std::fprintf(stderr, "mw: %s%s\n", HostSpelling(message, exact).c_str(), addinSaid.c_str());
  return 1;
}

// Every formula's answer, from the arguments or from standard input; stops at
// the first answer that cannot be written. Answers the exit status.
int WeighAll(const CStandInHost& host, const Options& options) {
  AnswerOutput output;
  output.eachLine = options.trace || OutputIsTerminal();
  CellLine line;
  if (options.formulas.empty()) {
    const bool read = ForEachInputLine(
        [&](std::string_view bytes) { return AddPiece(line, bytes, output); },
        [&] { return EndLine(line, host, output); }, [&] { return Flush(output); });
    if (!read) return Fail("reading standard input failed");
  } else {
    for (const std::string& formula : options.formulas) {
      if (!AddPiece(line, formula, output) || !EndLine(line, host, output)) break;
    }
  }
  if (!Flush(output)) return Fail("writing the answers failed");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Lines end in LF alone, as they do on Linux: the same bytes everywhere.
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
#endif
  Options options;
  std::string problem;
  switch (ParseOptions(argc, argv, options, problem)) {
    case Request::kWeigh:
      break;
    case Request::kHelp:
      std::fputs(kUsage, stdout);
      return Delivered() ? 0 : 1;
    case Request::kVersion:
      std::printf("mw (Quorlin) %s\n", QUORLIN_VERSION);
      return Delivered() ? 0 : 1;
    case Request::kWrongUsage:
      std::fprintf(stderr, "mw: %s\n%s", problem.c_str(), kUsage);
      return 2;
  }
  if (options.addinGiven && options.addin.empty()) return Fail("no add-in file given");
  const std::string given =
      options.addinGiven ? PathFromArgument(options.addin.c_str()) : DefaultAddinPath();
  // The host finds the file by its full name, and hands the add-in that name
  // in its code page: the one the host's limit applies to.
  const std::string path = FullPath(given);
  bool exact = true;
  const std::string handedOut = HostSpelling(path, exact);
  // First, since Windows looks at no file by a longer name.
  if (handedOut.size() > kCountedTextMax) {
    return Fail(path + ": the path has " + std::to_string(handedOut.size()) +
                " bytes; the host hands an add-in at most " + std::to_string(kCountedTextMax) +
                " of its file name");
  }
  // Named as the user gave it; a relative path means the same to both.
  if (const std::string fault = AddinFileProblem(given); !fault.empty()) return Fail(fault);

  BindExcel4v();
  AddinModule module;
  std::string error;
  if (!LoadAddin(path, module, error)) return Fail(error);
  int status = 0;
  {
    // A name the code page cannot spell is handed out all the same, as the
    // host does; the host then cannot find the add-in by it.
    CStandInHost host(exact ? handedOut : path,
                      [&](const char* name) { return FindProcedure(module, name); });
    if (!exact) host.NameAs(handedOut);
    SetCurrentHost(&host);
    if (options.trace) host.Trace(stderr);
    TraceEntryPoint(options.trace, "xlAutoOpen");
    module.xlAutoOpen();

    if (!host.IsRegistered("MW")) {
      std::string said;
      for (const Alert& alert : host.Alerts()) said += "; it said:\n" + alert.text;
      status = Fail(path + ": the add-in did not register MW when it was opened", said);
    } else {
      status = WeighAll(host, options);
    }

    TraceEntryPoint(options.trace, "xlAutoClose");
    module.xlAutoClose();
    SetCurrentHost(nullptr);
    if (host.OutstandingTexts() != 0 || !host.ReleaseProblems().empty()) {
      status = Fail("the add-in left host texts unreleased or released them wrongly");
    }
  }
  UnloadAddin(module);
  return status;
}
