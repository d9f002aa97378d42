// Synchronisation with another base: the three passes, the dialogs' answers,
// the report, and a current base that stays sound whatever happens.
#include <gtest/gtest.h>

#include <functional>

#include "logic/import_notes.h"
#include "logic/note_dates.h"
#include "logic_fixture.h"
#include "objectstore/hooks.h"
#include "objectstore/qerno_cell_store.h"
#include "objectstore/store_check.h"
#include "platform/fault_file_system.h"
#include "scripted_transfer.h"
#include "../storage/cell_damage.h"
#include "storage/esf_bank.h"
#include "storage/integrity_check.h"

namespace pelinor::testing {
namespace {

using platform::encode_date_time;

constexpr const char* kCurrent = "/bases/current.esf";
constexpr const char* kOther = "/bases/other.esf";

// A note as the tests write it (UTF-8 strings).
struct NoteData {
  std::string name, topic{}, participants{}, text{};
  TDateTime created = encode_date_time(2024, 1, 10, 8, 0);
  TDateTime modified = encode_date_time(2024, 1, 11, 9, 30);
  TDateTime buried = 0, reminder = 0, expiry = 0;
  std::uint8_t category = 2;
};

// Records every message and answers it; for runs whose end is not known.
// Damaged-data notices are counted, not failures: the other base may be
// damaged on purpose.
class ImportDialogs : public TScriptedDialogs {
 public:
  // Notices of damaged data are counted instead of scripted, because the other base may be damaged
  // on purpose.
  void DamagedData(const std::string&, const std::string&) override { ++damaged; }
  int damaged = 0;
};

class ImportNotesTest : public ::testing::Test {
 protected:
  // Both bases start new and empty on the in-memory file system.
  void SetUp() override {
    current = Open(kCurrent);
    other = Open(kOther);
  }
  // The projectors are released before the file is checked. Every scripted answer must have been
  // used, and the current base must pass the integrity check after every test.
  void TearDown() override {
    current.reset();
    other.reset();
    dialogs.VerifyDone();
    transfer.VerifyDone();
    EXPECT_TRUE(CheckEsfFile(kCurrent, fs).sound()) << "the current base is damaged";
  }

  // Two new empty bases and nothing matched yet, for the next case of a table.
  void StartAgain() {
    current.reset();
    other.reset();
    // The files are removed so that Open starts each case from new bases.
    fs.remove(kCurrent);
    fs.remove(kOther);
    current = Open(kCurrent);
    other = Open(kOther);
    // The record of matching dialogs is cleared, so each case sees only its own entries.
    transfer.matched.clear();
  }

  // Passing a FaultFileSystem lets a test make the base's writes fail; otherwise the shared fs is
  // used.
  std::unique_ptr<TProjector> Open(const char* path, platform::FileSystem* files = nullptr) {
    return std::make_unique<TProjector>(path, "", true, files ? *files : fs);
  }

  static TZIP Root(TProjector& p) {
    TZIP root;
    p.GetRootZIP(root);
    return root;
  }

  // With no folder given, the note goes into the root. The projector must report no error text
  // after the writes.
  static TZIP Make(TProjector& p, const NoteData& d, TZIP folder = _NoZIP) {
    if (IsNoZIP(folder)) folder = Root(p);
    TZIP z;
    p.CreateNoteUtf8(folder, _NoZIP, d.name, z);
    p.SetTopicUtf8(z, d.topic, d.participants);
    p.SetSchedule(z, {.Reminder = d.reminder, .Expiry = d.expiry, .Category = d.category});
    p.SetNoteTextUtf8(z, 1, d.text);
    p.SetTimes(z, d.created, d.modified, d.buried);
    EXPECT_EQ(p.ErrorText(), "");
    return z;
  }

