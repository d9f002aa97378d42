// Markdown notes in and out: the front matter, a folder of files with
// everything that can be wrong in one, the round trip through an export,
// and an import that is cut off and run again.
#include <sys/stat.h>

#include "bridge_fixture.h"
#include "logic/front_matter.h"
#include "logic/markdown_export.h"
#include "logic/markdown_notes.h"
#include "platform/date_time.h"

#include <fstream>
#include <map>

namespace pelinor::testing {
namespace {

using platform::encode_date_time;

// Each case gives the text, the fields expected in order and the body left after the block. Double
// quotes take escapes, '' in single quotes is one quote, and both list forms are joined with ", "
// while a quoted comma stays inside its item. A trailing # comment is dropped, and CR LF is
// accepted with the body keeping it. With no closing line, or no block at the start, the whole
// text is the body.
TEST(FrontMatter, FieldsOfTheFormsNoteProgramsWrite) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
  } cases[] = {
      {"plain, quoted and single-quoted", "---\na: plain text\nb: \"say \\\"hi\\\"\\n\"\nc: 'it''s'\n---\nbody",
       {{"a", "plain text"}, {"b", "say \"hi\"\n"}, {"c", "it's"}}, "body"},
      {"lists in brackets and in lines", "---\ntags: [one, \"two, three\"]\nlist:\n  - x\n  - 'y'\n---\n",
       {{"tags", "one, two, three"}, {"list", "x, y"}}, ""},
      {"CR LF and a comment", "---\r\nkey: value # note\r\n---\r\nbody\r\n", {{"key", "value"}}, "body\r\n"},
      {"no closing line: no front matter", "---\nkey: value\nbody", {}, "---\nkey: value\nbody"},
      {"not at the start", "text\n---\nkey: value\n---\n", {}, "text\n---\nkey: value\n---\n"},
      {"empty block", "---\n---\nbody", {}, "body"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // body views into c.text, which lives in the cases array for the whole loop.
    std::string_view body;
    const TFrontMatter fm = SplitFrontMatter(c.text, body);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const TFrontField& f : fm.Fields) fields.emplace_back(f.Key, f.Value);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(body, c.body);
  }
}

// Accepted forms are a date, a date with minutes, ISO with seconds and milliseconds, and a bare
// day number. An impossible day, hour 25 and words are refused. expected -1 marks a result that
// depends on the local zone, so only its success is checked.
TEST(FrontMatter, TimesReadAndWrittenBack) {
  struct Case {
    const char* text;
    bool ok;
    platform::TDateTime expected;
  } cases[] = {
      {"2024-01-10", true, encode_date_time(2024, 1, 10)},
      {"2024-01-10 08:30", true, encode_date_time(2024, 1, 10, 8, 30)},
      {"2024-01-10T08:30:15.250", true, encode_date_time(2024, 1, 10, 8, 30, 15, 250)},
      {"45301.5", true, 45301.5},
      {"2024-02-30", false, 0},
      {"2024-01-10T25:00", false, 0},
      {"yesterday", false, 0},
      {"2024-01-10T08:30+02", true, -1},  // another zone: made local, whatever that is here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::TDateTime t = 0;
    EXPECT_EQ(ParseFrontTime(c.text, t), c.ok);
    if (c.ok && c.expected >= 0) {
      EXPECT_EQ(t, c.expected);
    }
  }
  // A zone given is a zone taken: the same instant written two ways.
  platform::TDateTime utc = 0, plus2 = 0;
  ASSERT_TRUE(ParseFrontTime("2024-01-10T06:30:00Z", utc));
  ASSERT_TRUE(ParseFrontTime("2024-01-10T08:30:00+02:00", plus2));
  // 06:30 in UTC and 08:30 at +02:00 are one instant, so the offset must be applied rather than
  // dropped.
  EXPECT_EQ(utc, plus2);
  // Every time is written so that reading it gives the very same value.
  for (const platform::TDateTime t : {encode_date_time(2024, 1, 10, 8, 0, 0, 123), 45301.123456789012, platform::now()}) {
    platform::TDateTime back = 0;
    ASSERT_TRUE(ParseFrontTime(FormatFrontTime(t), back)) << FormatFrontTime(t);
    EXPECT_EQ(back, t) << FormatFrontTime(t);
  }
}

