// A base in a folder whose name code page 1251 cannot hold, on the real
// file system: it is created and opened, backed up at opening, its notes
// exported as text, the whole base copied into another such folder, and
// squeezed. Paths are the file system's bytes and never pass through 1251.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "logic/transfer_dialogs.h"
#include "logic_fixture.h"
#include "scripted_transfer.h"

namespace pelinor::testing {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ForeignFolderTest, OpenBackUpExportCopyAndSqueeze) {
  const auto top = std::filesystem::temp_directory_path() / ("pelinor_folders_" + std::to_string(getpid()));
  const auto home = top / "заметки 导出 δ 😀", copies = top / "копии 中";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(copies);
  const std::string base = (home / "Pel!.esf").string();
  TScriptedDialogs dialogs;
  TInterfaceSettings options;  // a backup at every opening
  TSettingsRec settings;
  settings.ExportPath = copies.string();

  {
    TGUILogix logix(base, "", true, dialogs, settings, options);
    logix.SetNoteList(TZIPList(), logix.GetRootFolder());
    logix.NewNote(_NoZIP);
    logix.SetNoteName(W("в далёкой папке"));
    logix.SetNoteText(W("текст"));
    ASSERT_TRUE(logix.SaveNote());
  }
  {
    TGUILogix logix(base, "", false, dialogs, settings, options);
    EXPECT_EQ(ReadFile(base + ".bak.alone"), ReadFile(base));

    const std::string notes = (home / "notes.txt").string();
    auto list = logix.GetFolderContents(logix.GetRootFolder(), kKindNotes);
    logix.ExportNotes(list.get(), notes, TTextEncoding::Utf8);
    EXPECT_NE(ReadFile(notes).find("в далёкой папке"), std::string::npos);

    TScriptedTransfer transfer;
    transfer.names.push_back({true, ""});
    logix.ExportBase(base, "", transfer);
    EXPECT_EQ(transfer.name_texts, std::vector<std::string>{(copies / "Pel!.esf").string()});
    EXPECT_EQ(ReadFile(copies / "Pel!.esf"), ReadFile(base));
    transfer.VerifyDone();
  }
  ASSERT_TRUE(SqueezeBase(base, "", dialogs));
  {
    TGUILogix logix(base, "", false, dialogs, settings, options);
    auto list = logix.GetFolderContents(logix.GetRootFolder(), kKindNotes);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(U(logix.GetObjectName(list->GetZIPs().front())), "в далёкой папке");
  }
  int squeeze_backups = 0;
  for (const auto& entry : std::filesystem::directory_iterator(home)) {
    squeeze_backups += entry.path().filename().string().starts_with("Pel!.esf.bak.") &&
                       entry.path().filename() != "Pel!.esf.bak.alone";
  }
  EXPECT_EQ(squeeze_backups, 1);
  dialogs.VerifyDone();
  std::filesystem::remove_all(top);
}

}  // namespace
}  // namespace pelinor::testing
