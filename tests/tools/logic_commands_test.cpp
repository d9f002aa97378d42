// pelinor-cli's commands on bases, run as a script runs them: UTF-8 in and
// out, errors on standard error with status 1.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_runner.h"
#include "objectstore/exact_text.h"
#include "objectstore/projector.h"
#include "objectstore/qerno_cell_store.h"
#include "objectstore/sealed_testing.h"
#include "platform/cp1251.h"
#include "platform/file_system.h"

namespace pelinor {
namespace {


class LogicCommandsTest : public pelinor::testing::CliTest {
 protected:
  LogicCommandsTest() : CliTest("pelinor_cli_logic_") {}
  std::string Base() const { return Q("base.esf"); }
};

// Every command on a plain base and on an encrypted one (given its
// password in a file): the same output.
class EveryCommandTest : public LogicCommandsTest,
                         public ::testing::WithParamInterface<pelinor::testing::TSealing> {
 protected:
  bool Encrypted() const { return GetParam() == pelinor::testing::TSealing::Encrypted; }
  // The base, and the password file an encrypted one needs.
  std::string Base() const { return Q("base.esf") + (Encrypted() ? " --password-file " + Q("pw") : ""); }
  // An encrypted base is made here, at the quick cost of the tests (one
  // made by the tool costs half a second at every opening).
  void Create() {
    if (!Encrypted()) {
      ASSERT_EQ(Run("create " + Base()), 0) << err_;
      return;
    }
    WriteFile("pw", std::string(pelinor::testing::kTestPassword) + "\n");
    pelinor::testing::OpenSealedProjector(Path("base.esf"), platform::posix_file_system());
  }
};

INSTANTIATE_TEST_SUITE_P(Bases, EveryCommandTest,
                         ::testing::Values(pelinor::testing::TSealing::Plain, pelinor::testing::TSealing::Encrypted),
                         [](const auto& info) { return pelinor::testing::SealingName(info.param); });

TEST_P(EveryCommandTest, BuildShowAndListABase) {
  Create();
  ASSERT_EQ(Run("add-folder " + Base() + " 'Работа'"), 0) << err_;
  ASSERT_EQ(Run("add-folder " + Base() + " 'Работа\\Проекты'"), 0) << err_;
  WriteFile("text.txt", "первая строка\nвторая\n");
  ASSERT_EQ(Run("add-note " + Base() + " 'Работа\\Проекты' --name 'План' --topic 'работа' "
                "--participants 'я, ты' --category 3 --text-file '" + Path("text.txt") +
                "' --reminder 2020-01-02"),
            0)
      << err_;
  EXPECT_EQ(out_, "Added note Работа\\Проекты\\План\n");
  ASSERT_EQ(Run("add-note " + Base() + " '' --name 'Старое' --text 'x' --expiry '2021-05-06 07:08'"),
            0)
      << err_;

  ASSERT_EQ(Run("tree " + Base()), 0) << err_;
  EXPECT_EQ(out_,
            "\\\n"
            "  Работа\\\n"
            "    Проекты\\\n"
            "      План  [3 важная]\n"
            "  Старое  [2 обычная]\n");

  ASSERT_EQ(Run("show " + Base() + " 'Работа\\Проекты\\План'"), 0) << err_;
  EXPECT_NE(out_.find("Name: План\nTopic: работа\nParticipants: я, ты\nCategory: 3 важная\n"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("Reminder: 02.01.2020 00:00:00\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\n\nпервая строка\nвторая\n"), std::string::npos) << out_;

  ASSERT_EQ(Run("reminders " + Base()), 0) << err_;
  EXPECT_EQ(out_, "02.01.2020 00:00:00  Работа\\Проекты\\План\n");
  ASSERT_EQ(Run("queue " + Base()), 0) << err_;
  EXPECT_EQ(out_, "06.05.2021 07:08:00  Старое\n");

  ASSERT_EQ(Run("squeeze " + Base()), 0) << err_;
  ASSERT_EQ(Run("check " + Base()), 0) << out_ << err_;
  ASSERT_EQ(Run("tree " + Base()), 0) << err_;
  EXPECT_NE(out_.find("      План  [3 важная]\n"), std::string::npos) << out_;
  if (!Encrypted()) return;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    if (entry.path().filename().string().rfind("base.esf", 0) != 0) continue;
    EXPECT_EQ(ReadFile(entry.path()).find("первая"), std::string::npos) << entry.path();
    EXPECT_EQ(ReadFile(entry.path()).find(platform::utf8_to_cp1251("первая")), std::string::npos) << entry.path();
  }
  EXPECT_EQ(Run("tree " + Q("base.esf")), 1);
  EXPECT_NE(err_.find("--password-file"), std::string::npos) << err_;
}

// Texts 1251 cannot hold, written through the object store: the check
// passes them, a squeeze keeps them, and a damaged record is named.
TEST_F(LogicCommandsTest, ExactTextsOfNotesOutliveASqueezeAndADamagedRecordIsNamed) {
  ASSERT_EQ(Run("create " + Base()), 0) << err_;
  const std::string text = "Привет 👋 你好, Сәлем, שלום";
  const auto first_note = [](TProjector& p) {
    TZIP root;
    p.GetRootZIP(root);
    const auto notes = p.GetChildren(root, false, kCellNote)->GetZIPs();
    return notes.empty() ? _NoZIP : notes.front();
  };
  {
    TProjector p(Path("base.esf"), "", false);
    TZIP root, note;
    p.GetRootZIP(root);
    p.CreateNoteUtf8(root, _NoZIP, text, note);
    p.SetTopicUtf8(note, text, text);
    p.SetNoteTextUtf8(note, 1, text + "\r\n" + text);
    ASSERT_EQ(p.ErrorText(), "");
  }
  ASSERT_EQ(Run("check " + Base()), 0) << out_ << err_;
  ASSERT_EQ(Run("squeeze " + Base()), 0) << err_;
  TZIP note;
  {
    TProjector p(Path("base.esf"), "", false);
    note = first_note(p);
    std::string name, name2, topic, participants, body;
    std::uint8_t format = 0;
    p.GetNamesUtf8(note, name, name2);
    p.GetTopicUtf8(note, topic, participants);
    p.GetNoteTextUtf8(note, format, body);
    EXPECT_EQ(name, text);
    EXPECT_EQ(participants, text);
    EXPECT_EQ(body, text + "\r\n" + text);
  }
  ASSERT_EQ(Run("check " + Base()), 0) << out_ << err_;
  {
    TQernoCellStore store(Path("base.esf"), "", platform::posix_file_system());
    const std::array<std::uint32_t, 4> keys{note.CellType, note.Name, note.Vers, kExactTextKey};
    std::vector<std::uint8_t> stored;
    std::uint32_t ref = 0;
    store.ReadCell(keys, ref, stored);
    ASSERT_FALSE(stored.empty());
    stored.back() ^= 0x20;
    store.BeginTransaction();
    store.WriteCell(keys, ref, stored.data(), static_cast<std::uint32_t>(stored.size()));
    store.Commit();
  }
  EXPECT_EQ(Run("check " + Base()), 1) << out_ << err_;
  EXPECT_NE((out_ + err_).find("exact-text record that cannot be read (the text's group: its head is damaged)"), std::string::npos)
      << out_ << err_;
}

// Names and texts of any script go in and come out exactly, folders and
// notes are found by their exact names, and two names that 1251 renders
// the same are two names.
TEST_F(LogicCommandsTest, NotesAndFoldersInAnyScriptGoInAndComeOutExactly) {
  ASSERT_EQ(Run("create " + Base()), 0) << err_;
  ASSERT_EQ(Run("add-note " + Base() + " '' --name 'Привет 👋' --text '你好'"), 0) << err_;
  EXPECT_EQ(out_, "Added note Привет 👋\n");
  ASSERT_EQ(Run("show " + Base() + " 'Привет 👋'"), 0) << err_;
  EXPECT_NE(out_.find("Name: Привет 👋\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\n\n你好\n"), std::string::npos) << out_;

  ASSERT_EQ(Run("add-folder " + Base() + " 'Сәлем 👋'"), 0) << err_;
  ASSERT_EQ(Run("add-folder " + Base() + " 'Сәлем 🙂'"), 0) << err_;  // renders the same
  EXPECT_EQ(Run("add-folder " + Base() + " 'Сәлем 👋'"), 1);
  EXPECT_NE(err_.find("already exists"), std::string::npos) << err_;
  ASSERT_EQ(Run("add-folder " + Base() + " 'Сәлем 🙂\\Ἀθῆναι'"), 0) << err_;
  WriteFile("text.txt", "שלום 👩‍👩‍👧\nこんにちは 👍🏽\n");
  ASSERT_EQ(Run("add-note " + Base() + " 'Сәлем 🙂\\Ἀθῆναι' --name 'Բարեւ' --topic 'ქართული 👋' "
                "--participants 'مرحبا' --text-file " + Q("text.txt")),
            0)
      << err_;
  EXPECT_EQ(out_, "Added note Сәлем 🙂\\Ἀθῆναι\\Բարեւ\n");

  ASSERT_EQ(Run("tree " + Base()), 0) << err_;
  EXPECT_EQ(out_,
            "\\\n"
            "  Сәлем 👋\\\n"
            "  Сәлем 🙂\\\n"
            "    Ἀθῆναι\\\n"
            "      Բարեւ  [2 обычная]\n"
            "  Привет 👋  [2 обычная]\n");
  ASSERT_EQ(Run("show " + Base() + " 'Сәлем 🙂\\Ἀθῆναι\\Բարեւ'"), 0) << err_;
  EXPECT_NE(out_.find("Name: Բարեւ\nTopic: ქართული 👋\nParticipants: مرحبا\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\n\nשלום 👩‍👩‍👧\nこんにちは 👍🏽\n"), std::string::npos) << out_;
  EXPECT_EQ(Run("show " + Base() + " 'Сәлем 👋\\Ἀθῆναι\\Բարեւ'"), 1);  // the other folder
  ASSERT_EQ(Run("check " + Base()), 0) << out_ << err_;
  ASSERT_EQ(Run("export-md " + Base() + " " + Q("md") + " 'Сәлем 🙂'"), 0) << err_;
  EXPECT_NE(ReadFile(Path("md/Ἀθῆναι/Բարեւ.md")).find("שלום 👩‍👩‍👧\nこんにちは 👍🏽\n"), std::string::npos);
}

TEST_F(LogicCommandsTest, ErrorsGoToStandardErrorWithStatusOne) {
  ASSERT_EQ(Run("create " + Base()), 0) << err_;
  ASSERT_EQ(Run("add-folder " + Base() + " 'Дом'"), 0) << err_;
  struct Case {
    std::string args;
    const char* error;
  };
  const Case cases[] = {
      {"create " + Base(), "already exists"},
      {"tree '" + Path("missing.esf") + "'", "no base"},
      {"add-folder " + Base() + " 'Нет\\Папки'", "no folder Нет"},
      {"add-folder " + Base() + " 'Дом'", "Дом already exists"},
      {"add-note " + Base() + " '' --topic t", "Usage"},
      {"add-note " + Base() + " '' --name n --category 5", "category"},
      {"add-note " + Base() + " '' --name n --reminder tomorrow", "YYYY-MM-DD"},
      {"add-note " + Base() + " '' --name n --reminder 2020-02-03 --expiry 2020-01-01",
       "Неверный срок годности"},
      {"show " + Base() + " 'нет такой'", "no note"},
      {"tree " + Base() + " --colour red", "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), 1);
    EXPECT_TRUE(out_.empty()) << out_;
    EXPECT_NE(err_.find(c.error), std::string::npos) << err_;
  }
  ASSERT_EQ(Run("tree " + Base()), 0);
  EXPECT_EQ(out_, "\\\n  Дом\\\n") << "a refused command changed the base";

  WriteFile("garbage.esf", std::string(5000, 'g'));
  EXPECT_EQ(Run("tree '" + Path("garbage.esf") + "'"), 1);
  EXPECT_NE(err_.find("Ошибка открытия базы данных"), std::string::npos) << err_;
}

// A base that another process holds is told in one line, before any
// backup is tried, by every command that writes and by those that read.
TEST_F(LogicCommandsTest, ABaseInUseIsToldOnce) {
  ASSERT_EQ(Run("create " + Base()), 0) << err_;
  int error = 0;
  const auto holder = platform::posix_file_system().open(Path("base.esf"), platform::OpenMode::ReadWrite, false, error);
  ASSERT_TRUE(holder) << error;
  for (const std::string& command : {"add-note " + Base() + " '' --name n", "tree " + Base()}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Run(command), 1);
    EXPECT_EQ(err_, "pelinor-cli: " + Path("base.esf") +
                        ": База данных уже открыта в другой программе (возможно, во втором окне "
                        "Pelinor).\n");
  }
}

// Files no base can be: a pipe (reading it would wait for good) and a file
// larger than a base can address (its size cut to 32 bits would look
// small). Each is refused at once and left as it was.
TEST_F(LogicCommandsTest, FilesNoBaseCanBeAreRefusedUntouched) {
  ASSERT_EQ(::mkfifo(Path("pipe.esf").c_str(), 0600), 0);
  {
    std::ofstream big(Path("big.esf"), std::ios::binary);
    big.seekp(5'000'000'000LL - 1);
    big.put('\0');
  }
  for (const std::string name : {"pipe.esf", "big.esf"}) {
    for (const std::string command : {"add-note", "tree"}) {
      SCOPED_TRACE(command + " " + name);
      const std::string args = command == "tree" ? "" : " '' --name n";
      EXPECT_EQ(Run(command + " " + Q(name) + args), 1) << err_;
      EXPECT_NE(err_.find(name == "big.esf" ? "больше 2 ГиБ" : "не файл базы данных"), std::string::npos) << err_;
    }
  }
  EXPECT_EQ(std::filesystem::file_size(Path("big.esf")), 5'000'000'000u);
  EXPECT_FALSE(std::filesystem::exists(Path("big.esf.bak.alone")));
  std::ifstream big(Path("big.esf"), std::ios::binary);
  big.seekg(705'032'704);
  std::string head(64, 'x');
  big.read(head.data(), 64);
  EXPECT_EQ(head, std::string(64, '\0'));
}

// Links planted under the names of the program's own files (the backup's
// staging copy, the journal) are replaced, never written through.
TEST_F(LogicCommandsTest, PlantedLinksUnderOwnFileNamesAreNotFollowed) {
  ASSERT_EQ(Run("create " + Base()), 0) << err_;
  WriteFile("victim", "precious");
  for (const char* own : {"base.esf.bak.alone.part", "base.esf-journal"}) {
    std::filesystem::create_symlink(Path("victim"), Path(own));
  }
  ASSERT_EQ(Run("add-note " + Base() + " '' --name n"), 0) << err_;
  EXPECT_EQ(ReadFile(Path("victim")), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(Path("base.esf.bak.alone")));
  EXPECT_EQ(ReadFile(Path("base.esf.bak.alone")).substr(0, 14), "//VESKOR/ESF//");
  EXPECT_FALSE(std::filesystem::exists(Path("base.esf-journal")));
}

// A write the file system refuses ended the tool with "terminate called
// after throwing EBankError" (SIGABRT). It is told, the base stays as it
// was, and the next command works. The refusal here is the limit on the
// size of the files a process writes (its signal ignored, so the write
// fails with EFBIG), which the note's text goes beyond.
TEST_F(LogicCommandsTest, AWriteTheFileSystemRefusesIsToldNotAborted) {
  ASSERT_EQ(Run("create " + Base()), 0) << err_;
  ASSERT_EQ(Run("add-note " + Base() + " '' --name first --text x"), 0) << err_;
  const auto size = std::filesystem::file_size(Path("base.esf"));
  ASSERT_LT(size, 60u * 512);
  WriteFile("long.txt", std::string(60000, 'x'));  // past the limit in 512- or 1024-byte blocks
  EXPECT_EQ(Run("add-note " + Base() + " '' --name long --text-file '" + Path("long.txt") + "'",
                "trap '' XFSZ; ulimit -f 60"),
            1)
      << err_;
  EXPECT_NE(err_.find("Изменения не сохранены: Не удалось записать изменения в файл \"" +
                      Path("base.esf") + "\""),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find("База данных осталась такой, какой была до этой операции."), std::string::npos)
      << err_;
  EXPECT_EQ(std::filesystem::file_size(Path("base.esf")), size);
  EXPECT_EQ(Run("check " + Base()), 0) << out_;
  ASSERT_EQ(Run("add-note " + Base() + " '' --name long --text-file '" + Path("long.txt") + "'"), 0)
      << err_;
  ASSERT_EQ(Run("tree " + Base()), 0) << err_;
  EXPECT_EQ(out_, "\\\n  first  [2 обычная]\n  long  [2 обычная]\n");
}

TEST_F(LogicCommandsTest, PasswordComesFromAFile) {
  WriteFile("pw", "тайна\n");
  WriteFile("wrong", "тайна2\n");
  ASSERT_EQ(Run("create " + Base() + " --password-file '" + Path("pw") + "' --no-encrypt"), 0) << err_;
  EXPECT_EQ(Run("tree " + Base() + " --password-file '" + Path("pw") + "'"), 0) << err_;
  EXPECT_EQ(Run("tree " + Base() + " --password-file '" + Path("wrong") + "'"), 1);
  EXPECT_NE(err_.find("Пароль неверен"), std::string::npos) << err_;
  EXPECT_EQ(Run("tree " + Base()), 1);  // no terminal to ask on
  EXPECT_NE(err_.find("--password-file"), std::string::npos) << err_;
  EXPECT_EQ(Run("squeeze " + Base()), 1);
  EXPECT_EQ(Run("squeeze " + Base() + " --password-file '" + Path("pw") + "'"), 0) << err_;
  EXPECT_EQ(Run("tree " + Base() + " --password-file '" + Path("wrong") + "'"), 1);
}

// password sets, changes and removes a password, encrypting unless told
// not to; the current password comes from --password-file. The tool makes
// keys at the cost of new bases: each opening here costs half a second.
TEST_F(LogicCommandsTest, PasswordEncryptsChangesAndRemoves) {
  ASSERT_EQ(Run("create " + Base()), 0) << err_;
  ASSERT_EQ(Run("add-note " + Base() + " '' --name 'Zebra' --text 'ZEBRA in the clear'"), 0) << err_;
  WriteFile("pw", "тайна\n");
  WriteFile("other", "Другой\n");
  WriteFile("empty", "");
  const std::string pw = " --password-file " + Q("pw");

  ASSERT_EQ(Run("password " + Base() + " --new-password-file " + Q("pw")), 0) << err_;
  EXPECT_NE(out_.find("Encrypted"), std::string::npos) << out_;
  EXPECT_NE(out_.find("not encrypted"), std::string::npos) << "the old backups are not mentioned: " << out_;
  EXPECT_EQ(ReadFile(Path("base.esf")).find("ZEBRA"), std::string::npos);
  EXPECT_EQ(Run("tree " + Base()), 1);
  // A password typed in capitals makes the same key.
  WriteFile("capitals", "ТАЙНА\n");
  ASSERT_EQ(Run("tree " + Base() + " --password-file " + Q("capitals")), 0) << err_;
  EXPECT_EQ(out_, "\\\n  Zebra  [2 обычная]\n");

  ASSERT_EQ(Run("password " + Base() + pw + " --new-password-file " + Q("other") + " --no-encrypt"), 0) << err_;
  EXPECT_NE(out_.find("(not encrypted)"), std::string::npos) << out_;
  EXPECT_NE(ReadFile(Path("base.esf")).find("ZEBRA"), std::string::npos);
  EXPECT_EQ(Run("tree " + Base() + pw), 1);
  ASSERT_EQ(Run("tree " + Base() + " --password-file " + Q("other")), 0) << err_;

  ASSERT_EQ(Run("password " + Base() + " --password-file " + Q("other") + " --new-password-file " + Q("empty")), 0)
      << err_;
  EXPECT_NE(out_.find("Removed"), std::string::npos) << out_;
  ASSERT_EQ(Run("tree " + Base()), 0) << err_;

  // A new password that cannot be read changes nothing.
  const std::string before = ReadFile(Path("base.esf"));
  EXPECT_EQ(Run("password " + Base() + " --new-password-file " + Q("missing")), 1);
  EXPECT_NE(err_.find("cannot read the password file"), std::string::npos) << err_;
  EXPECT_EQ(Run("password " + Base()), 1);
  EXPECT_NE(err_.find("Usage"), std::string::npos) << err_;
  EXPECT_EQ(ReadFile(Path("base.esf")), before);
}

// The window keeps a typed password in capitals; the tool takes the same
// word in small letters, as the window's prompt does.
TEST_F(LogicCommandsTest, PasswordInSmallLettersOpensABaseTheWindowProtected) {
  WriteFile("window", "ТАЙНА-7SEZAM\n");
  WriteFile("typed", "тайна-7sezam\n");
  ASSERT_EQ(Run("create " + Base() + " --password-file '" + Path("window") + "' --no-encrypt"), 0) << err_;
  EXPECT_EQ(Run("tree " + Base() + " --password-file '" + Path("typed") + "'"), 0) << err_;
}

}  // namespace
}  // namespace pelinor
