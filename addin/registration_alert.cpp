#include "registration_alert.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "host_records.h"

namespace {

constexpr std::string_view kBefore = "Quorlin could not register MW. Excel named the add-in file\n";
constexpr std::string_view kAfter =
    "\nPut quorlin.xll in a folder whose path has only plain letters, for example C:\\Quorlin, "
    "and add it again.";
constexpr std::string_view kNoName = "(Excel gave no file name)";
constexpr std::string_view kEllipsis = "...";
constexpr std::string_view kNothing = "";

// What is left of a counted text for the path.
constexpr std::size_t kPathRoom = kCountedTextMax - kBefore.size() - kAfter.size();
static_assert(kPathRoom >= kNoName.size() && kPathRoom > kEllipsis.size() + 40,
              "the alert leaves room for a useful part of the path");

// The file name's characters, up to its length byte or its first NUL.
std::string_view NameOf(const XLOPER& fileName) {
  if (!IsText(&fileName)) return kNoName;
  const char* chars = fileName.val.str + 1;
  const std::size_t length = static_cast<unsigned char>(fileName.val.str[0]);
  const void* nul = std::memchr(chars, '\0', length);
  const std::size_t visible =
      nul == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(nul) - chars);
  return visible == 0 ? kNoName : std::string_view(chars, visible);
}

}  // namespace

void ComposeRegistrationAlert(const XLOPER& fileName, AlertText& alert) noexcept {
  std::string_view path = NameOf(fileName);
  // The end of a path names the file and the folders nearest to it.
  const bool shortened = path.size() > kPathRoom;
  if (shortened) path = path.substr(path.size() - (kPathRoom - kEllipsis.size()));

  char* out = alert;
  *out++ = ' ';  // the length byte's placeholder
  for (std::string_view part : {kBefore, shortened ? kEllipsis : kNothing, path, kAfter}) {
    std::memcpy(out, part.data(), part.size());
    out += part.size();
  }
  *out = '\0';
}
