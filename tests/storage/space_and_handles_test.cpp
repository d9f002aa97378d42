#include <gtest/gtest.h>

#include "bank_fixture.h"

using namespace pelinor;

namespace {

class SpaceAndHandles : public ::testing::Test, public pelinor::testing::BankFixture {
 protected:
  void SetUp() override { Create(); }
  TSpaceManager& Space() { return bank_->SpaceManager(); }
  THandleManager& Handles() { return bank_->HandleManager(); }
  std::uint32_t OffsetOf(TAtomHandle h) { return Handles().GetOffset(h); }
};

}  // namespace

TEST_F(SpaceAndHandles, NewFileAllocatesAtTheEnd) {
  EXPECT_EQ(Space().Holes().Count(), 0);
  EXPECT_EQ(Space().Alloc(94), 18614u);
}

TEST_F(SpaceAndHandles, BestFitTakesTheFirstOfEqualsAndTheFrontOfAHole) {
  // Holes of 100, 40 and 40 bytes, in that list order, with atoms between.
  TAtomHandle a = NewAtom(68), s1 = NewAtom(1), c = NewAtom(8), s2 = NewAtom(1), e = NewAtom(8);
  NewAtom(1);
  const std::uint32_t a_at = OffsetOf(a), c_at = OffsetOf(c), e_at = OffsetOf(e);
  bank_->DeleteAtom(a);
  bank_->DeleteAtom(c);
  bank_->DeleteAtom(e);
  ASSERT_EQ(Space().Holes().Count(), 3);
  // Space taken here belongs to no record; it goes back before the batch
  // reaches the file, which stays sound.
  bank_->BeginWriteBatch();
  EXPECT_EQ(Space().Alloc(40), c_at);
  EXPECT_EQ(Space().Holes().Count(), 2);
  EXPECT_EQ(Space().Alloc(30), e_at);
  const THoleEntry rest = Space().Holes().Items(1);
  EXPECT_EQ(rest.Offset, e_at + 30);
  EXPECT_EQ(rest.Size, 10u);
  EXPECT_EQ(Space().Holes().Items(0).Offset, a_at);
  Space().Free(c_at, 40);
  Space().Free(e_at, 30);
  bank_->EndWriteBatch(true);
  EXPECT_TRUE(Findings().empty());
  (void)s1;
  (void)s2;
}

TEST_F(SpaceAndHandles, FreeingBetweenTwoHolesMergesThem) {
  TAtomHandle a = NewAtom(8), b = NewAtom(8), c = NewAtom(8);
  NewAtom(1);
  const std::uint32_t a_at = OffsetOf(a);
  bank_->DeleteAtom(a);
  bank_->DeleteAtom(c);
  ASSERT_EQ(Space().Holes().Count(), 2);
  const int second_slot = Space().Holes().Items(1).Slot;
  bank_->DeleteAtom(b);
  ASSERT_EQ(Space().Holes().Count(), 1);
  EXPECT_EQ(Space().Holes().Items(0).Offset, a_at);
  EXPECT_EQ(Space().Holes().Items(0).Size, 120u);
  EXPECT_EQ(Space().FirstFreeSlot(), second_slot);
  std::uint32_t size = 1, offset = 1;
  Space().ReadSlot(second_slot, size, offset);
  EXPECT_EQ(size + offset, 0u);
  EXPECT_TRUE(Findings().empty());
}

TEST_F(SpaceAndHandles, FreeingTheLastRecordLeavesAHoleAndKeepsTheLength) {
  TAtomHandle a = NewAtom(20);
  const std::size_t length = File().size();
  bank_->DeleteAtom(a);
  EXPECT_EQ(File().size(), length);
  ASSERT_EQ(Space().Holes().Count(), 1);
  EXPECT_EQ(Space().Holes().Items(0).Offset + Space().Holes().Items(0).Size, length);
}

TEST_F(SpaceAndHandles, AFullHoleTableGrowsByALargerBlock) {
  // 256 separate holes fill the first block; the 257th needs a second block
  // of 512 entries, whose own space is found before the hole is recorded.
  std::vector<TAtomHandle> atoms;
  for (int i = 0; i < 2 * 257; ++i) atoms.push_back(NewAtom(4));
  for (int i = 0; i < 257; ++i) bank_->DeleteAtom(atoms[2 * i]);
  ASSERT_EQ(Space().Blocks().Count(), 2);
  EXPECT_EQ(Space().Blocks().Items(1).Count, 512u);
  EXPECT_EQ(bank_->Header().HoleBlockCount(), 2u);
  EXPECT_EQ(Space().Holes().Count(), 257);
  EXPECT_TRUE(Findings().empty());
  Reopen();
  EXPECT_EQ(bank_->SpaceManager().Holes().Count(), 257);
}

TEST_F(SpaceAndHandles, LowestFreedHandleIsReusedFirst) {
  std::vector<TAtomHandle> atoms{{1, 0}};
  for (int i = 2; i <= 10; ++i) atoms.push_back(NewAtom(1));
  EXPECT_EQ(atoms.back().Index, 10u);
  bank_->DeleteAtom(atoms[4]);  // handle 5
  bank_->DeleteAtom(atoms[2]);  // handle 3
  EXPECT_EQ(Handles().FirstFreeIndex(), 2);
  EXPECT_EQ(NewAtom(1).Index, 3u);
  EXPECT_EQ(NewAtom(1).Index, 5u);
  EXPECT_EQ(NewAtom(1).Index, 11u);
}

TEST_F(SpaceAndHandles, HandleBeyondTheFirstBlockLiesInTheSecond) {
  EXPECT_THROW(Handles().SlotOffset({4097, 0}), EInvalidHandle);
  for (int i = 2; i <= 4097; ++i) NewAtom(0);
  ASSERT_EQ(Handles().Blocks().Count(), 2);
  EXPECT_EQ(Handles().Blocks().Items(1).Count, 8192u);
  EXPECT_EQ(Handles().SlotOffset({4097, 0}), Handles().Blocks().Items(1).Offset + 8);
  try {
    Handles().SlotOffset(NullHandle);
    ADD_FAILURE();
  } catch (const ENullHandle& e) {
    EXPECT_STREQ(e.what(), "NULL reference (handle) operation");
  }
  EXPECT_TRUE(Findings().empty());
}

TEST_F(SpaceAndHandles, GrowingARecordMovesItAndFreesTheOldPlace) {
  TAtomHandle a = NewAtom(10);
  NewAtom(1);
  const std::uint32_t old_at = OffsetOf(a);
  bank_->ResizeAtom(a, 20);
  EXPECT_NE(OffsetOf(a), old_at);
  ASSERT_EQ(Space().Holes().Count(), 1);
  EXPECT_EQ(Space().Holes().Items(0).Offset, old_at);
  EXPECT_EQ(Space().Holes().Items(0).Size, 42u);
  EXPECT_EQ(TAtom(*bank_, a).Rec().Length(), 20u);
  EXPECT_TRUE(Findings().empty());
}
