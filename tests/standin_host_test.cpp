// The stand-in host itself: the add-in's tests are only as good as its checks.
#include "standin_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "counted_texts.h"

namespace {

// Only its address matters: it stands for the procedure that the lookup below finds, and its value
// is never read.
int procedure = 0;

class StandInHost : public ::testing::Test {
 protected:
  // The host asks this lookup for procedures by name. Only "MW" is found; any other name gets
  // nullptr, which drives the unknown-procedure case.
  CStandInHost host_{"C:\\addins\\quorlin.xll", [](const char* name) -> void* {
                       return std::string(name) == "MW" ? &procedure : nullptr;
                     }};

  // With -1 the length byte fits the text. Another value lets a test state a wrong one, such as 3
  // for the two characters of "RC".
  XLOPER Text(const std::string& chars, int lengthByte = -1) {
    return texts_.Text(chars, lengthByte);
  }

  // Takes the records by value, so the pointers gathered here refer to this call's own vector.
  // They are collected once the vector is complete, and are good only until this method returns.
  int Register(std::vector<XLOPER> args, XLOPER* result) {
    std::vector<XLOPER*> pointers;
    for (XLOPER& arg : args) pointers.push_back(&arg);
    return host_.Call(xlfRegister, result, static_cast<int>(pointers.size()), pointers.data());
  }

