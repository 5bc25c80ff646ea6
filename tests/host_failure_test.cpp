// Every host call of every entry point, failed in turn and answered with a
// record of the wrong type: the entry point still answers as it should, no host
// text is released twice or left behind by the add-in, and the next call is
// unaffected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "loaded_addin.h"

namespace {

using HostFailure = LoadedAddin;

// What an entry point answered, in a form that can be compared.
struct Outcome {
  int integer = 0;
  std::uint16_t type = 0;
  std::string text;
  bool operator==(const Outcome&) const = default;
};

Outcome Of(int answer) { return Outcome{answer, 0, {}}; }
Outcome Of(const XLOPER* answer) {
  if (answer == nullptr) return Outcome{-1, 0, {}};
  Outcome outcome{0, answer->xltype, {}};
  if (answer->xltype == xltypeStr) outcome.text = answer->val.str + 1;
  if (answer->xltype == xltypeErr) outcome.integer = answer->val.err;
  return outcome;
}

struct Scenario {
  const char* name;
  std::function<Outcome()> run;
};

TEST_F(HostFailure, EveryHostCallOfEveryEntryPoint) {
  XLOPER mw = Text("MW");
  XLOPER one = NumberRecord(1.0);
  const std::vector<Scenario> scenarios = {
      {"xlAutoOpen", [&] { return Of(Addin().xlAutoOpen()); }},
      {"xlAutoRemove", [&] { return Of(Addin().xlAutoRemove()); }},
      {"xlAutoRegister", [&] { return Of(Addin().xlAutoRegister(&mw)); }},
      {"xlAutoAdd", [&] { return Of(Addin().xlAutoAdd()); }},
      {"xlAddInManagerInfo", [&] { return Of(Addin().xlAddInManagerInfo(&one)); }},
  };
  for (const Scenario& scenario : scenarios) {
    Host().ClearCalls();
    const Outcome clean = scenario.run();
    const std::vector<RecordedCall> cleanCalls = Host().Calls();
    ASSERT_FALSE(cleanCalls.empty()) << scenario.name;

    for (bool mistype : {false, true}) {
      for (long k = 1; k <= static_cast<long>(cleanCalls.size()); ++k) {
        SCOPED_TRACE(std::string(scenario.name) + (mistype ? " mistyped" : " failed") + " call " +
                     std::to_string(k));
        const int failedFunction = cleanCalls[static_cast<std::size_t>(k - 1)].function;
        mistype ? Host().MistypeCall(k) : Host().FailCall(k);
        Host().ClearCalls();
        const Outcome outcome = scenario.run();
        Host().FailCall(0);

        // A registration that did not happen is told to the user in one alert.
        const bool told = std::string(scenario.name) == "xlAutoOpen" &&
                          (failedFunction == xlGetName || failedFunction == xlfRegister);
        EXPECT_EQ(Host().Calls().size(), cleanCalls.size() + (told ? 1 : 0))
            << "the same calls are made";
        if (told) {
          EXPECT_EQ(Host().Calls().back().function, xlcAlert);
        }
        if (clean.type == 0) {
          EXPECT_EQ(outcome.integer, 1) << "entry points answer 1 whatever happened";
        } else if (failedFunction == xlCoerce || (failedFunction == xlfRegister && !mistype)) {
          EXPECT_EQ(outcome, (Outcome{xlerrValue, xltypeErr, {}}));
        } else if (failedFunction == xlfRegister) {
          EXPECT_EQ(outcome.type, xltypeBool) << "the host's answer is handed back unchanged";
        } else if (failedFunction == xlGetName) {
          EXPECT_EQ(outcome, (Outcome{xlerrValue, xltypeErr, {}}))
              << "registration without a name fails";
        } else {
          EXPECT_EQ(outcome, clean);
        }
        EXPECT_TRUE(Host().ReleaseProblems().empty());
        // Only a failed xlFree leaves the name with the host: the host's own doing.
        const bool freeFailed = failedFunction == xlFree && !mistype;
        EXPECT_EQ(Host().OutstandingTexts(), freeFailed ? 1u : 0u);
        if (freeFailed) Host().ForgetOutstandingTexts();

        Host().ClearCalls();
        EXPECT_EQ(scenario.run(), clean) << "the next call is unaffected";
        EXPECT_EQ(Host().Calls().size(), cleanCalls.size());
        for (const RecordedCall& call : Host().Calls()) EXPECT_EQ(call.answer, xlretSuccess);
      }
    }
  }
}

}  // namespace
