// Encrypted bases through the logic object: setting, changing and removing
// the password with and without encryption, opening with the right, a wrong
// or no password, tampering, the squeeze, and no word of the notes in any
// file the program leaves beside an encrypted base at any step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "logic/backup_files.h"
#include "logic/base_protection.h"
#include "logic/damage_tally.h"
#include "logic/transfer_dialogs.h"
#include "logic_fixture.h"
#include "objectstore/qerno_cell_store.h"
#include "objectstore/sealed_testing.h"
#include "objectstore/store_check.h"
#include "platform/cp1251.h"
#include "platform/fault_file_system.h"
#include "storage/rollback_journal.h"

namespace pelinor::testing {
namespace {

bool Shows(const std::vector<std::uint8_t>& bytes, std::string_view word) {
  return std::search(bytes.begin(), bytes.end(), word.begin(), word.end()) != bytes.end();
}

// What a base holds, object by object, as the logic reads it.
std::string Contents(TGUILogix& l) {
  std::string s;
  auto tree = l.GetFolderTree(l.GetRootFolder());
  for (const TZIP& folder : tree->GetZIPs()) {
    s += ZIPToShortText(folder) + " " + l.GetObjectName(folder) + (l.IsAlive(folder) ? "" : " buried") + "\n";
    auto notes = l.GetFolderContents(folder, kKindNotes);
    for (const TZIP& note : notes->GetZIPs()) {
      std::string text, name, topic, participants;
      l.GetNoteTexts(note, text, name, topic, participants);
      const TNoteProperties p = l.GetNoteProperties(note);
      s += "  " + ZIPToShortText(note) + " " + name + "/" + topic + "/" + participants + "/" + text +
           " cat " + std::to_string(p.Category) + (p.Buried != 0 ? " buried" : "") + "\n";
    }
  }
  return s;
}

class EncryptionTest : public LogicTest {
 protected:
  // A base with a folder, two notes (one buried) and the words no file of
  // an encrypted base may show.
  void Fill() {
    Open();
    const TZIP folder = Folder(Root(), "ZEBRAfolder");
    const TZIP note = Note(folder, "ZEBRAname", 3, "ZEBRAtext");
    logix->SetNoteTopic("ZEBRAtopic");
    logix->SetNoteParticipants("ZEBRApeople");
    ASSERT_TRUE(logix->SaveNote());
    logix->BuryObject(Note(folder, "ZEBRAburied"));
    before = Contents(*logix);
    buffer_note = note;
  }

  // Opens the base typing password; true when it opened.
  bool OpenWith(const std::string& password) {
    logix.reset();
    dialogs.ExpectPassword(password);
    try {
      Open();
      return true;
    } catch (const EAccessDenied&) {
      return false;
    }
  }

