// The life-cycle entry points, through the loaded module and the stand-in host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loaded_addin.h"

namespace {

using LifeCycle = LoadedAddin;

// MW's registration row, its columns in RegistrationColumn's order.
const std::vector<std::string> kMWRow = {"MW", "RC", "MW", "formula", "1", "Engineering Add-In",
                                         ""};

const char* const kGreeting =
    "Thank you for using Quorlin by Veltrane.\n"
    "Copyright (C) 2026 Veltrane. All rights reserved.\n"
    "URL:   https://www.veltrane.example/quorlin\n"
    "Email: support@veltrane.example";

// The eight arguments of an xlfRegister call: the add-in's path, then the
// seven texts with length bytes that match them.
void ExpectRegistrationOfMW(const RecordedCall& call, const std::string& path) {
  EXPECT_EQ(call.function, xlfRegister);
  ASSERT_EQ(call.args.size(), 1u + kRegistrationTexts);
  EXPECT_EQ(call.args[0].type, xltypeStr);
  EXPECT_EQ(call.args[0].text, path);
  for (std::size_t i = 0; i < kMWRow.size(); ++i) {
    const RecordedValue& arg = call.args[i + 1];
    EXPECT_EQ(arg.type, xltypeStr);
    EXPECT_EQ(arg.text, kMWRow[i]);
    EXPECT_EQ(arg.lengthByte, static_cast<int>(kMWRow[i].size()));
  }
}

TEST_F(LifeCycle, OpenGetsTheNameRegistersMWAndReleasesTheName) {
  EXPECT_EQ(Addin().xlAutoOpen(), 1);
  const std::vector<RecordedCall>& calls = Host().Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].function, xlGetName);
  EXPECT_TRUE(calls[0].args.empty());
  ExpectRegistrationOfMW(calls[1], Addin().path);
  EXPECT_EQ(calls[2].function, xlFree);
  ASSERT_EQ(calls[2].args.size(), 1u);
  EXPECT_EQ(calls[2].args[0].text, Addin().path);
  for (const RecordedCall& call : calls) EXPECT_EQ(call.answer, xlretSuccess);

  ASSERT_EQ(Host().Registrations().size(), 1u);
  const Registration& mw = Host().Registrations()[0];
  EXPECT_EQ(mw.columns[kCategory], "Engineering Add-In");
  EXPECT_EQ(mw.procedure, FindProcedure(Addin(), "MW"));
  EXPECT_EQ(FormatCell(Host().Evaluate("MW", "H2SO4")), "98.07948");
  EXPECT_TRUE(Host().Alerts().empty());
}

// Before any xlAutoOpen: the table was prepared when the module loaded.
TEST_F(LifeCycle, RegisterByNameFoldsCaseAndAnswersTheHostsAnswer) {
  for (const char* name : {"mw", "Mw", "MW"}) {
    Host().ClearCalls();
    XLOPER request = Text(name);
    const XLOPER* answer = Addin().xlAutoRegister(&request);
    ASSERT_NE(answer, nullptr);
    ASSERT_EQ(answer->xltype, xltypeNum) << name;
    EXPECT_EQ(answer->val.num, Host().Registrations().at(0).id);
    const std::vector<RecordedCall>& calls = Host().Calls();
    ASSERT_EQ(calls.size(), 3u) << name;
    EXPECT_EQ(calls[0].function, xlGetName);
    ExpectRegistrationOfMW(calls[1], Addin().path);
    EXPECT_TRUE(calls[1].withResult);
    EXPECT_EQ(calls[2].function, xlFree);
  }
  EXPECT_EQ(Host().Registrations().size(), 1u) << "re-registration replaces the function";
}

