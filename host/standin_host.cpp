/*
 * Plays the spreadsheet host for an add-in. CallCurrentHost passes a call to Call, which copies
 * the arguments, lets Answer check them and choose a handler by function code, then traces and
 * stores the call with its answer. The handlers share the registrations and two sets of text
 * addresses: GetName puts its texts in outstanding_, and Free moves them to released_ so that
 * later misuse is noticed. Evaluate goes the other way, calling the procedure that Register
 * stored. So a function must be registered before a cell can use it, and SetCurrentHost must come
 * before CallCurrentHost.
 */
#include "standin_host.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "addin/host_records.h"
#include "number_text.h"
#include "standin_trace.h"

namespace {

// Not owned: whoever sets it keeps the host alive, and the host's destructor clears it.
CStandInHost* currentHost = nullptr;

using WorksheetTextFunction = XLOPER*(QUORLIN_CALL*)(const char*);

// A counted text's characters, by its length byte.
std::string CountedChars(const char* counted) {
  // The cast matters where char is signed: a length of 200 would otherwise read as -56.
  return std::string(counted + 1, static_cast<unsigned char>(counted[0]));
}

// The length byte says how many characters follow before the NUL.
bool LengthByteIsRight(const char* counted) {
  return std::strlen(counted + 1) == static_cast<unsigned char>(counted[0]);
}

// Compares byte by byte without regard to case; tolower needs the unsigned value, as a negative
// char is outside its range.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A copy of the record; the text of one the host has already released is not
// read, so that a text released twice is reported, never read after its release.
RecordedValue Record(const XLOPER* record, const std::set<char*>& released) {
  RecordedValue value;
  if (record == nullptr) {
    value.missing = true;
    return value;
  }
  value.type = BaseType(*record);
  switch (value.type) {
    case xltypeNum:
      value.number = record->val.num;
      break;
    case xltypeStr:
      if (released.count(record->val.str) == 1) {
        value.text = "<released>";
      } else if (record->val.str != nullptr) {
        // The length byte and the characters up to the NUL are kept apart, so a record shows when
        // the two disagree.
        value.lengthByte = static_cast<unsigned char>(record->val.str[0]);
        value.text = record->val.str + 1;
      }
      break;
    case xltypeInt:
      value.integer = record->val.w;
      break;
    case xltypeBool:
      value.integer = record->val.xbool;
      break;
    case xltypeErr:
      value.integer = record->val.err;
      break;
    default:
      break;
  }
  return value;
}

}  // namespace

// handedOutName_ copies the member, not the parameter, which has been moved from by then; this
// relies on modulePath_ being declared first.
CStandInHost::CStandInHost(std::string modulePath, ProcedureLookup lookup)
    : modulePath_(std::move(modulePath)), handedOutName_(modulePath_), lookup_(std::move(lookup)) {}

// Frees what the add-in never released, and unsets the current host so that later calls fail
// instead of reaching a destroyed object.
CStandInHost::~CStandInHost() {
  for (char* text : outstanding_) delete[] text;
  if (currentHost == this) currentHost = nullptr;
}

// These addresses do not go into released_, so the add-in must not use the texts again.
void CStandInHost::ForgetOutstandingTexts() {
  for (char* text : outstanding_) delete[] text;
  outstanding_.clear();
}

// Counting restarts here and the other kind of fault is disarmed. After FailCall(2) the next call
// is answered, the one after it fails and the third is answered again. Call counts before it
// compares, so 0 never matches.
void CStandInHost::FailCall(long k) {
  failAt_ = k;
  mistypeAt_ = 0;
  armedCalls_ = 0;
}

void CStandInHost::MistypeCall(long k) {
  mistypeAt_ = k;
  failAt_ = 0;
  armedCalls_ = 0;
}

int CStandInHost::Call(int function, XLOPER* result, int count, XLOPER* args[]) {
  RecordedCall call;
  call.function = function;
  call.withResult = result != nullptr;
  // Copied before Answer runs, because xlFree deletes the very texts the record should show. The
  // bounds let a call with a bad count be recorded too, without reading past kHostMaxArgs.
  for (int i = 0; i < count && i < kHostMaxArgs && args != nullptr; ++i) {
    call.args.push_back(Record(args[i], released_));
  }
  ++armedCalls_;
  // A call failed on purpose never reaches Answer, so it has no effect: a failed xlFree leaves its
  // text outstanding.
  if (armedCalls_ == failAt_) {
    call.answer = xlretFailed;
  } else if (armedCalls_ == mistypeAt_ && result != nullptr) {
    *result = BoolRecord(true);
    call.answer = xlretSuccess;
  } else {
    call.answer = Answer(function, result, count, args);
  }
  if (trace_ != nullptr) TraceCall(trace_, call);
  calls_.push_back(std::move(call));
  return calls_.back().answer;
}

