// The host's C interface for add-ins, as this add-in uses it: the value record,
// its type codes, the function numbers we call, the return codes and the
// callback. Declared here from the host's published contract.
#pragma once

#include <cstddef>
#include <cstdint>

// On 32-bit Windows the host calls add-in entry points, and is called back,
// with the callee-cleans convention; elsewhere there is one convention.
#if defined(_WIN32) && !defined(_WIN64)
#define QUORLIN_CALL __stdcall
#else
#define QUORLIN_CALL
#endif

// Windows exports by module-definition file; elsewhere the entry points are the
// only symbols the module makes visible.
#if defined(_WIN32)
#define QUORLIN_EXPORT
#else
#define QUORLIN_EXPORT __attribute__((visibility("default")))
#endif

// The host's value record: a value, then its 16-bit type code.
struct XLOPER {
  union {
    double num;          // xltypeNum
    char* str;           // xltypeStr: a counted text, length byte first
    std::int16_t xbool;  // xltypeBool
    std::int16_t err;    // xltypeErr
    std::int16_t w;      // xltypeInt
    struct {
      void* ranges;            // a reference's range list
      std::uintptr_t sheetId;  // and the sheet it lies on
    } mref;                    // the widest member: sets the value's size
  } val;
  std::uint16_t xltype;
};

// The host's layout: 16 bytes with the type code at 8 on 32-bit targets, 24
// bytes with it at 16 on 64-bit ones.
static_assert(sizeof(void*) != 4 || (sizeof(XLOPER) == 16 && offsetof(XLOPER, xltype) == 8),
              "32-bit value record");
static_assert(sizeof(void*) != 8 || (sizeof(XLOPER) == 24 && offsetof(XLOPER, xltype) == 16),
              "64-bit value record");

// A counted text holds at most this many characters after its length byte.
inline constexpr int kCountedTextMax = 255;

// Type codes.
inline constexpr std::uint16_t xltypeNum = 0x0001;
inline constexpr std::uint16_t xltypeStr = 0x0002;
inline constexpr std::uint16_t xltypeBool = 0x0004;
inline constexpr std::uint16_t xltypeErr = 0x0010;
inline constexpr std::uint16_t xltypeNil = 0x0100;
inline constexpr std::uint16_t xltypeInt = 0x0800;
// Ownership flags the host or an add-in may set on top of a type code.
inline constexpr std::uint16_t xlbitXLFree = 0x1000;
inline constexpr std::uint16_t xlbitDLLFree = 0x4000;

static_assert(xltypeNum == 1 && xltypeStr == 2 && xltypeErr == 16 && xltypeInt == 0x800);

// Error codes: the value error is the only one the add-in answers; the host
// shows the name error in a cell whose function is not registered.
inline constexpr std::int16_t xlerrValue = 15;
inline constexpr std::int16_t xlerrName = 29;

// Function numbers.
inline constexpr int xlFree = 0x4000;
inline constexpr int xlCoerce = 0x4002;
inline constexpr int xlGetName = 0x4009;
inline constexpr int xlfSetName = 88;
inline constexpr int xlfRegister = 149;
inline constexpr int xlcAlert = 0x8076;

// The texts of an xlfRegister call of a worksheet function, after the module's
// file name, in this order: the columns of a registration row.
enum RegistrationColumn : int {
  kProcedure,
  kTypeText,
  kFunctionText,
  kArgumentText,
  kMacroType,
  kCategory,
  kShortcut,
  kRegistrationTexts  // the number of columns
};

// Return codes of Excel4v.
inline constexpr int xlretSuccess = 0;
inline constexpr int xlretInvXlfn = 2;
inline constexpr int xlretInvCount = 4;
inline constexpr int xlretInvXloper = 8;
inline constexpr int xlretFailed = 32;

// The most arguments one host call takes.
inline constexpr int kHostMaxArgs = 30;

// The host's one callback. On Windows it is imported from XLCALL32.DLL; on
// Linux it is bound from the process that loads the module.
extern "C" int QUORLIN_CALL Excel4v(int function, XLOPER* result, int count, XLOPER* args[]);
