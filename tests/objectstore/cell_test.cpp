/*
 * Tests TCell, an object of the store made of a root section 0 and child sections 1 to 7, each
 * with its own error list. The fixture opens an in-memory base and an IO controller over its
 * store. Tests settle or load cells, change their records and save, then read or damage the stored
 * bytes through ReadStored and WriteStored. They check the root table, the codes for never-written
 * or damaged objects, list queries, context lookup by kind, and reload. They also check that a
 * save leaves alone sections it could not read or did not load.
 */
#include <gtest/gtest.h>

#include "objectstore/cell.h"
#include "objectstore/error_codes.h"
#include "storage/esf_format.h"
#include "test_base.h"

namespace pelinor {
namespace {

using testing::ReadStored;
using testing::SectionOf;
using testing::WriteStored;

class CellTest : public ::testing::Test {
 protected:
  // io holds a raw pointer to store, so store is declared before io; members are destroyed in
  // reverse order, which removes io first.
  void SetUp() override {
    store = base.OpenStore();
    io = std::make_unique<TIOController>(store.get());
  }
  // Saves a fresh object at z and returns the cell.
  std::unique_ptr<TCell> SaveNew(const TZIP& z) {
    auto cell = std::make_unique<TCell>();
    // Settle places the cell on z as a new empty object, and Save writes every section, so a clean
    // save records no errors.
    cell->Settle(io.get(), z);
    cell->Save();
    EXPECT_EQ(cell->Errors().Count(), 0);
    return cell;
  }
  // CreateLoaded reads the object's sections; problems are recorded in the cell's Errors, which
  // the tests inspect, and the cell is still returned.
  std::unique_ptr<TCell> Load(TZIP z) { return TCell::CreateLoaded(io.get(), z); }

  testing::TMemoryBase base;
  std::unique_ptr<TQernoCellStore> store;
  std::unique_ptr<TIOController> io;
};

TEST_F(CellTest, SettleAlwaysAddressesSectionZero) {
  // Secta 4 and Handle 55 are set on purpose, so the test shows that Settle resets both to 0 for
  // the root and gives child n the secta n.
  TZIP z = MakeZIP(kCellNote, 4, 0);
  z.Secta = 4;
  z.Handle = 55;
  TCell cell;
  cell.Settle(io.get(), z);
  EXPECT_EQ(cell.ZIP().Secta, 0);
  EXPECT_EQ(std::uint32_t{cell.ZIP().Handle}, 0u);
  EXPECT_EQ(cell.Errors().Count(), 0);
  for (int secta = 1; secta < 8; ++secta) EXPECT_EQ(cell.Child(secta).ZIP().Secta, secta);
}

TEST_F(CellTest, NeverWrittenObject) {
  auto cell = Load(MakeZIP(kCellFolder, 9, 0));
  // A never-written object gives kSectionCorrupt for the root, then one kChildLoad for each of the
  // seven children, in that order; each child is also Missing.
  std::vector<TErrorCode> expected{err::kSectionCorrupt};
  for (int i = 0; i < 7; ++i) expected.push_back(err::kChildLoad);
  EXPECT_EQ(cell->Errors().Codes(), expected);
  for (int secta = 1; secta < 8; ++secta) {
    EXPECT_TRUE(cell->Child(secta).Errors().Contains(err::kSectionCorrupt));
    EXPECT_TRUE(cell->Child(secta).Missing());
  }
  EXPECT_TRUE(IsNoZIP(cell->GetContextZIP()));
}

TEST_F(CellTest, ListQueries) {
  auto cell = SaveNew(MakeZIP(kCellFolder, 1, 0));
  cell->List(kListNotes).Add(MakeZIP(kCellNote, 2, 0));
  EXPECT_EQ(cell->ListCount(kListNotes), 1);
  EXPECT_TRUE(SameZIP(cell->ListItem(kListNotes, 0), MakeZIP(kCellNote, 2, 0)));
  // An index equal to the count is one past the end, so the result is the no-ZIP value and
  // kNoSuchListItem is recorded.
  EXPECT_TRUE(IsNoZIP(cell->ListItem(kListNotes, cell->ListCount(kListNotes))));
  EXPECT_EQ(cell->Errors().Last(), err::kNoSuchListItem);
  // Lists 4 and 1 are not valid here: the count is 0, the item is the no-ZIP value, and
  // kNoSuchList is recorded each time.
  EXPECT_EQ(cell->ListCount(4), 0);
  EXPECT_EQ(cell->Errors().Last(), err::kNoSuchList);
  EXPECT_TRUE(IsNoZIP(cell->ListItem(1, 0)));
  EXPECT_EQ(cell->Errors().Last(), err::kNoSuchList);
}

TEST_F(CellTest, ContextAndAncestorByKind) {
  struct Case {
    std::uint8_t type;
    bool folder_context, note_context;
  } cases[] = {{kCellNote, false, true}, {kCellFolder, true, false}, {kCellService, false, false}};
  const TZIP folder = MakeZIP(kCellFolder, 100, 0), parent = MakeZIP(kCellFolder, 101, 0);
  const TZIP ancestor = MakeZIP(kCellNote, 102, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.type});
    TCell cell;
    cell.Settle(io.get(), MakeZIP(c.type, 7, 0));
    // Every record is filled for every kind, so each case shows which record is used: a note takes
    // its context from FolderZIP, a folder from ParentZIP, a service cell has none, and only a
    // note reports an ancestor.
    cell.Note().Record().FolderZIP = folder;
    cell.Note().Record().AncestorZIP = ancestor;
    cell.Folder().Record().ParentZIP = parent;
    cell.Save();
    auto loaded = Load(MakeZIP(c.type, 7, 0));
    const TZIP context = loaded->GetContextZIP();
    EXPECT_EQ(SameZIP(context, folder), c.note_context);
    EXPECT_EQ(SameZIP(context, parent), c.folder_context);
    EXPECT_EQ(IsNoZIP(context), !c.note_context && !c.folder_context);
    EXPECT_EQ(SameZIP(loaded->GetAncestorZIP(), ancestor), c.type == kCellNote);
  }
}

TEST_F(CellTest, RootTableHoldsEveryReference) {
  const TZIP z = MakeZIP(kCellNote, 3, 0);
  SaveNew(z);
  // The first save cannot know the root's own reference yet.
  auto root = ReadStored(*store, z);
  // 23 header bytes plus a 34-byte body: a byte equal to 8, then eight 32-bit handles starting two
  // bytes in, at 23 + 2 (2 + 8 × 4 = 34). The first handle, the root's own, is still 0.
  ASSERT_EQ(root.size(), 23u + 34);
  EXPECT_EQ(root[23], 8);
  EXPECT_EQ(esf::GetU32(root.data() + 23 + 2), 0u);
  auto cell = Load(z);
  EXPECT_EQ(cell->Errors().Count(), 0);
  // A load learns every section's handle, including the root's own, so the next Save writes a root
  // table that is complete.
  for (int i = 0; i < 8; ++i) EXPECT_GT(cell->Table().Handles[i], 0u) << i;
  cell->Save();
  root = ReadStored(*store, z);
  for (int i = 0; i < 8; ++i) EXPECT_GT(esf::GetU32(root.data() + 23 + 2 + 4 * i), 0u) << i;
}

TEST_F(CellTest, DamagedChildIsKeptWhileTheOthersAreWritten) {
  const TZIP z = MakeZIP(kCellNote, 3, 0);
  SaveNew(z);
  auto text = ReadStored(*store, SectionOf(z, 6));
  // Changing the last byte of the text section (secta 6) makes its check fail, so that child loads
  // as corrupt.
  text.back() ^= 0xFF;
  WriteStored(*store, SectionOf(z, 6), text);
  auto cell = Load(z);
  EXPECT_TRUE(cell->Errors().Contains(err::kChildLoad));
  EXPECT_TRUE(cell->NoteText().Corrupt());
  cell->Note().Record().Name = "renamed";
  // Clearing the load's errors leaves only the save's codes: kChildSave for the corrupt child. The
  // damaged bytes stay as they are, and the renamed note record is still written.
  cell->Errors().Clear();
  cell->Save();
  EXPECT_EQ(cell->Errors().Codes(), (std::vector<TErrorCode>{err::kChildSave}));
  EXPECT_EQ(ReadStored(*store, SectionOf(z, 6)), text);
  EXPECT_EQ(Load(z)->Note().Record().Name, "renamed");
}

TEST_F(CellTest, ReloadStepsToAnotherObject) {
  auto a = SaveNew(MakeZIP(kCellNote, 1, 0));
  TCell b;
  b.Settle(io.get(), MakeZIP(kCellNote, 2, 0));
  b.Note().Record().Name = "b";
  b.Save();
  auto cell = Load(MakeZIP(kCellNote, 1, 0));
  // Reload moves the same TCell onto another object and reads it, replacing the records read
  // earlier.
  cell->Reload(MakeZIP(kCellNote, 2, 0));
  EXPECT_EQ(cell->Errors().Count(), 0);
  EXPECT_EQ(cell->Note().Record().Name, "b");
  // ZIPName gives the object's number from MakeZIP, here 2.
  EXPECT_EQ(ZIPName(cell->ZIP()), 2u);
}