  TQuickSealCost quick;
  std::string before;
  TZIP buffer_note;
};

TEST_F(EncryptionTest, EncryptingKeepsEveryObjectAndTheEditedNote) {
  Fill();
  auto notes = logix->GetFolderContents(logix->GetParentFolder(buffer_note), kKindNotes);
  logix->SetNoteList(*notes, logix->GetParentFolder(buffer_note));
  logix->GoToNote(0);
  logix->SetNoteText(W("изменено, не сохранено"));
  const auto old_file = fs.node(kBase);
  logix->SetPassword(W("тайна"), TProtection::Encrypted);

  EXPECT_NE(fs.node(kBase), old_file) << "encrypted in place";
  EXPECT_TRUE(logix->Encrypted());
  EXPECT_EQ(logix->GetPassword(), "");
  EXPECT_FALSE(Shows(fs.bytes(kBase), "ZEBRA"));
  // The edited note is the same object, and is saved into the new file.
  EXPECT_TRUE(SameZIP(logix->NoteZIP(), buffer_note));
  EXPECT_TRUE(logix->Changed());
  ASSERT_TRUE(logix->SaveNote());
  const std::string after = Contents(*logix);
  EXPECT_NE(after.find(W("изменено")), std::string::npos);

  // The password opens it in small letters and in capitals (the window's
  // prompt gives capitals); a wrong one does not.
  EXPECT_TRUE(OpenWith(W("тайна")));
  EXPECT_EQ(Contents(*logix), after);
  EXPECT_TRUE(OpenWith(W("ТАЙНА")));
  dialogs.Expect("Пароль неверен");
  EXPECT_FALSE(OpenWith(W("тайно")));
}

// The key is checked before anything of the notes is read or written: no
// damage is told, no backup is published, and an empty answer is no
// password.
TEST_F(EncryptionTest, AWrongOrNoPasswordIsToldAtOnce) {
  Fill();
  logix->SetPassword("right", TProtection::Encrypted);
  logix.reset();
  const std::vector<std::uint8_t> file = fs.bytes(kBase);
  for (const std::string answer : {"wrong", ""}) {
    SCOPED_TRACE(answer);
    dialogs.ExpectPassword(answer);
    dialogs.Expect("Пароль неверен");
    TInterfaceSettings options;
    options.BackupAtOpen = true;
    EXPECT_THROW(Open(options), EAccessDenied);
    EXPECT_EQ(logix, nullptr);
    EXPECT_EQ(fs.bytes(kBase), file);
    EXPECT_FALSE(fs.exists(std::string(kBase) + ".bak.alone"));
  }
}

// Every change of protection: the flag, the scrambled password, what the
// file shows, and which password opens the base afterwards.
TEST_F(EncryptionTest, EachChangeOfProtectionGivesTheBaseItsNewKind) {
  struct Case {
    const char* name;
    TProtection from;
    TProtection to;
    const char* new_password;
  };
  const Case kCases[] = {
      {"plain to encrypted", TProtection::None, TProtection::Encrypted, "NEW"},
      {"scrambled to encrypted", TProtection::Scrambled, TProtection::Encrypted, "NEW"},
      {"encrypted anew", TProtection::Encrypted, TProtection::Encrypted, "NEW"},
      {"encrypted to scrambled", TProtection::Encrypted, TProtection::Scrambled, "NEW"},
      {"encrypted to none", TProtection::Encrypted, TProtection::None, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    logix.reset();
    fs.remove(kBase);
    Fill();
    if (c.from != TProtection::None) logix->SetPassword("OLD", c.from);
    logix->SetPassword(c.new_password, c.to);
    EXPECT_EQ(dialogs.shown.size(), 0u);

    const bool encrypted = c.to == TProtection::Encrypted;
    EXPECT_EQ(logix->Encrypted(), encrypted);
    EXPECT_EQ(logix->GetPassword(), c.to == TProtection::Scrambled ? c.new_password : "");
    EXPECT_EQ(Shows(fs.bytes(kBase), "ZEBRA"), !encrypted);
    EXPECT_EQ(Contents(*logix), before);
    EXPECT_FALSE(fs.exists(ProtectionFreshName(kBase)));

    if (c.to == TProtection::None) {
      logix.reset();
      Open();
      EXPECT_EQ(dialogs.password_prompts, 0);
    } else {
      dialogs.Expect("Пароль неверен");
      EXPECT_FALSE(OpenWith("OLD"));
      EXPECT_TRUE(OpenWith(c.new_password));
    }
    EXPECT_EQ(Contents(*logix), before);
    dialogs.VerifyDone();
    dialogs.shown.clear();
    dialogs.password_prompts = 0;
  }
}

// A base without a password, or with one that is only asked, is written
// where it is, as it always was: no seal header, no new file, and an
// opening changes none of its bytes.
TEST_F(EncryptionTest, APlainOrScrambledBaseStaysInItsFile) {
  Fill();
  const auto file = fs.node(kBase);
  logix->SetPassword("ASKED", TProtection::Scrambled);
  EXPECT_EQ(fs.node(kBase), file);
  EXPECT_EQ(logix->GetPassword(), "ASKED");
  EXPECT_FALSE(ReadSealHeader(*logix->Projector()->Store()));
  logix.reset();
  const std::vector<std::uint8_t> bytes = fs.bytes(kBase);
  EXPECT_TRUE(OpenWith("ASKED"));
  logix.reset();
  EXPECT_EQ(fs.bytes(kBase), bytes);
  EXPECT_TRUE(OpenWith("ASKED"));
  logix->SetPassword("");
  EXPECT_EQ(fs.node(kBase), file);
  EXPECT_EQ(dialogs.password_prompts, 2);
}

// A change of protection that fails leaves the base as it was, open and
// with its old password, and says so.
TEST_F(EncryptionTest, AFailedChangeLeavesTheBaseAsItWas) {
  Fill();
  logix->SetPassword("OLD", TProtection::Encrypted);
  logix.reset();
  const std::vector<std::uint8_t> file = fs.bytes(kBase);
  platform::FaultFileSystem faults(fs);
  dialogs.ExpectPassword("OLD");
  logix = std::make_unique<TGUILogix>(kBase, "", false, dialogs, TSettingsRec{}, NoBackup(), faults);
  faults.FailWriteAt(faults.writes() + 5);
  dialogs.Expect("Операция не выполнена");
  logix->SetPassword("", TProtection::None);
  EXPECT_TRUE(logix->Encrypted());
  EXPECT_EQ(fs.bytes(kBase), file);
  EXPECT_FALSE(fs.exists(ProtectionFreshName(kBase)));
  EXPECT_EQ(Contents(*logix), before);
}

// A dialogs object for damaged bases: the password is always right, and
// every damaged-data notice and message is counted; the one message that
// tells the damage met while a base is opened counts as a notice.
class CountingDialogs : public TUserDialogs {
 public:
  TMsgAnswer MessageBox(const std::string&, const std::string&, TMsgIcon, TMsgButtons buttons) override {
    ++messages;
    return DeclineOf(buttons);
  }
  TMsgAnswer PathMessageBox(const std::string& title, const std::string&, const std::string&, TMsgIcon,
                            TMsgButtons buttons) override {
    ++messages;
    if (title == platform::utf8_to_cp1251("База данных повреждена")) ++damaged;
    return DeclineOf(buttons);
  }
  std::string AskPassword() override { return "RIGHT"; }
  bool ConfirmCreate(const std::string&) override { return false; }
  void DamagedData(const std::string&, const std::string&) override { ++damaged; }
  int messages = 0, damaged = 0;
};

// A byte changed in any cell of an encrypted base (the seal header, the
// global record, folders, notes, texts, lists) is told as damage by the
// opening, never a crash and never other text read as the note's.
TEST_F(EncryptionTest, TamperingWithAnyCellIsToldAsDamage) {
  Fill();
  logix->SetPassword("RIGHT", TProtection::Encrypted);
  logix.reset();
  const std::vector<std::uint8_t> sealed = fs.bytes(kBase);
  std::vector<std::vector<std::uint32_t>> cells;
  TQernoCellStore(kBase, "/bases/", fs).ForEachCell(
      [&](TCellKeys keys, const std::vector<std::uint8_t>&) { cells.emplace_back(keys.begin(), keys.end()); });
  ASSERT_GT(cells.size(), 20u);
  for (const auto& keys : cells) {
    SCOPED_TRACE(::testing::PrintToString(keys));
    fs.bytes(kBase) = sealed;
    {
      TQernoCellStore plain(kBase, "/bases/", fs);
      std::uint32_t ref = 0;
      std::vector<std::uint8_t> content;
      plain.ReadCell(keys, ref, content);
      content[content.size() / 2] ^= 0x20;
      plain.WriteCell(keys, ref, content.data(), static_cast<std::uint32_t>(content.size()));
    }
    CountingDialogs damaged;
    TUserHooksScope hooks(damaged);
    // The window opens a base inside a command, whose tally tells the
    // damage met once the command is over, also when the opening failed.
    TDamageTally command(damaged);
    bool opened_other_contents = false, unnoticed = false, refused = false;
    try {
      TGUILogix opened(kBase, "", false, damaged, TSettingsRec{}, NoBackup(), fs);
      opened_other_contents = Contents(opened) != before;
      // What the window does not read (an attachment list, say), the check
      // of the whole store finds.
      unnoticed = CheckObjectStore(*opened.Projector()).empty();
    } catch (const ELogixOpenError&) {
      // The global record, the root folder or the seal header.
      refused = true;
    }
    command.Finish(kBase);
    if (opened_other_contents || refused) {
      EXPECT_GT(damaged.damaged, 0) << "not told as damage";
    }
    EXPECT_TRUE(damaged.damaged > 0 || !unnoticed) << "the change went unnoticed";
  }
}

// The squeeze keeps the base encrypted with its key: with the key of the
// open base no password is asked; without it, it is.
TEST_F(EncryptionTest, TheSqueezeKeepsTheBaseEncrypted) {
  Fill();
  logix->SetPassword("RIGHT", TProtection::Encrypted);
  const auto key = logix->SealKey();
  logix.reset();
  ASSERT_TRUE(SqueezeBase(kBase, "", dialogs, fs, key));
  EXPECT_EQ(dialogs.password_prompts, 0);
  EXPECT_FALSE(Shows(fs.bytes(kBase), "ZEBRA"));
  dialogs.ExpectPassword("RIGHT");
  ASSERT_TRUE(SqueezeBase(kBase, "", dialogs, fs));
  dialogs.ExpectPassword("WRONG");
  dialogs.Expect("Пароль неверен");
  const std::vector<std::uint8_t> file = fs.bytes(kBase);
  EXPECT_FALSE(SqueezeBase(kBase, "", dialogs, fs));
  EXPECT_EQ(fs.bytes(kBase), file);

  // The logic object takes the key and asks nothing.
  logix = std::make_unique<TGUILogix>(kBase, "", false, dialogs, TSettingsRec{}, NoBackup(), fs,
                                      TOpenLists::Build, key);
  EXPECT_TRUE(logix->Encrypted());
  const std::string squeezed = Contents(*logix);
  EXPECT_EQ(squeezed.find("ZEBRAburied"), std::string::npos);
  EXPECT_NE(squeezed.find("ZEBRAtext"), std::string::npos);
}

// Every file the program leaves in the folder of an encrypted base, at
// every step: encrypting, saving, a save killed at each of its writes
// (the journal holds the old and the new bytes), a backup at opening, a
// squeeze and its backup, and the whole-base copy.
class NoPlaintextTest : public ::testing::Test {
 protected:
  NoPlaintextTest() {
    dir_ = std::filesystem::temp_directory_path() / ("pelinor_sealed_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "base.esf").string();
  }
  ~NoPlaintextTest() override { std::filesystem::remove_all(dir_); }

  // Every file in the folder that shows a word of the notes.
  std::vector<std::string> Showing(const char* step) {
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ++files;
      for (const char* word : {"ZEBRA", "QUAGGA"}) {
        if (Shows(bytes, word)) found.push_back(std::string(step) + ": " + entry.path().filename().string());
      }
    }
    EXPECT_GT(files, 0);
    return found;
  }

  static void Save(TGUILogix& l, const std::string& name, const std::string& text) {
    l.SetNoteList(TZIPList(), l.GetRootFolder());
    l.NewNote(_NoZIP);
    l.SetNoteName(name);
    l.SetNoteText(text);
    l.SaveNote();
  }

  TQuickSealCost quick_;
  std::filesystem::path dir_;
  std::string path_;
};

class PasswordDialogs : public TRecordingDialogs {
 public:
  std::string AskPassword() override { return "RIGHT"; }
};

TEST_F(NoPlaintextTest, NoFileBesideAnEncryptedBaseShowsAWordOfItsNotes) {
  PasswordDialogs dialogs;
  TInterfaceSettings options;
  options.BackupAtOpen = true;
  auto open = [&](platform::FileSystem& fs) {
    return std::make_unique<TGUILogix>(path_, "", false, dialogs, TSettingsRec{}, options, fs);
  };
  {
    TGUILogix made(path_, "", true, dialogs, TSettingsRec{}, options);
    made.SetPassword("RIGHT", TProtection::Encrypted);
    Save(made, "ZEBRAname", "ZEBRAtext of the first note");
  }
  EXPECT_EQ(Showing("encrypted and saved"), std::vector<std::string>{});
  {
    auto l = open(platform::posix_file_system());
    Save(*l, "ZEBRAsecond", std::string(3000, 'Z') + "ZEBRA");
  }
  EXPECT_EQ(Showing("a backup and a longer note"), std::vector<std::string>{});

  // A save killed at each of its writes leaves the base and its journal.
  std::filesystem::copy_file(path_, path_ + ".pristine");
  long writes = 0;
  {
    platform::FaultFileSystem counting(platform::posix_file_system());
    auto l = open(counting);
    const long w0 = counting.writes();
    Save(*l, "QUAGGAname", "QUAGGAtext");
    writes = counting.writes() - w0;
  }
  ASSERT_GT(writes, 2);
  // The saves killed while their journal was on the disk, which holds the
  // old and the new bytes of the cells the save changes.
  int killed_with_journal = 0;
  for (long n = 1; n <= writes; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::copy_file(path_ + ".pristine", path_, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(JournalPath(path_));
    {
      platform::FaultFileSystem faults(platform::posix_file_system());
      auto l = open(faults);
      faults.CrashAtWrite(faults.writes() + n);
      Save(*l, "QUAGGAname", "QUAGGAtext");
    }
    if (std::filesystem::exists(JournalPath(path_))) ++killed_with_journal;
    EXPECT_EQ(Showing("a killed save"), std::vector<std::string>{});
  }
  EXPECT_GT(killed_with_journal, 0) << "no killed save left its journal to look at";
  std::filesystem::remove(path_ + ".pristine");

  {
    auto l = open(platform::posix_file_system());
    const auto key = l->SealKey();
    l.reset();
    ASSERT_TRUE(SqueezeBase(path_, "", dialogs, platform::posix_file_system(), key));
  }
  EXPECT_EQ(Showing("a squeeze"), std::vector<std::string>{});
  {
    TSettingsRec settings;
    settings.ExportPath = dir_.string() + "/copies";
    std::filesystem::create_directories(settings.ExportPath);
    TGUILogix l(path_, "", false, dialogs, settings, options);
    struct Keep : TTransferDialogs {
      bool EditPath(const std::string&, const std::string&, std::string&) override { return true; }
      bool ConfirmReplace(const std::string&) override { return true; }
      TImportFormResult MatchNotes(const TAttr&, const TAttr&) override { return {}; }
      bool ConfirmAdd(const TAttr&, int, int, const std::string&) override { return false; }
    } transfer;
    l.ExportBase(path_, "", transfer);
    EXPECT_TRUE(l.Encrypted());
    std::filesystem::copy_file(settings.ExportPath + "/base.esf", path_ + ".copy");
  }
  EXPECT_EQ(Showing("a whole-base copy"), std::vector<std::string>{});
  EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
}

// Encrypting a plain base seals the backup its opening made too; that
// backup then opens with the new password and holds the notes as they were.
// A backup still being copied beside the opening is finished first, and is
// sealed just the same.
TEST_F(NoPlaintextTest, EncryptingSealsTheBackupOfItsOpening) {
  const std::uint64_t beside_from = CopyBesideOpeningFrom;
  for (const std::uint64_t from : {beside_from, std::uint64_t{0}}) {
    SCOPED_TRACE(from == 0 ? "copied beside the opening" : "copied at once");
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    CopyBesideOpeningFrom = from;
    PasswordDialogs dialogs;
    TInterfaceSettings options, no_backup;
    options.BackupAtOpen = true;
    no_backup.BackupAtOpen = false;
    {
      TGUILogix made(path_, "", true, dialogs, TSettingsRec{}, no_backup);
      Save(made, "ZEBRAname", "ZEBRAtext of a plain note");
    }
    {
      TGUILogix l(path_, "", false, dialogs, TSettingsRec{}, options);
      // (A copy beside the opening may not have reached the note yet.)
      if (from != 0) {
        ASSERT_EQ(Showing("the backup of a plain base").size(), 2u);
      }
      l.SetPassword("RIGHT", TProtection::Encrypted);
      EXPECT_TRUE(l.Encrypted());
    }
    CopyBesideOpeningFrom = beside_from;
    EXPECT_EQ(Showing("encrypting a plain base"), std::vector<std::string>{});
    EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();

    std::vector<std::string> backups;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path().string() != path_) backups.push_back(entry.path().string());
    }
    ASSERT_EQ(backups.size(), 1u);
    TGUILogix backup(backups[0], "", false, dialogs, TSettingsRec{}, no_backup);
    EXPECT_TRUE(backup.Encrypted());
    std::string text, name, topic, participants;
    auto notes = backup.GetFolderContents(backup.GetRootFolder(), kKindNotes);
    ASSERT_EQ(notes->Count(), 1);
    backup.GetNoteTexts(notes->GetZIPs()[0], text, name, topic, participants);
    EXPECT_EQ(name, "ZEBRAname");
  }
}

}  // namespace
}  // namespace pelinor::testing
