// CherryTree documents (both forms, built here from their documented
// layout) and Zim notebooks, into the base; damaged ones leave nothing.
#include <sqlite3.h>

#include "bridge_fixture.h"
#include "logic/cherrytree_notes.h"
#include "logic/zim_notes.h"

namespace pelinor::testing {
namespace {

// 1 Jan 2021 00:00 and 2 Jan 2021 12:00, UTC.
constexpr double kJan1 = 1609459200, kJan2 = 1609588800;

// The same tree is written in the database form by MakeCtb below, so both forms must end in
// kExpectedTree. The node Задача is plain-text, and its escaped brackets have to come out as
// literal "<текст>".
const char* const kCtd = R"(<?xml version="1.0" encoding="UTF-8"?>
<cherrytree>
  <bookmarks list=""/>
  <node name="Проект" unique_id="1" prog_lang="custom-colors" tags="работа" ts_creation="1609459200" ts_lastsave="1609588800">
    <rich_text>Начало </rich_text><rich_text weight="heavy">жирно</rich_text><rich_text>
конец</rich_text>
    <codebox char_offset="6" justification="left" frame_width="300" frame_height="100" syntax_highlighting="sh">echo hi</codebox>
    <table char_offset="12" justification="left" col_min="40" col_max="400"><row><cell>a</cell><cell>b</cell></row><row><cell>1</cell><cell>2</cell></row></table>
    <encoded_png char_offset="0">iVBORw0KGgo=</encoded_png>
    <node name="Задача" unique_id="2" prog_lang="plain-text" tags="" ts_creation="1609459200" ts_lastsave="1609459200">
      <rich_text>простой &lt;текст&gt;</rich_text>
    </node>
    <node name="Пустой раздел" unique_id="3" prog_lang="custom-colors" tags="" ts_creation="0" ts_lastsave="0">
      <node name="Лист" unique_id="4" prog_lang="custom-colors" tags="x, y" ts_creation="1609459200" ts_lastsave="1609459200"><rich_text>лист</rich_text></node>
    </node>
  </node>
  <node name="Второй" unique_id="5" prog_lang="custom-colors" tags="" ts_creation="1609459200" ts_lastsave="1609459200"/>
</cherrytree>
)";

// Two spaces of indent per level; a trailing "/" marks a folder and "name: text" a note, with "|"
// for each newline. A node with children becomes a folder holding a note of its own name, unless
// its text is empty, as with Пустой раздел. "Начало" is 6 characters, so the code box at offset 6
// lands right after it. "Начало жирно" is 12, so the table at offset 12 follows "жирно", its rows
// on lines of their own and its cells split by tabs.
const char* const kExpectedTree =
    "Импорт: doc/\n"
    "  Второй: \n"
    "  Проект/\n"
    "    Проект: Начало|echo hi| жирно|a\tb|1\t2||конец\n"
    "    Задача: простой <текст>\n"
    "    Пустой раздел/\n"
    "      Лист: лист\n";

// The XML form gives Added 4 for the notes Проект, Задача, Лист and Второй, and FoldersMade 3 for
// "Импорт: doc", Проект and Пустой раздел. The times come from ts_creation 1609459200 and
// ts_lastsave 1609588800. The tags go into Topic as written, so "x, y" stays one topic rather than
// two.
TEST_F(BridgeTest, ACherryTreeXmlDocumentBecomesFoldersAndNotes) {
  const TImportOutcome o = Import(Write("doc.ctd", kCtd));
  EXPECT_EQ(o.Added, 4);
  EXPECT_EQ(o.FoldersMade, 3);
  EXPECT_EQ(Tree(root), kExpectedTree);
  // The one encoded_png element is the only thing reported as not carried over.
  EXPECT_EQ(o.Lines, std::vector<std::string>{"Проект: 1 картин(ок) не перенесено: заметка хранит только текст"});
  TObjectProperties p;
  base->GetProperties(FindNote(root, "Проект"), p);
  EXPECT_EQ(p.Created, platform::from_unix_time(kJan1));
  EXPECT_EQ(p.Modified, platform::from_unix_time(kJan2));
  EXPECT_EQ(U(p.Topic), "работа");
  base->GetProperties(FindNote(root, "Лист"), p);
  EXPECT_EQ(U(p.Topic), "x, y");
}

// A .ctb built with SQLite in the layout the program writes: the nodes,
// their places among their siblings, code boxes and tables at offsets.
std::string MakeCtb(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // In children, father_id 0 is the top level and sequence is the place among siblings. The rows
  // go in out of sequence order: row (3,1,2) precedes row (2,1,1), yet Задача must come before
  // Пустой раздел. Node 2 has is_richtxt 0, so its txt is taken as plain text and not parsed as
  // XML. The codebox and grid offsets 6 and 12 match the XML form.
  const char* sql = R"(
    CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax TEXT, tags TEXT, is_ro INTEGER,
      is_richtxt INTEGER, has_codebox INTEGER, has_table INTEGER, has_image INTEGER, level INTEGER,
      ts_creation INTEGER, ts_lastsave INTEGER);
    CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, sequence INTEGER, master_id INTEGER);
    CREATE TABLE codebox (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, syntax TEXT,
      width INTEGER, height INTEGER, is_width_pix INTEGER, do_highl_bra INTEGER, do_show_linenum INTEGER);
    CREATE TABLE grid (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, col_min INTEGER, col_max INTEGER);
    CREATE TABLE image (node_id INTEGER, offset INTEGER, justification TEXT, anchor TEXT, png BLOB, filename TEXT,
      link TEXT, time INTEGER);
    INSERT INTO node VALUES (1, 'Проект', '<?xml version="1.0" ?><node><rich_text>Начало </rich_text><rich_text weight="heavy">жирно</rich_text><rich_text>
конец</rich_text></node>', 'custom-colors', 'работа', 0, 1, 1, 1, 1, 0, 1609459200, 1609588800);
    INSERT INTO node VALUES (2, 'Задача', 'простой <текст>', 'plain-text', '', 0, 0, 0, 0, 0, 1, 1609459200, 1609459200);
    INSERT INTO node VALUES (3, 'Пустой раздел', '<?xml version="1.0" ?><node/>', 'custom-colors', '', 0, 1, 0, 0, 0, 1, 0, 0);
    INSERT INTO node VALUES (4, 'Лист', '<?xml version="1.0" ?><node><rich_text>лист</rich_text></node>', 'custom-colors', 'x, y', 0, 1, 0, 0, 0, 2, 1609459200, 1609459200);
    INSERT INTO node VALUES (5, 'Второй', '<?xml version="1.0" ?><node/>', 'custom-colors', '', 0, 1, 0, 0, 0, 0, 1609459200, 1609459200);
    INSERT INTO children VALUES (5, 0, 2, 0), (1, 0, 1, 0), (3, 1, 2, 0), (2, 1, 1, 0), (4, 3, 1, 0);
    INSERT INTO codebox VALUES (1, 6, 'left', 'echo hi', 'sh', 300, 100, 1, 0, 0);
    INSERT INTO grid VALUES (1, 12, 'left', '<table><row><cell>a</cell><cell>b</cell></row><row><cell>1</cell><cell>2</cell></row></table>', 40, 400);
    INSERT INTO image VALUES (1, 0, 'left', '', x'89504E47', '', '', 0);
  )";
  // sqlite3_exec runs every statement of the string in turn in the one call.
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

