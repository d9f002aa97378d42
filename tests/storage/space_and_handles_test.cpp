#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

namespace {

// The hole list as the space manager is meant to keep it: best fit, the
// first in list order among equals, taken from a hole's front; a freed
// region merged with its neighbours; a new hole in the lowest empty slot
// at the end of the list; after reopening, the list in slot order.
class HoleModel {
 public:
  explicit HoleModel(const THoleArray& loaded) {
    for (const THoleEntry& h : loaded) holes_.push_back(h);
  }

  // The offset the manager should give, or 0 when no hole fits.
  std::uint32_t Alloc(std::uint32_t size) {
    auto best = holes_.end();
    for (auto it = holes_.begin(); it != holes_.end(); ++it) {
      if (it->Size >= size && (best == holes_.end() || it->Size < best->Size)) best = it;
    }
    if (best == holes_.end()) return 0;
    const std::uint32_t offset = best->Offset;
    best->Offset += size;
    best->Size -= size;
    if (best->Size == 0) holes_.erase(best);
    return offset;
  }

  void Free(std::uint32_t offset, std::uint32_t size) {
    auto before = Find([&](const THoleEntry& h) { return h.Offset + h.Size == offset; });
    auto after = Find([&](const THoleEntry& h) { return h.Offset == offset + size; });
    if (before != holes_.end()) {
      before->Size += size;
      if (after != holes_.end()) {
        before->Size += after->Size;
        holes_.erase(after);
      }
    } else if (after != holes_.end()) {
      after->Offset = offset;
      after->Size += size;
    } else {
      int slot = 0;
      while (Find([&](const THoleEntry& h) { return h.Slot == slot; }) != holes_.end()) ++slot;
      holes_.push_back({size, offset, slot});
    }
  }

  void Reopened() {
    std::sort(holes_.begin(), holes_.end(),
              [](const THoleEntry& a, const THoleEntry& b) { return a.Slot < b.Slot; });
  }

  std::string Text() const { return ListText(holes_); }
  template <typename List>
  static std::string ListText(const List& list) {
    std::string text;
    for (const THoleEntry& h : list) {
      text += std::to_string(h.Slot) + ":" + std::to_string(h.Offset) + "+" + std::to_string(h.Size) + " ";
    }
    return text;
  }

 private:
  template <typename Pred>
  std::vector<THoleEntry>::iterator Find(Pred pred) {
    return std::find_if(holes_.begin(), holes_.end(), pred);
  }
  std::vector<THoleEntry> holes_;
};

}  // namespace

// Long runs of allocations and frees, before and after the manager builds
// its indexes (it scans the table for the first searches of a session),
// and again after reopening, agree with the model at every step.
TEST_F(SpaceAndHandles, AllocationsAndFreesFollowTheHoleListInEveryMode) {
  std::mt19937 rng(7);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<TAtomHandle> atoms;
  for (int i = 0; i < 160; ++i) atoms.push_back(NewAtom(static_cast<std::uint32_t>(pick(40))));
  for (std::size_t i = 0; i < atoms.size(); i += 2) bank_->DeleteAtom(atoms[i]);
  for (int session = 0; session < 3; ++session) {
    HoleModel model(Space().Holes());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;  // offset, size
    bank_->BeginWriteBatch();
    for (int step = 0; step < 400; ++step) {
      if (!taken.empty() && pick(2) == 0) {
        const std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(taken.size())));
        Space().Free(taken[i].first, taken[i].second);
        model.Free(taken[i].first, taken[i].second);
        taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        const std::uint32_t size = 1 + static_cast<std::uint32_t>(pick(60));
        const std::uint32_t expected = model.Alloc(size);
        if (expected == 0) continue;  // would take the end of the file
        ASSERT_EQ(Space().Alloc(size), expected) << "session " << session << " step " << step;
        taken.emplace_back(expected, size);
      }
      ASSERT_EQ(HoleModel::ListText(Space().Holes()), model.Text()) << "session " << session << " step " << step;
    }
    for (const auto& [offset, size] : taken) Space().Free(offset, size);
    bank_->EndWriteBatch(true);
    EXPECT_TRUE(Findings().empty());
    Reopen();
  }
}
