// Checks and their tally for the plain Windows test programs, which run beside
// the shipped file without GoogleTest.
#pragma once

#include <cstdio>

class CTestReport {
 public:
  // Counts the check; prints what failed.
  bool Check(bool holds, const char* what, const char* detail = "") {
    if (holds) {
      ++passed_;
    } else {
      ++failed_;
      std::printf("FAIL %s %s\n", what, detail);
      // Before a fault that may end the process.
      std::fflush(stdout);
    }
    return holds;
  }

  // Prints the closing line and answers the exit status.
  int Finish() const {
    std::printf("%d passed, %d failed\n", passed_, failed_);
    return failed_ == 0 ? 0 : 1;
  }

 private:
  int passed_ = 0;
  int failed_ = 0;
};
