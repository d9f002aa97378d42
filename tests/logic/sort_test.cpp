// Sorting lists: the fast sort gives exactly the order of repeated
// neighbour exchanges, and the keys order notes as the user expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

// An object in a sorted list and what the sort knows of it.
struct TEntry {
  TZIP ZIP;
  TSortFacts Facts;
};

// The bytes that order two entries by text, written out as a reference:
// deleted objects last, then the chosen keys.
std::string ReferenceKey(const TSortFacts& f, int sort_by) {
  // Keys holds the name, a NUL, then the topic; with no NUL the name is the whole string and the
  // topic is empty.
  const std::size_t split = f.Keys.find('\0');
  const std::string name = f.Keys.substr(0, split);
  const std::string topic = split == std::string::npos ? std::string() : f.Keys.substr(split + 1);
  // The first byte decides before any text, so alive entries come before buried ones under every
  // text key.
  std::string key = f.Buried == 0 ? "A" : "B";
  // One byte of 90 minus the category goes before the name: category 3 gives 87 and category 0
  // gives 90, so higher categories sort first; category 91 wraps to 255 and sorts last.
  if (sort_by == 1) key += static_cast<char>(static_cast<std::uint8_t>(90 - f.Category)) + name;
  if (sort_by == 2) key += f.Keys;
  if (sort_by == 3) key += topic + '\0' + name;
  return key;
}

// The exchange rule for neighbours i, j, written out as a reference.
bool ReferenceExchange(TEntry i, TEntry j, int sort_by, bool descending) {
  // Non-notes (folders) always stay before notes: a pair is exchanged only when a note stands
  // before a folder.
  const bool i_note = i.ZIP.CellType == kCellNote;
  const bool j_note = j.ZIP.CellType == kCellNote;
  if (!i_note && j_note) return false;
  if (i_note && !j_note) return true;
  // Swapping after the folder rule reverses only the order among notes, so folders lead in both
  // directions.
  if (descending) std::swap(i, j);
  // Exchange when the first was created earlier, so newer notes come first; for reminders the
  // smaller value comes first.
  if (sort_by == 5) return i.Facts.Created < j.Facts.Created;
  if (sort_by == 6) return i.Facts.Reminder > j.Facts.Reminder;
  const std::string ik = ReferenceKey(i.Facts, sort_by), jk = ReferenceKey(j.Facts, sort_by);
  // Bytes compare as unsigned, so bytes above 127 sort after ASCII; a key that is a prefix of the
  // other comes first, and equal keys fall to Modified, newest first.
  for (std::size_t k = 0; k < std::min(ik.size(), jk.size()); ++k) {
    const auto a = static_cast<unsigned char>(ik[k]);
    const auto b = static_cast<unsigned char>(jk[k]);
    if (a != b) return a > b;
  }
  if (ik.size() != jk.size()) return ik.size() > jk.size();
  return i.Facts.Modified < j.Facts.Modified;
}

// Neighbours are swapped only when strictly out of order, so equal entries keep their order; that
// is why the comparison below is against std::stable_sort.
std::vector<TEntry> BubbleSort(std::vector<TEntry> v, int sort_by, bool descending) {
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
      if (ReferenceExchange(v[i], v[i + 1], sort_by, descending)) {
        std::swap(v[i], v[i + 1]);
        exchanged = true;
      }
    }
  }
  return v;
}