TEST_F(LifeCycle, RegisterAnythingElseAnswersTheValueErrorWithoutCallingTheHost) {
  XLOPER mx = Text("MX");
  XLOPER mwx = Text("MWX");
  XLOPER empty = Text("");
  XLOPER number = NumberRecord(1.0);
  XLOPER nulltext = TextRecord(nullptr);
  for (XLOPER* request : {&mx, &mwx, &empty, &number, &nulltext, static_cast<XLOPER*>(nullptr)}) {
    const XLOPER* answer = Addin().xlAutoRegister(request);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->xltype, xltypeErr);
    EXPECT_EQ(answer->val.err, xlerrValue);
  }
  EXPECT_TRUE(Host().Calls().empty());
}

TEST_F(LifeCycle, AddGreetsTheUser) {
  EXPECT_EQ(Addin().xlAutoAdd(), 1);
  ASSERT_EQ(Host().Alerts().size(), 1u);
  EXPECT_EQ(Host().Alerts()[0].text, kGreeting);
  EXPECT_EQ(Host().Alerts()[0].type, 2);
  ASSERT_EQ(Host().Calls().size(), 1u);
  EXPECT_EQ(Host().Calls()[0].args[0].lengthByte, static_cast<int>(std::strlen(kGreeting)));
}

TEST_F(LifeCycle, AddInManagerAnswersTheDisplayNameForActionOneOnly) {
  struct Case {
    XLOPER action;
    bool displayName;
  };
  const Case cases[] = {
      {NumberRecord(1.0), true}, {IntRecord(1), true},    {NumberRecord(2.0), false},
      {Text("1"), true},         {IntRecord(1), true},    {Text("one"), false},
      {IntRecord(0), false},     {ErrorRecord(7), false}, {NumberRecord(1e9), false},
  };
  for (const Case& c : cases) {
    XLOPER action = c.action;
    const XLOPER* answer = Addin().xlAddInManagerInfo(&action);
    ASSERT_NE(answer, nullptr);
    if (c.displayName) {
      ASSERT_EQ(answer->xltype, xltypeStr);
      EXPECT_EQ(answer->val.str[0], 19);
      EXPECT_EQ(std::string(answer->val.str + 1), "Quorlin by Veltrane");
    } else {
      EXPECT_EQ(answer->xltype, xltypeErr);
      EXPECT_EQ(answer->val.err, xlerrValue);
    }
  }
  EXPECT_EQ(Addin().xlAddInManagerInfo(nullptr)->xltype, xltypeErr);
}

// A conversion that fails right after an action 1 must not answer the name.
TEST_F(LifeCycle, AddInManagerAfterFailedConversionAnswersTheValueError) {
  XLOPER one = IntRecord(1);
  ASSERT_EQ(Addin().xlAddInManagerInfo(&one)->xltype, xltypeStr);
  Host().FailCall(1);
  const XLOPER* answer = Addin().xlAddInManagerInfo(&one);
  EXPECT_EQ(answer->xltype, xltypeErr);
  EXPECT_EQ(Host().Calls().back().answer, xlretFailed);
}

// The host closes the add-in when the user quits, before it asks whether to
// save; the user may still cancel, and the session goes on.
TEST_F(LifeCycle, QuitThenCancelLeavesMWWorking) {
  Addin().xlAutoOpen();
  Host().ClearCalls();
  EXPECT_EQ(Addin().xlAutoClose(), 1);
  EXPECT_TRUE(Host().Calls().empty()) << "close makes no host call";
  EXPECT_EQ(FormatCell(Host().Evaluate("MW", "H2O")), "18.01528");
}

// Unticked in the add-in list: the host calls xlAutoRemove, then xlAutoClose.
TEST_F(LifeCycle, RemovingTheAddinRemovesMWOnce) {
  Addin().xlAutoOpen();
  Host().ClearCalls();
  EXPECT_EQ(Addin().xlAutoRemove(), 1);
  EXPECT_EQ(Addin().xlAutoClose(), 1);
  ASSERT_EQ(Host().Calls().size(), 1u);
  EXPECT_EQ(Host().Calls()[0].function, xlfSetName);
  ASSERT_EQ(Host().Calls()[0].args.size(), 1u);
  EXPECT_EQ(Host().Calls()[0].args[0].text, "MW");
  EXPECT_EQ(Host().Calls()[0].args[0].lengthByte, 2);
  EXPECT_EQ(Host().RemovedNames(), std::vector<std::string>{"MW"});
  EXPECT_EQ(FormatCell(Host().Evaluate("MW", "H2O")), "#NAME?");
}

