// Writes the seeds of the fuzz corpora: small real bases made by the
// project (DIR/corpus), journals as the engine writes them
// (DIR/corpus_journal) and section bodies of every kind
// (DIR/corpus_sections, the decoder's number first) and long ZIP lists,
// their directory and pages (DIR/corpus_paged), Markdown notes as the
// export and other programs write them (DIR/corpus_markdown), CherryTree
// XML (DIR/corpus_cherry), and sealed records and seal headers made with
// the fuzz key (DIR/corpus_sealed).
// Usage: make_fuzz_seeds DIR   (normally tests/fuzz)
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "logic/markdown_notes.h"
#include "objectstore/exact_text.h"
#include "objectstore/paged_list.h"
#include "objectstore/projector.h"
#include "objectstore/section_bodies.h"
#include "objectstore/section_head.h"
#include "objectstore/sealed_cell_store.h"
#include "platform/memory_file_system.h"
#include "sealed_decoding.h"
#include "storage/rollback_journal.h"

using namespace pelinor;

namespace {

// The whole vector is written as raw bytes, and the temporary stream closes at the end of the
// statement.
void SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void SaveBase(platform::MemoryFileSystem& fs, const std::string& dir, const std::string& name) {
  SaveBytes(dir + "/" + name, fs.bytes("/seed.esf"));
}

// Each block opens /seed.esf with a new projector. The bytes are saved only after the block ends
// the projector's lifetime, so whatever the projector does on destruction is in the saved base.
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
    // Unlike the other notes, this one is created with n1 where the others pass _NoZIP.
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
    // Text lengths cycle through 0, 40, ..., 240 by i % 7. Every third note, 10 of the 30, then
    // has its text replaced by "short".
    for (int i = 0; i < 30; ++i) {
      TZIP n;
      p.CreateNote(root, _NoZIP, "n" + std::to_string(i), n);
      p.SetNoteText(n, 1, std::string(static_cast<std::size_t>(40 * (i % 7)), 'a'));
      if (i % 3 == 0) p.SetNoteText(n, 1, "short");  // leaves holes behind
    }
  }
  SaveBase(fs, dir, "seed-holes.esf");
}

// Journals for the base the recovery check uses (4096 bytes of a known
// pattern): ranges whose new bytes are the base's, so that they fit it.
std::vector<std::uint8_t> CheckedBase(std::size_t from, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((from + i) * 31 + 7);
  return bytes;
}

// The old bytes are all old_byte and the new bytes are the checked base's own. The base therefore
// already looks fully written, and the range fits whenever the lengths allow.
TJournalRange Range(std::uint32_t offset, std::size_t count, std::uint8_t old_byte) {
  return {offset, std::vector<std::uint8_t>(count, old_byte), CheckedBase(offset, count)};
}

void WriteJournals(const std::string& dir) {
  // Against the 4096-byte base, growing fits and rolls back to 4000 bytes with 3904 to 3999 set to
  // 0x11, and several cuts the base to 2048. The constant new bytes of foreign cannot match the
  // pattern at all of their 40 bytes, so it does not fit. shorter needs a base of at least 8192
  // bytes, so it does not fit either. new-base fits and rolls back to an empty base.
  const TJournal one{4096, 4096, {Range(100, 40, 0xAB)}};
  const TJournal growing{4000, 8192, {Range(3904, 96, 0x11), {4000, {}, {}}}};
  const TJournal several{2048, 4096, {Range(0, 72, 0x2F), Range(512, 600, 0x33), Range(2040, 8, 0x44)}};
  const TJournal foreign{4096, 4096, {{100, std::vector<std::uint8_t>(40, 0xAB), std::vector<std::uint8_t>(40, 0xCD)}}};
  const TJournal shorter{8192, 9000, {Range(100, 40, 0xAB)}};
  SaveBytes(dir + "/seed-one-range", EncodeJournal(one));
  SaveBytes(dir + "/seed-growing", EncodeJournal(growing));
  SaveBytes(dir + "/seed-several", EncodeJournal(several));
  SaveBytes(dir + "/seed-foreign", EncodeJournal(foreign));
  SaveBytes(dir + "/seed-base-shorter", EncodeJournal(shorter));
  SaveBytes(dir + "/seed-new-base", EncodeJournal(TJournal{0, 4096, {{0, {}, {}}}}));
}

// The first byte picks the decoder, numbered 0 to 7 below: root table, ZIP list, folder, note,
// note text, attachments, global record, header.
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
  // The head declares its own size plus 5, and exactly 5 body bytes follow it, so the stored
  // length agrees with SectaLen.
  TSectionHead head;
  head.SectaType = 4;
  head.SectaLen = kSectionHeadSize + 5;
  TBytes stored(kSectionHeadSize);
  EncodeHead(head, stored.data());
  stored.insert(stored.end(), {1, 0, 0, 0, 0});
  SaveSection(dir, "header", 7, stored);
}