TEST(SortOrderTest, StableSortEqualsRepeatedExchanges) {
  // The fixed seed makes every run identical, so a failing round can be reproduced from its
  // number.
  std::mt19937 random(7);
  const std::string alphabet = "Aa\x01\xC0\xE0z";
  const auto text = [&] {
    std::string t;
    // Texts of zero to two characters from a six-character alphabet make equal names, prefixes and
    // empty keys common.
    for (int c = random() % 3; c > 0; --c) t += alphabet[random() % alphabet.size()];
    return t;
  };
  // sort_by cycles through 1 to 6 and descending flips every six rounds, so each of the twelve
  // combinations runs 50 times.
  for (int round = 0; round < 600; ++round) {
    const int sort_by = 1 + round % 6;
    const bool descending = (round / 6) % 2 == 1;
    std::vector<TEntry> v(random() % 30);
    for (std::size_t k = 0; k < v.size(); ++k) {
      TEntry& e = v[k];
      // About one entry in five is a folder; numbers k + 1 keep every ZIP distinct, so names
      // identify entries below.
      e.ZIP = MakeZIP(random() % 5 == 0 ? kCellFolder : kCellNote, static_cast<std::uint32_t>(k + 1), 0);
      const std::string name = text();
      e.Facts.Keys = name + '\0' + text();
      e.Facts.NameKeySize = name.size();
      // One category in three is taken from 88 to 93, which crosses the point where 90 minus the
      // category wraps.
      e.Facts.Category = static_cast<std::uint8_t>(random() % 3 == 0 ? 88 + random() % 6 : random() % 3);
      e.Facts.Buried = random() % 4 == 0 ? 1 + random() % 2 : 0;
      // Values 0 to 3 make ties frequent, which exercises the Modified tie-break and stability.
      e.Facts.Created = random() % 4;
      e.Facts.Modified = random() % 4;
      e.Facts.Reminder = random() % 4;
    }
    std::vector<TEntry> fast = v;
    std::stable_sort(fast.begin(), fast.end(), [&](const TEntry& a, const TEntry& b) {
      return SortsBefore(a.ZIP, a.Facts, b.ZIP, b.Facts, static_cast<std::uint8_t>(sort_by), descending);
    });
    const std::vector<TEntry> slow = BubbleSort(v, sort_by, descending);
    ASSERT_EQ(fast.size(), slow.size());
    for (std::size_t k = 0; k < fast.size(); ++k) {
      ASSERT_EQ(ZIPName(fast[k].ZIP), ZIPName(slow[k].ZIP))
          << "round " << round << " sort " << sort_by << " descending " << descending << " at " << k;
    }
  }
}

class SortTest : public LogicTest {
 protected:
  void SetUp() override {
    Open();
    folder = Folder(Root(), "A");
  }
  // Sorts the ZIPs with SortNoteList and returns their names in the resulting order.
  std::vector<std::string> Sorted(std::vector<TZIP> zips, std::uint8_t by, bool descending,
                                  bool keep_buried = false) {
    TZIPList list;
    for (const TZIP& z : zips) list.Add(z);
    logix->SortNoteList(list, by, descending, keep_buried);
    std::vector<std::string> names;
    for (const TZIP& z : list.GetZIPs()) names.push_back(U(logix->GetObjectName(z)));
    return names;
  }
  TZIP folder;
};

TEST_F(SortTest, CreationTimeNewestFirstEqualTimesKeepTheirOrder) {
  const TZIP old1 = Note(folder, "old1");
  const TZIP old2 = Note(folder, "old2");
  const TZIP fresh = Note(folder, "new");
  logix->NewNote(_NoZIP);
  P().SetTimes(old1, 100, 100, 0);
  P().SetTimes(old2, 100, 100, 0);
  P().SetTimes(fresh, 200, 200, 0);
  const TZIP sub = Folder(folder, "sub");
  // The folder leads; the newer note precedes the two with equal times, which keep their input
  // order in both directions: old1, old2 ascending, old2, old1 descending.
  EXPECT_EQ(Sorted({old1, old2, sub, fresh}, kSortCreated, false),
            (std::vector<std::string>{"sub", "new", "old1", "old2"}));
  EXPECT_EQ(Sorted({old2, fresh, old1, sub}, kSortCreated, true),
            (std::vector<std::string>{"sub", "old2", "old1", "new"}));
}

TEST_F(SortTest, KeysOrderByCategoryNameAndTopic) {
  const TZIP b2 = Note(folder, "b", 2);
  const TZIP a2 = Note(folder, "a", 2);
  const TZIP z4 = Note(folder, "z", 4);
  const TZIP ab1 = Note(folder, "ab", 1);
  const TZIP a1 = Note(folder, "a", 1);
  logix->NewNote(_NoZIP);
  const std::vector<TZIP> all{b2, a2, z4, ab1, a1};
  // Category 4 first, then category 2 by name, then category 1, where "a" precedes "ab" as its
  // prefix.
  EXPECT_EQ(Sorted(all, kSortCategoryName, false),
            (std::vector<std::string>{"z", "a", "b", "a", "ab"}));
  EXPECT_EQ(Sorted(all, kSortNameTopic, false)[4], "z");
  // kSortNone keeps the input order.
  EXPECT_EQ(Sorted(all, kSortNone, false), (std::vector<std::string>{"b", "a", "z", "ab", "a"}));
}

