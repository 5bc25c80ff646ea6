// The scratch space and HostCall, linked on their own against the stand-in host.
#include "host_call.h"

#include <gtest/gtest.h>

#include <string>

#include "excel4v_binding.h"
#include "host_records.h"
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
  EXPECT_EQ(ScratchOffset(), 24);

  ScratchReset();
  ASSERT_NE(ScratchAlloc(1020), nullptr);
  EXPECT_EQ(ScratchAlloc(5), nullptr);
  EXPECT_EQ(ScratchOffset(), 1020);
  EXPECT_NE(ScratchAlloc(4), nullptr);
  EXPECT_EQ(ScratchOffset(), 1024);
  EXPECT_EQ(ScratchAlloc(1), nullptr);
  EXPECT_NE(ScratchAlloc(0), nullptr);
  EXPECT_EQ(ScratchAlloc(-1), nullptr);
}

TEST_F(HostCallTest, RecordsAreAlignedAndTheSpaceRunsOut) {
  int made = 0;
  while (XLOPER* record = MakeIntArg(7)) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % alignof(XLOPER), 0u);
    EXPECT_EQ(record->xltype, xltypeInt);
    EXPECT_EQ(record->val.w, 7);
    ++made;
  }
  EXPECT_EQ(made, kScratchBytes / static_cast<int>(sizeof(XLOPER)));
}

TEST_F(HostCallTest, TextArgumentSetsTheLengthByteInPlace) {
  char mw[] = "?MW";
  XLOPER* record = MakeTextArg(mw);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(mw[0], 2);
  EXPECT_EQ(record->xltype, xltypeStr);
  EXPECT_EQ(record->val.str, mw);

  char empty[] = "?";
  ASSERT_NE(MakeTextArg(empty), nullptr);
  EXPECT_EQ(empty[0], 0);

  std::string tooLong(257, 'x');
  const int offset = ScratchOffset();
  EXPECT_EQ(MakeTextArg(tooLong.data()), nullptr);
  EXPECT_EQ(tooLong[0], 'x');
  EXPECT_EQ(ScratchOffset(), offset);
  std::string longest(256, 'x');
  ASSERT_NE(MakeTextArg(longest.data()), nullptr);
  EXPECT_EQ(static_cast<unsigned char>(longest[0]), 255);
}

TEST_F(HostCallTest, EveryCallFreesTheScratchSpace) {
  char text[] = "?Hello";
  EXPECT_EQ(HostCall(xlcAlert, nullptr, 2, MakeTextArg(text), MakeIntArg(2)), xlretSuccess);
  EXPECT_EQ(ScratchOffset(), 0);
  ASSERT_EQ(host_.Alerts().size(), 1u);
  EXPECT_EQ(host_.Alerts()[0].text, "Hello");

  MakeIntArg(1);
  EXPECT_EQ(HostCall(0x7FFF, nullptr, 0), xlretInvXlfn);
  EXPECT_EQ(ScratchOffset(), 0);
}

TEST_F(HostCallTest, MissingRecordOrTooManyArgumentsNeverReachTheHost) {
  XLOPER* one = MakeIntArg(1);
  EXPECT_EQ(HostCall(xlcAlert, nullptr, 2, one, static_cast<XLOPER*>(nullptr)), xlretInvXloper);
  EXPECT_EQ(ScratchOffset(), 0);
  EXPECT_EQ(HostCall(xlfRegister, nullptr, 31), xlretInvCount);
  EXPECT_EQ(HostCall(xlfRegister, nullptr, -1), xlretInvCount);
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace
