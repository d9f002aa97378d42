/*
 * Checks ZIP records and the ZIP list by their results alone: which ZIPs count as empty, which
 * count as the same object, their two text forms and their packed 14-byte stored form, then the
 * list's cursor walk, index checks, insertion, deletion, search and raw data. Each list test
 * starts from a fresh fixture list and scratch z, and reads back the error codes the list recorded
 * for its failed calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "objectstore/error_codes.h"
#include "objectstore/zip.h"
#include "objectstore/zip_list.h"

namespace pelinor {
namespace {

// Version 0 notes named by the given number, so the names read back by Names show the list's
// order.
TZIP Note(std::uint32_t name) { return MakeZIP(kCellNote, name, 0); }

TEST(ZIPTest, EmptinessAndSameness) {
  // A folder with name 0 and version 0 counts as empty even with Secta 200, while a note with name
  // 0 and version 1 does not.
  TZIP global_like = MakeZIP(kCellFolder, 0, 0);
  global_like.Secta = 200;
  EXPECT_TRUE(IsNoZIP(global_like));
  EXPECT_TRUE(IsNoZIP(_GlobalZIP));
  EXPECT_TRUE(IsNoZIP(MakeZIP(0, 5, 1)));
  EXPECT_FALSE(IsNoZIP(MakeZIP(kCellNote, 0, 1)));
  // Two empty ZIPs are the same whatever their cell types.
  EXPECT_TRUE(SameZIP(_NoZIP, global_like));
  EXPECT_FALSE(SameZIP(_NoZIP, Note(1)));
  // Sections and handles of one object compare equal.
  TZIP folder_section = MakeZIP(kCellFolder, 7, 0);
  folder_section.Secta = 1;
  folder_section.Handle = 99;
  TZIP note_section = MakeZIP(kCellFolder, 7, 0);
  note_section.Secta = 4;
  // Only CellType, Name and Vers decide sameness: Secta and Handle differ here, and changing the
  // type or the version alone breaks it.
  EXPECT_TRUE(SameZIP(folder_section, note_section));
  EXPECT_FALSE(SameZIP(MakeZIP(kCellFolder, 7, 0), MakeZIP(kCellNote, 7, 0)));
  EXPECT_FALSE(SameZIP(MakeZIP(kCellFolder, 7, 0), MakeZIP(kCellFolder, 7, 1)));
}

TEST(ZIPTest, Texts) {
  TZIP z = MakeZIP(kCellNote, 42, 3);
  z.Secta = 6;
  // The long text lists all four keys, the short one only type.name.vers; both print "No ZIP" for
  // an empty ZIP, _GlobalZIP included.
  EXPECT_EQ(ZIPToText(z), " ZIP.CellType: 1 ZIP.Name: 42 ZIP.Vers: 3 ZIP.Secta: 6");
  EXPECT_EQ(ZIPToShortText(z), "1.42.3");
  EXPECT_EQ(ZIPToText(_NoZIP), "No ZIP");
  EXPECT_EQ(ZIPToShortText(_GlobalZIP), "No ZIP");
}

TEST(ZIPTest, StoredFormIsPackedLittleEndian) {
  TZIP z;
  z.Handle = 0x04030201;
  z.CellType = 2;
  z.Name = 0x08070605;
  z.Vers = 0x0A09;
  z.Secta = 5;
  std::uint8_t raw[14];
  EncodeZIP(z, raw);
  // Handle in bytes 0 to 3, CellType in 4, Name in 5 to 8, Vers in 9 and 10 (0x0A09 gives 9, 10),
  // Secta in 11, then two zero bytes.
  const std::uint8_t expected[14] = {1, 2, 3, 4, 2, 5, 6, 7, 8, 9, 10, 5, 0, 0};
  EXPECT_EQ(0, std::memcmp(raw, expected, 14));
  // The in-memory record is the same bytes (what GetRawData hands out).
  EXPECT_EQ(0, std::memcmp(&z, expected, 14));
  TZIP back = DecodeZIP(raw);
  EXPECT_EQ(0, std::memcmp(&back, &z, 14));
}

class ZIPListTest : public ::testing::Test {
 protected:
  void Fill(int n) {
    for (int i = 1; i <= n; ++i) list.Add(Note(i));
  }
  std::vector<std::uint32_t> Names() {
    std::vector<std::uint32_t> names;
    for (const TZIP& z : list.GetZIPs()) names.push_back(ZIPName(z));
    return names;
  }
  TZIPList list;
  TZIP z;
};

TEST_F(ZIPListTest, WalkingPastEitherEndRecordsNoMoreItems) {
  EXPECT_FALSE(list.First(z));
  EXPECT_FALSE(list.Last(z));
  EXPECT_TRUE(SameZIP(z, _NoZIP));
  Fill(2);
  ASSERT_TRUE(list.First(z));
  EXPECT_EQ(ZIPName(z), 1u);
  EXPECT_FALSE(list.Prior(z));
  ASSERT_TRUE(list.Next(z));
  EXPECT_EQ(ZIPName(z), 2u);
  EXPECT_FALSE(list.Next(z));
  EXPECT_TRUE(IsNoZIP(z));
  // Four failed moves each record 10004: First and Last on the empty list, Prior at the first item
  // and Next at the last.
  EXPECT_EQ(list.Errors().Codes(),
            (std::vector<TErrorCode>{10004, 10004, 10004, 10004}));
}

TEST_F(ZIPListTest, IndexChecks) {
  Fill(3);
  // Valid indexes run from 0 to Count - 1. Each of the four rejected calls records kWrongZIPIndex
  // and leaves the list unchanged.
  EXPECT_FALSE(list.GetItem(3, z));
  EXPECT_FALSE(list.GetItem(-1, z));
  EXPECT_FALSE(list.SetItem(3, Note(9)));
  EXPECT_FALSE(list.Delete(3));
  EXPECT_EQ(list.Errors().Count(), 4);
  EXPECT_TRUE(list.Errors().Contains(err::kWrongZIPIndex));
  EXPECT_EQ(Names(), (std::vector<std::uint32_t>{1, 2, 3}));
  ASSERT_TRUE(list.SetItem(1, Note(9)));
  ASSERT_TRUE(list.GetItem(1, z));
  EXPECT_EQ(ZIPName(z), 9u);
}

TEST_F(ZIPListTest, InsertAndDeleteKeepOrder) {
  Fill(3);
  EXPECT_TRUE(list.Insert(3, Note(4)));  // Count appends
  // Insert takes any index up to Count. Index 5 is past Count 4, so it fails, and its 20004 is the
  // only error recorded.
  EXPECT_FALSE(list.Insert(5, Note(5)));
  EXPECT_TRUE(list.Insert(0, Note(0)));
  EXPECT_EQ(Names(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(list.Delete(2));
  EXPECT_EQ(Names(), (std::vector<std::uint32_t>{0, 1, 3, 4}));
  EXPECT_EQ(list.Errors().Codes(), (std::vector<TErrorCode>{20004}));
}

TEST_F(ZIPListTest, DeleteLastMovesTheCursor) {
  Fill(3);
  list.Last(z);
  EXPECT_TRUE(list.DeleteLast());
  // With the cursor on the deleted last item it moves to the new last index, 1 of the two left; on
  // a single item it ends at 0.
  EXPECT_EQ(list.CursorIndex(), 1);
  list.Clear();
  list.Add(Note(1));
  list.First(z);
  EXPECT_TRUE(list.DeleteLast());
  EXPECT_EQ(list.CursorIndex(), 0);
  EXPECT_FALSE(list.DeleteLast());
  EXPECT_EQ(list.Errors().LastError(), err::kNoItems);
  EXPECT_EQ(list.Errors().Last(), err::kZIPListEmpty);
}

TEST_F(ZIPListTest, IndexOfFindsTheFirstSameObject) {
  EXPECT_EQ(list.IndexOf(Note(1)), -1);
  // A search of the empty list returns -1 and records no error.
  EXPECT_EQ(list.Errors().Count(), 0);
  Fill(3);
  TZIP other_section = Note(2);
  other_section.Secta = 5;
  other_section.Handle = 77;
  list.Add(Note(2));
  // The match goes by SameZIP and stops at the first hit, so index 1 wins over the copy appended
  // at index 3.
  EXPECT_EQ(list.IndexOf(other_section), 1);
  EXPECT_EQ(list.IndexOf(Note(8)), -1);
}

TEST_F(ZIPListTest, AddListAndRawData) {
  Fill(2);
  TZIPList other;
  other.Add(Note(3));
  list.AddList(&other);
  list.AddList(nullptr);
  list.AddList(&list);
  // A null list is skipped, and adding the list to itself doubles it: 1, 2, 3 becomes 1, 2, 3, 1,
  // 2, 3.
  EXPECT_EQ(Names(), (std::vector<std::uint32_t>{1, 2, 3, 1, 2, 3}));
  const void* data = nullptr;
  std::size_t size = 0;
  list.GetRawData(data, size);
  // The raw data is the vector's own storage at 14 bytes per ZIP, so 6 items give 84; an empty
  // list gives a null pointer and 0.
  EXPECT_EQ(size, 6 * 14u);
  EXPECT_EQ(data, list.GetZIPs().data());
  list.Clear();
  list.GetRawData(data, size);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(data, nullptr);
}

}  // namespace
}  // namespace pelinor
