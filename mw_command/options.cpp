/*
 * Turns the command line into Options in one pass from left to right and answers what the program
 * is to do. The first help, version or faulty word ends the pass, so the words after it are not
 * looked at.
 */
#include "options.h"

#include <string_view>

const char kUsage[] =
    "usage: mw [--addin PATH] [--trace] [--] [FORMULA...]\n"
    "       mw --help | --version\n"
    "Weighs each formula through the add-in, loaded into a stand-in for the host\n"
    "as a worksheet would use it, and prints the formula, a tab and what its cell\n"
    "shows. With no formulas, reads them from standard input, one a line.\n"
    "  --addin PATH  the add-in file to load (default: the one beside mw)\n"
    "  --trace       every call between host and add-in, on standard error\n"
    "  --            every word after it is a formula\n";

namespace {

// The letter test decides: --trace passes, while --2 and --- do not and so count as formulas.
bool LooksLikeOption(const std::string& word) {
  return word.size() > 2 && word[0] == '-' && word[1] == '-' &&
         ((word[2] >= 'a' && word[2] <= 'z') || (word[2] >= 'A' && word[2] <= 'Z'));
}

}  // namespace

Request ParseOptions(int argc, char** argv, Options& options, std::string& problem) {
  constexpr std::string_view kAddinIs = "--addin=";
  bool formulasOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (formulasOnly || (word != "--" && word != "-h" && !LooksLikeOption(word))) {
      options.formulas.push_back(word);
    } else if (word == "--") {
      formulasOnly = true;
    } else if (word == "--help" || word == "-h") {
      return Request::kHelp;
    } else if (word == "--version") {
      return Request::kVersion;
    } else if (word == "--trace") {
      options.trace = true;
    } else if (word == "--addin") {
      // The next word is taken as the path whatever it looks like, even --trace; a later --addin
      // replaces an earlier one.
      if (++i == argc) {
        problem = "--addin needs the add-in file's path";
        return Request::kWrongUsage;
      }
      options.addin = argv[i];
      options.addinGiven = true;
    } else if (word.rfind(kAddinIs, 0) == 0) {
      // For "--addin=" alone this is an empty path, which addinGiven tells apart from no option at
      // all.
      options.addin = word.substr(kAddinIs.size());
      options.addinGiven = true;
    } else {
      problem = "unknown option " + word;
      return Request::kWrongUsage;
    }
  }
  return Request::kWeigh;
}