// Reloading the object in hand, for other sections or the same, reads
// them as they are stored now, and what was wrong at the last read of a
// section is not carried into the next one.
TEST_F(CellTest, ReloadOfTheSameObjectReadsItsSectionsAgain) {
  const TZIP z = MakeZIP(kCellNote, 5, 0);
  // Each call loads and saves a separate cell, so the cell under test keeps its own older copy in
  // memory until it reloads.
  const auto store_note = [&](const std::string& name, const std::string& text) {
    TZIP at = z;
    auto writer = TCell::CreateLoaded(io.get(), at);
    writer->Note().Record().Name = name;
    writer->NoteText().TextBody().Text = text;
    writer->Errors().Clear();  // the first time nothing is stored yet
    writer->Save();
    ASSERT_EQ(writer->Errors().Count(), 0);
  };
  store_note("a", "first");
  TZIP at = z;
  // Only section 4, which holds the name, is read here.
  auto cell = TCell::CreateLoaded(io.get(), at, SectionBit(4));
  EXPECT_EQ(cell->Note().Record().Name, "a");
  store_note("b", "second");
  // Reloading section 6 alone shows the second write's text, and a later reload of section 4 shows
  // the new name, so nothing from the first read is reused.
  cell->Reload(z, SectionBit(6));
  EXPECT_EQ(cell->NoteText().TextBody().Text, "second");
  cell->Reload(z, SectionBit(4));
  EXPECT_EQ(cell->Note().Record().Name, "b");
  const std::vector<std::uint8_t> good = ReadStored(*store, SectionOf(z, 6));
  std::vector<std::uint8_t> damaged = good;
  // Damage to section 6 shows in its reload; restoring the bytes and reloading shows that the
  // earlier problems are dropped and not carried over.
  damaged.back() ^= 0x55;
  WriteStored(*store, SectionOf(z, 6), damaged);
  cell->Reload(z, SectionBit(6));
  EXPECT_GT(cell->NoteText().Errors().ProblemCount(), 0);
  WriteStored(*store, SectionOf(z, 6), good);
  cell->Errors().Clear();
  cell->Reload(z, SectionBit(4) | SectionBit(6));
  EXPECT_EQ(cell->Errors().Count(), 0);
  EXPECT_EQ(cell->NoteText().Errors().Count(), 0);
  EXPECT_EQ(cell->NoteText().TextBody().Text, "second");
}

}  // namespace
}  // namespace pelinor

namespace pelinor {
namespace {

TEST_F(CellTest, SectionThatCouldNotBeReadIsNotOverwritten) {
  const TZIP z = MakeZIP(kCellNote, 3, 0);
  SaveNew(z);
  // A text of a format this reader does not know: not damaged, but unread.
  std::vector<std::uint8_t> body = {2, 1, 0, 0, 0, 'x'};
  TSectionHead head;
  head.SectaType = 5;
  // The length counts the 23-byte header plus the 6-byte body, and the checksum is recomputed, so
  // the header checks out and only the body's format is unknown.
  head.SectaLen = static_cast<std::uint16_t>(23 + body.size());
  head.CheckSum = ComputeCheckSum(head, body);
  std::vector<std::uint8_t> stored(23);
  EncodeHead(head, stored.data());
  stored.insert(stored.end(), body.begin(), body.end());
  WriteStored(*store, SectionOf(z, 6), stored);
  auto cell = Load(z);
  // LoadFailed without Corrupt means the section was not understood; Save must keep its bytes and
  // report kChildSave.
  EXPECT_TRUE(cell->NoteText().LoadFailed());
  EXPECT_FALSE(cell->NoteText().Corrupt());
  cell->Errors().Clear();
  cell->Save();
  EXPECT_EQ(cell->Errors().Codes(), (std::vector<TErrorCode>{err::kChildSave}));
  EXPECT_EQ(ReadStored(*store, SectionOf(z, 6)), stored);
}

TEST_F(CellTest, PartialLoadWritesOnlyWhatItRead) {
  const TZIP z = MakeZIP(kCellNote, 3, 0);
  {
    TCell cell;
    cell.Settle(io.get(), z);
    cell.NoteText().TextBody().Text = "text";
    cell.Save();
  }
  // Saving a loaded cell fills in the root's own handle, so the partial save below finds the root
  // already complete.
  Load(z)->Save();  // the root table now knows its own reference
  std::vector<std::vector<std::uint8_t>> before;
  for (std::uint8_t s = 0; s < 8; ++s) before.push_back(ReadStored(*store, SectionOf(z, s)));
  TZIP at = z;
  // Only sections 0 and 4 are read. Save writes back only those, so the text set on unread section
  // 6 is dropped, and the root is written back unchanged.
  auto cell = TCell::CreateLoaded(io.get(), at, SectionBit(0) | SectionBit(4));
  EXPECT_EQ(cell->Errors().Count(), 0);
  cell->Note().Record().Topic = "changed";
  cell->NoteText().TextBody().Text = "not read, not written";
  cell->Save();
  EXPECT_EQ(cell->Errors().Count(), 0);
  for (std::uint8_t s = 0; s < 8; ++s) {
    SCOPED_TRACE(int{s});
    if (s == 4) {
      EXPECT_NE(ReadStored(*store, SectionOf(z, s)), before[s]);
    } else {
      EXPECT_EQ(ReadStored(*store, SectionOf(z, s)), before[s]);
    }
  }
  EXPECT_EQ(Load(z)->NoteText().TextBody().Text, "text");
}

}  // namespace
}  // namespace pelinor
