// Texts 1251 cannot hold: their renderings in the usual fields, the exact
// text in the object's own record, and a reader that knows only 1251.
#include <gtest/gtest.h>

#include "objectstore/cell.h"
#include "objectstore/exact_text.h"
#include "objectstore/hooks.h"
#include "objectstore/store_check.h"
#include "platform/cp1251.h"
#include "test_base.h"

namespace pelinor {
namespace {

using platform::cp1251_to_utf8;
using platform::utf8_to_cp1251;

// A labelled sample; every text holds at least one character that 1251 cannot hold, which the test
// relies on.
struct TSample {
  const char* script;
  const char* text;
};

const TSample kSamples[] = {
    {"Latin with diacritics", "Ångström café — naïve façade, Łódź, Dvořák, Ærøskøbing"},
    {"Greek", "Καλημέρα κόσμε, ΑΒΓΔ"},
    {"Armenian", "Բարեւ աշխարհ"},
    {"Georgian", "გამარჯობა მსოფლიო"},
    {"Kazakh", "Сәлем әлем! Қазақ тілі: ғ, ң, ө, ұ, ү, һ"},
    {"Chinese", "你好，世界。中文笔记"},
    {"Japanese", "こんにちは世界、カタカナと漢字"},
    {"Arabic", "مرحبا بالعالم"},
    {"Hebrew", "שלום עולם"},
    {"emoji", "👋🏽 👨‍👩‍👧‍👦 🏳️‍🌈 👩🏿‍💻 ❤️"},
    {"mixed", "Привет 👋 你好"},
};

// The object store as a reader that knows only 1251 sees it: the exact-text
// record's cells are not there, and writing them goes nowhere.
class TRecordBlindStore : public TCellStore {
 public:
  explicit TRecordBlindStore(std::unique_ptr<TCellStore> store) : store_(std::move(store)) {}
  // A record cell has four keys, a fourth key whose low byte is one of the two record keys, and a
  // fourth key whose top byte is 0; for any other key count, head is 0.
  static bool RecordCell(TCellKeys keys) {
    const std::uint32_t head = keys.size() == 4 ? keys[3] & 0xFF : 0;
    return (head == kExactNamesKey || head == kExactTextKey) && (keys[3] >> 24) == 0;
  }
  void BeginTransaction() override { store_->BeginTransaction(); }
  void Commit() override { store_->Commit(); }
  void Rollback() override { store_->Rollback(); }
  void ReadCell(TCellKeys keys, std::uint32_t& ref, std::vector<std::uint8_t>& content) override {
    // Reads of record cells come back empty with ref 0, as if the cell was never written.
    if (!RecordCell(keys)) return store_->ReadCell(keys, ref, content);
    ref = 0;
    content.clear();
  }
  void WriteCell(TCellKeys keys, std::uint32_t& ref, const void* buffer, std::uint32_t size) override {
    if (!RecordCell(keys)) return store_->WriteCell(keys, ref, buffer, size);
    // A write to a record cell fails the test and never reaches the store.
    ADD_FAILURE() << "a 1251-only reader wrote the exact-text record";
  }
  // Enumeration is not filtered, so a check through this wrapper still walks every cell of the
  // file.
  void ForEachCell(const TCellVisitor& visit) override { store_->ForEachCell(visit); }
  std::vector<std::uint8_t> OpenCellFile(TCellKeys keys) override { return store_->OpenCellFile(keys); }
  void SaveCellFile(TCellKeys keys, const void* buffer, std::uint32_t size) override {
    store_->SaveCellFile(keys, buffer, size);
  }