// A registration the host refuses, answering the value error or failing the
// call, is told to the user in one alert that names MW and the file name.
TEST_F(LifeCycle, FailedRegistrationSaysWhyInOneAlert) {
  const std::string lossy = "C:\\Users\\?ukasz\\AppData\\Roaming\\Microsoft\\AddIns\\quorlin.xll";
  struct Case {
    const char* name;
    std::string handedOut;  // the file name xlGetName gives
    long failCall;          // 0: the host answers, with the value error
  };
  const Case cases[] = {
      {"the host answers the value error", lossy, 0},
      {"the host fails the call", Addin().path, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host().ClearCalls();
    Host().NameAs(c.handedOut);
    const std::size_t alertsBefore = Host().Alerts().size();
    Host().FailCall(c.failCall);
    EXPECT_EQ(Addin().xlAutoOpen(), 1);
    Host().FailCall(0);

    const std::vector<RecordedCall>& calls = Host().Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].function, xlGetName);
    EXPECT_EQ(calls[1].function, xlfRegister);
    EXPECT_EQ(calls[2].function, xlFree);
    EXPECT_EQ(calls[3].function, xlcAlert);
    EXPECT_EQ(Host().OutstandingTexts(), 0u);
    ASSERT_EQ(Host().Alerts().size(), alertsBefore + 1);
    const Alert& alert = Host().Alerts().back();
    EXPECT_EQ(alert.type, 2);
    EXPECT_EQ(calls[3].args[0].lengthByte, static_cast<int>(alert.text.size()));
    EXPECT_NE(alert.text.find("could not register MW"), std::string::npos) << alert.text;
    EXPECT_NE(alert.text.find("\n" + c.handedOut + "\n"), std::string::npos) << alert.text;
    EXPECT_NE(alert.text.find("C:\\Quorlin"), std::string::npos) << alert.text;
    EXPECT_FALSE(Host().IsRegistered("MW"));
  }
}

// A name as long as the host hands out still leaves room for the words: its
// end is shown, after an ellipsis.
TEST_F(LifeCycle, FailedRegistrationShortensALongFileName) {
  std::string name = "C:\\";
  while (name.size() < 255 - std::strlen("\\quorlin.xll")) name += "Folder\\";
  name.resize(255 - std::strlen("\\quorlin.xll"));
  name += "\\quorlin.xll";
  ASSERT_EQ(name.size(), 255u);
  Host().NameAs(name);
  Addin().xlAutoOpen();
  ASSERT_EQ(Host().Alerts().size(), 1u);
  const std::string& text = Host().Alerts()[0].text;
  EXPECT_LE(text.size(), 255u);
  EXPECT_EQ(Host().Calls().back().args[0].lengthByte, static_cast<int>(text.size()));
  const std::size_t ellipsis = text.find("\n...");
  ASSERT_NE(ellipsis, std::string::npos) << text;
  const std::size_t end = text.find('\n', ellipsis + 1);
  const std::string shown = text.substr(ellipsis + 4, end - ellipsis - 4);
  EXPECT_GT(shown.size(), 60u);
  EXPECT_EQ(name.substr(name.size() - shown.size()), shown) << "the end of the name";
}

// Registration on request answers the host's answer and alerts nobody.
TEST_F(LifeCycle, FailedRegistrationByNameShowsNoAlert) {
  Host().NameAs("C:\\elsewhere\\quorlin.xll");
  XLOPER request = Text("MW");
  const XLOPER* answer = Addin().xlAutoRegister(&request);
  EXPECT_EQ(answer->xltype, xltypeErr);
  EXPECT_EQ(answer->val.err, xlerrValue);
  EXPECT_TRUE(Host().Alerts().empty());
  EXPECT_EQ(Host().Calls().size(), 3u);
}

}  // namespace
