// Opening and creating a base through TGUILogix: backups and the password.
#include <gtest/gtest.h>

#include "logic/backup_files.h"
#include "logic/logic_texts.h"
#include "platform/fault_file_system.h"
#include "storage/integrity_check.h"
#include "storage/rollback_journal.h"
#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

constexpr const char* kAlone = "/bases/test.esf.bak.alone";

class OpenTest : public LogicTest {
 protected:
  static TInterfaceSettings WithBackup(bool store_all = false) {
    TInterfaceSettings options;
    options.StoreAllBackup = store_all;
    return options;
  }
  // A base with one folder, closed again.
  void MakeBase() {
    Open();
    Folder(Root(), "A");
    logix.reset();
  }
  std::vector<std::string> BackupFiles() {
    std::vector<std::string> names;
    for (const char* candidate : {kAlone}) {
      if (fs.exists(candidate)) names.push_back(candidate);
    }
    return names;
  }
};

TEST_F(OpenTest, NewBaseIsOpenedWithoutBackupPromptOrMessage) {
  Open(WithBackup());
  EXPECT_TRUE(fs.exists(kBase));
  EXPECT_FALSE(fs.exists(kAlone));
  EXPECT_EQ(dialogs.password_prompts, 0);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(logix->NoteName(), W("<безымянная>"));
  EXPECT_EQ(logix->NoteIndex(), -1);
  EXPECT_TRUE(IsNoZIP(logix->PlaceZIP()));
}

TEST_F(OpenTest, BackupHoldsTheBytesBeforeThisOpening) {
  MakeBase();
  const std::vector<std::uint8_t> before = fs.bytes(kBase);
  Open(WithBackup());
  Folder(Root(), "B");  // the base changes after the backup
  logix.reset();
  EXPECT_EQ(fs.bytes(kAlone), before);
  EXPECT_NE(fs.bytes(kBase), before);

  // Each opening overwrites the same single backup.
  const std::vector<std::uint8_t> second = fs.bytes(kBase);
  Open(WithBackup());
  EXPECT_EQ(fs.bytes(kAlone), second);
}

TEST_F(OpenTest, NoBackupWhenSwitchedOffOrTheFileIsEmpty) {
  MakeBase();
  Open(NoBackup());
  logix.reset();
  EXPECT_FALSE(fs.exists(kAlone));

  fs.bytes(kBase).clear();  // an empty existing file is no base, and no backup
  EXPECT_THROW(Open(WithBackup()), ELogixOpenError);
  EXPECT_FALSE(fs.exists(kAlone));
}

TEST_F(OpenTest, StoreAllBackupKeepsATimeStampedCopy) {
  MakeBase();
  const double before = platform::now();
  Open(WithBackup(true));
  const double after = platform::now();
  EXPECT_FALSE(fs.exists(kAlone));
  // The stamp is "dd-mm-yy hh-nn-ss"; the second may tick over while opening.
  const bool found = fs.exists(OpeningBackupName(kBase, true, before)) ||
                     fs.exists(OpeningBackupName(kBase, true, after));
  EXPECT_TRUE(found);
  EXPECT_EQ(FormatBackupStamp(platform::encode_date_time(2024, 3, 7, 9, 5, 4)), "07-03-24 09-05-04");
}

TEST_F(OpenTest, WrongPasswordIsRefusedAndNoBackupIsWritten) {
  Open();
  logix->SetPassword("right");
  logix.reset();
  const std::vector<std::uint8_t> before = fs.bytes(kBase);

  dialogs.ExpectPassword("wrong");
  dialogs.Expect("Пароль неверен");
  try {
    Open(WithBackup());
    FAIL() << "opened with a wrong password";
  } catch (const EAccessDenied& e) {
    EXPECT_STREQ(e.what(), "Access denied !");
  }
  EXPECT_FALSE(fs.exists(kAlone));
  EXPECT_EQ(fs.bytes(kBase), before);

  // The right one opens (in capitals too, as the window's prompt sends it)
  // and the backup follows.
  dialogs.ExpectPassword("RIGHT");
  Open(WithBackup());
  EXPECT_EQ(fs.bytes(kAlone), before);
}

