// A stand-in for the spreadsheet host: answers the add-in's calls to Excel4v as
// the host does, keeps a record of the whole conversation for tests, and
// evaluates worksheet cells through the functions the add-in registered.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host_api.h"
#include "cell_text.h"
#include "recorded_calls.h"

class CStandInHost {
 public:
  using ProcedureLookup = std::function<void*(const char* name)>;

  CStandInHost(std::string modulePath, ProcedureLookup lookup);
  ~CStandInHost();
  CStandInHost(const CStandInHost&) = delete;
  CStandInHost& operator=(const CStandInHost&) = delete;

  // Excel4v.
  int Call(int function, XLOPER* result, int count, XLOPER* args[]);

  // The k-th call from now (k >= 1) fails: nothing is done, the host's failure
  // code answers. 0 disarms.
  void FailCall(long k);
  // The k-th call from now, if it has a result record, is not carried out and
  // answers success with a record of the wrong type (a boolean) there; a call
  // without one is answered as usual. 0 disarms.
  void MistypeCall(long k);

  // xlGetName hands out `name` instead of the module's path, as the host does
  // when the system's code page cannot spell the path; the host then cannot
  // load the add-in by that name.
  void NameAs(std::string name) { handedOutName_ = std::move(name); }

  // Every call, and every cell's call of a worksheet function with its answer,
  // is written to this stream as it happens, when set.
  void Trace(std::FILE* stream) { trace_ = stream; }

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  const std::vector<Registration>& Registrations() const { return registrations_; }
  const std::vector<Alert>& Alerts() const { return alerts_; }
  const std::vector<std::string>& RemovedNames() const { return removedNames_; }

  // Texts handed out by xlGetName and not yet released.
  std::size_t OutstandingTexts() const { return outstanding_.size(); }
  // Drops the texts not yet released, for a test that made the release fail.
  void ForgetOutstandingTexts();
  // Texts released twice, used after their release, or released though never
  // handed out.
  const std::vector<std::string>& ReleaseProblems() const { return releaseProblems_; }

  // Whether the add-in registered a worksheet function of this name.
  bool IsRegistered(std::string_view function) const;

  // A cell holding =function("text"), as the host evaluates it.
  CellValue Evaluate(std::string_view function, std::string_view text) const;

 private:
  const Registration* FindRegistration(std::string_view function) const;
  int Answer(int function, XLOPER* result, int count, XLOPER* args[]);
  int GetName(XLOPER* result, int count);
  int Free(int count, XLOPER* args[]);
  int Register(XLOPER* result, int count, XLOPER* args[]);
  int SetName(int count, XLOPER* args[]);
  int AlertUser(XLOPER* result, int count, XLOPER* args[]);
  int Coerce(XLOPER* result, int count, XLOPER* args[]);

  std::string modulePath_;
  std::string handedOutName_;
  ProcedureLookup lookup_;
  std::vector<RecordedCall> calls_;
  std::vector<Registration> registrations_;
  std::vector<Alert> alerts_;
  std::vector<std::string> removedNames_;
  std::set<char*> outstanding_;
  std::set<char*> released_;
  std::vector<std::string> releaseProblems_;
  long failAt_ = 0;
  long mistypeAt_ = 0;
  long armedCalls_ = 0;
  double nextId_ = 1001.0;
  std::FILE* trace_ = nullptr;
};

// Routes Excel4v to `host` (nullptr: every call fails).
void SetCurrentHost(CStandInHost* host);
int CallCurrentHost(int function, XLOPER* result, int count, XLOPER* args[]);