// Same note count and tree as the XML form; FoldersMade is not checked here.
TEST_F(BridgeTest, ACherryTreeDatabaseBecomesTheSameFoldersAndNotes) {
  std::filesystem::create_directories(dir);
  const TImportOutcome o = Import(MakeCtb(dir + "/doc.ctb"));
  EXPECT_EQ(o.Added, 4);
  EXPECT_EQ(Tree(root), kExpectedTree);
  TObjectProperties p;
  base->GetProperties(FindNote(root, "Проект"), p);
  EXPECT_EQ(p.Created, platform::from_unix_time(kJan1));
  EXPECT_EQ(p.Modified, platform::from_unix_time(kJan2));
}

// Nothing half-made: a document that cannot be read whole brings nothing.
TEST_F(BridgeTest, DamagedCherryTreeDocumentsAreToldAndBringNothing) {
  std::filesystem::create_directories(dir);
  std::string ctb = MakeCtb(dir + "/cut.ctb");
  // Cutting a full database to 3000 bytes makes the "SQLite cut short" case.
  std::filesystem::resize_file(ctb, 3000);
  struct Case {
    const char* what;
    std::string path;
    const char* problem;
  } cases[] = {
      {"XML cut short", Write("a.ctd", std::string(kCtd).substr(0, 500)), "XML повреждён"},
      {"another XML", Write("b.ctd", "<?xml version=\"1.0\"?><html><body/></html>"), "это не документ CherryTree"},
      {"a document type", Write("c.ctd", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"e\">]><cherrytree/>"),
       "объявление типа документа"},
      {"not SQLite", Write("d.ctb", "this is not a database at all, just text"), "не документ CherryTree"},
      {"SQLite without the tables", [&] {
         sqlite3* db = nullptr;
         sqlite3_open((dir + "/e.ctb").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE other (x INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return dir + "/e.ctb";
       }(), "не документ CherryTree"},
      {"SQLite cut short", ctb, "CherryTree"},
  };
  // A damaged file still yields a source; the failure shows in Survey, with a problem text
  // containing the expected fragment. ImportForeign must then report Read false and make no import
  // folder, leaving root empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    auto source = OpenForeignSource(c.path, problem);
    ASSERT_TRUE(source);
    int notes = 0, folders = 0;
    EXPECT_FALSE(source->Survey(notes, folders, problem));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    const TImportOutcome o = ImportForeign(*base, root, *source, 0);
    EXPECT_FALSE(o.Read);
    EXPECT_TRUE(IsNoZIP(o.Folder));
    EXPECT_EQ(Tree(root), "");
  }
}

// The name line of notebook.zim names the import folder. Each .txt file is a page. Projects has no
// page of its own, so it is only a folder. One.txt beside the directory One gives a folder One
// holding a note One and its subpages. The .zim directory brings neither a note nor a line.
TEST_F(BridgeTest, AZimNotebookBecomesFoldersAndNotesWithItsWikiText) {
  Write("nb/notebook.zim", "[Notebook]\nversion=0.4\nname=Рабочие записи\n");
  Write("nb/Home.txt",
        "Content-Type: text/x-zim-wiki\nWiki-Format: zim 0.6\nCreation-Date: 2021-01-01T03:00:00+03:00\n\n"
        "====== Home ======\nCreated Friday 01 January 2021\n\n**жирный** [[Projects:One]]\n");
  Write("nb/Projects/One.txt", "Content-Type: text/x-zim-wiki\nWiki-Format: zim 0.6\n\nпервый\n");
  Write("nb/Projects/One/Sub_page%3A_x.txt", "Content-Type: text/x-zim-wiki\n\nвложенная\n");
  Write("nb/Projects/One/picture.png", "PNG");
  Write("nb/Broken.txt", "Content-Type text/x-zim-wiki\nno blank line");
  Write("nb/.zim/index.db", "cache");
  // Header lines up to the blank line are dropped from each body, and the page's final newline
  // shows as a trailing "|". Broken.txt has neither the colon nor the blank line, so it comes
  // whole and is reported. "Sub_page%3A_x" becomes "Sub page: x".
  const TImportOutcome o = Import(dir + "/nb");
  EXPECT_EQ(Tree(root),
            "Импорт: Рабочие записи/\n"
            "  Broken: Content-Type text/x-zim-wiki|no blank line\n"
            "  Home: ====== Home ======|Created Friday 01 January 2021||**жирный** [[Projects:One]]|\n"
            "  Projects/\n"
            "    One/\n"
            "      One: первый|\n"
            "      Sub page: x: вложенная|\n");
  const std::vector<std::string> lines = {
      "Broken.txt: заголовок страницы Zim повреждён: страница перенесена целиком, время создания — время файла",
      "Projects/One/picture.png: вложение страницы, не текст: не переносится",
  };
  EXPECT_EQ(o.Lines, lines);
  TObjectProperties p;
  base->GetProperties(FindNote(root, "Home"), p);
  // Creation-Date 2021-01-01T03:00:00+03:00 is midnight UTC, which is kJan1.
  EXPECT_EQ(p.Created, platform::from_unix_time(kJan1));
}

TEST_F(BridgeTest, TheImportFolderKeepsANotebookNameOfAnyScript) {
  // The notebook name mixes Cyrillic, Chinese and an emoji, and must reach the folder name
  // unchanged.
  Write("nb/notebook.zim", "[Notebook]\nversion=0.4\nname=Записи 你好 👋\n");
  Write("nb/Home.txt", "Content-Type: text/x-zim-wiki\n\nтекст\n");
  Import(dir + "/nb");
  EXPECT_EQ(Tree(root), "Импорт: Записи 你好 👋/\n  Home: текст|\n");
}

// In these cases a header is accepted only when its first line is Content-Type: text/x-zim-wiki,
// every header line has a colon, and a blank line ends it; CRLF line ends count too. Creation-Date
// is returned as written, empty when absent. A header with no blank line after it, or empty text,
// is refused.
TEST(ZimPage, HeadersThatAreAndAreNot) {
  struct Case {
    const char* text;
    bool ok;
    const char* created;
  } cases[] = {
      {"Content-Type: text/x-zim-wiki\nCreation-Date: 2021-01-01\n\nbody", true, "2021-01-01"},
      {"Content-Type: text/x-zim-wiki\r\n\r\nbody", true, ""},
      {"Wiki-Format: zim 0.6\nContent-Type: text/x-zim-wiki\n\nbody", false, ""},
      {"Content-Type: text/html\n\nbody", false, ""},
      {"Content-Type: text/x-zim-wiki\nno colon here\n\nbody", false, ""},
      {"Content-Type: text/x-zim-wiki\n", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view body;
    std::string created;
    EXPECT_EQ(SplitZimPage(c.text, body, created), c.ok);
    if (c.ok) {
      EXPECT_EQ(body, "body");
      EXPECT_EQ(created, c.created);
    }
  }
  // Underscores become spaces and percent escapes are decoded once, so "%25" leaves a literal "%"
  // and is not decoded again.
  EXPECT_EQ(ZimPageName("My_Page%3A_one%25"), "My Page: one%");
}

}  // namespace
}  // namespace pelinor::testing