// The copy is staged beside the backup's name while the base opens; an
// opening that fails leaves neither the copy nor a changed backup behind.
TEST_F(OpenTest, FailedOpeningLeavesNoStagedCopy) {
  const std::string staged = std::string(kAlone) + ".part";
  Open();
  logix->SetPassword("right");
  logix.reset();
  dialogs.ExpectPassword("right");
  Open(WithBackup());
  logix.reset();
  const std::vector<std::uint8_t> earlier = fs.bytes(kAlone);

  dialogs.ExpectPassword("wrong");
  dialogs.Expect("Пароль неверен");
  EXPECT_THROW(Open(WithBackup()), EAccessDenied);
  EXPECT_FALSE(fs.exists(staged));
  EXPECT_EQ(fs.bytes(kAlone), earlier);

  fs.bytes(kBase) = std::vector<std::uint8_t>(4096, 0xAB);
  EXPECT_THROW(Open(WithBackup()), ELogixOpenError);
  EXPECT_FALSE(fs.exists(staged));
  EXPECT_EQ(fs.bytes(kAlone), earlier);
}

TEST_F(OpenTest, UnreadableBaseRaisesTheOpeningError) {
  fs.bytes(kBase) = std::vector<std::uint8_t>(4096, 0xAB);
  try {
    Open(NoBackup());
    FAIL() << "a file of garbage opened";
  } catch (const ELogixOpenError& e) {
    EXPECT_EQ(U(e.what()),
              "Ошибка открытия базы данных.Попробуйте сменить базу данных,при повторении ошибки "
              "обратитесь к разработчику");
  }
}

TEST_F(OpenTest, FailedBackupIsReportedAndTheBaseStaysOpen) {
  MakeBase();
  int error = 0;
  // Another program holds the backup file, so it cannot be written.
  auto holder = fs.open(kAlone, platform::OpenMode::CreateTruncate, false, error);
  ASSERT_TRUE(holder);
  dialogs.Expect("Операция не выполнена");
  Open(WithBackup());
  EXPECT_EQ(dialogs.shown.back().text,
            "Невозможно выполнить операцию.\r\nВозникла ошибка при создании\r\nрезервной копии базы.");
  EXPECT_FALSE(IsNoZIP(Root()));
}

TEST_F(OpenTest, KnownTopicsAreTheDistinctTopicsOfAllNotes) {
  Open();
  const TZIP a = Folder(Root(), "A");
  for (std::string_view topic : {"работа", "дом", "работа", "Дом"}) {
    Note(a, "n");
    logix->SetNoteTopic(W(topic));
    ASSERT_TRUE(logix->SaveNote());
  }
  logix->BuryObject(logix->NoteZIP());  // buried notes count too
  Open();
  std::vector<std::string> topics;
  for (const std::string& t : logix->KnownTopics()) topics.push_back(U(t));
  // Collected from the last note to the first.
  EXPECT_EQ(topics, (std::vector<std::string>{"Дом", "работа", "дом"}));
}

// Topics 1251 cannot hold are known exactly, those read at the opening and
// those saved afterwards; the 1251 list keeps their renderings.
TEST_F(OpenTest, KnownTopicsAreExactInUtf8) {
  Open();
  for (std::string_view topic : {"дом", "Қазақ тілі", "你好 👋"}) {
    Note(Root(), "n");
    logix->SetNoteTopicUtf8(std::string(topic));
    ASSERT_TRUE(logix->SaveNote());
  }
  Open();
  EXPECT_EQ(logix->KnownTopicsUtf8(), (std::vector<std::string>{"你好 👋", "Қазақ тілі", "дом"}));
  EXPECT_EQ(U(logix->KnownTopics().front()), "?? ?");
  logix->AddKnownTopicUtf8("Ελληνικά");
  logix->AddKnownTopicUtf8("дом");
  EXPECT_EQ(logix->KnownTopicsUtf8(),
            (std::vector<std::string>{"你好 👋", "Қазақ тілі", "дом", "Ελληνικά"}));
}

