// A window of Excel's main window class, XLMAIN, for the installer's tests:
// it prints "ready" once the window exists and lives until it is ended, or
// for two minutes at most.
#include <windows.h>

#include <cstdio>

int main() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "XLMAIN";
  if (RegisterClassA(&windowClass) == 0) return 1;
  HWND window = CreateWindowA("XLMAIN", "Excel stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  std::puts("ready");
  std::fflush(stdout);
  const DWORD end = GetTickCount() + 120000;
  MSG message;
  while (GetTickCount() < end) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(50);
  }
  DestroyWindow(window);
  return 0;
}
