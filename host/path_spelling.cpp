/*
 * Converts paths between the command line's spelling, the one this program keeps, the system's
 * wide names and the host's code page. On Windows the conversions go through wide text, by Widen
 * and Narrow. Elsewhere the bytes stay as given and only FullPath does any work, resolving names
 * without asking whether they exist. FullPath answers its argument unchanged when the system call
 * fails.
 */
#include "path_spelling.h"

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#if defined(_WIN32)

namespace {

std::wstring Widen(UINT codePage, const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures. As the size is given, no terminator is counted or written, and a
  // failed conversion gives an empty string.
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(UINT codePage, DWORD flags, const std::wstring& wide, BOOL* lost) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr, lost);
  }
  return text;
}

}  // namespace

std::wstring WidePath(const std::string& path) { return Widen(CP_UTF8, path); }

std::string Utf8Path(const std::wstring& path) { return Narrow(CP_UTF8, 0, path, nullptr); }

std::string PathFromArgument(const char* argument) { return Utf8Path(Widen(CP_ACP, argument)); }

std::string FullPath(const std::string& path) {
  const std::wstring wide = WidePath(path);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::vector<wchar_t> full(length);
  // The measuring call counts the terminating NUL and a successful second call does not: C:\a
  // gives 5, then 4. A result of length or more means the buffer no longer sufficed.
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  return written > 0 && written < length ? Utf8Path(std::wstring(full.data(), written)) : path;
}

std::string HostSpelling(const std::string& path, bool& exact) {
  BOOL lost = FALSE;
  // No best fit: a look-alike letter would name another file.
  std::string spelled = Narrow(CP_ACP, WC_NO_BEST_FIT_CHARS, WidePath(path), &lost);
  exact = lost == FALSE;
  return spelled;
}

#else

std::string PathFromArgument(const char* argument) { return argument; }

std::string FullPath(const std::string& path) {
  std::string joined = path;
  if (path.empty() || path[0] != '/') {
    std::vector<char> folder(4096);
    if (getcwd(folder.data(), folder.size()) == nullptr) return path;
    joined = std::string(folder.data()) + "/" + path;
  }
  // Each name in turn; "." stays where it is, ".." takes one back.
  std::vector<std::string> names;
  // The names begin after the leading slash: /a/./b/../c leaves a and c, so /a/c. A doubled slash
  // gives an empty name, which is dropped.
  std::size_t start = 1;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string name = joined.substr(start, end - start);
    if (name == "..") {
      // At the root there is nothing to take back, so /../a is /a.
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& name : names) full += "/" + name;
  return full.empty() ? "/" : full;
}

std::string HostSpelling(const std::string& path, bool& exact) {
  exact = true;
  return path;
}

#endif