  // Read mirrors Make; the text format value is read but not compared.
  static NoteData Read(TProjector& p, const TZIP& z) {
    TObjectProperties props;
    p.GetPropertiesUtf8(z, props);
    std::uint8_t format = 0;
    std::string text;
    p.GetNoteTextUtf8(z, format, text);
    return {props.Name, props.Topic, props.Participants, text, props.Created,
            props.Modified, props.Buried, props.Reminder, props.Expiry, props.Category};
  }

  static void ExpectSame(const NoteData& a, const NoteData& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.topic, b.topic);
    EXPECT_EQ(a.participants, b.participants);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.created, b.created);
    EXPECT_EQ(a.modified, b.modified);
    EXPECT_EQ(a.buried, b.buried);
    EXPECT_EQ(a.reminder, b.reminder);
    EXPECT_EQ(a.expiry, b.expiry);
    EXPECT_EQ(a.category, b.category);
  }

  std::vector<TZIP> Folders() { return current->GetChildren(Root(*current), false, kKindFolders)->GetZIPs(); }
  std::vector<TZIP> AllNotes(TProjector& p) { return p.GetChildren(Root(p), true, kKindNotes)->GetZIPs(); }

  // Runs the import and checks the report's numbers.
  std::unique_ptr<TZIPList> Import(int updated, int added) {
    dialogs.Expect("Импорт выполнен успешно");
    auto result = ImportNotes(other.get(), current.get(), dialogs, transfer, &counts);
    EXPECT_EQ(counts.Updated, updated);
    EXPECT_EQ(counts.Added, added);
    const std::string& text = dialogs.shown.back().text;
    EXPECT_NE(text.find("обновлено " + std::to_string(updated) + " заметок,\r\nдобавлено " +
                        std::to_string(added) + " заметок.\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(dialogs.shown.back().icon, TMsgIcon::Information);
    return result;
  }

  platform::MemoryFileSystem fs;
  ImportDialogs dialogs;
  TScriptedTransfer transfer;
  std::unique_ptr<TProjector> current, other;
  TImportCounts counts;
};

TEST_F(ImportNotesTest, ACopyOfTheSameBaseChangesNothing) {
  const TZIP folder = [&] {
    TZIP f;
    current->CreateFolder(Root(*current), "A", f);
    return f;
  }();
  Make(*current, {"один", "t", "p", "text 1"}, folder);
  NoteData buried{"два", "", "", "text 2"};
  buried.buried = encode_date_time(2024, 2, 1);
  Make(*current, buried);
  current.reset();
  other.reset();
  // The other base becomes a byte-for-byte copy of the current one, made while both are closed.
  fs.bytes(kOther) = fs.bytes(kCurrent);
  current = Open(kCurrent);
  other = Open(kOther);
  // These bytes are kept so the test can check that the run wrote nothing at all to the current
  // base.
  const auto before = fs.bytes(kCurrent);

  auto result = Import(0, 0);
  EXPECT_EQ(result->Count(), 0);
  EXPECT_EQ(dialogs.shown.back().text,
            "Импорт заметок выполнен, теперь в текущей\r\nоткрытой базе гарантированно "
            "присутствует\r\nвся полезная информация из другой (указан-\r\nной для импорта) "
            "базы.\r\n\r\nВ результате операции обновлено 0 заметок,\r\nдобавлено 0 заметок.\r\n");
  // No import folder is created when nothing is added; only "A" remains.
  EXPECT_EQ(Folders().size(), 1u);
  EXPECT_TRUE(IsNoZIP(counts.Folder));
  EXPECT_EQ(fs.bytes(kCurrent), before);
}

TEST_F(ImportNotesTest, AnEmptyOtherBaseEndsSilently) {
  Make(*current, {"один"});
  // An empty other base gives an empty list and shows no dialog at all.
  auto result = ImportNotes(other.get(), current.get(), dialogs, transfer);
  EXPECT_EQ(result->Count(), 0);
  EXPECT_TRUE(dialogs.shown.empty());
  // A null other base or a null current base also gives an empty list.
  EXPECT_EQ(ImportNotes(nullptr, current.get(), dialogs, transfer)->Count(), 0);
  EXPECT_EQ(ImportNotes(other.get(), nullptr, dialogs, transfer)->Count(), 0);
}

// "newer" matches the first note by creation time, name and text, and has a later modification
// time. It is taken over whole without a dialog, including its topic, category, reminder and
// burial.
TEST_F(ImportNotesTest, ANewerVersionWithTheSameTextAndNameIsTakenSilently) {
  NoteData mine{"имя", "тема", "я", "текст"};
  const TZIP z = Make(*current, mine);
  NoteData newer = mine;
  newer.topic = "новая тема";
  newer.modified = mine.modified + 1;
  newer.category = 3;
  newer.reminder = encode_date_time(2024, 5, 1);
  newer.buried = encode_date_time(2024, 3, 1);
  Make(*other, newer);
  // "older" gets its own creation time, so it pairs only with z2. There it is older than the
  // current version, so z2 keeps "я".
  NoteData older = mine;
  older.created = mine.created + 10;
  const TZIP z2 = Make(*current, older);
  // The version stored in the other base is made one step older than z2's.
  older.modified -= 1;
  older.participants = "он";
  Make(*other, older);

  auto result = Import(1, 0);
  ASSERT_EQ(result->Count(), 1);
  EXPECT_TRUE(SameZIP(result->GetZIPs()[0], z));
  ExpectSame(Read(*current, z), newer);
  EXPECT_EQ(Read(*current, z2).participants, "я");  // the current one was newer
  EXPECT_NE(dialogs.shown.back().text.find("Список обновленных заметок находится в кармане."),
            std::string::npos);
  // No entry in "matched" means the matching dialog never opened.
  EXPECT_TRUE(transfer.matched.empty());
}

TEST_F(ImportNotesTest, ADifferentTextAsksTheMatchingDialog) {
  struct Case {
    const char* what;
    TImportFormResult answer;
    TMsgAnswer save_edits;     // asked only for 0 and 1 with edits
    int updated, added;
    const char* stored_text;  // what the current note holds afterwards
    const char* stored_name;
  };
  // kDifferentNotes keeps the current note and offers to add the imported one, which is why
  // "added" is 1. kImportedIsNewer stores the imported text, and kCurrentIsNewer keeps the current
  // one. Edits in the answer raise the "was changed" question only for the first two. Under
  // kDifferentNotes, Yes keeps the edits and No drops them; with the imported version newer the
  // new text is stored.
  const Case cases[] = {
      {"different notes", {kDifferentNotes, "имя", "", "", "старый"}, TMsgAnswer::Ok, 0, 1, "старый", "имя"},
      {"imported is newer", {kImportedIsNewer, "имя", "", "", "старый"}, TMsgAnswer::Ok, 1, 0, "новый", "имя"},
      {"current is newer", {kCurrentIsNewer, "имя", "", "", "старый"}, TMsgAnswer::Ok, 0, 0, "старый", "имя"},
      {"current is newer, edited", {kCurrentIsNewer, "имя2", "", "", "правка"}, TMsgAnswer::Ok, 0, 0, "правка", "имя2"},
      {"different, edits kept", {kDifferentNotes, "имя", "", "", "правка"}, TMsgAnswer::Yes, 0, 1, "правка", "имя"},
      {"different, edits dropped", {kDifferentNotes, "имя", "", "", "правка"}, TMsgAnswer::No, 0, 1, "старый", "имя"},
      {"newer, edits overwritten", {kImportedIsNewer, "имя", "", "", "правка"}, TMsgAnswer::Yes, 1, 0, "новый", "имя"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    NoteData mine{"имя", "", "", "старый"};
    const TZIP z = Make(*current, mine);
    NoteData theirs = mine;
    theirs.text = "новый";
    theirs.modified += 1;
    Make(*other, theirs);

    transfer.matches.push_back(c.answer);
    if (c.save_edits != TMsgAnswer::Ok) dialogs.Expect("Заметка была изменена", c.save_edits);
    if (c.added) transfer.adds.push_back(true);
    auto result = Import(c.updated, c.added);
    ASSERT_EQ(transfer.matched.size(), 1u);
    // In each matched pair, "first" is the other base's version and "second" is the current one.
    EXPECT_EQ(transfer.matched[0].first.Key, "новый");
    EXPECT_EQ(transfer.matched[0].second.Key, "старый");
    EXPECT_EQ(Read(*current, z).text, c.stored_text);
    EXPECT_EQ(Read(*current, z).name, c.stored_name);
    // The returned list holds only updated notes, so its length equals the update count.
    EXPECT_EQ(result->Count(), c.updated);
    dialogs.VerifyDone();
    transfer.VerifyDone();
  }
}

// Two versions of a note whose texts differ only in what 1251 cannot hold,
// so that both render the same: they are two versions all the same, and
// the exact texts of the winner are what the current base keeps.
TEST_F(ImportNotesTest, TextsThatDifferOnlyOutside1251AreChangesAndTravelExactly) {
  // Every field of "mine" holds characters outside 1251, so two versions that differ only in those
  // characters would render alike in 1251.
  const NoteData mine{"Имя 👋", "Тема 你好", "Сәлем", "Привет 👋\r\nこんにちは"};
  struct Case {
    const char* what;
    std::function<void(NoteData&)> change;  // made to the other base's version
    int updated, added;
    bool asked;  // the matching dialog (answered "imported is newer")
    bool theirs_kept;  // the current note holds the other version afterwards
  };
  const auto newer = [](NoteData& d) { d.modified += 1; };
  // A newer name, topic or participants change is taken over without asking. A changed text opens
  // the matching dialog. A newer current version wins silently, and a shifted creation time makes
  // a new note that is offered for adding.
  const Case cases[] = {
      {"same exact texts", [](NoteData&) {}, 0, 0, false, false},
      {"name", [&](NoteData& d) { newer(d), d.name = "Имя 🙂"; }, 1, 0, false, true},
      {"topic", [&](NoteData& d) { newer(d), d.topic = "Тема 您好"; }, 1, 0, false, true},
      {"participants", [&](NoteData& d) { newer(d), d.participants = "Сәлем 👍🏽"; }, 1, 0, false, true},
      {"text", [&](NoteData& d) { newer(d), d.text = "Привет 🙂\r\nこんにちは"; }, 1, 0, true, true},
      {"name, current newer", [](NoteData& d) { d.modified -= 1, d.name = "Имя 🙂"; }, 0, 0, false, false},
      {"only in the other base", [](NoteData& d) { d.created += 100; }, 0, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    // The record of added notes is cleared because StartAgain clears only "matched".
    transfer.added.clear();
    const TZIP z = Make(*current, mine);
    NoteData theirs = mine;
    c.change(theirs);
    Make(*other, theirs);
    // The scripted answer returns the current fields unchanged with kImportedIsNewer, so the other
    // version is stored.
    if (c.asked) transfer.matches.push_back({kImportedIsNewer, mine.name, mine.topic, mine.participants, mine.text});
    if (c.added) transfer.adds.push_back(true);

    Import(c.updated, c.added);
    ASSERT_EQ(transfer.matched.size(), c.asked ? 1u : 0u);
    if (c.asked) {  // the dialog shows the exact texts
      EXPECT_EQ(transfer.matched[0].first.Key, theirs.text);
      EXPECT_EQ(transfer.matched[0].second.Name, mine.name);
    }
    ExpectSame(Read(*current, z), c.theirs_kept ? theirs : mine);
    if (c.added) {
      ASSERT_EQ(Folders().size(), 1u);
      const auto added = current->GetChildren(Folders()[0], false, kKindNotes)->GetZIPs();
      ASSERT_EQ(added.size(), 1u);
      ExpectSame(Read(*current, added[0]), theirs);
      ASSERT_EQ(transfer.added.size(), 1u);
      EXPECT_EQ(transfer.added[0].name, theirs.name);
    }
    // A second run finds nothing left to do.
    Import(0, 0);
    dialogs.VerifyDone();
    transfer.VerifyDone();
  }
}

// The matching dialog shows and gives back exact texts: what the user leaves
// as shown keeps its exact text, what the user edits is stored exactly as
// typed.
TEST_F(ImportNotesTest, EditsInTheMatchingDialogKeepTheExactTextsLeftAsShown) {
  // The answer is kCurrentIsNewer with edited participants and text. The name and topic are left
  // as shown and must keep their emoji exactly.
  const NoteData mine{"Имя 👋", "Тема 你好", "Сәлем", "старый 👋"};
  const TZIP z = Make(*current, mine);
  NoteData theirs = mine;
  theirs.text = "новый";
  theirs.modified += 1;
  Make(*other, theirs);
  transfer.matches.push_back({kCurrentIsNewer, mine.name, mine.topic, "Сәлем и я 👍", "правка"});
  Import(0, 0);
  NoteData edited = mine;
  edited.participants = "Сәлем и я 👍";
  edited.text = "правка";
  const NoteData stored = Read(*current, z);
  EXPECT_EQ(stored.name, edited.name);
  EXPECT_EQ(stored.topic, edited.topic);
  EXPECT_EQ(stored.participants, edited.participants);
  EXPECT_EQ(stored.text, edited.text);
}

// The two notes share a creation time but no field, so they count as different without the
// matching dialog. The other note is offered for adding and refused.
TEST_F(ImportNotesTest, PairsWithNothingInCommonAreDifferentWithoutAsking) {
  Make(*current, {"a", "b", "c", "d"});
  Make(*other, {"w", "x", "y", "z"});  // same creation time
  transfer.adds.push_back(false);
  Import(0, 0);
  EXPECT_TRUE(transfer.matched.empty());
}

TEST_F(ImportNotesTest, NewNotesAreOfferedAndGoIntoOneImportFolder) {
  Make(*current, {"свой"});
  NoteData fresh{"новая", "тема", "мы", "текст"};
  fresh.created += 100;
  NoteData gone{"удалённая", "", "", "прошлое"};
  gone.created += 200;
  gone.buried = encode_date_time(2024, 6, 1, 12, 0);
  NoteData skipped{"пропущенная"};
  skipped.created += 300;
  Make(*other, fresh);
  Make(*other, gone);
  Make(*other, skipped);
  // The answers add "fresh" and "gone" and refuse "skipped".
  transfer.adds = {true, true, false};

  // The folder name carries the run's time. It may match either the time before or the time after
  // the run, in case the minute turns over during the run.
  const TDateTime before = platform::now();
  auto result = Import(0, 2);
  EXPECT_EQ(result->Count(), 0);
  ASSERT_EQ(transfer.added.size(), 3u);
  EXPECT_EQ(transfer.added[0].name, "новая");
  // The index and count in each offer start from 1: the first offer is 1 of 3 and the last is 3 of
  // 3.
  EXPECT_EQ(transfer.added[0].index, 1);
  EXPECT_EQ(transfer.added[2].index, 3);
  EXPECT_EQ(transfer.added[2].count, 3);
  EXPECT_EQ(U(ImportConfirmTitle(1, 3)), "Подтвердите добавление заметки (1 из 3)");

  // One folder in the root, named with the time of the run.
  ASSERT_EQ(Folders().size(), 1u);
  std::string name, name2;
  current->GetNames(Folders()[0], name, name2);
  const std::string folder_name = U(name);
  EXPECT_TRUE(folder_name == "Импорт от: " + U(FormatNoteTime(before)) ||
              folder_name == "Импорт от: " + U(FormatNoteTime(platform::now())))
      << folder_name;
  EXPECT_EQ(transfer.added[0].folder, folder_name);
  EXPECT_NE(dialogs.shown.back().text.find("Добавленные (новые) заметки находятся в\r\nкаталоге \"" +
                                           folder_name + "\""),
            std::string::npos);
  // The added notes keep the order in which they were offered; the buried one stays buried.
  auto added = current->GetChildren(Folders()[0], false, kKindNotes)->GetZIPs();
  ASSERT_EQ(added.size(), 2u);
  ExpectSame(Read(*current, added[0]), fresh);
  ExpectSame(Read(*current, added[1]), gone);  // arrives buried

  // A second run finds the added notes identical; only the skipped one is
  // offered again.
  transfer.added.clear();
  // The only scripted answer is for "skipped", the one note still offered; refusing it again
  // creates no second folder.
  transfer.adds = {false};
  Import(0, 0);
  ASSERT_EQ(transfer.added.size(), 1u);
  EXPECT_EQ(transfer.added[0].name, "пропущенная");
  EXPECT_EQ(transfer.added[0].count, 1);
  EXPECT_EQ(Folders().size(), 1u);
}

// Both versions share the creation time of the one current note. Each is compared and counted as
// an update, in the order they were made, so "b" (modified + 2) wins and the list holds 2 entries.
TEST_F(ImportNotesTest, TwoImportedNotesWithTheCreationTimeOfOneCurrentNoteAreEachCompared) {
  NoteData mine{"имя", "тема", "", "текст"};
  const TZIP z = Make(*current, mine);
  NoteData a = mine;
  a.modified += 1;
  a.participants = "a";
  NoteData b = mine;
  b.modified += 2;
  b.participants = "b";
  Make(*other, a);
  Make(*other, b);
  auto result = Import(2, 0);
  EXPECT_EQ(result->Count(), 2);
  EXPECT_EQ(Read(*current, z).participants, "b");
}

TEST_F(ImportNotesTest, ADamagedOtherBaseLeavesTheCurrentBaseSound) {
  NoteData mine{"свой", "", "", "мой текст"};
  mine.created += 1000;
  Make(*current, mine);
  for (int i = 0; i < 6; ++i) {
    NoteData d{"n" + std::to_string(i), "", "", std::string(300, 'a' + i)};
    d.created += i;
    Make(*other, d);
  }
  other.reset();
  // Damage the cells of two notes around their texts.
  auto& bytes = fs.bytes(kOther);
  // The texts of notes 2 and 4 are found by their repeated letter. The 48 bytes from 40 before
  // each text to 8 bytes into it are flipped with 0x5A.
  for (char c : {'c', 'e'}) {
    const std::string text(300, c);
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    ASSERT_NE(at, bytes.end());
    for (auto p = at - 40; p < at + 8; ++p) *p ^= 0x5A;
  }
  // If the damage already makes the base fail to open, there is nothing left to import, and the
  // test is skipped.
  try {
    other = Open(kOther);
  } catch (const std::exception&) {
    GTEST_SKIP() << "the damage made the other base unopenable";
  }
  TUserHooksScope hooks(dialogs);
  transfer.adds.assign(6, true);
  dialogs.Expect("Импорт выполнен не полностью");
  ImportNotes(other.get(), current.get(), dialogs, transfer, &counts);
  // The notes read are exactly those offered, so the number offered must equal Added, and Added
  // plus Unreadable must make all six. The remaining scripted answers are dropped because fewer
  // than six may have been offered.
  const int offered = static_cast<int>(transfer.added.size());
  transfer.adds.clear();
  EXPECT_EQ(counts.Added, offered);
  EXPECT_EQ(counts.Added + counts.Unreadable, 6);
  EXPECT_GT(counts.Unreadable, 0);
  EXPECT_NE(dialogs.shown.back().text.find("Не удалось прочитать в другой базе заметок: " +
                                            std::to_string(counts.Unreadable) + "."),
            std::string::npos)
      << dialogs.shown.back().text;
  // After reading damaged input, the current store must still check without findings.
  EXPECT_TRUE(CheckObjectStore(*current).empty());
}

// A link of the other base's cell tree crossed into another list made its
// root folder read as empty: the run ended silently, as if there were
// nothing to import. The damage is found and told, never taken for empty.
TEST_F(ImportNotesTest, AnOtherBaseWithADamagedTreeIsToldNotTakenForEmpty) {
  // The links are looked up inside a scope, so the database reference does not outlive the
  // projector that is reset next.
  for (int i = 0; i < 3; ++i) Make(*other, {"n" + std::to_string(i)});
  TAtomHandle first_section, notes;
  {
    TQernoDB& db = static_cast<TQernoCellStore*>(other->Store())->DB();
    const TZIP root = Root(*other);
    const std::uint32_t root_object[] = {root.CellType, root.Name, root.Vers};
    const std::uint32_t notes_type[] = {kCellNote};
    first_section = db.Bank().GetLink(db.FindCellAtom(root_object, false), 1);
    notes = db.FindCellAtom(notes_type, false);
  }
  other.reset();
  CrossSiblingLink(fs.bytes(kOther), first_section, notes);
  other = Open(kOther);
  TUserHooksScope hooks(dialogs);
  dialogs.Expect("Импорт выполнен не полностью");
  ImportNotes(other.get(), current.get(), dialogs, transfer, &counts);
  // The run must flag the other base as damaged, send damaged-data notices and end with a warning.
  EXPECT_TRUE(counts.OtherDamaged);
  EXPECT_GT(dialogs.damaged, 0);
  EXPECT_NE(dialogs.shown.back().text.find("Другая база данных повреждена"), std::string::npos)
      << dialogs.shown.back().text;
  EXPECT_EQ(dialogs.shown.back().icon, TMsgIcon::Warning);
}

// Notes the current base refused are counted and told with their cause;
// the report never says that everything was brought over.
TEST_F(ImportNotesTest, NotesThatCouldNotBeWrittenAreToldWithTheirCause) {
  // The three notes have distinct creation times, so all of them are new to the current base.
  for (int i = 0; i < 3; ++i) {
    NoteData d{"новая " + std::to_string(i)};
    d.created += i;
    Make(*other, d);
  }
  current.reset();
  platform::FaultFileSystem faulty(fs);
  current = Open(kCurrent, &faulty);
  transfer.adds.assign(3, true);
  // Every write from the next one on fails with ENOSPC. All three additions fail, and the report
  // must give the cause.
  faulty.FailWritesFrom(faulty.writes() + 1, ENOSPC);
  dialogs.Expect("Импорт выполнен не полностью");
  ImportNotes(other.get(), current.get(), dialogs, transfer, &counts);
  EXPECT_EQ(counts.Added, 0);
  EXPECT_EQ(counts.Failed, 3);
  const std::string& text = dialogs.shown.back().text;
  EXPECT_NE(text.find("Не удалось записать в текущую базу заметок: 3.\r\nПричина: на диске нет "
                      "свободного места."),
            std::string::npos)
      << text;
  // The wording that promises everything was brought over must be absent from this report.
  EXPECT_EQ(text.find("гарантированно"), std::string::npos) << text;
  // The projector uses "faulty", a local object, so the projector is released before "faulty" goes
  // out of scope.
  current.reset();
}

// More new notes than one section lists all land in the one import folder,
// where that folder once filled up and the rest waited for another run.
TEST_F(ImportNotesTest, MoreNewNotesThanOneSectionListsLandInOneFolder) {
  // Two more notes than one section lists are made, in batches of at most 500. Each batch goes
  // into its own folder and gets distinct creation times, so every note is new.
  const int total = static_cast<int>(kMaxPlainListItems) + 2;
  for (int made = 0; made < total;) {
    std::vector<TNoteContent> batch(std::min(500, total - made));
    for (std::size_t i = 0; i < batch.size(); ++i) {
      batch[i].Name = "n" + std::to_string(made + i);
      batch[i].Created = batch[i].Modified = 45000 + made + static_cast<double>(i);
    }
    TZIP folder;
    other->CreateFolder(Root(*other), "part", folder);
    std::vector<TZIP> zips;
    other->CreateNotesFrom(folder, batch, zips);
    ASSERT_EQ(other->ErrorText(), "");
    made += static_cast<int>(zips.size());
  }
  transfer.adds.assign(total, true);
  dialogs.Expect("Импорт выполнен успешно");
  ImportNotes(other.get(), current.get(), dialogs, transfer, &counts);
  EXPECT_EQ(counts.Added, total);
  EXPECT_EQ(counts.Failed, 0);
  ASSERT_EQ(Folders().size(), 1u);
  // All of them must sit in the single import folder.
  EXPECT_EQ(current->GetChildren(Folders()[0], false, kCellNote)->Count(), total);
}

TEST(ImportDialogTextsTest, ParameterLineAndConfirmationTitle) {
  TAttr note;
  note.Category = 3;
  note.Created = encode_date_time(2024, 3, 5, 9, 7);
  note.Modified = encode_date_time(2024, 12, 31, 23, 59);
  // The line gives the category name and then the creation and modification times in the short
  // form.
  EXPECT_EQ(U(ImportParameterLine(note)), "важная, 05.03 (9:07) - 31.12 (23:59)");
  note.Category = 9;
  note.Buried = note.Modified;
  // An unknown category prints as "?", and burial adds "УД.".
  EXPECT_EQ(U(ImportParameterLine(note)), "? УД., 05.03 (9:07) - 31.12 (23:59)");
  EXPECT_EQ(U(ImportConfirmTitle(2, 10)), "Подтвердите добавление заметки (2 из 10)");
}

// Every write of the run fails in turn: the run may stop half-way, but the
// file of the current base always passes the integrity check.
TEST_F(ImportNotesTest, AFailingWriteNeverDamagesTheCurrentBase) {
  NoteData mine{"имя", "", "", "текст"};
  Make(*current, mine);
  NoteData newer = mine;
  newer.modified += 1;
  newer.topic = "t";
  Make(*other, newer);
  NoteData fresh{"новая"};
  fresh.created += 5;
  Make(*other, fresh);
  current.reset();
  const auto original = fs.bytes(kCurrent);

  // The n-th write fails on a fresh copy of the base each time. The loop ends once a run finishes
  // without a raise and with fewer than n writes, which means every write point has been tried.
  // More than 10 writes are required, and the loop gives up after 2000.
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    fs.bytes(kCurrent) = original;
    platform::FaultFileSystem faulty(fs);
    current = Open(kCurrent, &faulty);
    // Reset after opening makes n count only the import's writes.
    faulty.Reset();
    faulty.FailWriteAt(n);
    transfer.adds = {true};
    TRecordingDialogs run_dialogs;
    bool raised = false;
    try {
      ImportNotes(other.get(), current.get(), run_dialogs, transfer, &counts);
    } catch (const std::exception&) {
      raised = true;
    }
    // The report comes only when the run was not stopped by a raise.
    EXPECT_EQ(run_dialogs.titles.size(), raised ? 0u : 1u);
    transfer.adds.clear();
    // The write count is read before the projector is released, so it measures this run alone.
    const long writes = faulty.writes();
    current.reset();
    EXPECT_TRUE(CheckEsfFile(kCurrent, fs).sound());
    auto reopened = Open(kCurrent);
    EXPECT_TRUE(CheckObjectStore(*reopened).empty());
    if (!raised && writes < n) {  // the run had fewer writes: all covered
      EXPECT_GT(n, 10);
      break;
    }
    ASSERT_LT(n, 2000);
  }
}

}  // namespace
}  // namespace pelinor::testing