// The name comes from the title, else from the first "# " heading with its trailing space trimmed
// (the heading stays in the text), else from the file stem. An empty title still counts as the
// name. Tags become the topic only when no topic is given; otherwise they go into a block after
// the text, "\n\n---\n" plus the original lines, like any key with no field of its own.
TEST(MarkdownNote, NameAndFieldsComeFromWhereTheyStand) {
  struct Case {
    const char* what;
    std::string text;
    std::string name, topic, text_after;
  } cases[] = {
      {"title first", "---\ntitle: T\n---\n# H\nx", "T", "", "# H\nx"},
      {"heading next", "intro\n# Heading one \nx", "Heading one", "", "intro\n# Heading one \nx"},
      {"file name last", "just text", "stem", "", "just text"},
      {"an empty title is a name", "---\ntitle: \"\"\n---\n# H", "", "", "# H"},
      {"tags are the topic", "---\ntags: [a, b]\n---\nx", "stem", "a, b", "x"},
      {"a topic keeps the tags in the text", "---\ntopic: t\ntags: [a]\n---\nx", "stem", "t", "x\n\n---\ntags: [a]\n"},
      {"other keys go to the end", "---\nauthor: Ann\naliases:\n  - A\n---\nx\n", "stem", "", "x\n\n---\nauthor: Ann\naliases:\n  - A\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string remarks;
    // The 1 and 2 are what a note gets when its own values are missing or refused, as the check
    // after the loop shows for the creation time and category.
    const TForeignNote n = NoteFromMarkdown(c.text, "stem", 1, 2, remarks);
    EXPECT_EQ(n.Name, c.name);
    EXPECT_EQ(n.Topic, c.topic);
    EXPECT_EQ(n.Text, c.text_after);
    EXPECT_EQ(remarks, "");
  }
  std::string remarks;
  // "soon" is not a time, so Created stays 1; category 9 is refused, so Category stays 2, and both
  // get a remark. "updated" sets Modified and is consumed. "date" is not taken, so it goes to the
  // trailing block with the two refused keys.
  const TForeignNote n = NoteFromMarkdown("---\ncreated: soon\ncategory: 9\nupdated: 2024-01-01\ndate: 2023-01-01\n---\nx", "s", 1, 2, remarks);
  EXPECT_EQ(n.Created, 1);
  EXPECT_EQ(n.Modified, encode_date_time(2024, 1, 1));
  EXPECT_EQ(n.Category, 2);
  EXPECT_EQ(n.Text, "x\n\n---\ncreated: soon\ncategory: 9\ndate: 2023-01-01\n");
  EXPECT_NE(remarks.find("created"), std::string::npos);
  EXPECT_NE(remarks.find("category"), std::string::npos);
}

// A file system that cannot read one file (the tests run as root, whom
// permissions do not stop).
class UnreadableFile : public platform::FileSystem {
 public:
  explicit UnreadableFile(std::string path) : path_(std::move(path)) {}
  // Only the exact path given fails, with EACCES; every other call goes to the real file system,
  // so the walk sees the directory as written.
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode, bool wt, int& error) override {
    if (path == path_) {
      error = EACCES;
      return nullptr;
    }
    return platform::posix_file_system().open(path, mode, wt, error);
  }
  bool exists(const std::string& p) override { return platform::posix_file_system().exists(p); }
  int remove(const std::string& p) override { return platform::posix_file_system().remove(p); }
  int rename(const std::string& a, const std::string& b) override { return platform::posix_file_system().rename(a, b); }
  int sync_dir(const std::string& p) override { return platform::posix_file_system().sync_dir(p); }

 private:
  std::string path_;
};