 private:
  CountedTexts texts_;
};

// Separates two kinds of refusal. Malformed arguments make the call itself fail with a code, while
// a well-formed row naming an unknown procedure or file succeeds as a call and carries the value
// error in its result.
TEST_F(StandInHost, RegisterChecksItsArgumentsAndFindsTheProcedure) {
  XLOPER name;
  ASSERT_EQ(host_.Call(xlGetName, &name, 0, nullptr), xlretSuccess);
  const std::string path = "C:\\addins\\quorlin.xll";
  auto row = [&](const char* procedureName, int typeLength) {
    return std::vector<XLOPER>{
        Text(path),      Text(procedureName), Text("RC", typeLength), Text("MW"),
        Text("formula"), Text("1"),           Text("Category"),       Text("")};
  };
  // Reset to nil before a call whose result is checked, so that a record left by an earlier call
  // can't pass for the new answer.
  XLOPER answer = NilRecord();
  EXPECT_EQ(Register(row("MW", -1), &answer), xlretSuccess);
  EXPECT_EQ(answer.xltype, xltypeNum);
  EXPECT_EQ(host_.Registrations().at(0).procedure, &procedure);

  answer = NilRecord();
  EXPECT_EQ(Register(row("Unknown", -1), &answer), xlretSuccess);
  EXPECT_EQ(answer.xltype, xltypeErr) << "an unknown procedure answers the value error";
  EXPECT_EQ(Register(row("MW", 3), &answer), xlretInvXloper) << "a wrong length byte";
  std::vector<XLOPER> seven = row("MW", -1);
  seven.pop_back();
  EXPECT_EQ(Register(seven, &answer), xlretInvCount);
  std::vector<XLOPER> otherFile = row("MW", -1);
  otherFile[0] = Text("D:\\other.xll");
  answer = NilRecord();
  EXPECT_EQ(Register(otherFile, &answer), xlretSuccess);
  EXPECT_EQ(answer.xltype, xltypeErr) << "no module by that name: the value error";
  // Of the five attempts only the first leaves a registration; the refused ones must add nothing.
  EXPECT_EQ(host_.Registrations().size(), 1u);

  // The text from xlGetName belongs to the host and has to go back through xlFree, or it stays
  // counted as outstanding.
  XLOPER* release[] = {&name};
  EXPECT_EQ(host_.Call(xlFree, nullptr, 1, release), xlretSuccess);
  EXPECT_EQ(host_.OutstandingTexts(), 0u);
  EXPECT_TRUE(host_.ReleaseProblems().empty());
}

// Provokes three misuses in a row: the second xlFree of one text, the release of a text made by
// the test, and an alert that shows the freed text. The problems must be kept in that order, since
// they are checked by index.
TEST_F(StandInHost, ReleasesAreCounted) {
  XLOPER name;
  host_.Call(xlGetName, &name, 0, nullptr);
  EXPECT_EQ(host_.OutstandingTexts(), 1u);
  XLOPER* release[] = {&name};
  host_.Call(xlFree, nullptr, 1, release);
  host_.Call(xlFree, nullptr, 1, release);
  XLOPER ours = Text("never handed out");
  XLOPER* foreign[] = {&ours};
  host_.Call(xlFree, nullptr, 1, foreign);
  XLOPER type = IntRecord(2);
  XLOPER* alert[] = {&name, &type};
  EXPECT_EQ(host_.Call(xlcAlert, nullptr, 2, alert), xlretInvXloper);
  ASSERT_EQ(host_.ReleaseProblems().size(), 3u);
  EXPECT_EQ(host_.ReleaseProblems()[0], "text released twice");
  EXPECT_EQ(host_.ReleaseProblems()[1], "released a text the host never handed out");
  EXPECT_EQ(host_.ReleaseProblems()[2], "used a text after its release");
}

TEST_F(StandInHost, CoerceToIntegerConvertsOrLeavesTheResultAlone) {
  struct Case {
    XLOPER value;
    int answer;
    int integer;  // when converted
  };
  // 2.6 gives 3, so numbers are rounded and not cut off. 1e6 fails because an integer record holds
  // 16 bits, at most 32767, and "1x" fails because the whole text has to be a number.
  const Case cases[] = {
      {NumberRecord(1.0), xlretSuccess, 1}, {NumberRecord(2.6), xlretSuccess, 3},
      {IntRecord(-4), xlretSuccess, -4},    {Text("12"), xlretSuccess, 12},
      {Text("1x"), xlretFailed, 0},         {Text(""), xlretFailed, 0},
      {ErrorRecord(7), xlretFailed, 0},     {NumberRecord(1e6), xlretFailed, 0},
      {NilRecord(), xlretFailed, 0},
  };
  for (const Case& c : cases) {
    XLOPER value = c.value;
    XLOPER type = IntRecord(static_cast<std::int16_t>(xltypeInt));
    XLOPER* args[] = {&value, &type};
    // Starts as a number, a type no successful conversion to integer leaves, so an untouched
    // record can be told from a written one.
    XLOPER result = NumberRecord(99.0);
    EXPECT_EQ(host_.Call(xlCoerce, &result, 2, args), c.answer);
    if (c.answer == xlretSuccess) {
      EXPECT_EQ(result.xltype, xltypeInt);
      EXPECT_EQ(result.val.w, c.integer);
    } else {
      EXPECT_EQ(result.xltype, xltypeNum) << "a failed conversion leaves the record";
    }
  }
  XLOPER truth = BoolRecord(true);
  XLOPER type = IntRecord(static_cast<std::int16_t>(xltypeInt));
  XLOPER* args[] = {&truth, &type};
  XLOPER result;
  EXPECT_EQ(host_.Call(xlCoerce, &result, 2, args), xlretSuccess);
  EXPECT_EQ(result.val.w, 1);
}

// A wrong count, a wrong type, an unknown function number and a null argument pointer each have
// their own call here.
TEST_F(StandInHost, WrongCountsAndTypesAnswerTheirErrorCodes) {
  XLOPER number = NumberRecord(1.0);
  XLOPER* one[] = {&number};
  XLOPER result;
  EXPECT_EQ(host_.Call(xlGetName, &result, 1, one), xlretInvCount);
  EXPECT_EQ(host_.Call(xlfSetName, nullptr, 1, one), xlretInvXloper);
  EXPECT_EQ(host_.Call(xlcAlert, nullptr, 1, one), xlretInvCount);
  EXPECT_EQ(host_.Call(0x7777, nullptr, 0, nullptr), xlretInvXlfn);
  XLOPER* missing[] = {nullptr};
  EXPECT_EQ(host_.Call(xlFree, nullptr, 1, missing), xlretInvXloper);
  // Refused calls are logged too, in call order, so index 4 is the xlFree with the null pointer,
  // logged as a missing argument.
  ASSERT_EQ(host_.Calls().size(), 5u);
  EXPECT_EQ(host_.Calls()[0].answer, xlretInvCount);
  EXPECT_TRUE(host_.Calls()[4].args[0].missing);
}

}  // namespace
