// quorlin.xll loaded and unloaded again and again in one process, as the
// Add-ins dialog does when a user unticks and ticks it: every round leaves
// nothing behind, no TLS slot and no handle.
#include <windows.h>

#include <string>

#include "addin_module.h"
#include "windows_test_report.h"

namespace {

// More rounds than the 1088 TLS indexes a Windows process can have, so a leak of one per load
// would run out before the end.
constexpr int kRounds = 3000;

// Takes an index and gives it straight back, so the probe itself uses up nothing. A slot still
// held by an unloaded module would shift the answer.
DWORD NextFreeTlsIndex() {
  const DWORD index = TlsAlloc();
  TlsFree(index);
  return index;
}

DWORD HandleCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
}

}  // namespace

int main() {
  CTestReport report;
  const std::string path = DefaultAddinPath();
  // Both baselines are taken before the first load, so what the first round leaves behind counts
  // as well.
  const DWORD tlsAtStart = NextFreeTlsIndex();
  const DWORD handlesAtStart = HandleCount();
  int loaded = 0;
  int answered = 0;
  int unloaded = 0;
  for (int round = 0; round < kRounds; ++round) {
    AddinModule addin;
    std::string error;
    if (!LoadAddin(path, addin, error)) {
      report.Check(false, "load", error.c_str());
      break;
    }
    ++loaded;
    // The answer is read before UnloadAddin, as the record may lie in the module's own memory.
    const XLOPER* answer = addin.MW("H2SO4");
    if (answer->xltype == xltypeNum && answer->val.num == 98.07948) ++answered;
    UnloadAddin(addin);
    // GetModuleHandleA adds no reference, so asking does not keep the file loaded. A null answer
    // shows that the last reference is gone.
    if (GetModuleHandleA(path.c_str()) == nullptr) ++unloaded;
  }
  const std::string rounds = std::to_string(kRounds);
  report.Check(loaded == kRounds, "every round loads", rounds.c_str());
  report.Check(answered == kRounds, "every round answers MW(\"H2SO4\")", rounds.c_str());
  report.Check(unloaded == kRounds, "every round unloads the file", rounds.c_str());
  const DWORD tlsAtEnd = NextFreeTlsIndex();
  const DWORD handlesAtEnd = HandleCount();
  report.Check(tlsAtEnd == tlsAtStart, "the next free TLS index is that of the start",
               (std::to_string(tlsAtStart) + " then " + std::to_string(tlsAtEnd)).c_str());
  report.Check(handlesAtEnd == handlesAtStart, "the handle count is that of the start",
               (std::to_string(handlesAtStart) + " then " + std::to_string(handlesAtEnd)).c_str());
  return report.Finish();
}