// Four files become notes: .md, .markdown, .TXT in any letter case, and a .txt that is not UTF-8
// and is read as 1251. Three folders are made: the import folder, sub and deeper. Seven entries
// are skipped, each with a line. The .hidden folder is passed over without one. The lines list the
// top level in name order before sub/.
TEST_F(BridgeTest, AFolderOfFilesBecomesFoldersAndNotesAndEveryOtherEntryATold) {
  Write("notes/a.md", "---\ntitle: Первая\n---\nтекст 😀\r\nещё");
  Write("notes/sub/b.markdown", "# Вторая\nтело\n");
  Write("notes/sub/deeper/c.TXT", "простой текст");
  Write("notes/cp1251.txt", std::string("\xCF\xF0\xE8\xE2\xE5\xF2"));  // "Привет" in 1251
  Write("notes/empty.md", "");
  Write("notes/binary.md", std::string("ab\0cd", 5));
  Write("notes/picture.png", "PNG");
  Write("notes/unreadable.md", "secret");
  Write("notes/.hidden/x.md", "never");
  // sub/loop points back at notes, which the walk reports as a loop; broken.md points at a file
  // that does not exist.
  symlink("..", (dir + "/notes/sub/loop").c_str());
  symlink("nowhere.md", (dir + "/notes/broken.md").c_str());
  // A FIFO named .md must be recognised as not a regular file, since opening it for reading would
  // wait for a writer.
  mkfifo((dir + "/notes/pipe.md").c_str(), 0600);

  UnreadableFile fs(dir + "/notes/unreadable.md");
  auto source = OpenMarkdownFolder(dir + "/notes", fs);
  const TImportOutcome o = ImportForeign(*base, root, *source, 0);
  EXPECT_EQ(o.Added, 4);
  EXPECT_EQ(o.FoldersMade, 3);
  EXPECT_EQ(o.Skipped, 7);
  EXPECT_FALSE(o.Failed);
  EXPECT_EQ(o.Notes.size(), 4u);
  EXPECT_EQ(Tree(root),
            "Импорт: notes/\n"
            "  Первая: текст 😀|ещё\n"
            "  cp1251: Привет\n"
            "  sub/\n"
            "    Вторая: # Вторая|тело|\n"
            "    deeper/\n"
            "      c: простой текст\n");
  const std::vector<std::string> expected = {
      "binary.md: двоичный файл, не текст",
      "broken.md: ссылка ведёт в никуда",
      "empty.md: пустой файл",
      "picture.png: не текстовый файл (берутся .md, .markdown и .txt)",
      "pipe.md: не обычный файл",
      "unreadable.md: файл не удалось прочитать: Permission denied",
      "sub/loop: ссылка на папку выше по дереву (петля), пропущена",
  };
  EXPECT_EQ(o.Lines, expected);
}

// An empty source makes no import folder: Folder is no ZIP and the root stays empty.
TEST_F(BridgeTest, ASourceThatGivesNothingLeavesNothing) {
  std::filesystem::create_directories(dir + "/nothing");
  const TImportOutcome o = Import(dir + "/nothing");
  EXPECT_TRUE(IsNoZIP(o.Folder));
  EXPECT_EQ(Tree(root), "");
}

