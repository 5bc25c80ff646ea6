#include "addin_file.h"

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

constexpr int kBits = static_cast<int>(sizeof(void*) * 8);

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads `size` bytes at `offset`; false when the file is shorter.
bool ReadAt(std::FILE* file, long offset, unsigned char* into, std::size_t size) {
  return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(into, 1, size, file) == size;
}

unsigned Little16(const unsigned char* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }
std::uint32_t Little32(const unsigned char* p) {
  return Little16(p) | static_cast<std::uint32_t>(Little16(p + 2)) << 16;
}

// The bitness a PE file was built for, 0 for another machine, -1 when the
// file is no PE library.
int PeBits(std::FILE* file) {
  std::array<unsigned char, 64> dos{};
  if (!ReadAt(file, 0, dos.data(), dos.size()) || dos[0] != 'M' || dos[1] != 'Z') return -1;
  std::array<unsigned char, 24> pe{};
  const long at = static_cast<long>(Little32(&dos[0x3C]));
  if (!ReadAt(file, at, pe.data(), pe.size()) || pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 ||
      pe[3] != 0) {
    return -1;
  }
  constexpr unsigned kDll = 0x2000;
  if ((Little16(&pe[22]) & kDll) == 0) return -1;
  switch (Little16(&pe[4])) {
    case 0x014C:
      return 32;
    case 0x8664:
      return 64;
    default:
      return 0;
  }
}

#if !defined(_WIN32)
// The bitness of an ELF shared object, -1 when the file is none.
int ElfBits(std::FILE* file) {
  std::array<unsigned char, 18> elf{};
  if (!ReadAt(file, 0, elf.data(), elf.size()) || elf[0] != 0x7F || elf[1] != 'E' ||
      elf[2] != 'L' || elf[3] != 'F') {
    return -1;
  }
  constexpr unsigned kShared = 3;
  if (Little16(&elf[16]) != kShared) return -1;
  return elf[4] == 1 ? 32 : elf[4] == 2 ? 64 : 0;
}
#endif

std::string OtherBitness(const std::string& path, int bits) {
  std::string problem = BaseName(path) + " is a " + std::to_string(bits) +
                        "-bit add-in; this mw is " + std::to_string(kBits) + "-bit";
#if defined(_WIN32)
  problem += ": use build/win" + std::to_string(bits) + "/mw.exe";
#endif
  return problem;
}

}  // namespace

std::string AddinPathFromWorkingFolder(const std::string& path) {
#if defined(_WIN32)
  char full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length > 0 && length < sizeof full ? std::string(full, length) : path;
#else
  return path.find('/') == std::string::npos ? "./" + path : path;
#endif
}

std::string AddinFileProblem(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return path + ": no such file";
  if ((status.st_mode & S_IFMT) == S_IFDIR) return path + ": a folder, not an add-in";
  const File file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return path + ": cannot be read";
#if defined(_WIN32)
  const int bits = PeBits(file.get());
  if (bits < 0) return path + ": not an add-in (not a Windows DLL)";
#else
  const int bits = ElfBits(file.get());
  if (bits < 0) {
    return PeBits(file.get()) >= 0
               ? path +
                     ": a Windows add-in; run build/win32/mw.exe or build/win64/mw.exe under Wine"
               : path + ": not an add-in (not a shared library)";
  }
#endif
  if (bits == 0) return path + ": an add-in for another processor";
  if (bits != kBits) return OtherBitness(path, bits);
  return {};
}
