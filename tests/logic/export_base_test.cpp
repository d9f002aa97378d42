// The copy of the whole base: the name dialog, replacing, failures, and the
// base opened again in every case.
#include <gtest/gtest.h>

#include "logic/transfer_dialogs.h"
#include "logic_fixture.h"
#include "platform/fault_file_system.h"
#include "scripted_transfer.h"

namespace pelinor::testing {
namespace {

// ExportTarget joins the export folder with the file name of the source and drops the source's
// directory.
TEST(ExportTargetTest, TheExportFolderAndTheBaseFileName) {
  struct Case {
    const char *folder, *source, *target;
  };
  // A trailing slash is not doubled, a drive-style folder keeps its backslash, an empty folder
  // gives the bare file name, and a source without a directory is used as it is.
  const Case cases[] = {
      {"/media/floppy", "/bases/Pel!.esf", "/media/floppy/Pel!.esf"},
      {"/media/floppy/", "/bases/Pel!.esf", "/media/floppy/Pel!.esf"},
      {"a:\\", "/bases/Pel!.esf", "a:\\Pel!.esf"},
      {"", "/bases/Pel!.esf", "Pel!.esf"},
      {"/copies", "Pel!.esf", "/copies/Pel!.esf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(ExportTarget(c.folder, c.source), c.target);
  }
}

class ExportBaseTest : public LogicTest {
 protected:
  // The path the name dialog offers by default: the export folder joined with the base's file
  // name, as the first test checks through name_texts.
  static constexpr const char* kTarget = "/copies/test.esf";

  // The note "kept" is left in the edit buffer with unsaved text. Each export must keep that
  // buffer across closing and reopening the base.
  void SetUp() override {
    TSettingsRec s;
    s.ExportPath = "/copies";
    Open(NoBackup(), s);
    note = Note(Root(), "kept", 2, "text");
    logix->SetNoteText(W("unsaved"));  // the edit buffer must survive
  }
  void TearDown() override {
    // Fails if any scripted name or replace answer was left unused.
    transfer.VerifyDone();
    LogicTest::TearDown();
  }

  std::vector<std::uint8_t> Bytes(const char* path) { return fs.bytes(path); }

  // After an export, the base must be open again with the same note in the buffer, its unsaved
  // text and its changed flag.
  void ExpectReopenedWithBufferKept() {
    ASSERT_NE(logix->Projector(), nullptr);
    EXPECT_EQ(logix->GetObjectName(note), "kept");
    EXPECT_TRUE(SameZIP(logix->NoteZIP(), note));
    EXPECT_EQ(logix->NoteText(), "unsaved");
    EXPECT_TRUE(logix->Changed());
  }

  TScriptedTransfer transfer;
  TZIP note;
};

TEST_F(ExportBaseTest, CopiesTheClosedBaseToTheConfirmedPathAndReopensIt) {
  // Confirms with an empty edited path, which keeps the offered path.
  transfer.names.push_back({true, ""});
  logix->ExportBase(kBase, "", transfer);
  EXPECT_EQ(transfer.name_texts, std::vector<std::string>{kTarget});
  ASSERT_TRUE(fs.exists(kTarget));
  // The copy has the same bytes as the base, so the unsaved buffer text is not written into it. No
  // ".part" temporary may remain beside the target.
  EXPECT_EQ(Bytes(kTarget), Bytes(kBase));
  EXPECT_FALSE(fs.exists(std::string(kTarget) + ".part"));
  ExpectReopenedWithBufferKept();
}

TEST_F(ExportBaseTest, TheEditedPathIsUsed) {
  transfer.names.push_back({true, "/elsewhere/copy.esf"});
  logix->ExportBase(kBase, "", transfer);
  EXPECT_FALSE(fs.exists(kTarget));
  EXPECT_EQ(Bytes("/elsewhere/copy.esf"), Bytes(kBase));
}

TEST_F(ExportBaseTest, CancelChangesNothing) {
  TProjector* before = logix->Projector();
  transfer.names.push_back({false, ""});
  logix->ExportBase(kBase, "", transfer);
  EXPECT_FALSE(fs.exists(kTarget));
  // An unchanged projector pointer shows that the base was not closed and reopened on cancel.
  EXPECT_EQ(logix->Projector(), before);
}

TEST_F(ExportBaseTest, AnExistingTargetIsReplacedOnlyAfterYes) {
  fs.bytes(kTarget) = {'o', 'l', 'd'};
  transfer.names.push_back({true, ""});
  // The first answer is "no": the old target keeps its three bytes and the base is reopened
  // anyway. The second export answers yes and replaces the target.
  transfer.replaces.push_back(false);
  logix->ExportBase(kBase, "", transfer);
  EXPECT_EQ(transfer.replace_targets, std::vector<std::string>{kTarget});
  EXPECT_EQ(Bytes(kTarget), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  ExpectReopenedWithBufferKept();

  transfer.names.push_back({true, ""});
  transfer.replaces.push_back(true);
  logix->ExportBase(kBase, "", transfer);
  EXPECT_EQ(Bytes(kTarget), Bytes(kBase));
}

TEST_F(ExportBaseTest, AFailedCopyIsReportedKeepsTheOldTargetAndReopens) {
  for (long failing_write : {1L, 2L, 3L}) {
    SCOPED_TRACE(failing_write);
    platform::FaultFileSystem faulty(fs);
    logix.reset();
    // The logic is opened through a faulting wrapper around the same memory file system, so
    // failures hit the export while the bytes are still checked through fs.
    logix = std::make_unique<TGUILogix>(kBase, "", false, dialogs, TSettingsRec{}, NoBackup(),
                                        faulty);
    fs.bytes(kTarget) = {'o', 'l', 'd'};
    // The counters are reset after opening, so write 1 is the export's first write.
    faulty.Reset();
    faulty.FailWriteAt(failing_write);  // the data, the sync, the rename
    transfer.names.push_back({true, kTarget});
    transfer.replaces.push_back(true);
    dialogs.Expect("Ошибка !");
    logix->ExportBase(kBase, "", transfer);
    EXPECT_EQ(dialogs.shown.back().text,
              "Неизвестная ошибка в процессе файловой операции.\r\nЭкспорт не выполнен.");
    EXPECT_EQ(Bytes(kTarget), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(fs.exists(std::string(kTarget) + ".part"));
    ASSERT_NE(logix->Projector(), nullptr);
    EXPECT_EQ(logix->GetObjectName(note), "kept");
    // Closed before faulty goes out of scope at the end of the pass, since the logic was opened
    // through it.
    logix.reset();
  }
}

TEST_F(ExportBaseTest, ATargetAnotherProgramHoldsIsNotReplaced) {
  fs.bytes(kTarget) = {'o', 'l', 'd'};
  int error = 0;
  // This open handle stands for the other program. The export must refuse the replacement and
  // leave the handle on the target.
  const auto other_program = fs.open(kTarget, platform::OpenMode::ReadWrite, false, error);
  transfer.names.push_back({true, ""});
  transfer.replaces.push_back(true);
  dialogs.Expect("Ошибка !");
  logix->ExportBase(kBase, "", transfer);
  EXPECT_EQ(dialogs.shown.back().text,
            "Файл, который должна заменить копия, открыт в другой программе.\r\nЭкспорт не выполнен.");
  EXPECT_TRUE(other_program->is_at(kTarget));
  EXPECT_EQ(Bytes(kTarget), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  ExpectReopenedWithBufferKept();
}

TEST_F(ExportBaseTest, CopyingOntoItselfIsRefused) {
  transfer.names.push_back({true, kBase});
  transfer.replaces.push_back(true);
  dialogs.Expect("Ошибка !");
  logix->ExportBase(kBase, "", transfer);
  // The replace question may or may not be asked before the refusal, so its unused answer is
  // dropped to keep TearDown's check from failing.
  transfer.replaces.clear();  // the question may or may not come first
  EXPECT_EQ(logix->GetObjectName(note), "kept");
}

TEST_F(ExportBaseTest, AVanishedBaseIsReportedAndLeavesTheLogicWithoutABase) {
  transfer.names.push_back({true, ""});
  // The base is removed after the name dialog closes, so reopening it at the end of the export
  // fails.
  transfer.on_name_closed = [this] { fs.remove(kBase); };
  dialogs.Expect("Ошибка !");
  EXPECT_THROW(logix->ExportBase(kBase, "", transfer), ELogixOpenError);
  EXPECT_EQ(dialogs.shown.back().text,
            "По неизвестной причине экспортировать\r\nбазу данных невозможно.");
  // The logic is left without a projector, and the missing base is not created anew.
  EXPECT_EQ(logix->Projector(), nullptr);
  EXPECT_FALSE(fs.exists(kBase));  // not created anew
  // The failed opening leaves a core error, which CheckError shows.
  dialogs.Expect("Ошибка ядра программы");
  EXPECT_TRUE(logix->CheckError());
}

}  // namespace
}  // namespace pelinor::testing
