#include "input_lines.h"

#include <cerrno>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr unsigned kChunk = 1u << 16;

// What one read of standard input gave: bytes, 0 at its end, -1 on failure.
long ReadInput(char* buffer) {
#if defined(_WIN32)
  return _read(0, buffer, kChunk);
#else
  for (;;) {
    const ssize_t got = read(0, buffer, kChunk);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
#endif
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool ForEachInputLine(const std::function<void(std::string_view)>& line,
                      const std::function<void()>& beforeWait) {
#if defined(_WIN32)
  // Text mode would end the input at a byte 0x1A and fold CR LF pairs.
  _setmode(0, _O_BINARY);
#endif
  std::string pending;  // the start of a line whose end has not been read yet
  static char buffer[kChunk];
  for (;;) {
    beforeWait();
    const long got = ReadInput(buffer);
    if (got < 0) return false;
    if (got == 0) break;
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
      if (pending.empty()) {
        line(WithoutLineEnd(chunk.substr(0, end)));
      } else {
        pending.append(chunk.substr(0, end));
        line(WithoutLineEnd(pending));
        pending.clear();
      }
      chunk.remove_prefix(end + 1);
    }
    pending.append(chunk);
  }
  if (!pending.empty()) line(WithoutLineEnd(pending));
  return true;
}