// Every field of a note, out to files and back in: the same notes.
TEST_F(BridgeTest, ExportedNotesComeBackFieldForField) {
  TZIP a, b, deep;
  // Two folders with the same name containing a slash test both the slash replacement and the "
  // (2)" suffix for a name clash.
  base->CreateFolder(root, W("Папка/с косой"), a);
  base->CreateFolder(root, W("Папка/с косой"), b);  // the same name twice
  base->CreateFolder(a, "deep", deep);
  struct NoteCase {
    TZIP folder;
    std::string name, name2, topic, participants, text;
    TNoteSchedule schedule;
    platform::TDateTime created, modified, buried;
  } cases[] = {
      {a, "Обычная", "", "тема", "Аня, Петя", "строка 1\r\nстрока 2\r\n", {}, 45300.25, 45301.5, 0},
      {a, "Обычная", "второе имя", "", "", "другая с тем же именем", {.Category = 3}, 45300.5, 45300.5, 0},
      {a, "", "", "", "", "без имени", {.Category = 1}, 45000, 45000, 0},
      {b, "a:b*c?\"d\"<e>|f\\g", "", "t", "p", "  пробелы  ", {.Reminder = 46000.75, .Category = 4}, 44000.123, 44001, 0},
      {deep, "Удалённая", "", "", "", "", {.Reminder = 45000.5, .Expiry = 46000.5, .Category = 2}, 44000, 44500, 45999.5},
      {deep, "---", "", "\"кавычки\"", "", "---\r\ntitle: внутри\r\n---\r\n", {}, platform::now(), platform::now(), 0},
  };
  std::vector<TZIP> made;
  for (const NoteCase& c : cases) {
    TNoteContent content;
    content.Name = W(c.name), content.Name2 = W(c.name2), content.Topic = W(c.topic);
    content.Participants = W(c.participants), content.Text.Text = W(c.text), content.Schedule = c.schedule;
    content.Created = c.created, content.Modified = c.modified;
    TZIP z;
    base->CreateNoteFrom(c.folder, content, z);
    ASSERT_EQ(base->ErrorText(), "");
    // The buried time is set after creation, because SetTimes is what records it.
    if (c.buried != 0) base->SetTimes(z, c.created, c.modified, c.buried);
    made.push_back(z);
  }
  // The last note continues the first, from another folder.
  base->SetAncestor(made[0], made[5]);
  ASSERT_EQ(base->ErrorText(), "");

  // Exporting a also takes deep, inside it, so six notes go out. "/" becomes "_", a clashing
  // folder or note name gets " (2)", an empty name becomes "Без имени", and each character that
  // cannot be in a file name becomes one "_".
  const TExportOutcome out = ExportMarkdown(*base, {a, b}, dir + "/export");
  ASSERT_FALSE(out.Failed) << out.Problem;
  EXPECT_EQ(out.Notes, 6);
  EXPECT_TRUE(std::filesystem::exists(dir + "/export/Папка_с косой/Обычная.md"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/export/Папка_с косой/Обычная (2).md"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/export/Папка_с косой (2)/a_b_c__d__e__f_g.md"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/export/Папка_с косой/Без имени.md"));

  // An empty Lines means no file was skipped or remarked on during the way back in.
  const TImportOutcome in = Import(dir + "/export");
  EXPECT_EQ(in.Added, 6);
  EXPECT_EQ(in.Lines, std::vector<std::string>{});
  // Each note by its name and creation time (the files come in by name).
  std::map<std::pair<std::string, platform::TDateTime>, TZIP> imported;
  for (const TZIP& z : in.Notes) {
    TObjectProperties p;
    base->GetProperties(z, p);
    imported[{p.Name, p.Created}] = z;
  }
  std::vector<TZIP> back;
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    TNoteContent before, after;
    platform::TDateTime buried_before = 0, buried_after = 0;
    base->GetNoteContent(made[i], before, buried_before);
    back.push_back(imported[{before.Name, before.Created}]);
    base->GetNoteContent(back.back(), after, buried_after);
    EXPECT_EQ(after.Name, before.Name);
    EXPECT_EQ(after.Name2, before.Name2);
    EXPECT_EQ(after.Topic, before.Topic);
    EXPECT_EQ(after.Participants, before.Participants);
    EXPECT_EQ(after.Text.Text, before.Text.Text);
    // The schedule holds the reminder, expiry and category and is compared whole.
    EXPECT_EQ(after.Schedule, before.Schedule);
    EXPECT_EQ(after.Created, before.Created);
    EXPECT_EQ(after.Modified, before.Modified);
    // The buried note comes back with the same buried time.
    EXPECT_EQ(buried_after, buried_before);
  }
  TZIP ancestor;
  base->GetAncestor(back[5], ancestor);
  EXPECT_TRUE(SameZIP(ancestor, back[0]));
}

// Cancels after a number of notes.
class CancelAfter : public TTransferObserver {
 public:
  explicit CancelAfter(int notes) : left_(notes) {}
  void Progress(int, int) override {}
  // The post-decrement lets the first `notes` calls return false: with 17, left_ runs from 17 down
  // to 1, and the 18th call sees 0 and cancels.
  bool Cancelled() override { return left_-- <= 0; }

 private:
  int left_;
};

// An import cut off (here by Отмена; a killed process is in the kill test)
// leaves whole notes, and the next run adds only what is missing.
// Names and texts 1251 cannot hold are exported as they are, in the file
// names and in the files.
TEST_F(BridgeTest, ExactTextsAreExportedExactly) {
  TZIP folder, note;
  // The folder name, note name, topic, participants and text use characters that 1251 cannot hold,
  // so they have to be kept through the exact UTF-8 texts.
  base->CreateFolderUtf8(root, "Сәлем 👋", folder);
  base->CreateNoteUtf8(folder, _NoZIP, "你好 👩‍👩‍👧", note);
  base->SetTopicUtf8(note, "Ἀθῆναι", "שלום");
  base->SetNoteTextUtf8(note, 1, "Привет 👋\r\nこんにちは 👍🏽\r\n");
  ASSERT_EQ(base->ErrorText(), "");
  const TExportOutcome out = ExportMarkdown(*base, {folder}, dir + "/export");
  ASSERT_FALSE(out.Failed) << out.Problem;
  const std::string path = dir + "/export/Сәлем 👋/你好 👩‍👩‍👧.md";
  ASSERT_TRUE(std::filesystem::exists(path));
  std::ifstream stream(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The stored CR LF comes out as LF in the file.
  for (const char* exact : {"Ἀθῆναι", "שלום", "Привет 👋\nこんにちは 👍🏽\n"}) {
    EXPECT_NE(file.find(exact), std::string::npos) << exact << " in\n" << file;
  }

  // Back in: the same exact texts. A note whose text differs only in an
  // emoji is another note; a second run finds both present.
  Write("export/Сәлем 👋/другой.md", "---\ntitle: 你好 👩‍👩‍👧\n---\nПривет 🙂\nこんにちは 👍🏽\n");
  const TImportOutcome in = Import(dir + "/export");
  EXPECT_EQ(in.Added, 2);
  EXPECT_EQ(in.Lines, std::vector<std::string>{});
  // "другой.md" sorts before the Chinese file name by bytes, so in.Notes[1] is the exported note
  // whose topic and participants are checked.
  EXPECT_EQ(Tree(root),
            "Сәлем 👋/\n"
            "  你好 👩‍👩‍👧: Привет 👋|こんにちは 👍🏽|\n"
            "Импорт: export/\n"
            "  Сәлем 👋/\n"
            "    你好 👩‍👩‍👧: Привет 🙂|こんにちは 👍🏽|\n"  // the files come in by name
            "    你好 👩‍👩‍👧: Привет 👋|こんにちは 👍🏽|\n");
  TObjectProperties p;
  base->GetPropertiesUtf8(in.Notes[1], p);
  EXPECT_EQ(p.Topic, "Ἀθῆναι");
  EXPECT_EQ(p.Participants, "שלום");
  // A second import finds both notes already in the import folder.
  const TImportOutcome again = Import(dir + "/export");
  EXPECT_EQ(again.Added, 0);
  EXPECT_EQ(again.Present, 2);
}

TEST_F(BridgeTest, AnImportCutOffAndRunAgainAddsOnlyWhatIsMissing) {
  // Only 7 distinct texts among 30 files, and 5 identical texts in sub: notes with the same text
  // but different names must each count.
  for (int i = 0; i < 30; ++i) Write("src/n" + std::to_string(i) + ".md", "text " + std::to_string(i % 7));
  for (int i = 0; i < 5; ++i) Write("src/sub/s" + std::to_string(i) + ".md", "same text");
  CancelAfter cancel(17);
  // Cancelling after 17 notes leaves 17 whole notes behind.
  const TImportOutcome first = Import(dir + "/src", &cancel, 4);
  EXPECT_TRUE(first.Cancelled);
  EXPECT_EQ(first.Added, 17);
  const TImportOutcome second = Import(dir + "/src", nullptr, 4);
  EXPECT_EQ(second.Present, 17);
  EXPECT_EQ(second.Added, 35 - 17);
  EXPECT_EQ(second.FoldersMade, 1);  // "sub"; the import folder was there
  const TImportOutcome third = Import(dir + "/src");
  EXPECT_EQ(third.Added, 0);
  EXPECT_EQ(third.Present, 35);
  // Notes counted through the whole tree number 35, so the reruns made no duplicates.
  EXPECT_EQ(base->GetChildren(root, true, kCellNote)->Count(), 35);
}

// The parts keep the exact text, characters 1251 cannot hold included, and
// are cut where their renderings are.
TEST_F(BridgeTest, AFileLongerThanANoteIsSplitIntoContinuations) {
  std::string text;
  // The emoji and the CJK character in each line are outside 1251, so the base text and the exact
  // text differ and both must be cut at matching places.
  for (int i = 0; i < 9000; ++i) text += "line number " + std::to_string(i) + " 👋你\n";  // about 180 KB in 1251
  Write("long/big 🙂.md", text);
  const TImportOutcome o = Import(dir + "/long");
  ASSERT_EQ(o.Added, 3);
  std::string joined, joined_exact;
  for (std::size_t i = 0; i < 3; ++i) {
    TNoteContent c;
    platform::TDateTime buried = 0;
    base->GetNoteContent(o.Notes[i], c, buried);
    // Each part stays under the section limit with 5 bytes to spare.
    EXPECT_LE(c.Text.Text.size(), kMaxSectionBody - 5);
    joined += c.Text.Text;
    joined_exact += NoteContentText(c, TExactField::Text);
    // The first part keeps the file stem and the later ones get " (2)" and " (3)".
    EXPECT_EQ(NoteContentText(c, TExactField::NoteName), i == 0 ? "big 🙂" : "big 🙂 (" + std::to_string(i + 1) + ")");
    TZIP ancestor;
    base->GetAncestor(o.Notes[i], ancestor);
    // Each part after the first names the one before it as its ancestor.
    EXPECT_TRUE(i == 0 ? IsNoZIP(ancestor) : SameZIP(ancestor, o.Notes[i - 1]));
  }
  // Joined, the parts give back the whole converted text, so nothing is lost or doubled at the
  // cuts.
  EXPECT_EQ(joined, ToBaseText(text));
  EXPECT_EQ(joined_exact, ToExactBaseText(text));
  ASSERT_EQ(o.Lines.size(), 1u);
  EXPECT_NE(o.Lines[0].find("разделён на 3 заметки"), std::string::npos);
}

TEST_F(BridgeTest, SafeFileNames) {
  // Separators and ":" become "_"; surrounding spaces and dots are trimmed.
  EXPECT_EQ(SafeFileName("a/b\\c:d"), "a_b_c_d");
  EXPECT_EQ(SafeFileName(" .hidden. "), "hidden");
  // An empty name, and ".." once trimmed, fall back to "Без имени".
  EXPECT_EQ(SafeFileName(""), "Без имени");
  EXPECT_EQ(SafeFileName(".."), "Без имени");
  const std::string long_name(200, 'x');
  EXPECT_EQ(SafeFileName(long_name).size(), 120u);
  std::string cyrillic;
  // "я" is two bytes in UTF-8, so 200 bytes are cut to 120, which is exactly 60 whole letters.
  for (int i = 0; i < 100; ++i) cyrillic += "я";
  const std::string cut = SafeFileName(cyrillic);
  EXPECT_EQ(cut.size(), 120u);
  EXPECT_EQ(FileText(cut), cut);  // whole characters only
}

}  // namespace
}  // namespace pelinor::testing