 private:
  std::unique_ptr<TCellStore> store_;
};

// The record cells of a base, by object name.
std::vector<std::pair<std::uint32_t, std::uint32_t>> RecordCells(TCellStore& store) {
  // The second and fourth keys of each record cell; empty cells are skipped, so a freed record
  // does not count.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> cells;
  store.ForEachCell([&](TCellKeys keys, const std::vector<std::uint8_t>& content) {
    if (TRecordBlindStore::RecordCell(keys) && !content.empty()) cells.emplace_back(keys[1], keys[3]);
  });
  return cells;
}

TEST(ExactTextFormat, EntriesAreTakenOnlyInOrderWithTheirLengthsAndUtf8) {
  const std::vector<TExactEntry> entries{MakeExactEntry(TExactField::NoteName, "你好", "??"),
                                         MakeExactEntry(TExactField::Text, "👋", "?")};
  // A round trip first: the encoded entries must decode to equal values.
  const TBytes bytes = EncodeExactEntries(entries);
  std::vector<TExactEntry> read;
  ASSERT_EQ(DecodeExactEntries(bytes, read), TBodyStatus::Ok);
  EXPECT_EQ(read, entries);

  const auto decode = [](TBytes b) {
    // The output starts with one entry, and a refused decode must not change it, so a size of 1
    // shows nothing was added or cleared.
    std::vector<TExactEntry> out{MakeExactEntry(TExactField::Topic, "kept", "kept")};
    const TBodyStatus status = DecodeExactEntries(b, out);
    EXPECT_EQ(out.size(), 1u) << "a refused record changed the output";
    return status;
  };
  struct TCase {
    const char* what;
    std::function<void(TBytes&)> damage;
  };
  // Offset of the second entry: one fixed-size entry head plus the 6 UTF-8 bytes of the first
  // text.
  const std::size_t second = kExactEntryFixedSize + std::string("你好").size();
  // Each case changes one thing in a copy of the good bytes. The UTF-8 cases write a stray 0x80,
  // an overlong two-byte form and an encoded surrogate into the text, and all must be refused as
  // Corrupt.
  const TCase cases[] = {
      {"one byte short", [](TBytes& b) { b.pop_back(); }},
      {"one byte more", [](TBytes& b) { b.push_back('x'); }},
      {"field 0", [](TBytes& b) { b[0] = 0; }},
      {"fields out of order", [&](TBytes& b) { b[second] = 1; }},
      {"the same field twice", [&](TBytes& b) { b[second] = b[0]; }},
      {"a length past the end", [](TBytes& b) { b[13] = 0xFF; }},
      {"a stray continuation byte", [](TBytes& b) { b[kExactEntryFixedSize] = 0x80; }},
      {"an overlong form", [&](TBytes& b) {
         b[second + kExactEntryFixedSize] = 0xC0, b[second + kExactEntryFixedSize + 1] = 0x80; }},
      {"a surrogate", [](TBytes& b) {
         b[kExactEntryFixedSize] = 0xED, b[kExactEntryFixedSize + 1] = 0xA0, b[kExactEntryFixedSize + 2] = 0x80; }},
  };
  for (const TCase& c : cases) {
    TBytes damaged = bytes;
    c.damage(damaged);
    EXPECT_EQ(decode(damaged), TBodyStatus::Corrupt) << c.what;
  }
}

TEST(ExactTextFormat, ALongRecordIsSplitIntoPartsAndReadBackWhole) {
  std::string long_text;
  while (long_text.size() < 3 * kMaxSectionBody) long_text += "漢字かな";
  const std::vector<TExactEntry> entries{MakeExactEntry(TExactField::Text, long_text, "?")};
  std::vector<TBytes> cells;
  ASSERT_TRUE(EncodeExactRecord(entries, cells));
  // The head and three parts, each small enough for a 16-bit length.
  ASSERT_EQ(cells.size(), 4u);
  for (const TBytes& cell : cells) EXPECT_LE(cell.size(), 0xFFFFu);
  const auto reader = [&](std::vector<TBytes> parts) {
    // Serves part i, from 1 upward, for ExactPartKey(kExactTextKey, i); the head is passed
    // directly, and any other key reads as empty.
    return [parts](std::uint32_t key, TBytes& stored) {
      stored.clear();
      for (std::size_t i = 1; i < parts.size(); ++i) {
        if (key == ExactPartKey(kExactTextKey, i)) stored = parts[i];
      }
    };
  };
  std::vector<TExactEntry> read;
  std::size_t parts = 0;
  std::string problem;
  ASSERT_EQ(DecodeExactRecord(kExactTextKey, cells[0], reader(cells), read, parts, problem), TBodyStatus::Ok) << problem;
  EXPECT_EQ(read, entries);
  // parts counts only the cells beyond the head: 3.
  EXPECT_EQ(parts, 3u);

  std::vector<TBytes> missing = cells;
  // An emptied part is named by its number and the total, and read is cleared.
  missing[2].clear();
  EXPECT_EQ(DecodeExactRecord(kExactTextKey, cells[0], reader(missing), read, parts, problem), TBodyStatus::Corrupt);
  EXPECT_EQ(problem, "part 2 of 3 is missing");
  EXPECT_TRUE(read.empty());

  std::vector<TBytes> damaged = cells;
  // A bit flipped just past part 3's header makes that part's checksum fail.
  damaged[3][kSectionHeadSize] ^= 1;
  EXPECT_EQ(DecodeExactRecord(kExactTextKey, cells[0], reader(damaged), read, parts, problem), TBodyStatus::Corrupt);
  EXPECT_EQ(problem, "part 3 of 3 is damaged");

  TBytes newer = cells[0];
  TSectionHead head = DecodeHead(newer.data());
  // A head with a CompatVer one past kDataVersion and a recomputed checksum is sound but newer, so
  // the result is UnknownFormat, not Corrupt.
  head.CompatVer = kDataVersion + 1;
  head.CheckSum = ComputeCheckSum(head, TByteView(newer).subspan(kSectionHeadSize));
  EncodeHead(head, newer.data());
  EXPECT_EQ(DecodeExactRecord(kExactTextKey, newer, reader(cells), read, parts, problem), TBodyStatus::UnknownFormat);
}

class ExactTextTest : public ::testing::Test {
 public:
  void SetUp() override {
    p = base.OpenProjector();
    ASSERT_TRUE(p->Ready());
    p->GetRootZIP(root);
    // The 1251 calls take names already in 1251.
    p->CreateFolder(root, utf8_to_cp1251("Папка"), folder);
    p->CreateNote(folder, _NoZIP, utf8_to_cp1251("Заметка"), note);
    ASSERT_EQ(p->ErrorText(), "");
  }

