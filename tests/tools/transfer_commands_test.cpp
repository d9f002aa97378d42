// pelinor-cli export and sync on real bases, run as a script runs them.
#include <filesystem>
#include <string>

#include "../storage/cell_damage.h"
#include "cli_runner.h"
#include "objectstore/sealed_testing.h"
#include "objectstore/zip.h"
#include "platform/cp1251.h"
#include "storage/esf_bank.h"
#include "storage/qerno_db.h"

namespace pelinor {
namespace {

namespace fs = std::filesystem;

class TransferCommandsTest : public pelinor::testing::CliTest {
 protected:
  TransferCommandsTest() : CliTest("pelinor_cli_transfer_") {}
  void SetUp() override {
    ASSERT_EQ(Run("create " + Q("base.esf")), 0) << err_;
    ASSERT_EQ(Run("add-folder " + Q("base.esf") + " 'Дом'"), 0) << err_;
    ASSERT_EQ(Run("add-note " + Q("base.esf") + " 'Дом' --name 'Покупки' --text 'хлеб'"), 0) << err_;
  }
};

// A new file is UTF-8 unless --encoding asks for 1251; a file that exists
// is continued in its own encoding, so older scripts that append to a 1251
// file keep a file of one encoding.
TEST_F(TransferCommandsTest, ExportWritesTheLayoutAndAppendsInTheEncodingOfTheFile) {
  ASSERT_EQ(Run("add-note " + Q("base.esf") + " 'Дом' --name 'Привет 👋 你好' --text 'Καλημέρα 👨‍👩‍👧'"), 0)
      << err_;
  ASSERT_EQ(Run("export " + Q("base.esf") + " " + Q("notes.txt")), 0) << err_;
  const std::string once = ReadFile(Path("notes.txt"));
  EXPECT_NE(once.find("Название заметки: Покупки\r\n"), std::string::npos);
  EXPECT_NE(once.find("хлеб\r\n----------\r\n"), std::string::npos);
  EXPECT_NE(once.find("Название заметки: Привет 👋 你好\r\n"), std::string::npos);
  EXPECT_NE(once.find("\r\nΚαλημέρα 👨‍👩‍👧\r\n"), std::string::npos);
  ASSERT_EQ(Run("export " + Q("base.esf") + " " + Q("notes.txt") + " 'Дом' --encoding windows-1251"), 0)
      << err_;
  EXPECT_EQ(ReadFile(Path("notes.txt")), once + once);

  ASSERT_EQ(Run("export " + Q("base.esf") + " " + Q("old.txt") + " --encoding CP1251"), 0) << err_;
  const std::string old = ReadFile(Path("old.txt"));
  EXPECT_EQ(old, platform::utf8_to_cp1251(once));
  ASSERT_EQ(Run("export " + Q("base.esf") + " " + Q("old.txt")), 0) << err_;
  EXPECT_EQ(ReadFile(Path("old.txt")), old + old);

  EXPECT_EQ(Run("export " + Q("base.esf") + " " + Q("notes.txt") + " 'Нет такой'"), 1);
  EXPECT_EQ(Run("export " + Q("base.esf") + " " + Q("koi.txt") + " --encoding koi8-r"), 1);
  EXPECT_NE(err_.find("--encoding is utf-8 or windows-1251"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(Path("koi.txt")));
}

TEST_F(TransferCommandsTest, SyncWithACopyChangesNothingAndNewNotesNeedAddNew) {
  fs::copy_file(Path("base.esf"), Path("other.esf"));
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf")), 0) << err_;
  EXPECT_NE(out_.find("Updated: 0\nAdded: 0\n"), std::string::npos) << out_;

  ASSERT_EQ(Run("add-note " + Q("other.esf") + " '' --name 'Новая' --text 'только там'"), 0) << err_;
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf")), 0) << err_;
  EXPECT_NE(out_.find("Added: 0\n"), std::string::npos) << out_;
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf") + " --add-new"), 0) << err_;
  EXPECT_NE(out_.find("Added: 1\n"), std::string::npos) << out_;
  // A second run finds the added note identical.
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf") + " --add-new"), 0) << err_;
  EXPECT_NE(out_.find("Updated: 0\nAdded: 0\n"), std::string::npos) << out_;
  EXPECT_EQ(Run("check " + Q("base.esf")), 0) << out_;
  EXPECT_EQ(Run("sync " + Q("base.esf") + " " + Q("base.esf")), 1);  // itself
}

// A note in any script made in another base arrives exactly, and a second
// run finds it identical.
TEST_F(TransferCommandsTest, SyncCarriesTextsOfAnyScriptExactly) {
  ASSERT_EQ(Run("create " + Q("other.esf")), 0) << err_;
  ASSERT_EQ(Run("add-note " + Q("other.esf") + " '' --name 'Привет 👋 你好' --topic 'Сәлем' --text 'שלום 👩‍👩‍👧'"), 0)
      << err_;
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf") + " --add-new"), 0) << err_;
  EXPECT_NE(out_.find("Added: 1\n"), std::string::npos) << out_;
  ASSERT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf") + " --add-new"), 0) << err_;
  EXPECT_NE(out_.find("Updated: 0\nAdded: 0\n"), std::string::npos) << out_;
  ASSERT_EQ(Run("tree " + Q("base.esf")), 0) << err_;
  const std::size_t line = out_.find("\n    Привет 👋 你好  [2 обычная]\n");
  ASSERT_NE(line, std::string::npos) << out_;
  const std::size_t folder_start = out_.rfind("\n  ", line - 1) + 3;
  const std::string folder = out_.substr(folder_start, out_.find('\\', folder_start) - folder_start);
  ASSERT_EQ(Run("show " + Q("base.esf") + " '" + folder + "\\Привет 👋 你好'"), 0) << err_;
  EXPECT_NE(out_.find("Topic: Сәлем\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\n\nשלום 👩‍👩‍👧\n"), std::string::npos) << out_;
}

// A sync from a base whose cell tree is damaged (a link of the root
// folder's cells crossed into the list of the notes) ended "Added: 0" with
// status 0, as if that base were empty. It is told, with status 1, and the
// base synchronised stays sound.
TEST_F(TransferCommandsTest, SyncFromADamagedBaseSaysSo) {
  ASSERT_EQ(Run("create " + Q("other.esf")), 0) << err_;
  ASSERT_EQ(Run("add-note " + Q("other.esf") + " '' --name 'Там' --text 'текст'"), 0) << err_;
  TAtomHandle first_section, notes;
  {
    TQernoDB db(Path("other.esf"), "");
    const std::uint32_t root_folder[] = {kCellFolder, 1, 0};  // the first name code
    const std::uint32_t notes_type[] = {kCellNote};
    first_section = db.Bank().GetLink(db.FindCellAtom(root_folder, false), 1);
    notes = db.FindCellAtom(notes_type, false);
  }
  const std::string bytes = ReadFile(Path("other.esf"));
  std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
  pelinor::testing::CrossSiblingLink(file, first_section, notes);
  WriteFile("other.esf", std::string(file.begin(), file.end()));
  EXPECT_EQ(Run("sync " + Q("base.esf") + " " + Q("other.esf") + " --add-new"), 1);
  EXPECT_NE(err_.find(Path("other.esf") + " is damaged"), std::string::npos) << err_;
  EXPECT_NE(err_.find("Импорт выполнен не полностью"), std::string::npos) << err_;
  EXPECT_EQ(Run("check " + Q("base.esf")), 0) << out_;
}

// Synchronisation from an encrypted base asks its own password, and the
// export to text of an encrypted base writes its notes as the user chose.
TEST_F(TransferCommandsTest, SyncAndExportWorkWithEncryptedBases) {
  WriteFile("pw", std::string(pelinor::testing::kTestPassword) + "\n");
  WriteFile("wrong", "wrong\n");
  {
    auto other = pelinor::testing::OpenSealedProjector(Path("other.esf"), platform::posix_file_system());
    TZIP root, note;
    other->GetRootZIP(root);
    other->CreateNote(root, _NoZIP, platform::utf8_to_cp1251("Тайная"), note);
    other->SetNoteText(note, 1, platform::utf8_to_cp1251("шифр"));
  }
  const std::string sync = "sync " + Q("base.esf") + " " + Q("other.esf") + " --add-new";
  EXPECT_EQ(Run(sync), 1);
  EXPECT_NE(err_.find("--other-password-file"), std::string::npos) << err_;
  EXPECT_EQ(Run(sync + " --other-password-file " + Q("wrong")), 1);
  EXPECT_NE(err_.find("wrong password"), std::string::npos) << err_;
  ASSERT_EQ(Run(sync + " --other-password-file " + Q("pw")), 0) << err_;
  EXPECT_NE(out_.find("Added: 1\n"), std::string::npos) << out_;

  ASSERT_EQ(Run("export " + Q("other.esf") + " " + Q("secret.txt") + " --password-file " + Q("pw")), 0)
      << err_;
  EXPECT_NE(ReadFile(Path("secret.txt")).find("шифр"), std::string::npos);
  EXPECT_EQ(ReadFile(Path("other.esf")).find(platform::utf8_to_cp1251("шифр")), std::string::npos);
}

}  // namespace
}  // namespace pelinor