// The section number, then the directory and each page as a chunk: a u16
// length and the bytes.
TBytes PagedInput(std::uint8_t secta, const std::vector<TBytes>& chunks) {
  TBytes bytes{secta};
  for (const TBytes& chunk : chunks) {
    // The length is written low byte first, e.g. 300 bytes as 0x2C 0x01.
    bytes.push_back(static_cast<std::uint8_t>(chunk.size()));
    bytes.push_back(static_cast<std::uint8_t>(chunk.size() >> 8));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  }
  return bytes;
}

void WritePagedLists(const std::string& dir) {
  std::vector<TZIP> items;
  for (std::uint32_t i = 0; i < 5; ++i) items.push_back(TZIP{i * 3, kCellNote, 100 + i, 0, 0, 0});
  const std::uint32_t k1 = ListPageKey(3, 1), k2 = ListPageKey(3, 2);
  // The directory gives 5 items over two pages of section 3, holding 2 and 3, which match the
  // pages built from first(2) and last(3).
  const TBytes directory = EncodeListDirectory({5, {{k1, 2}, {k2, 3}}});
  const TBytes page1 = EncodeListPage(std::span(items).first(2)), page2 = EncodeListPage(std::span(items).last(3));
  SaveBytes(dir + "/seed-two-pages", PagedInput(3, {directory, page1, page2}));
  // Here the directory names a second page that the input does not supply.
  SaveBytes(dir + "/seed-page-missing", PagedInput(3, {directory, page1}));
  TBytes newer = page2;
  // Only the compatibility version changes. The checksum is recomputed over the body after the
  // head, so the page meets the version check rather than a checksum failure.
  TSectionHead head = DecodeHead(newer.data());
  head.CompatVer = 102;
  head.CheckSum = ComputeCheckSum(head, TByteView(newer).subspan(kSectionHeadSize));
  EncodeHead(head, newer.data());
  SaveBytes(dir + "/seed-newer-page", PagedInput(3, {directory, page1, newer}));
  // Section 2 gets its own one-page directory counting 2 items, but is fed the first page made
  // above for section 3.
  SaveBytes(dir + "/seed-sub-folders", PagedInput(2, {EncodeListDirectory({2, {{ListPageKey(2, 7), 2}}}), page1}));
}

// The head and each part as a chunk: a u16 length and the bytes.
TBytes ChunkedInput(const std::vector<TBytes>& chunks) {
  // Uses the same chunk layout as PagedInput without the leading section byte, which is the form
  // CellChunks splits back into cells.
  TBytes bytes;
  for (const TBytes& chunk : chunks) {
    bytes.push_back(static_cast<std::uint8_t>(chunk.size()));
    bytes.push_back(static_cast<std::uint8_t>(chunk.size() >> 8));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  }
  return bytes;
}

void WriteExactTexts(const std::string& dir) {
  std::vector<TBytes> cells;
  EncodeExactRecord({MakeExactEntry(TExactField::NoteName, "Привет 👋 你好", "Привет ? ??"),
                     MakeExactEntry(TExactField::Topic, "Ἀθῆναι", "??????"),
                     MakeExactEntry(TExactField::Text, "שלום\r\nمرحبا", "????\r\n?????")},
                    cells);
  SaveBytes(dir + "/seed-three-fields", ChunkedInput(cells));
  // A record in parts, its slices cut short so that the seed stays small.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "漢字";
  // The text is 10000 characters, 30000 bytes of UTF-8.
  EncodeExactRecord({MakeExactEntry(TExactField::Text, text, std::string(10000, '?'))}, cells);
  // The head and the first part each keep their section head whole and 40 body bytes. Any further
  // cells stay as written.
  cells[0].resize(kSectionHeadSize + 40);
  cells[1].resize(kSectionHeadSize + 40);
  SaveBytes(dir + "/seed-parts-cut", ChunkedInput(cells));
}

void SaveText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteMarkdownNotes(const std::string& dir) {
  TForeignNote note;
  note.Name = "Заметка \"в кавычках\"";
  note.Name2 = "второе";
  note.Topic = "тема";
  note.Participants = "Аня, Петя";
  note.Text = "строка 1\nстрока 2\n";
  note.Created = 45300.25;
  note.Modified = 45301.5;
  note.Reminder = 46000.75;
  note.Expiry = 46100.5;
  note.Buried = 45999.5;
  note.Category = 4;
  SaveText(dir + "/seed-exported", MarkdownOfNote(note, "other/first.md"));
  // Front matter with a single-quoted value holding a doubled quote, a flow list with a quoted
  // comma, a block list, a date with a UTC offset, and a time with fractions and a trailing
  // comment.
  SaveText(dir + "/seed-other-program",
           "---\ntitle: 'it''s'\ntags: [one, \"two, three\"]\naliases:\n  - A\n  - 'B'\n"
           "date: 2024-01-10T08:30+02:00\nupdated: 2024-01-10 08:30:15.250 # edited\n---\n# Heading\nbody\n");
  // Uses CRLF line endings and has no front matter at the start. It also has a heading with a
  // trailing space and a --- line that comes only later in the body.
  SaveText(dir + "/seed-crlf-no-front", "intro\r\n# Heading one \r\ntext\r\n---\r\nkey: value\r\n");
}

