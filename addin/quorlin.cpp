// The add-in: the worksheet function MW, its registration table and the
// life-cycle entry points the host calls.
//
// Everything the host sees passes through here, and nothing here can throw:
// the calculator and the host call helpers are noexcept, so every failure is an
// answer (a cell's value error, or an entry point's usual 1).
#include <cctype>

#include "calculator.h"
#include "host_call.h"
#include "host_records.h"
#include "registration_alert.h"
#include "system_text.h"

namespace {

// Counted texts are stored as a placeholder byte, the characters and a NUL; the
// placeholder becomes the length at load time or when the text is handed to the
// host. They are written to, so they live in writable storage, never in
// string literals.
constexpr int kColumns = kRegistrationTexts;
constexpr int kTextWidth = 24;

// clang-format off
// One row per worksheet function, its columns in RegistrationColumn's order.
char RegistrationTable[][kColumns][kTextWidth] = {
    {" MW", " RC", " MW", " formula", " 1", " Engineering Add-In", " "},
};
// clang-format on

char Greeting[] =
    " Thank you for using Quorlin by Veltrane.\n"
    "Copyright (C) 2026 Veltrane. All rights reserved.\n"
    "URL:   https://www.veltrane.example/quorlin\n"
    "Email: support@veltrane.example";
static_assert(sizeof(Greeting) - 2 <= kCountedTextMax, "the greeting must fit a counted text");

char DisplayName[] = " Quorlin by Veltrane";

// Message box type of the greeting and of the alert.
constexpr std::int16_t kAlertType = 2;
// The add-in manager's request for the display name.
constexpr std::int16_t kActionDisplayName = 1;

static_assert(noexcept(quorlin::CQuorlin(std::string_view()).Weight()), "MW must not throw");
static_assert(quorlin::CQuorlin::kInlineFormula >= kCountedTextMax,
              "every text the host passes to MW is weighed without the heap");

void PrepareRegistrationTable() noexcept {
  for (auto& row : RegistrationTable) {
    for (char* text : row) text[0] = static_cast<char>(lstrlenA(text + 1));
  }
}

// Equal length bytes, then characters equal after folding to lower case.
bool CountedTextEqual(const char* a, const char* b) noexcept {
  if (a[0] != b[0]) return false;
  const int length = static_cast<unsigned char>(a[0]);
  for (int i = 1; i <= length; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

int RegisterRow(char (&row)[kColumns][kTextWidth], XLOPER* fileName, XLOPER* answer) noexcept {
  static_assert(kColumns == 7, "one argument per column below");
  return HostCall(xlfRegister, answer, 1 + kColumns, fileName, MakeTextArg(row[kProcedure]),
                  MakeTextArg(row[kTypeText]), MakeTextArg(row[kFunctionText]),
                  MakeTextArg(row[kArgumentText]), MakeTextArg(row[kMacroType]),
                  MakeTextArg(row[kCategory]), MakeTextArg(row[kShortcut]));
}

}  // namespace

extern "C" {

// The host calls this for every cell that holds =MW(...), with the cell's text.
QUORLIN_EXPORT XLOPER* QUORLIN_CALL MW(const char* formula) noexcept {
  static XLOPER result;
  result = ErrorRecord(xlerrValue);
  if (formula == nullptr) return &result;
  // Not NaN, not 0.0, not negative: only a positive weight is an answer.
  if (const double weight = quorlin::CQuorlin(formula).Weight(); weight > 0.0) {
    result = NumberRecord(weight);
  }
  return &result;
}

// The host calls this when it opens the add-in: at start, or when the user
// adds or ticks it. A registration that fails leaves every MW cell at #NAME?:
// the user is told why, with the file name the host could not load, before it
// is released.
QUORLIN_EXPORT int QUORLIN_CALL xlAutoOpen() noexcept {
  static XLOPER fileName;
  static XLOPER registered;
  static AlertText alert;
  // Cleared, so that a failed call leaves nothing an earlier call handed out.
  fileName = NilRecord();
  HostCall(xlGetName, &fileName, 0);
  bool failed = false;
  for (auto& row : RegistrationTable) {
    registered = NilRecord();
    RegisterRow(row, &fileName, &registered);
    failed = failed || BaseType(registered) != xltypeNum;
  }
  if (failed) ComposeRegistrationAlert(fileName, alert);
  HostCall(xlFree, nullptr, 1, &fileName);
  if (failed) HostCall(xlcAlert, nullptr, 2, MakeTextArg(alert), MakeIntArg(kAlertType));
  return 1;
}

// The host calls this also when the user quits and may still cancel, and it
// unregisters the functions itself when it unloads the add-in: the name stays.
QUORLIN_EXPORT int QUORLIN_CALL xlAutoClose() noexcept { return 1; }

// The host calls this when a macro registers one of the add-in's functions by
// name alone, without its texts.
QUORLIN_EXPORT XLOPER* QUORLIN_CALL xlAutoRegister(XLOPER* name) noexcept {
  static XLOPER fileName;
  static XLOPER answer;
  answer = ErrorRecord(xlerrValue);
  if (!IsText(name)) return &answer;
  for (auto& row : RegistrationTable) {
    if (!CountedTextEqual(row[kProcedure], name->val.str)) continue;
    fileName = NilRecord();
    HostCall(xlGetName, &fileName, 0);
    RegisterRow(row, &fileName, &answer);
    HostCall(xlFree, nullptr, 1, &fileName);
    break;
  }
  return &answer;
}

// The host calls this when the user adds the add-in in the Add-ins dialog,
// never when it opens a listed add-in at start.
QUORLIN_EXPORT int QUORLIN_CALL xlAutoAdd() noexcept {
  HostCall(xlcAlert, nullptr, 2, MakeTextArg(Greeting), MakeIntArg(kAlertType));
  return 1;
}

// The user removed the add-in from the host's list: its function goes too.
QUORLIN_EXPORT int QUORLIN_CALL xlAutoRemove() noexcept {
  for (auto& row : RegistrationTable) {
    HostCall(xlfSetName, nullptr, 1, MakeTextArg(row[kFunctionText]));
  }
  return 1;
}

// The host's add-in manager calls this for the name it lists the add-in by.
QUORLIN_EXPORT XLOPER* QUORLIN_CALL xlAddInManagerInfo(XLOPER* action) noexcept {
  static XLOPER converted;
  static XLOPER answer;
  static char nameBuffer[512];
  answer = ErrorRecord(xlerrValue);
  if (action == nullptr) return &answer;
  // Cleared, so that a failed conversion is never read as an earlier action.
  converted = NilRecord();
  HostCall(xlCoerce, &converted, 2, action, MakeIntArg(static_cast<std::int16_t>(xltypeInt)));
  if (BaseType(converted) == xltypeInt && converted.val.w == kActionDisplayName) {
    lstrcpyA(nameBuffer, DisplayName);
    nameBuffer[0] = static_cast<char>(lstrlenA(nameBuffer + 1));
    answer = TextRecord(nameBuffer);
  }
  return &answer;
}

}  // extern "C"

// The DLL entry routine: prepares the table on every notification.
#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  PrepareRegistrationTable();
  return TRUE;
}
#else
__attribute__((constructor)) static void OnLoad() { PrepareRegistrationTable(); }
#endif
