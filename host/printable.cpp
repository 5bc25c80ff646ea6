#include "printable.h"

#include <array>

namespace {

// The bytes that are escaped: the control bytes and the backslash.
constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (int byte = 0; byte < 0x20; ++byte) escaped[static_cast<std::size_t>(byte)] = true;
  escaped[0x7F] = true;
  escaped['\\'] = true;
  return escaped;
}();

}  // namespace

void AppendPrintable(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char* run = bytes.data();  // start of the bytes that go out as they are
  const char* const end = run + bytes.size();
  for (const char* p = run; p < end; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (!kEscaped[byte]) continue;
    out.append(run, static_cast<std::size_t>(p - run));
    run = p + 1;
    if (byte == '\\') {
      out += "\\\\";
    } else {
      const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
  out.append(run, static_cast<std::size_t>(end - run));
}