int CStandInHost::Answer(int function, XLOPER* result, int count, XLOPER* args[]) {
  // The handlers rely on these checks: past the loop, each of the count argument pointers is
  // non-null, so they dereference them without asking again.
  if (count < 0 || count > kHostMaxArgs || (count > 0 && args == nullptr)) return xlretInvCount;
  for (int i = 0; i < count; ++i) {
    if (args[i] == nullptr) return xlretInvXloper;
    // A text already released is never read again: xlFree reports it twice
    // released, any other call refuses it.
    if (function != xlFree && BaseType(*args[i]) == xltypeStr &&
        released_.count(args[i]->val.str) == 1) {
      releaseProblems_.push_back("used a text after its release");
      return xlretInvXloper;
    }
  }
  switch (function) {
    case xlGetName:
      return GetName(result, count);
    case xlFree:
      return Free(count, args);
    case xlfRegister:
      return Register(result, count, args);
    case xlfSetName:
      return SetName(count, args);
    case xlcAlert:
      return AlertUser(result, count, args);
    case xlCoerce:
      return Coerce(result, count, args);
    default:
      return xlretInvXlfn;
  }
}

// A newly allocated counted text holding the module's file name, host-owned
// until the add-in hands it back to xlFree.
int CStandInHost::GetName(XLOPER* result, int count) {
  if (count != 0) return xlretInvCount;
  if (result == nullptr) return xlretInvXloper;
  const std::string& name = handedOutName_;
  if (name.size() > kCountedTextMax) return xlretFailed;
  // Two bytes more than the name, for the length byte and the NUL: a name of 5 characters takes 7
  // bytes.
  char* text = new char[name.size() + 2];
  text[0] = static_cast<char>(name.size());
  std::memcpy(text + 1, name.c_str(), name.size() + 1);
  outstanding_.insert(text);
  // The allocator may reuse the address of a deleted text. Left in released_, it would make this
  // new text look already released.
  released_.erase(text);
  *result = TextRecord(text);
  return xlretSuccess;
}

int CStandInHost::Free(int count, XLOPER* args[]) {
  if (count < 1) return xlretInvCount;
  for (int i = 0; i < count; ++i) {
    if (BaseType(*args[i]) != xltypeStr) continue;  // nothing of the host's to release
    char* text = args[i]->val.str;
    // The address is looked up before anything is deleted, so a wrong or repeated release only
    // adds a problem to the list; the add-in still gets success.
    if (outstanding_.erase(text) == 1) {
      delete[] text;
      released_.insert(text);
    } else if (released_.count(text) == 1) {
      releaseProblems_.push_back("text released twice");
    } else {
      releaseProblems_.push_back("released a text the host never handed out");
    }
  }
  return xlretSuccess;
}

int CStandInHost::Register(XLOPER* result, int count, XLOPER* args[]) {
  if (count != 1 + kRegistrationTexts) return xlretInvCount;
  for (int i = 0; i < count; ++i) {
    // The NUL must stand exactly where the length byte says, so a text with a wrong length or a
    // NUL inside is refused.
    if (!IsText(args[i]) || !LengthByteIsRight(args[i]->val.str)) return xlretInvXloper;
  }
  Registration registration;
  // No module by that name to load: the host answers the value error.
  if (CountedChars(args[0]->val.str) != modulePath_) {
    if (result != nullptr) *result = ErrorRecord(xlerrValue);
    return xlretSuccess;
  }
  for (int column = 0; column < kRegistrationTexts; ++column) {
    // Argument 0 is the module's name, so column 0 comes from argument 1.
    registration.columns[column] = CountedChars(args[column + 1]->val.str);
  }
  registration.procedure = lookup_ ? lookup_(registration.columns[kProcedure].c_str()) : nullptr;
  if (registration.procedure == nullptr) {
    if (result != nullptr) *result = ErrorRecord(xlerrValue);
    return xlretSuccess;
  }
  // A name registered again, in whatever case, replaces its entry and keeps its id. If the first
  // two functions get 1001 and 1002, registering the first again answers 1001.
  auto same = registrations_.begin();
  while (same != registrations_.end() &&
         !SameName(same->columns[kFunctionText], registration.columns[kFunctionText])) {
    ++same;
  }
  if (same == registrations_.end()) {
    registration.id = nextId_++;
    registrations_.push_back(registration);
  } else {
    registration.id = same->id;
    *same = registration;
  }
  if (result != nullptr) *result = NumberRecord(registration.id);
  return xlretSuccess;
}

