#include "input_lines.h"

#include <cerrno>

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

}  // namespace

bool ForEachInputLine(const std::function<bool(std::string_view)>& piece,
                      const std::function<bool()>& lineEnd,
                      const std::function<bool()>& beforeWait) {
#if defined(_WIN32)
  // Text mode would end the input at a byte 0x1A and fold CR LF pairs.
  _setmode(0, _O_BINARY);
#endif
  static char buffer[kChunk];
  bool started = false;  // bytes of a line whose end has not been read yet
  bool heldCR = false;   // a CR that ended the last read: line end or line byte
  for (;;) {
    if (!beforeWait()) return true;
    const long got = ReadInput(buffer);
    if (got < 0) return false;
    if (got == 0) break;
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    while (!chunk.empty()) {
      const std::size_t end = chunk.find('\n');
      std::string_view bytes = chunk.substr(0, end);
      chunk.remove_prefix(end == std::string_view::npos ? chunk.size() : end + 1);
      // A held CR is the line's own byte when more bytes follow it.
      if (heldCR && !bytes.empty() && !piece("\r")) return true;
      heldCR = !bytes.empty() && bytes.back() == '\r';
      if (heldCR) bytes.remove_suffix(1);
      if (!bytes.empty() && !piece(bytes)) return true;
      if (end == std::string_view::npos) {
        started = true;
      } else {
        heldCR = false;
        started = false;
        if (!lineEnd()) return true;
      }
    }
  }
  if (started) lineEnd();
  return true;
}
