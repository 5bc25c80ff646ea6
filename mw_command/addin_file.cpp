#include "addin_file.h"

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "path_spelling.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <link.h>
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

// What the system says of the file at `path`: false when there is none.
#if defined(_WIN32)
using Status = struct _stat64;
bool StatusOf(const std::string& path, Status& status) {
  return _wstat64(WidePath(path).c_str(), &status) == 0;
}
std::FILE* OpenToRead(const std::string& path) { return _wfopen(WidePath(path).c_str(), L"rb"); }
#else
using Status = struct stat;
bool StatusOf(const std::string& path, Status& status) { return stat(path.c_str(), &status) == 0; }
std::FILE* OpenToRead(const std::string& path) { return std::fopen(path.c_str(), "rb"); }
#endif

// Reads `size` bytes at `offset`; false when the file is shorter.
bool ReadAt(std::FILE* file, std::uint64_t offset, void* into, std::size_t size) {
  return offset <= 0x7FFFFFFF && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fread(into, 1, size, file) == size;
}

// Whether [offset, offset + size) lies within a file of `length` bytes.
bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t length) {
  return offset <= length && size <= length - offset;
}

unsigned Little16(const unsigned char* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }
std::uint32_t Little32(const unsigned char* p) {
  return Little16(p) | static_cast<std::uint32_t>(Little16(p + 2)) << 16;
}

// A PE file's facts, as far as they decide whether it can be an add-in.
struct PeFacts {
  bool isDll = false;
  int bits = -1;          // 32 or 64, 0 for another machine, -1 when the file is no PE file
  bool complete = false;  // every section's data lies within the file
};

PeFacts ReadPe(std::FILE* file, std::uint64_t length) {
  PeFacts facts;
  std::array<unsigned char, 64> dos{};
  if (!ReadAt(file, 0, dos.data(), dos.size()) || dos[0] != 'M' || dos[1] != 'Z') return facts;
  std::array<unsigned char, 24> pe{};
  const std::uint32_t at = Little32(&dos[0x3C]);
  if (!ReadAt(file, at, pe.data(), pe.size()) || pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 ||
      pe[3] != 0) {
    return facts;
  }
  constexpr unsigned kDll = 0x2000;
  facts.isDll = (Little16(&pe[22]) & kDll) != 0;
  switch (Little16(&pe[4])) {
    case 0x014C:
      facts.bits = 32;
      break;
    case 0x8664:
      facts.bits = 64;
      break;
    default:
      facts.bits = 0;
  }
  const unsigned sections = Little16(&pe[6]);
  const std::uint64_t table = std::uint64_t{at} + pe.size() + Little16(&pe[20]);
  facts.complete = Within(table, std::uint64_t{sections} * 40, length);
  for (unsigned i = 0; facts.complete && i < sections; ++i) {
    std::array<unsigned char, 40> section{};
    facts.complete = ReadAt(file, table + i * 40ULL, section.data(), section.size()) &&
                     Within(Little32(&section[20]), Little32(&section[16]), length);
  }
  return facts;
}

#if !defined(_WIN32)
bool IsElf(std::FILE* file) {
  std::array<unsigned char, 4> magic{};
  return ReadAt(file, 0, magic.data(), magic.size()) && magic[0] == 0x7F && magic[1] == 'E' &&
         magic[2] == 'L' && magic[3] == 'F';
}

// The processor this program runs on, as its own ELF header names it.
unsigned OwnMachine() {
  const File self(std::fopen("/proc/self/exe", "rb"));
  ElfW(Ehdr) header{};
  return self != nullptr && ReadAt(self.get(), 0, &header, sizeof header) ? header.e_machine : 0;
}

// Why an ELF file of this program's bitness cannot be loaded as its add-in:
// another processor, a program, or a file cut short, whose mapping would
// crash the loader; empty when it can be tried.
std::string ElfProblem(std::FILE* file, std::uint64_t length) {
  ElfW(Ehdr) header{};
  if (!ReadAt(file, 0, &header, sizeof header)) return "truncated or damaged";
  const unsigned machine = OwnMachine();
  if (machine != 0 && header.e_machine != machine) {
    return "an add-in built for another processor";
  }
  if (header.e_type != ET_DYN) {
    return header.e_type == ET_EXEC ? "not an add-in (a program, not a shared library)"
                                    : "not an add-in (not a shared library)";
  }
  if (header.e_phentsize != sizeof(ElfW(Phdr)) ||
      !Within(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), length) ||
      !Within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, length)) {
    return "truncated or damaged";
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!ReadAt(file, header.e_phoff + i * sizeof segment, &segment, sizeof segment)) {
      return "truncated or damaged";
    }
    // A position-independent program is a shared object with an interpreter.
    if (segment.p_type == PT_INTERP) return "not an add-in (a program, not a shared library)";
    if (segment.p_type == PT_LOAD && !Within(segment.p_offset, segment.p_filesz, length)) {
      return "truncated or damaged";
    }
  }
  return {};
}

// The bitness an ELF file was built for, 0 when it names no class.
int ElfBits(std::FILE* file) {
  std::array<unsigned char, 5> ident{};
  if (!ReadAt(file, 0, ident.data(), ident.size())) return 0;
  return ident[4] == ELFCLASS32 ? 32 : ident[4] == ELFCLASS64 ? 64 : 0;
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

std::string AddinFileProblem(const std::string& path) {
  Status status{};
  if (!StatusOf(path, status)) return path + ": no such file";
  if ((status.st_mode & S_IFMT) == S_IFDIR) return path + ": a folder, not an add-in";
  // A pipe or a device would keep the loader waiting, or worse.
  if ((status.st_mode & S_IFMT) != S_IFREG) return path + ": not an add-in (not a regular file)";
  const File file(OpenToRead(path));
  if (file == nullptr) return path + ": cannot be read";
  const auto length = static_cast<std::uint64_t>(status.st_size);
#if defined(_WIN32)
  const PeFacts pe = ReadPe(file.get(), length);
  if (pe.bits < 0 || !pe.isDll) return path + ": not an add-in (not a Windows DLL)";
  if (pe.bits == 0) return path + ": an add-in built for another processor";
  if (pe.bits != kBits) return OtherBitness(path, pe.bits);
  if (!pe.complete) return path + ": truncated or damaged";
  return {};
#else
  if (!IsElf(file.get())) {
    const PeFacts pe = ReadPe(file.get(), length);
    return pe.bits >= 0 && pe.isDll
               ? path +
                     ": a Windows add-in; run build/win32/mw.exe or build/win64/mw.exe under Wine"
               : path + ": not an add-in (not a shared library)";
  }
  const int bits = ElfBits(file.get());
  if (bits == 0) return path + ": truncated or damaged";
  if (bits != kBits) return OtherBitness(path, bits);
  const std::string problem = ElfProblem(file.get(), length);
  return problem.empty() ? problem : path + ": " + problem;
#endif
}