// The opening walks the notes folder by folder, from the last to the
// first, whatever order they were made in; a note that cannot be read is
// told once and the others still count.
TEST_F(OpenTest, TheOpeningWalkKeepsItsOrderAndTellsTheUnreadableNotesOnce) {
  Open();
  const TZIP a = Folder(Root(), "A");
  const TZIP b = Folder(Root(), "B");
  std::vector<TZIP> unreadable;
  for (const auto& [folder, topic] : std::vector<std::pair<TZIP, std::string_view>>{
           {a, "a1"}, {b, "b1"}, {a, "a2"}, {b, "b2"}, {a, "x"}, {b, "y"}}) {
    const TZIP note = Note(folder, "n");
    logix->SetNoteTopic(W(topic));
    ASSERT_TRUE(logix->SaveNote());
    if (topic.size() == 1) unreadable.push_back(note);
  }
  for (const TZIP& note : unreadable) DamageNoteRecord(note);
  dialogs.Expect("База данных повреждена");
  Open();
  EXPECT_NE(dialogs.shown.back().text.find("нарушенными данными - 2."), std::string::npos)
      << dialogs.shown.back().text;
  std::vector<std::string> topics;
  for (const std::string& t : logix->KnownTopics()) topics.push_back(U(t));
  EXPECT_EQ(topics, (std::vector<std::string>{"b2", "b1", "a2", "a1"}));
}

}  // namespace
}  // namespace pelinor::testing

namespace pelinor::testing {
namespace {

TEST_F(OpenTest, InterruptedChangeIsUndoneBeforeTheBackupIsTaken) {
  MakeBase();
  const std::vector<std::uint8_t> sound = fs.bytes(kBase);
  {
    platform::FaultFileSystem faulty(fs);
    TGUILogix crashing(kBase, "", false, dialogs, {}, NoBackup(), faulty);
    // The change dies after its journal is written, in the middle of the base.
    faulty.CrashAtWrite(faulty.writes() + 3);
    try {
      crashing.CreateFolder(crashing.GetRootFolder(), "lost");
    } catch (const std::exception&) {
    }
    dialogs.shown.clear();
    dialogs.VerifyDone();
    ASSERT_TRUE(faulty.crashed());
  }
  dialogs.shown.clear();
  {
    int error = 0;
    const auto base = fs.open(kBase, platform::OpenMode::ReadOnly, false, error);
    TJournal journal;
    ASSERT_EQ(InspectInterruptedCommit(fs, kBase, *base, journal), TRecovery::RolledBack);
  }
  ASSERT_NE(fs.bytes(kBase), sound);
  Open(WithBackup());
  EXPECT_EQ(fs.bytes(kAlone), sound);
  EXPECT_TRUE(CheckEsfFile(kAlone, fs).findings.empty());
}

}  // namespace
}  // namespace pelinor::testing

