// Runs the command line in QUORLIN_COMMAND_LINE exactly as Windows' tools run
// an installer or an Uninstall entry's command (CreateProcess, then wait),
// prints its exit code and answers it: for the installer's tests, which must
// see what IT tools see. Wine hands on only the low byte of an exit code
// (1618 would arrive as 82): the printed one is whole.
#include <windows.h>

#include <cstdio>
#include <vector>

int main() {
  const DWORD size = GetEnvironmentVariableW(L"QUORLIN_COMMAND_LINE", nullptr, 0);
  if (size == 0) return 2;
  std::vector<wchar_t> commandLine(size);
  GetEnvironmentVariableW(L"QUORLIN_COMMAND_LINE", commandLine.data(), size);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 3;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("%lu\n", static_cast<unsigned long>(code));
  return static_cast<int>(code);
}
