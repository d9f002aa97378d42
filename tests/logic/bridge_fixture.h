// Folders of files made by the tests (Markdown trees, CherryTree documents,
// Zim notebooks) and a base in memory to import them into.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "logic/foreign_notes.h"
#include "logic/import_text.h"
#include "logic/note_import.h"
#include "objectstore/projector.h"
#include "platform/cp1251.h"
#include "platform/memory_file_system.h"

namespace pelinor::testing {

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pelinor-bridge-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    base = std::make_unique<TProjector>("/bases/b.esf", "", true, memory);
    base->GetRootZIP(root);
  }
  void TearDown() override {
    base.reset();
    std::filesystem::remove_all(dir);
  }

  // Writes a file below dir (parents made), bytes as given.
  std::string Write(const std::string& rel, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(dir) / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  TImportOutcome Import(const std::string& path, TTransferObserver* observer = nullptr, int per_change = kNotesPerChange) {
    std::string problem;
    auto source = OpenForeignSource(path, problem);
    EXPECT_TRUE(source) << problem;
    if (!source) return {};
    int notes = 0, folders = 0;
    source->Survey(notes, folders, problem);
    return ImportForeign(*base, root, *source, notes, observer, per_change);
  }

  static std::string W(const std::string& utf8) { return platform::utf8_to_cp1251(utf8); }
  static std::string U(const std::string& cp1251) { return platform::cp1251_to_utf8(cp1251); }

  // The folder's tree as lines: "folder/" and "folder/note: text" (exact
  // texts in UTF-8, "|" for line breaks), depth first, in list order.
  std::string Tree(const TZIP& folder, const std::string& prefix = "") {
    std::string out;
    const auto notes = base->GetChildren(folder, false, kCellNote);
    for (const TZIP& z : notes->GetZIPs()) {
      TNoteContent c;
      platform::TDateTime buried = 0;
      base->GetNoteContent(z, c, buried);
      std::string text = NoteContentText(c, TExactField::Text);
      for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "|");
      out += prefix + NoteContentText(c, TExactField::NoteName) + ": " + text + "\n";
    }
    const auto folders = base->GetChildren(folder, false, kCellFolder);
    for (const TZIP& z : folders->GetZIPs()) {
      TObjectProperties p;
      base->GetPropertiesUtf8(z, p);
      out += prefix + p.Name + "/\n" + Tree(z, prefix + "  ");
    }
    return out;
  }

  // The note of that name (UTF-8) anywhere below folder.
  TZIP FindNote(const TZIP& folder, const std::string& name) {
    const auto notes = base->GetChildren(folder, true, kCellNote);
    for (const TZIP& z : notes->GetZIPs()) {
      TObjectProperties p;
      base->GetProperties(z, p);
      if (U(p.Name) == name) return z;
    }
    return _NoZIP;
  }

  std::string dir;
  platform::MemoryFileSystem memory;
  std::unique_ptr<TProjector> base;
  TZIP root;
};

}  // namespace pelinor::testing
