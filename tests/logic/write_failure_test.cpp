// Changes the file system refuses (a full disk, a read-only disk, a folder
// that went away): each is told with the file and its cause, nothing of it
// reaches the base, the typed note stays in the buffer, and the base works
// again as soon as the cause is gone, without being opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "logic_fixture.h"
#include "platform/fault_file_system.h"
#include "storage/esf_format.h"
#include "storage/integrity_check.h"
#include "storage/rollback_journal.h"

namespace pelinor::testing {
namespace {

class WriteFailureTest : public LogicTest {
 protected:
  void SetUp() override {
    Open();
    folder = Folder(Root(), "A");
    logix.reset();
  }

  // The logic on the base through the faulty file system.
  TGUILogix& OpenFaulty(TUserDialogs& with) {
    logix = std::make_unique<TGUILogix>(kBase, "", false, with, TSettingsRec{}, NoBackup(), faulty);
    auto list = logix->GetFolderContents(folder, kKindNotes);
    logix->SetNoteList(*list, folder);
    return *logix;
  }

  void Type(const std::string& utf8_text) {
    logix->NewNote(_NoZIP);
    logix->SetNoteText(W(utf8_text));
  }

  // The texts of the notes of the folder as the file holds them.
  std::vector<std::string> StoredTexts() {
    logix.reset();
    EXPECT_TRUE(CheckEsfFile(kBase, fs).sound());
    Open();
    std::vector<std::string> texts;
    const auto notes = logix->GetFolderContents(folder, kKindNotes);
    for (const TZIP& z : notes->GetZIPs()) {
      std::string text, name, topic, participants;
      logix->GetNoteTexts(z, text, name, topic, participants);
      texts.push_back(U(text));
    }
    logix.reset();
    return texts;
  }

  platform::FaultFileSystem faulty{fs};
  TZIP folder;
};

TEST_F(WriteFailureTest, ARefusedSaveNamesFileAndCauseAndTheNextSaveWorks) {
  struct Case {
    int error;
    const char* cause;
  };
  const Case cases[] = {
      {ENOSPC, "на диске нет свободного места"},
      {EROFS, "диск доступен только для чтения"},
      {EACCES, "нет права на запись в файл или в его папку"},
      {ENOENT, "папки с базой данных больше нет"},
      {EIO, "ошибка ввода-вывода (код 5)"},
  };
  OpenFaulty(dialogs);
  std::vector<std::string> saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    const std::string text = std::string("заметка: ") + c.cause;
    Type(text);
    faulty.FailWritesFrom(faulty.writes() + 1, c.error);
    dialogs.Expect("Изменения не сохранены");
    EXPECT_FALSE(logix->SaveNote());
    const std::string& told = dialogs.shown.back().text;
    EXPECT_NE(told.find(std::string("\"") + kBase + "\""), std::string::npos) << told;
    EXPECT_NE(told.find(c.cause), std::string::npos) << told;
    EXPECT_NE(told.find("повторите операцию"), std::string::npos) << told;
    // The typed note is kept, still unsaved.
    EXPECT_EQ(U(logix->NoteText()), text);
    EXPECT_TRUE(IsNoZIP(logix->NoteZIP()));
    EXPECT_EQ(logix->NoteList().Count(), static_cast<int>(saved.size()));

    faulty.FailWritesFrom(0);  // space freed, disk writable again
    ASSERT_TRUE(logix->SaveNote());
    saved.push_back(text);
  }
  EXPECT_EQ(StoredTexts(), saved);
}

// The disk fills up at each write of a save in turn and stays full: the save
// is refused, and once space is freed the same object stores the note, once.
// A fault after the journal was written leaves it to be undone first.
TEST_F(WriteFailureTest, TheDiskFillingUpAtAnyWriteOfASaveLosesNothing) {
  const std::vector<std::uint8_t> original = fs.bytes(kBase);
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    fs.bytes(kBase) = original;
    if (fs.exists(JournalPath(kBase))) fs.remove(JournalPath(kBase));
    faulty.Reset();
    TRecordingDialogs told;
    OpenFaulty(told);
    Type("важный текст");
    const long first_write = faulty.writes() + 1;
    faulty.FailWritesFrom(first_write + n - 1);
    const bool saved_at_once = logix->SaveNote();
    const bool hit = faulty.writes() >= first_write + n - 1;
    EXPECT_EQ(saved_at_once, !hit);
    if (hit) {
      // While the disk stays full another try is refused for the same cause.
      EXPECT_FALSE(logix->SaveNote());
      EXPECT_EQ(told.titles, std::vector<std::string>(2, "Изменения не сохранены"));
      for (const std::string& text : told.texts) {
        EXPECT_NE(text.find("на диске нет свободного места"), std::string::npos) << text;
      }
      EXPECT_EQ(U(logix->NoteText()), "важный текст");
    }
    faulty.FailWritesFrom(0);
    EXPECT_TRUE(logix->SaveNote());
    EXPECT_EQ(StoredTexts(), std::vector<std::string>{"важный текст"});
    if (!hit) {
      EXPECT_GT(n, 3);
      break;
    }
    ASSERT_LT(n, 100);
  }
}

