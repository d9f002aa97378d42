// A base in memory opened through TGUILogix, with the scripted dialogs, and
// helpers that build folders and notes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "logic/gui_logix.h"
#include "platform/cp1251.h"
#include "platform/memory_file_system.h"
#include "scripted_dialogs.h"

namespace pelinor::testing {

inline constexpr const char* kBase = "/bases/test.esf";

// UTF-8 test text to the 1251 the logic works with.
inline std::string W(std::string_view utf8) { return platform::utf8_to_cp1251(utf8); }
inline std::string U(std::string_view cp1251) { return platform::cp1251_to_utf8(cp1251); }

// A note's name, topic, participants and text, exactly (UTF-8).
using TExactNote = std::array<std::string, 4>;

class LogicTest : public ::testing::Test {
 public:
  void TearDown() override {
    logix.reset();
    dialogs.VerifyDone();
  }

  // Opens (creating when missing) the base with the given options.
  TGUILogix& Open(TInterfaceSettings options = NoBackup(), TSettingsRec settings = {}) {
    logix.reset();
    logix = std::make_unique<TGUILogix>(kBase, "", true, dialogs, settings, options, fs);
    return *logix;
  }

  static TInterfaceSettings NoBackup() {
    TInterfaceSettings options;
    options.BackupAtOpen = false;
    return options;
  }

  TProjector& P() { return *logix->Projector(); }

  // The exact texts the base keeps of a note.
  TExactNote StoredExactly(const TZIP& note) {
    TObjectProperties p;
    P().GetPropertiesUtf8(note, p);
    std::uint8_t format = 0;
    std::string text;
    P().GetNoteTextUtf8(note, format, text);
    return {p.Name, p.Topic, p.Participants, text};
  }
  TZIP Root() { return logix->GetRootFolder(); }

  TZIP Folder(const TZIP& parent, std::string_view name) {
    return logix->CreateFolder(parent, W(name));
  }

  // A stored note in folder, made through the edit buffer.
  TZIP Note(const TZIP& folder, std::string_view name, std::uint8_t category = 2,
            std::string_view text = "") {
    auto list = logix->GetFolderContents(folder, kKindNotes);
    logix->SetNoteList(*list, folder);
    logix->NewNote(_NoZIP);
    logix->SetNoteName(W(name));
    logix->SetNoteText(W(text));
    TNoteProperties p = logix->GetNoteProperties(_NoZIP);
    p.Category = category;
    logix->SetNoteProperties(_NoZIP, p);
    EXPECT_TRUE(logix->SaveNote());
    return logix->NoteZIP();
  }

  // Overwrites the stored note record of note with bytes that no reading
  // accepts, as damage on the disk would.
  void DamageNoteRecord(const TZIP& note) {
    constexpr std::uint32_t kNoteRecordSection = 4;
    const std::array<std::uint32_t, 4> keys{note.CellType, note.Name, note.Vers,
                                            kNoteRecordSection};
    const std::uint8_t garbage[] = {1, 2, 3};
    std::uint32_t ref = 0;
    P().Store()->BeginTransaction();
    P().Store()->WriteCell(keys, ref, garbage, sizeof garbage);
    P().Store()->Commit();
  }

  platform::MemoryFileSystem fs;
  TScriptedDialogs dialogs;
  std::unique_ptr<TGUILogix> logix;
};

}  // namespace pelinor::testing