void WriteCherryXml(const std::string& dir) {
  // Nested nodes with attributes, rich text split into runs, embedded objects placed by
  // char_offset, escaped entities and a self-closed node.
  SaveText(dir + "/seed-document",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n"
           "<node name=\"A\" unique_id=\"1\" tags=\"t\" ts_creation=\"1609459200\" ts_lastsave=\"1609588800\">"
           "<rich_text>Begin </rich_text><rich_text weight=\"heavy\">bold</rich_text>"
           "<codebox char_offset=\"3\">echo hi</codebox>"
           "<table char_offset=\"5\"><row><cell>a</cell><cell>b</cell></row></table>"
           "<encoded_png char_offset=\"0\">iVBORw0KGgo=</encoded_png>"
           "<node name=\"B\" unique_id=\"2\"><rich_text>leaf &lt;x&gt;</rich_text></node></node>"
           "<node name=\"C\" unique_id=\"3\"/>\n</cherrytree>\n");
  // A bare node read as one node's rich text, with a table anchored at offset 99, past the three
  // characters of its text.
  SaveText(dir + "/seed-rich-text",
           "<node><rich_text>one</rich_text><codebox char_offset=\"1\">x</codebox>"
           "<table char_offset=\"99\"><row><cell>c</cell></row></table></node>");
}

// A sealed record at a place, in the input form of the sealed check.
void SaveRecord(const std::string& dir, const std::string& name, std::vector<std::uint32_t> keys,
                const std::string& content) {
  // Byte 0 selects the record form, byte 1 is the key count, then each key follows as 4 bytes low
  // first, e.g. key 9 as 09 00 00 00. The place sealed into the record is built from the same
  // keys.
  std::vector<std::uint8_t> bytes{0, static_cast<std::uint8_t>(keys.size())};
  for (std::uint32_t key : keys) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
  }
  const std::vector<std::uint8_t> sealed =
      SealRecord(*fuzz::FuzzKey(), SealPlace(TSealedPlace::Cell, keys),
                 {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
  bytes.insert(bytes.end(), sealed.begin(), sealed.end());
  SaveBytes(dir + "/seed-" + name, bytes);
}

void SaveHeader(const std::string& dir, const std::string& name, const TSealHeader& header) {
  // Byte 1 selects the seal header form.
  std::vector<std::uint8_t> bytes{1};
  const std::vector<std::uint8_t> encoded = EncodeSealHeader(header);
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  SaveBytes(dir + "/seed-" + name, bytes);
}

void WriteSealed(const std::string& dir) {
  SaveRecord(dir, "note-text", {1, 9, 0, 6}, "\x01text of a note");
  SaveRecord(dir, "empty", {2, 0, 0, 200}, "");
  SaveRecord(dir, "one-key", {7}, std::string(300, 'x'));
  TSealParams params;
  // Both headers share the salt of 0x5A bytes and the fuzz key, and differ only in Cost, where
  // 256u << 20 is 268435456.
  params.Cost = {1, 8192};
  params.Salt.fill(0x5A);
  SaveHeader(dir, "header", MakeSealHeader(params, *fuzz::FuzzKey()));
  params.Cost = {3, 256u << 20};
  SaveHeader(dir, "header-moderate", MakeSealHeader(params, *fuzz::FuzzKey()));
}

}  // namespace

int main(int argc, char** argv) {
  // Anything but exactly one directory argument exits with 2 before anything is written.
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  // Every corpus directory is created first, parents included. create_directories does nothing for
  // one that already exists, so a rerun over an existing tree overwrites seeds of the same names.
  for (const char* corpus : {"/corpus", "/corpus_journal", "/corpus_sections", "/corpus_paged", "/corpus_exact", "/corpus_markdown",
                             "/corpus_cherry", "/corpus_sealed"}) {
    std::filesystem::create_directories(dir + corpus);
  }
  WriteBases(dir + "/corpus");
  WriteJournals(dir + "/corpus_journal");
  WriteSections(dir + "/corpus_sections");
  WritePagedLists(dir + "/corpus_paged");
  WriteExactTexts(dir + "/corpus_exact");
  WriteMarkdownNotes(dir + "/corpus_markdown");
  WriteCherryXml(dir + "/corpus_cherry");
  WriteSealed(dir + "/corpus_sealed");
  return 0;
}