// Another program renames a file over the base while it is open here (or
// removes it): a save would go into the file no name leads to any more and
// be lost. It is refused with its cause, and the file under the name is
// left as the other program put it.
TEST_F(WriteFailureTest, ASaveIntoABaseReplacedUnderItIsRefused) {
  OpenFaulty(dialogs);
  Type("после замены");
  const std::vector<std::uint8_t> other = {'o', 't', 'h', 'e', 'r'};
  fs.bytes("/bases/other.esf") = other;
  ASSERT_EQ(fs.rename("/bases/other.esf", kBase), 0);
  dialogs.Expect("Изменения не сохранены");
  EXPECT_FALSE(logix->SaveNote());
  const std::string& told = dialogs.shown.back().text;
  EXPECT_NE(told.find("файл базы данных заменила или удалила другая программа"), std::string::npos) << told;
  EXPECT_EQ(U(logix->NoteText()), "после замены");
  logix.reset();
  EXPECT_EQ(fs.bytes(kBase), other);
}

// A hole table damaged into recording a note's text as free: the opening
// reads the note, and the next save that would take space is refused as
// damage rather than written over the text.
TEST_F(WriteFailureTest, AHoleOverANotesTextIsNeverWrittenInto) {
  Open();
  const std::string text = "текст заметки 005, который нельзя потерять";
  const TZIP kept = Note(folder, "Заметка 005", 2, text);
  logix.reset();
  std::vector<std::uint8_t>& file = fs.bytes(kBase);
  const std::string cp1251 = W(text);
  const std::vector<std::uint8_t> stored(cp1251.begin(), cp1251.end());
  const auto at = std::search(file.begin(), file.end(), stored.begin(), stored.end());
  ASSERT_NE(at, file.end());
  const std::uint32_t text_offset = static_cast<std::uint32_t>(at - file.begin());
  const std::uint32_t hole_block = esf::GetU32(&file[esf::header::kFirstHoleBlock]);
  std::uint32_t slot = hole_block + esf::kBlockHeaderSize;
  while (esf::GetU32(&file[slot + 4]) != 0) slot += esf::kHoleEntrySize;
  esf::PutU32(&file[slot], static_cast<std::uint32_t>(stored.size()));
  esf::PutU32(&file[slot + 4], text_offset);
  const std::vector<std::uint8_t> damaged = file;

  OpenFaulty(dialogs);
  std::string read, name, topic, participants;
  logix->GetNoteTexts(kept, read, name, topic, participants);
  EXPECT_EQ(U(read), text);
  Type(std::string(3000, 'n'));
  dialogs.Expect("Изменения не сохранены");
  EXPECT_FALSE(logix->SaveNote());
  EXPECT_NE(dialogs.shown.back().text.find("ошибка в данных базы"), std::string::npos) << dialogs.shown.back().text;
  logix.reset();
  EXPECT_EQ(fs.bytes(kBase), damaged);
}

}  // namespace
}  // namespace pelinor::testing