  void Reopen() {
    p.reset();
    p = base.OpenProjector();
    ASSERT_TRUE(p->Ready());
  }
  // The same file through a reader that knows only 1251.
  std::unique_ptr<TProjector> OpenBlind() {
    p.reset();
    // p is released first, then the same base is opened again with its store wrapped so the record
    // cells are hidden.
    return std::make_unique<TProjector>(std::make_unique<TRecordBlindStore>(base.OpenStore()), testing::kBaseFile);
  }
  void WriteAll(const std::string& text) {
    // Writes every field that can hold an exact text: both note names, topic, participants, the
    // note's text and the folder name.
    p->SetNamesUtf8(note, text, text + " 2");
    p->SetTopicUtf8(note, text, "участники: " + text);
    p->SetNoteTextUtf8(note, kPlainTextFormat, text + "\r\n" + text);
    p->SetNamesUtf8(folder, text, "");
    ASSERT_EQ(p->ErrorText(), "");
  }
  void ExpectAll(TProjector& from, const std::string& text) {
    std::string name, name2, topic, participants, body;
    std::uint8_t format = 0;
    from.GetNamesUtf8(note, name, name2);
    from.GetTopicUtf8(note, topic, participants);
    from.GetNoteTextUtf8(note, format, body);
    EXPECT_EQ(name, text);
    EXPECT_EQ(name2, text + " 2");
    EXPECT_EQ(topic, text);
    EXPECT_EQ(participants, "участники: " + text);
    EXPECT_EQ(body, text + "\r\n" + text);
    from.GetNamesUtf8(folder, name, name2);
    EXPECT_EQ(name, text);
    TObjectProperties props;
    from.GetPropertiesUtf8(note, props);
    EXPECT_EQ(props.Name, text);
    EXPECT_EQ(props.Participants, "участники: " + text);
  }
  std::vector<std::string> Check(TCellStore& store) {
    TIOController io(&store);
    return CheckObjectStore(io);
  }

