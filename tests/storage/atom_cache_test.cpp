/*
 * Tests a bank's atom cache on an in-memory file. A change outside a transaction reaches the file
 * at once, while nested transactions write only at the outermost commit and each rollback undoes
 * only its own depth. The tests also cover reference counts kept by links, refusal to delete or
 * resize a held atom, a single round of notifications after nested updates, and how a purge trims
 * the cache. The fixture helpers read the body's first byte straight from the file image and
 * change it through a TAtom released with true.
 */
#include <gtest/gtest.h>

#include "bank_fixture.h"

using namespace pelinor;

namespace {

class AtomCache : public ::testing::Test, public pelinor::testing::BankFixture {
 protected:
  void SetUp() override { Create(); }
  TSmartCache& Cache() { return bank_->Cache(); }
  // The body byte of the atom as it stands in the file.
  std::uint8_t FileByte(TAtomHandle h) {
    // The body starts 32 bytes past the record offset, matching the fixture's 32 + length record
    // size, so this reads the file image rather than the cache.
    return File()[bank_->HandleManager().GetOffset(h) + 32];
  }
  void SetByte(TAtomHandle h, std::uint8_t v) {
    TAtom atom(*bank_, h);
    atom.Rec().Body[0] = v;
    // Release(true) hands the change back to the bank; the first test shows that outside a
    // transaction this reaches the file at once.
    atom.Release(true);
  }
  std::uint32_t RefCount(TAtomHandle h) { return TAtom(*bank_, h).Rec().RefCount; }
};

class Listener : public IEClient {
 public:
  // Each notification is kept as a code and flags pair, in order, so a test can compare the whole
  // sequence.
  void Notify(int code, std::uint8_t flags) override { calls.push_back({code, flags}); }
  std::vector<std::pair<int, int>> calls;
};

}  // namespace

TEST_F(AtomCache, OutsideATransactionAChangeIsWrittenAtOnce) {
  TAtomHandle a = NewAtom(4);
  SetByte(a, 7);
  EXPECT_EQ(FileByte(a), 7);
}

TEST_F(AtomCache, TransactionsWriteOnlyAtTheOutermostCommit) {
  TAtomHandle a = NewAtom(4);
  bank_->BeginUpdate();
  SetByte(a, 1);
  bank_->BeginUpdate();
  SetByte(a, 2);
  EXPECT_EQ(Cache().VersionCount(a), 2);  // loaded at depth 1, copied at depth 2
  bank_->EndUpdate(false);                // depth 2 merged into depth 1
  EXPECT_EQ(Cache().VersionCount(a), 1);
  // The outer transaction is still open, so the file still holds the zero the atom was created
  // with.
  EXPECT_EQ(FileByte(a), 0);
  bank_->EndUpdate(false);
  EXPECT_EQ(FileByte(a), 2);
  EXPECT_EQ(Cache().VersionCount(a), 1);

  bank_->BeginUpdate();
  SetByte(a, 9);
  // Rolling back an outermost transaction leaves both the file and the cached copy at the last
  // committed value, 2.
  bank_->CancelUpdate(false);
  EXPECT_EQ(FileByte(a), 2);
  EXPECT_EQ(TAtom(*bank_, a).Rec().Body[0], 2);
}

TEST_F(AtomCache, InnerRollbackKeepsTheOuterChange) {
  TAtomHandle a = NewAtom(4);
  bank_->BeginUpdate();
  SetByte(a, 1);
  bank_->BeginUpdate();
  SetByte(a, 2);
  // Cancelling depth 2 drops only the value 2; committing depth 1 then writes 1.
  bank_->CancelUpdate(false);
  bank_->EndUpdate(false);
  EXPECT_EQ(FileByte(a), 1);
}

TEST_F(AtomCache, AtomCreatedInARolledBackTransactionIsRemoved) {
  const std::vector<std::uint8_t> before = File();
  bank_->BeginUpdate();
  bank_->BeginUpdate();
  TAtomHandle a = NewAtom(10);
  bank_->EndUpdate(false);
  // The outer rollback removes the atom even though the inner level committed it: its handle gets
  // offset 0, fetching it throws, and the checker finds nothing.
  bank_->CancelUpdate(false);
  EXPECT_EQ(bank_->HandleManager().GetOffset(a), 0u);
  EXPECT_THROW(bank_->GetAtom(a), EInvalidHandle);
  EXPECT_TRUE(Findings().empty());
  EXPECT_EQ(NewAtom(10).Index, a.Index);  // the handle is free again
  (void)before;
}

TEST_F(AtomCache, LinksKeepReferenceCounts) {
  TAtomHandle a = NewAtom(1), b = NewAtom(1), c = NewAtom(1);
  bank_->SetLink(a, 1, b);
  bank_->SetLink(a, 1, b);  // same value: no change
  EXPECT_EQ(RefCount(b), 1u);
  bank_->SetLink(a, 1, c);
  EXPECT_EQ(RefCount(b), 0u);
  EXPECT_EQ(RefCount(c), 1u);
  bank_->DeleteAtom(a);  // releases what it links to
  EXPECT_EQ(RefCount(c), 0u);
  EXPECT_TRUE(Findings().empty());
}

TEST_F(AtomCache, DeletingOrResizingAHeldAtomFails) {
  TAtomHandle a = NewAtom(4);
  TAtom held(*bank_, a);
  try {
    // A live TAtom holds the atom, so deletion must throw EBankError with exactly this message.
    bank_->DeleteAtom(a);
    ADD_FAILURE();
  } catch (const EBankError& e) {
    EXPECT_STREQ(e.what(), "This operation can't be performed with locked atom");
  }
  EXPECT_THROW(bank_->ResizeAtom(a, 8), EBankError);
  // With the body locked, even the record's own SetLength throws until UnlockBody.
  held.LockBody();
  EXPECT_THROW(held.Rec().SetLength(9), EBankError);
  held.UnlockBody();
}

TEST_F(AtomCache, DataChangeReachesListenersOnceAfterNestedUpdates) {
  Listener listener;
  bank_->Attach(&listener);
  bank_->BeginUpdate();
  bank_->BeginUpdate();
  // Two nested Begin/End pairs must yield exactly these three notifications in this order, not one
  // set per depth.
  bank_->EndUpdate(true);
  bank_->EndUpdate(true);
  bank_->Detach(&listener);
  std::vector<std::pair<int, int>> expected{{2, 0}, {5, 16}, {3, 0}};
  EXPECT_EQ(listener.calls, expected);
}

TEST_F(AtomCache, PurgeKeepsAThirdOfTheCapacityAndNeverAHeldAtom) {
  std::vector<TAtomHandle> atoms;
  for (int i = 0; i < 12001; ++i) atoms.push_back(NewAtom(1));
  Cache().DropClean();
  // held lives to the end of the test, so atoms[0] must survive the purge.
  TAtom held(*bank_, atoms[0]);
  // Fetching the others passes 12000 cached atoms once, with the last one:
  // the cache then drops 8001 of them, those fetched longest ago first.
  for (int i = 1; i < 12001; ++i) TAtom(*bank_, atoms[i]);
  // 12001 cached atoms less the 8001 dropped leaves 4000, a third of 12000.
  EXPECT_EQ(Cache().GetCount(), 4000);
  EXPECT_NE(Cache().Peek(atoms[0]), nullptr);
  // atoms[1] was fetched longest ago of the unheld atoms, so it goes first; the last fetched,
  // atoms[12000], stays.
  EXPECT_EQ(Cache().Peek(atoms[1]), nullptr);
  EXPECT_NE(Cache().Peek(atoms[12000]), nullptr);
}