namespace pelinor::testing {
namespace {

TEST_F(OpenTest, MissingBaseIsCreatedOnlyWhenTheUserAgrees) {
  TUserHooksScope hooks(dialogs);
  dialogs.ExpectConfirmCreate(false);
  EXPECT_THROW(TGUILogix(kBase, "", false, dialogs, {}, NoBackup(), fs), ELogixOpenError);
  EXPECT_FALSE(fs.exists(kBase));
  dialogs.ExpectConfirmCreate(true);
  TGUILogix created(kBase, "", false, dialogs, {}, NoBackup(), fs);
  EXPECT_TRUE(fs.exists(kBase));
}

TEST_F(OpenTest, NestedHookScopesGiveTheOuterDialogsBack) {
  TUserHooksScope outer(dialogs);
  {
    TScriptedDialogs inner_dialogs;
    TUserHooksScope inner(inner_dialogs);
    inner_dialogs.ExpectConfirmCreate(false);
    EXPECT_THROW(TGUILogix(kBase, "", false, inner_dialogs, {}, NoBackup(), fs), ELogixOpenError);
    inner_dialogs.VerifyDone();
  }
  dialogs.ExpectConfirmCreate(true);
  TGUILogix created(kBase, "", false, dialogs, {}, NoBackup(), fs);
  EXPECT_TRUE(fs.exists(kBase));
}

TEST_F(OpenTest, ABaseOpenElsewhereIsInUse) {
  EXPECT_FALSE(IsBaseInUse(kBase, fs));  // missing
  {
    TGUILogix opened(kBase, "", true, dialogs, {}, NoBackup(), fs);
    EXPECT_TRUE(IsBaseInUse(kBase, fs));
  }
  EXPECT_FALSE(IsBaseInUse(kBase, fs));
}

TEST_F(OpenTest, UserNameIsPutIntoTheFileName) {
  TGUILogix opened("/bases/<username>.esf", "anna", true, dialogs, {}, NoBackup(), fs);
  EXPECT_TRUE(fs.exists("/bases/anna.esf"));
}

}  // namespace
}  // namespace pelinor::testing

namespace pelinor::testing {
namespace {

// Another program holding the base is told once, by the exception; the
// backup is not even tried, so no message about it comes first.
TEST_F(OpenTest, ABaseInUseIsRefusedWithOneMessage) {
  MakeBase();
  int error = 0;
  const auto holder = fs.open(kBase, platform::OpenMode::ReadOnly, false, error);
  ASSERT_TRUE(holder);
  try {
    TGUILogix logix(kBase, "", false, dialogs, {}, WithBackup(), fs);
    ADD_FAILURE() << "opened a base in use";
  } catch (const ELogixOpenError& e) {
    EXPECT_EQ(U(e.what()), std::string(msg::kBaseInUse));
  }
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(fs.exists(kAlone));
}

// The journal of a killed change of another, shorter base, put beside this
// one: applying it would cut this base to the other's length. It is set
// aside unapplied and the user is told where it went.
TEST_F(OpenTest, AJournalOfAnotherBaseIsSetAsideAndTold) {
  MakeBase();
  Open();
  for (int i = 0; i < 5; ++i) Note(Root(), "n" + std::to_string(i), 2, std::string(400, 'x'));
  logix.reset();
  const std::vector<std::uint8_t> base = fs.bytes(kBase);
  const std::uint32_t other_length = static_cast<std::uint32_t>(base.size() / 2);
  TJournal other{other_length, other_length + 300,
                 {{0, std::vector<std::uint8_t>(72, 0x11), std::vector<std::uint8_t>(72, 0x22)}}};
  fs.bytes(JournalPath(kBase)) = EncodeJournal(other);
  dialogs.Expect("Журнал изменения не применён");
  Open();
  EXPECT_NE(dialogs.shown.back().text.find(JournalPath(kBase) + ".unmatched"), std::string::npos);
  EXPECT_EQ(logix->GetFolderContents(Root(), kKindNotes)->Count(), 5);
  logix.reset();
  EXPECT_EQ(fs.bytes(kBase), base);
  EXPECT_EQ(fs.bytes(JournalPath(kBase) + ".unmatched"), EncodeJournal(other));
}

// Another program that takes the base right after the check whether it is
// in use: every later opening of the base, the backup's included, is
// refused as the lock refuses it.
class TRacingFileSystem final : public platform::FileSystem {
 public:
  explicit TRacingFileSystem(platform::FileSystem& inner) : inner_(inner) {}
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode,
                                       bool write_through, int& error) override {
    if (path == kBase && ++opens_ == 2) other_ = inner_.open(path, platform::OpenMode::ReadWrite, false, error);
    return inner_.open(path, mode, write_through, error);
  }
  bool exists(const std::string& path) override { return inner_.exists(path); }
  int remove(const std::string& path) override { return inner_.remove(path); }
  int rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }
  int sync_dir(const std::string& path) override { return inner_.sync_dir(path); }