  testing::TMemoryBase base;
  std::unique_ptr<TProjector> p;
  TZIP root, folder, note;
};

TEST_F(ExactTextTest, EveryScriptComesBackExactlyAfterReopeningAndAsItsRenderingTo1251) {
  for (const TSample& sample : kSamples) {
    SCOPED_TRACE(sample.script);
    // OpenBlind leaves p null at the end of each round, so the next round opens it again.
    if (!p) Reopen();
    WriteAll(sample.text);
    ExpectAll(*p, sample.text);
    Reopen();
    ExpectAll(*p, sample.text);
    // The 1251 calls give the renderings.
    std::string name, name2;
    p->GetNames(note, name, name2);
    EXPECT_EQ(name, utf8_to_cp1251(sample.text));
    // Every sample has a character 1251 lacks, so its rendering holds at least one '?'.
    EXPECT_NE(name.find('?'), std::string::npos);

    auto blind = OpenBlind();
    blind->GetNames(note, name, name2);
    // The blind reader sees the same 1251 rendering in the ordinary fields.
    EXPECT_EQ(name, utf8_to_cp1251(sample.text));
    blind->GetNamesUtf8(folder, name, name2);
    // Its UTF-8 call can only convert that rendering back, so the exact text is lost to it.
    EXPECT_EQ(name, cp1251_to_utf8(utf8_to_cp1251(sample.text)));
    // Neither the blind view nor the full view reports damage.
    EXPECT_EQ(Check(*blind->Store()), std::vector<std::string>{});
    blind.reset();
    EXPECT_EQ(Check(*base.OpenStore()), std::vector<std::string>{});
  }
}

TEST_F(ExactTextTest, TextsThat1251HoldsLeaveNoRecordAndWriteTheSameBytes) {
  // The same note written through the 1251 calls and through the UTF-8 ones.
  testing::TMemoryBase other;
  auto q = other.OpenProjector();
  TZIP other_root, other_folder, other_note;
  q->GetRootZIP(other_root);
  q->CreateFolder(other_root, utf8_to_cp1251("Папка"), other_folder);
  q->CreateNote(other_folder, _NoZIP, utf8_to_cp1251("Заметка"), other_note);
  // Every character here is in 1251, so the UTF-8 and 1251 writes should store the same texts.
  const std::string text = "Привет, мир! «Ёлка» — №5 € ™";
  q->SetNames(other_note, utf8_to_cp1251(text), "");
  q->SetTopic(other_note, utf8_to_cp1251(text), "");
  q->SetNoteText(other_note, kPlainTextFormat, utf8_to_cp1251(text));
  p->SetNamesUtf8(note, text, "");
  p->SetTopicUtf8(note, text, "");
  p->SetNoteTextUtf8(note, kPlainTextFormat, text);
  // No record cell is made for texts that 1251 holds.
  EXPECT_TRUE(RecordCells(*p->Store()).empty());
  q.reset();
  p.reset();
  // Only the times and the base's identifier differ between the two files.
  EXPECT_EQ(base.FileBytes().size(), other.FileBytes().size());

  // One object written by hand at fixed times, through the UTF-8 calls and
  // through the 1251 ones with the record switched off: the same bytes.
  const auto write_one = [](bool utf8) {
    // Times are fixed by hand, so the two files can be compared byte for byte.
    testing::TMemoryBase fresh;
    std::unique_ptr<TCellStore> store = fresh.OpenStore();
    // With utf8 false the record cells are hidden, and any write to them fails the test.
    if (!utf8) store = std::make_unique<TRecordBlindStore>(std::move(store));
    TIOController io(store.get());
    TCell cell;
    cell.Settle(&io, MakeZIP(kCellNote, 7, 0));
    cell.Note().Record().Created = cell.Note().Record().Modified = 40000.5;
    cell.Folder().Record().Created = cell.Folder().Record().Modified = 40000.5;
    for (TExactField f : {TExactField::NoteName, TExactField::Topic, TExactField::Text}) {
      if (utf8) {
        cell.SetUtf8Text(f, "Съешь же ещё этих мягких французских булок");
      } else {
        cell.Field(f) = utf8_to_cp1251("Съешь же ещё этих мягких французских булок");
      }
    }
    store->BeginTransaction();
    cell.Save();
    store->Commit();
    EXPECT_EQ(cell.Errors().ProblemCount(), 0);
    store.reset();
    return fresh.FileBytes();
  };
  // The UTF-8 write matches the 1251 write with the record hidden, so text that 1251 can hold adds
  // nothing to the file.
  EXPECT_EQ(write_one(true), write_one(false));
}

TEST_F(ExactTextTest, AnEditMadeByA1251OnlyReaderWinsAndTheStaleTextGoesAtTheNextSave) {
  WriteAll("你好");
  auto blind = OpenBlind();
  blind->SetNames(note, utf8_to_cp1251("Новое имя"), "?? 2");  // the second name keeps its rendering
  ASSERT_EQ(blind->ErrorText(), "");
  EXPECT_EQ(Check(*blind->Store()), std::vector<std::string>{});
  blind.reset();

  Reopen();
  std::string name, name2, topic, participants;
  p->GetNamesUtf8(note, name, name2);
  EXPECT_EQ(name, "Новое имя");
  // The second name was written back as its own rendering, so its exact text still applies, while
  // the changed first name now reads as the blind reader's 1251 text.
  EXPECT_EQ(name2, "你好 2");
  p->GetTopicUtf8(note, topic, participants);
  EXPECT_EQ(topic, "你好");
  EXPECT_EQ(Check(*p->Store()), std::vector<std::string>{}) << "a stale text is no damage";
  // What a squeeze copies carries no stale text.
  TNoteContent content;
  TDateTime buried = 0;
  p->GetNoteContent(note, content, buried);
  std::vector<std::uint8_t> copied;
  for (const TExactEntry& e : content.Exact) copied.push_back(e.Field);
  // Four entries come through, one fewer than the five exact texts written to the note; the stale
  // entry for the changed name is not among them.
  EXPECT_EQ(copied, (std::vector<std::uint8_t>{4, 5, 6, 7}));

  // A save that touches nothing of the texts drops the stale entry only.
  p->SetSchedule(note, {.Category = 3});
  TCell cell;
  TIOController io(p->Store());
  // The records are read through a new cell on the projector's store after the schedule save, so
  // they show what that save left stored.
  cell.Settle(&io, note);
  std::vector<std::uint8_t> fields;
  for (const TExactEntry& e : cell.ExactRecord(TExactField::NoteName).Entries()) fields.push_back(e.Field);
  for (const TExactEntry& e : cell.ExactRecord(TExactField::Text).Entries()) fields.push_back(e.Field);
  // The same four fields remain, so the save dropped only the stale entry.
  EXPECT_EQ(fields, (std::vector<std::uint8_t>{4, 5, 6, 7}));

  // Back to text 1251 holds: the record goes.
  p->SetNamesUtf8(note, "a", "b");
  p->SetTopicUtf8(note, "c", "d");
  p->SetNoteTextUtf8(note, kPlainTextFormat, "e");
  p->SetNamesUtf8(folder, "f", "");
  // Once every text fits 1251, no record cell is left.
  EXPECT_TRUE(RecordCells(*p->Store()).empty());
}

TEST_F(ExactTextTest, AContinuationAndACopyThroughNoteContentKeepTheExactTexts) {
  WriteAll("Сәлем 👋");
  TZIP next;
  // The continuation takes topic, participants and text from note as exact UTF-8, and its own name
  // is exact too.
  p->CreateNoteUtf8(folder, note, "продолжение 你好", next);
  ASSERT_EQ(p->ErrorText(), "");
  std::string name, name2, topic, participants, text;
  std::uint8_t format = 0;
  p->GetNamesUtf8(next, name, name2);
  p->GetTopicUtf8(next, topic, participants);
  p->GetNoteTextUtf8(next, format, text);
  EXPECT_EQ(name, "продолжение 你好");
  EXPECT_EQ(topic, "Сәлем 👋");
  EXPECT_EQ(participants, "участники: Сәлем 👋");
  EXPECT_EQ(text, "Сәлем 👋\r\nСәлем 👋");

  // What a squeeze does: whole notes read from one base and made in another.
  TNoteContent content;
  TDateTime buried = 0;
  p->GetNoteContent(note, content, buried);
  EXPECT_EQ(NoteContentText(content, TExactField::NoteName), "Сәлем 👋");
  testing::TMemoryBase other;
  auto q = other.OpenProjector();
  TZIP other_root, copy;
  q->GetRootZIP(other_root);
  // CreateNoteFrom in another base rebuilds the note with its exact entries.
  q->CreateNoteFrom(other_root, content, copy);
  ASSERT_EQ(q->ErrorText(), "");
  q->GetNamesUtf8(copy, name, name2);
  q->GetNoteTextUtf8(copy, format, text);
  EXPECT_EQ(name2, "Сәлем 👋 2");
  EXPECT_EQ(text, "Сәлем 👋\r\nСәлем 👋");

  // A content whose 1251 field was changed carries no stale text along.
  content.Topic = utf8_to_cp1251("другая тема");
  SetNoteContentText(content, TExactField::Participants, "Иван");
  // SetNoteContentText also sets the 1251 field, which is checked against the expected bytes.
  EXPECT_EQ(content.Participants, "\xC8\xE2\xE0\xED");
  q->CreateNoteFrom(other_root, content, copy);
  q->GetTopicUtf8(copy, topic, participants);
  EXPECT_EQ(topic, "другая тема");
  EXPECT_EQ(participants, "Иван");
}

TEST_F(ExactTextTest, ExactNamesAreComparedForUniqueness) {
  p->SetNamesUtf8(note, "你好", "");
  EXPECT_FALSE(p->IsNameUnique(folder, "??"));
  EXPECT_TRUE(p->IsNameUniqueUtf8(folder, "世界"));
  EXPECT_FALSE(p->IsNameUniqueUtf8(folder, "你好"));
}

TEST_F(ExactTextTest, MalformedUtf8IsRenderedAndNotKept) {
  p->SetNamesUtf8(note, "abc\xFF\xC0z", "");
  std::string name, name2;
  p->GetNamesUtf8(note, name, name2);
  // Each invalid byte becomes '?', and because the result fits 1251, no record is kept.
  EXPECT_EQ(name, "abc??z");
  EXPECT_TRUE(RecordCells(*p->Store()).empty());
}

TEST_F(ExactTextTest, ALongTextGoesIntoPartsAndTheyAreFreedWhenItShrinks) {
  // Six characters, 17 bytes of UTF-8: two parts beside the head.
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "中文笔记👋 ";
  p->SetNoteTextUtf8(note, kPlainTextFormat, text);
  ASSERT_EQ(p->ErrorText(), "");
  // 10000 repeats of 17 bytes is 170000 bytes of text, which takes the head and two parts.
  EXPECT_EQ(RecordCells(*p->Store()).size(), 3u) << "the text's head and two parts";
  Reopen();
  std::string read;
  std::uint8_t format = 0;
  p->GetNoteTextUtf8(note, format, read);
  EXPECT_EQ(read, text);
  p->SetNoteTextUtf8(note, kPlainTextFormat, "короткий 你好");
  // Shrinking the text frees both parts, leaving only the head.
  EXPECT_EQ(RecordCells(*p->Store()).size(), 1u);
  Reopen();
  p->GetNoteTextUtf8(note, format, read);
  EXPECT_EQ(read, "короткий 你好");
  EXPECT_EQ(Check(*p->Store()), std::vector<std::string>{});
}

TEST_F(ExactTextTest, ADamagedRecordIsNamedByTheCheckAndLeftAsItIsByOtherChanges) {
  WriteAll("你好");
  p.reset();
  auto store = base.OpenStore();
  // SectionOf with kExactNamesKey addresses the head cell of the names' record.
  const TZIP head = testing::SectionOf(note, kExactNamesKey);
  std::vector<std::uint8_t> stored = testing::ReadStored(*store, head);
  ASSERT_FALSE(stored.empty());
  stored.back() ^= 0x01;
  testing::WriteStored(*store, head, stored);
  const std::vector<std::string> findings = Check(*store);
  ASSERT_EQ(findings.size(), 1u);
  // The check reports exactly one finding, naming the record and its damaged head.
  EXPECT_NE(findings[0].find("exact-text record"), std::string::npos) << findings[0];
  EXPECT_NE(findings[0].find("the names' group: its head is damaged"), std::string::npos) << findings[0];
  store.reset();

  Reopen();
  int notices = 0;
  SetDamagedDataHook([&](const std::string&, const std::string&) { ++notices; });
  std::string name, name2;
  p->GetNamesUtf8(note, name, name2);
  SetDamagedDataHook(nullptr);
  EXPECT_EQ(name, "??") << "the rendering stands in for a record that cannot be read";
  EXPECT_EQ(notices, 1) << "the user is told that the file is damaged";
  p->SetSchedule(note, {.Category = 3});
  ASSERT_EQ(p->ErrorText(), "");
  // A save of other fields leaves the damaged head's bytes as they were.
  EXPECT_EQ(testing::ReadStored(*p->Store(), head), stored);
  // A new exact text replaces it.
  p->SetNamesUtf8(note, "世界", "");
  p->GetNamesUtf8(note, name, name2);
  EXPECT_EQ(name, "世界");
  // After the new exact name replaces the damaged record, the check finds nothing.
  EXPECT_EQ(Check(*p->Store()), std::vector<std::string>{});
}

}  // namespace
}  // namespace pelinor
