// Writes the seeds of the fuzz corpora: small real bases made by the
// project (DIR/corpus), journals as the engine writes them
// (DIR/corpus_journal) and section bodies of every kind
// (DIR/corpus_sections, the decoder's number first).
// Usage: make_fuzz_seeds DIR   (normally tests/fuzz)
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "objectstore/projector.h"
#include "objectstore/section_bodies.h"
#include "objectstore/section_head.h"
#include "platform/memory_file_system.h"
#include "storage/rollback_journal.h"

using namespace pelinor;

namespace {

void SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void SaveBase(platform::MemoryFileSystem& fs, const std::string& dir, const std::string& name) {
  SaveBytes(dir + "/" + name, fs.bytes("/seed.esf"));
}

void WriteBases(const std::string& dir) {
  platform::MemoryFileSystem fs;
  {
    TProjector p("/seed.esf", "seed", true, fs);
  }
  SaveBase(fs, dir, "seed-empty.esf");
  {
    TProjector p("/seed.esf", "seed", true, fs);
    TZIP root, a, b, n1, n2, n3;
    p.GetRootZIP(root);
    p.CreateFolder(root, "\xCF\xE0\xEF\xEA\xE0", a);  // "Папка"
    p.CreateFolder(a, "sub", b);
    p.CreateNote(a, _NoZIP, "first", n1);
    p.SetTopic(n1, "topic", "people");
    p.SetNoteText(n1, 1, "text\r\nline two");
    p.SetSchedule(n1, {.Reminder = 46300.25, .Expiry = 46400.5, .Category = 3});
    p.CreateNote(b, n1, "continued", n2);
    p.AddAttachment(n2, TAttachment{2, "attached"});
    p.CreateNote(root, _NoZIP, "buried", n3);
    p.Bury(n3);
  }
  SaveBase(fs, dir, "seed-notes.esf");
  {
    TProjector p("/seed.esf", "seed", true, fs);
    TZIP root;
    p.GetRootZIP(root);
    for (int i = 0; i < 30; ++i) {
      TZIP n;
      p.CreateNote(root, _NoZIP, "n" + std::to_string(i), n);
      p.SetNoteText(n, 1, std::string(static_cast<std::size_t>(40 * (i % 7)), 'a'));
      if (i % 3 == 0) p.SetNoteText(n, 1, "short");  // leaves holes behind
    }
  }
  SaveBase(fs, dir, "seed-holes.esf");
}

// Journals for a base of 4096 bytes, the length the recovery check uses.
void WriteJournals(const std::string& dir) {
  TJournal one{4096, {{100, std::vector<std::uint8_t>(40, 0xAB)}}};
  TJournal growing{4096, {{4000, std::vector<std::uint8_t>(96, 0x11)}, {4096, {}}}};
  TJournal several{2048, {{0, std::vector<std::uint8_t>(72, 0x2F)}, {512, std::vector<std::uint8_t>(600, 0x33)},
                          {2040, std::vector<std::uint8_t>(8, 0x44)}}};
  SaveBytes(dir + "/seed-one-range", EncodeJournal(one));
  SaveBytes(dir + "/seed-growing", EncodeJournal(growing));
  SaveBytes(dir + "/seed-several", EncodeJournal(several));
  SaveBytes(dir + "/seed-new-base", EncodeJournal(TJournal{0, {{0, {}}}}));
}

void SaveSection(const std::string& dir, const std::string& name, std::uint8_t decoder, const TBytes& body) {
  TBytes bytes{decoder};
  bytes.insert(bytes.end(), body.begin(), body.end());
  SaveBytes(dir + "/seed-" + name, bytes);
}

void WriteSections(const std::string& dir) {
  const TZIP a{7, kCellNote, 12, 3, 4, 0}, b{9, kCellFolder, 2, 0, 1, 0};
  TRootTable root;
  root.Handles = {1, 2, 0, 0, 5, 0, 7, 0};
  SaveSection(dir, "root-table", 0, EncodeRootTable(root));
  SaveSection(dir, "zip-list", 1, EncodeZIPList({a, b}));
  TFolderRecord folder;
  folder.ParentZIP = b;
  folder.Created = 45000.25;
  folder.Name = "\xCF\xE0\xEF\xEA\xE0";
  SaveSection(dir, "folder", 2, EncodeFolder(folder));
  TNoteRecord note;
  note.FolderZIP = b;
  note.AncestorZIP = a;
  note.Expiry = 46000.5;
  note.Category = 3;
  note.Name = "name";
  note.Topic = "topic";
  note.Participants = "people";
  SaveSection(dir, "note", 3, EncodeNote(note));
  SaveSection(dir, "note-text", 4, EncodeNoteText({kPlainTextFormat, "text\r\nline two"}));
  SaveSection(dir, "attachments", 5, EncodeAttachments({{2, 3}, {"first", "second one"}}));
  TGlobalRecord global;
  global.RootZIP = b;
  global.NameCounter = 42;
  SaveSection(dir, "global", 6, EncodeGlobal(global));
  TSectionHead head;
  head.SectaType = 4;
  head.SectaLen = kSectionHeadSize + 5;
  TBytes stored(kSectionHeadSize);
  EncodeHead(head, stored.data());
  stored.insert(stored.end(), {1, 0, 0, 0, 0});
  SaveSection(dir, "header", 7, stored);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  for (const char* corpus : {"/corpus", "/corpus_journal", "/corpus_sections"}) {
    std::filesystem::create_directories(dir + corpus);
  }
  WriteBases(dir + "/corpus");
  WriteJournals(dir + "/corpus_journal");
  WriteSections(dir + "/corpus_sections");
  return 0;
}
