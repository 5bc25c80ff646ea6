// mw: weighs formulas through the add-in, loaded into the stand-in host as a
// worksheet would use it.
//
//   mw [--addin PATH] [--trace] [FORMULA...]
//
// One line per formula: the formula, a tab, and what the cell shows. With no
// formulas, reads them from standard input, one a line.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "addin_module.h"
#include "excel4v_binding.h"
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

void Answer(const CStandInHost& host, const std::string& formula, std::string& out) {
  out += formula;
  out += '\t';
  out += FormatCell(host.Evaluate("MW", formula));
  out += '\n';
  if (out.size() >= (1u << 16)) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.addin.empty()) options.addin = DefaultAddinPath();

  BindExcel4v();
  AddinModule module;
  std::string error;
  if (!LoadAddin(options.addin, module, error)) {
    std::fprintf(stderr, "mw: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  {
    CStandInHost host(module.path, [&](const char* name) { return FindProcedure(module, name); });
    SetCurrentHost(&host);
    if (options.trace) host.Trace(stderr);
    module.xlAutoOpen();

    std::string out;
    if (options.fromInput) {
      std::ios::sync_with_stdio(false);
      std::string line;
      while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Answer(host, line, out);
      }
    } else {
      for (const std::string& formula : options.formulas) Answer(host, formula, out);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);

    module.xlAutoClose();
    SetCurrentHost(nullptr);
    if (host.OutstandingTexts() != 0 || !host.ReleaseProblems().empty()) {
      std::fputs("mw: the add-in left host texts unreleased or released them wrongly\n", stderr);
      status = 1;
    }
  }
  UnloadAddin(module);
  if (std::fflush(stdout) != 0) status = 1;
  return status;
}
