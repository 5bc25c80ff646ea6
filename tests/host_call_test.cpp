// The scratch space and HostCall, linked on their own against the stand-in host.
#include "addin/host_call.h"

#include <gtest/gtest.h>

#include <string>

#include "addin/host_records.h"
#include "excel4v_binding.h"
#include "standin_host.h"

namespace {

class HostCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScratchReset();
    BindExcel4v();
    SetCurrentHost(&host_);
  }
  void TearDown() override { SetCurrentHost(nullptr); }

  CStandInHost host_{"", nullptr};
};

TEST_F(HostCallTest, AllocationsStartOnEvenOffsetsWithinTheSpace) {
  unsigned char* first = static_cast<unsigned char*>(ScratchAlloc(10));
  unsigned char* second = static_cast<unsigned char*>(ScratchAlloc(10));
  unsigned char* third = static_cast<unsigned char*>(ScratchAlloc(3));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second - first, 10);
  EXPECT_EQ(third - first, 20);
  // The requests add up to 23 bytes; the odd last one is rounded up to keep the next offset even.
  EXPECT_EQ(ScratchOffset(), 24);

  ScratchReset();
  ASSERT_NE(ScratchAlloc(1020), nullptr);
  // 1020 + 5 passes the 1024 bytes available. The refusal must leave the offset alone, so the
  // request for 4 still fits exactly.
  EXPECT_EQ(ScratchAlloc(5), nullptr);
  EXPECT_EQ(ScratchOffset(), 1020);
  EXPECT_NE(ScratchAlloc(4), nullptr);
  EXPECT_EQ(ScratchOffset(), 1024);
  EXPECT_EQ(ScratchAlloc(1), nullptr);
  // Even a full space grants zero bytes, while a negative size is refused.
  EXPECT_NE(ScratchAlloc(0), nullptr);
  EXPECT_EQ(ScratchAlloc(-1), nullptr);
}

TEST_F(HostCallTest, RecordsAreAlignedAndTheSpaceRunsOut) {
  int made = 0;
  // Ends when MakeIntArg answers null, so the count below also shows that records are packed
  // without gaps.
  while (XLOPER* record = MakeIntArg(7)) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % alignof(XLOPER), 0u);
    EXPECT_EQ(record->xltype, xltypeInt);
    EXPECT_EQ(record->val.w, 7);
    ++made;
  }
  EXPECT_EQ(made, kScratchBytes / static_cast<int>(sizeof(XLOPER)));
}

TEST_F(HostCallTest, TextArgumentSetsTheLengthByteInPlace) {
  // The first character is a placeholder that the length byte overwrites: "?MW" becomes 2, 'M',
  // 'W'.
  char mw[] = "?MW";
  XLOPER* record = MakeTextArg(mw);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(mw[0], 2);
  EXPECT_EQ(record->xltype, xltypeStr);
  EXPECT_EQ(record->val.str, mw);

  char empty[] = "?";
  ASSERT_NE(MakeTextArg(empty), nullptr);
  EXPECT_EQ(empty[0], 0);

  // One placeholder and 256 characters, one more than a length byte can hold. The refusal must
  // change neither the text nor the scratch offset.
  std::string tooLong(257, 'x');
  const int offset = ScratchOffset();
  EXPECT_EQ(MakeTextArg(tooLong.data()), nullptr);
  EXPECT_EQ(tooLong[0], 'x');
  EXPECT_EQ(ScratchOffset(), offset);
  std::string longest(256, 'x');
  ASSERT_NE(MakeTextArg(longest.data()), nullptr);
  // Where char is signed, 255 would read back as -1 without the cast.
  EXPECT_EQ(static_cast<unsigned char>(longest[0]), 255);
}

TEST_F(HostCallTest, EveryCallFreesTheScratchSpace) {
  char text[] = "?Hello";
  EXPECT_EQ(HostCall(xlcAlert, nullptr, 2, MakeTextArg(text), MakeIntArg(2)), xlretSuccess);
  EXPECT_EQ(ScratchOffset(), 0);
  ASSERT_EQ(host_.Alerts().size(), 1u);
  EXPECT_EQ(host_.Alerts()[0].text, "Hello");

  // Leaves a record in the scratch space, so the zero offset below proves that a call the host
  // rejects frees it too.
  MakeIntArg(1);
  EXPECT_EQ(HostCall(0x7FFF, nullptr, 0), xlretInvXlfn);
  EXPECT_EQ(ScratchOffset(), 0);
}

// Refused calls never reach the host, and free the scratch space all the same.
TEST_F(HostCallTest, MissingRecordOrTooManyArgumentsNeverReachTheHost) {
  XLOPER* one = MakeIntArg(1);
  EXPECT_EQ(HostCall(xlcAlert, nullptr, 2, one, static_cast<XLOPER*>(nullptr)), xlretInvXloper);
  EXPECT_EQ(ScratchOffset(), 0);
  // 31 is one above the limit. No arguments accompany either count, so it has to be refused before
  // any are read.
  for (int count : {31, -1}) {
    MakeIntArg(1);
    EXPECT_EQ(HostCall(xlfRegister, nullptr, count), xlretInvCount) << count;
    EXPECT_EQ(ScratchOffset(), 0) << count;
  }
  EXPECT_TRUE(host_.Calls().empty());
}

// The most arguments the host takes: all thirty reach it.
TEST_F(HostCallTest, ThirtyArgumentsReachTheHost) {
  XLOPER* a[kHostMaxArgs];
  for (XLOPER*& arg : a) arg = MakeIntArg(7);
  EXPECT_EQ(
      HostCall(xlfSetName, nullptr, kHostMaxArgs, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
               a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19],
               a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29]),
      xlretInvCount)
      << "the stand-in's own answer to xlfSetName with 30 arguments";
  // HostCall answers xlretInvCount for a refused count as well, so only the recorded call proves
  // that the host was reached.
  ASSERT_EQ(host_.Calls().size(), 1u);
  EXPECT_EQ(host_.Calls()[0].args.size(), 30u);
  EXPECT_EQ(host_.Calls()[0].args[29].integer, 7);
  EXPECT_EQ(ScratchOffset(), 0);
}

}  // namespace