int CStandInHost::SetName(int count, XLOPER* args[]) {
  if (count != 1) return xlretInvCount;
  if (!IsText(args[0])) return xlretInvXloper;
  const std::string name = CountedChars(args[0]->val.str);
  std::erase_if(registrations_,
                [&](const Registration& r) { return SameName(r.columns[kFunctionText], name); });
  // Noted even when no registration had that name.
  removedNames_.push_back(name);
  return xlretSuccess;
}

int CStandInHost::AlertUser(XLOPER* result, int count, XLOPER* args[]) {
  if (count != 2) return xlretInvCount;
  if (!IsText(args[0]) || BaseType(*args[1]) != xltypeInt) return xlretInvXloper;
  alerts_.push_back(Alert{CountedChars(args[0]->val.str), args[1]->val.w});
  if (result != nullptr) *result = BoolRecord(true);
  return xlretSuccess;
}

// To xltypeInt only: numbers (rounded), booleans, integers and numeric texts.
// Anything else fails and leaves the result record as it was.
int CStandInHost::Coerce(XLOPER* result, int count, XLOPER* args[]) {
  if (count != 2) return xlretInvCount;
  if (result == nullptr || BaseType(*args[1]) != xltypeInt) return xlretInvXloper;
  if (args[1]->val.w != static_cast<std::int16_t>(xltypeInt)) return xlretFailed;
  const XLOPER& value = *args[0];
  double number = 0.0;
  switch (BaseType(value)) {
    case xltypeNum:
      number = value.val.num;
      break;
    case xltypeInt:
      number = value.val.w;
      break;
    case xltypeBool:
      number = value.val.xbool != 0 ? 1.0 : 0.0;
      break;
    case xltypeStr: {
      if (value.val.str == nullptr) return xlretFailed;
      const std::string text = CountedChars(value.val.str);
      char* end = nullptr;
      number = std::strtod(text.c_str(), &end);
      // The whole text must be the number: "12x" stops at the x and fails, as does an empty text.
      if (text.empty() || end != text.c_str() + text.size()) return xlretFailed;
      break;
    }
    default:
      return xlretFailed;
  }
  // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  number = std::round(number);
  // Checked after rounding, so 32767.4 passes as 32767 and 32767.5 fails as 32768. Written as a
  // negation, the test also refuses NaN, which compares false with everything.
  if (!(number >= -32768.0 && number <= 32767.0)) return xlretFailed;
  *result = IntRecord(static_cast<std::int16_t>(number));
  return xlretSuccess;
}

// The latest registration of the function, as a new one replaces an older one.
const Registration* CStandInHost::FindRegistration(std::string_view function) const {
  // The answer points into registrations_, so it holds only until that list changes.
  const Registration* registration = nullptr;
  for (const Registration& r : registrations_) {
    if (SameName(r.columns[kFunctionText], function)) registration = &r;
  }
  return registration;
}

bool CStandInHost::IsRegistered(std::string_view function) const {
  return FindRegistration(function) != nullptr;
}

CellValue CStandInHost::Evaluate(std::string_view function, std::string_view text) const {
  const Registration* registration = FindRegistration(function);
  if (registration == nullptr) return CellValue{false, 0.0, xlerrName};
  // "RC": the answer by record, one NUL-terminated text no longer than a
  // counted text.
  if (registration->columns[kTypeText] != "RC" || text.size() > kCountedTextMax) {
    return CellValue{false, 0.0, xlerrValue};
  }
  // The text as the host hands it: NUL-terminated, in storage of its own.
  char cell[kCountedTextMax + 1];
  // string_view's copy writes no NUL, so the next line adds it; the size check above leaves room
  // for it.
  text.copy(cell, text.size());
  cell[text.size()] = '\0';
  const auto procedure = reinterpret_cast<WorksheetTextFunction>(registration->procedure);
  const XLOPER* answer = procedure(cell);
  if (trace_ != nullptr) TraceCell(trace_, registration->columns[kProcedure], cell, answer);
  if (answer != nullptr && BaseType(*answer) == xltypeNum) {
    return CellValue{true, answer->val.num, 0};
  }
  // A null answer, or a record that is neither a number nor an error, ends as the value error
  // below.
  if (answer != nullptr && BaseType(*answer) == xltypeErr) {
    return CellValue{false, 0.0, answer->val.err};
  }
  return CellValue{false, 0.0, xlerrValue};
}

void SetCurrentHost(CStandInHost* host) { currentHost = host; }

int CallCurrentHost(int function, XLOPER* result, int count, XLOPER* args[]) {
  return currentHost == nullptr ? xlretFailed : currentHost->Call(function, result, count, args);
}
