// mw's command line: options, then formulas.
#pragma once

#include <string>
#include <vector>

struct Options {
  std::string addin;        // the add-in file, when given
  bool addinGiven = false;  // --addin was given, even with an empty path
  bool trace = false;
  std::vector<std::string> formulas;  // none given: they come from standard input
};

enum class Request { kWeigh, kHelp, kVersion, kWrongUsage };

// Reads the words after the program's name. Only "--" followed by a letter,
// and -h, are options: a formula may well start with "-", as "-2" does, and
// after "--" every word is a formula. An unknown option, or --addin without
// its path, is wrong usage, told in `problem`.
Request ParseOptions(int argc, char** argv, Options& options, std::string& problem);

extern const char kUsage[];
