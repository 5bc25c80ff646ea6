/*
 * Loads a shared library with the platform's loader and fills a table of typed function pointers
 * from its exports. A load either binds every entry point or unloads the library again and reports
 * the first name it lacked. The pointers lead into the library's code, so they may be called only
 * until it is unloaded.
 */
#include "addin_module.h"

#include <cstring>
#include <vector>

#include "path_spelling.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* kAddinFile = "quorlin.xll";

// Why LoadLibrary failed, in words. mw rules out a missing file, a folder and
// a file of the other bitness before it loads.
std::string SystemError() {
  // Read before any other system call can overwrite it.
  const DWORD code = GetLastError();
  if (code == ERROR_MOD_NOT_FOUND) return "a DLL it imports was not found";
  if (code == ERROR_BAD_EXE_FORMAT) return "not a Windows DLL this program can load";
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  // System messages end in a full stop and a line break; without them the code follows on the same
  // line: "Access is denied.\r\n" with code 5 becomes "Access is denied (error 5)".
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
    reason.pop_back();
  }
  return (reason.empty() ? "Windows error" : reason) + " (error " + std::to_string(code) + ")";
}
#else
constexpr const char* kAddinFile = "quorlin.so";

// Why dlopen failed, in words where the loader's own would mislead.
std::string LoaderError(const std::string& path) {
  // dlerror clears its state as it answers, so it is asked once and the text kept.
  const char* reason = dlerror();
  if (reason == nullptr) return path + ": cannot load";
  // A sanitizer build's module expects its runtime in the program.
  for (const char* runtime : {"undefined symbol: __asan", "undefined symbol: __ubsan",
                              "undefined symbol: __sanitizer", "undefined symbol: __lsan"}) {
    if (std::strstr(reason, runtime) != nullptr) {
      return path +
             ": a build that needs the sanitizer runtime; load it with the mw of the same build";
    }
  }
  return reason;
}
#endif

// The cast takes its type from the field passed in, so nothing checks that the export really has
// that signature; the field's declaration must match it.
template <typename Function>
bool Bind(const AddinModule& module, const char* name, Function& function, std::string& error) {
  void* procedure = FindProcedure(module, name);
  if (procedure == nullptr) {
    error = module.path + ": not an add-in (no entry point " + name + ")";
    return false;
  }
  function = reinterpret_cast<Function>(procedure);
  return true;
}

}  // namespace

bool LoadAddin(const std::string& path, AddinModule& module, std::string& error) {
  // Overwrites the handle without unloading, so the caller passes a module that holds nothing
  // loaded.
  module = AddinModule{};
  module.path = path;
#if defined(_WIN32)
  module.handle = LoadLibraryW(WidePath(path).c_str());
  if (module.handle == nullptr) {
    error = path + ": cannot load: " + SystemError();
    return false;
  }
#else
  // RTLD_NOW resolves function symbols here, so a missing one fails the load with a reason instead
  // of stopping the program at a later call.
  module.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module.handle == nullptr) {
    error = LoaderError(path);
    return false;
  }
#endif
  // && stops at the first missing name, so the error names that one.
  const bool bound = Bind(module, "xlAutoOpen", module.xlAutoOpen, error) &&
                     Bind(module, "xlAutoClose", module.xlAutoClose, error) &&
                     Bind(module, "xlAutoRegister", module.xlAutoRegister, error) &&
                     Bind(module, "xlAutoAdd", module.xlAutoAdd, error) &&
                     Bind(module, "xlAutoRemove", module.xlAutoRemove, error) &&
                     Bind(module, "xlAddInManagerInfo", module.xlAddInManagerInfo, error) &&
                     Bind(module, "MW", module.MW, error);
  // Clears the path and any pointers already bound; the error text holds its own copy of the path.
  if (!bound) UnloadAddin(module);
  return bound;
}

void* FindProcedure(const AddinModule& module, const char* name) {
  // On Linux a null handle is RTLD_DEFAULT, and dlsym would search the program itself.
  if (module.handle == nullptr) return nullptr;
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module.handle), name));
#else
  return dlsym(module.handle, name);
#endif
}

void UnloadAddin(AddinModule& module) {
  if (module.handle != nullptr) {
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(module.handle));
#else
    dlclose(module.handle);
#endif
  }
  // With the handle null again, a second unload does nothing.
  module = AddinModule{};
}

std::string DefaultAddinPath() {
  std::string program;
#if defined(_WIN32)
  std::vector<wchar_t> buffer(32768);
  const DWORD length =
      GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A path that does not fit is cut and answers the full buffer size, so only a smaller length is
  // complete.
  if (length > 0 && length < buffer.size()) program = Utf8Path(std::wstring(buffer.data(), length));
#else
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink cuts silently and writes no NUL; a completely full buffer may be a cut path and
  // counts as unknown.
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
    program.assign(buffer, static_cast<std::size_t>(length));
  }
#endif
  const std::size_t slash = program.find_last_of("/\\");
  // With no folder known, the bare file name is left for the loader to look up.
  return slash == std::string::npos ? kAddinFile : program.substr(0, slash + 1) + kAddinFile;
}