TEST_F(SortTest, BuriedNotesAreDroppedOrSortedLast) {
  const TZIP a = Note(folder, "a");
  const TZIP b = Note(folder, "b");
  logix->BuryObject(a);
  logix->NewNote(_NoZIP);
  // Without keep_buried the buried note is dropped under every key, kSortNone included; with it,
  // it goes last.
  EXPECT_EQ(Sorted({a, b}, kSortNameTopic, false), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Sorted({a, b}, kSortNameTopic, false, true), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(Sorted({a, b}, kSortNone, false), (std::vector<std::string>{"b"}));
}

// Names and topics in any script sort by the Russian collation of their
// exact texts: Cyrillic first, then the other scripts; within a script by
// letters, then accents, then case.
TEST_F(SortTest, ExactTextsSortByRussianCollationCyrillicFirst) {
  struct Item {
    const char* name;
    const char* topic;
  };
  // The three items named "Ключ" differ only in topic, so the topic alone orders them under
  // name-then-topic.
  const Item items[] = {{"яблоко", "б"}, {"Ёж", "а"},     {"Zebra", "а"}, {"ежевика", "а"},
                        {"你好", "а"},   {"Елка", "в"},   {"apple", "а"}, {"Ωμέγα", "а"},
                        {"ёлка", "а"},   {"Äpfel", "а"},  {"zoo", "ζ"},   {"Apple", "а"},
                        {"Ключ", "β"},   {"Ключ", "Α"},   {"Ключ", "я"}};
  std::vector<TZIP> zips;
  for (const Item& item : items) {
    TZIP z;
    P().CreateNoteUtf8(folder, _NoZIP, item.name, z);
    P().SetTopicUtf8(z, item.topic, "");
    zips.push_back(z);
  }
  const auto sorted = [&](std::uint8_t by) {
    TZIPList list;
    for (const TZIP& z : zips) list.Add(z);
    logix->SortNoteList(list, by, false, false);
    std::vector<std::string> shown;
    for (const TZIP& z : list.GetZIPs()) {
      std::string name, name2, topic, participants;
      P().GetNamesUtf8(z, name, name2);
      P().GetTopicUtf8(z, topic, participants);
      shown.push_back(name + "/" + topic);
    }
    return shown;
  };
  using Order = std::vector<std::string>;
  // "Елка" precedes "ёлка": the letters are equal, and the unaccented form wins before case is
  // looked at; "apple" precedes "Apple" likewise on case.
  EXPECT_EQ(sorted(kSortNameTopic),
            (Order{"Ёж/а", "ежевика/а", "Елка/в", "ёлка/а", "Ключ/я", "Ключ/Α", "Ключ/β", "яблоко/б", "Äpfel/а",
                   "apple/а", "Apple/а", "Zebra/а", "zoo/ζ", "Ωμέγα/а", "你好/а"}));
  // Topic groups follow the same collation, Cyrillic topics before Greek ones, with names ordering
  // each group.
  EXPECT_EQ(sorted(kSortTopicName),
            (Order{"Ёж/а", "ежевика/а", "ёлка/а", "Äpfel/а", "apple/а", "Apple/а", "Zebra/а", "Ωμέγα/а", "你好/а",
                   "яблоко/б", "Елка/в", "Ключ/я", "Ключ/Α", "Ключ/β", "zoo/ζ"}));
}

TEST_F(SortTest, UnreadableEntryLeavesTheListUnchanged) {
  const TZIP a = Note(folder, "a");
  logix->NewNote(_NoZIP);
  TZIPList list;
  // A note entry the base cannot read stands before a valid one.
  list.Add(MakeZIP(kCellNote, 99999, 0));
  list.Add(a);
  dialogs.Expect("Ошибка ядра программы");
  logix->SortNoteList(list, kSortNameTopic, false, false);
  // The error is shown as one message and the list keeps both entries rather than being partly
  // sorted or filtered.
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace pelinor::testing