 private:
  platform::FileSystem& inner_;
  int opens_ = 0;
  std::unique_ptr<platform::File> other_;
};

// Two programs opening one base at once: the one that loses was told of a
// failed backup and of a failed opening ("Ошибка открытия"); it is always
// told that the base is open elsewhere, and nothing else.
TEST_F(OpenTest, ABaseTakenAfterTheCheckIsStillToldAsInUse) {
  for (const bool journal : {false, true}) {
    SCOPED_TRACE(journal ? "an interrupted change waits" : "no journal");
    MakeBase();
    if (journal) fs.bytes(JournalPath(kBase)) = {1, 2, 3};  // torn: recovery discards it
    TRacingFileSystem racing(fs);
    try {
      TGUILogix logix(kBase, "", false, dialogs, {}, WithBackup(), racing);
      ADD_FAILURE() << "opened a base in use";
    } catch (const ELogixOpenError& e) {
      EXPECT_EQ(e.Cause(), ELogixOpenError::TCause::InUse);
      EXPECT_EQ(U(e.what()), std::string(msg::kBaseInUse));
    }
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

// A base that may not be written was "неверный путь, имя или пароль" in
// the window; the opening now says why.
TEST_F(OpenTest, ABaseThatMayNotBeWrittenIsToldAsReadOnly) {
  MakeBase();
  for (const int error : {EACCES, EROFS, EPERM}) {
    SCOPED_TRACE(error);
    platform::FaultFileSystem faulty(fs);
    faulty.RefuseWritersWith(error);
    try {
      TGUILogix logix(kBase, "", false, dialogs, {}, NoBackup(), faulty);
      ADD_FAILURE() << "opened a base that may not be written";
    } catch (const ELogixOpenError& e) {
      EXPECT_EQ(e.Cause(), ELogixOpenError::TCause::ReadOnly);
      EXPECT_EQ(U(e.what()), std::string(msg::kBaseReadOnly));
    }
  }
}

}  // namespace
}  // namespace pelinor::testing

namespace pelinor::testing {
namespace {

// A base with 20 KB of its middle lost (zeroed, as a failing disk or a
// broken copy leaves it): the opening tells the damage once, with the
// number of objects it could not read and the way on, instead of a box for
// every damaged record and a kernel error after them.
TEST_F(OpenTest, ADamagedBaseIsToldOnceWithTheCountAndTheWayOn) {
  Open();
  for (int i = 0; i < 100; ++i) {
    Note(Root(), "note " + std::to_string(i));
    logix->SetNoteText(std::string(300, 't'));
    ASSERT_TRUE(logix->SaveNote());
  }
  logix.reset();
  std::vector<std::uint8_t>& bytes = fs.bytes(kBase);
  ASSERT_GT(bytes.size(), 60000u);
  std::fill(bytes.begin() + 40000, bytes.begin() + 60000, std::uint8_t{0});

  TUserHooksScope hooks(dialogs);  // the notices reach the user, as in the program
  dialogs.Expect("База данных повреждена");
  Open();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string& text = dialogs.shown.back().text;
  EXPECT_NE(text.find("pelinor-cli check \"" + std::string(kBase) + "\""), std::string::npos)
      << text;
  EXPECT_NE(text.find(".bak"), std::string::npos) << text;
  const std::size_t at = text.find("нарушенными данными - ");
  ASSERT_NE(at, std::string::npos) << text;
  const int count = std::stoi(text.substr(at + std::string("нарушенными данными - ").size()));
  EXPECT_GT(count, 10);
  EXPECT_LE(count, 100);
}

}  // namespace
}  // namespace pelinor::testing
