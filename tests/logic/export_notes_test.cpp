// Export of notes to a text file: the layout, appending, and failures.
#include <gtest/gtest.h>

#include "logic/note_dates.h"
#include "logic/note_layout.h"
#include "logic/text_file_encoding.h"
#include "logic_fixture.h"
#include "platform/fault_file_system.h"

namespace pelinor::testing {
namespace {

using platform::encode_date_time;

// The fixed times below appear in every expected text. Hours have no leading zero and minutes
// always have two digits, so 9:07 stays "9:07". The formats shown drop seconds, so kModified at
// 23:59:58 prints as "23:59".
const TDateTime kCreated = encode_date_time(2024, 3, 5, 9, 7);
const TDateTime kModified = encode_date_time(2024, 12, 31, 23, 59, 58);
// kReminder falls at midnight, which checks that the hour zero prints as "0:00".
const TDateTime kReminder = encode_date_time(2025, 1, 2, 0, 0);
const TDateTime kExpiry = encode_date_time(2025, 10, 20, 14, 30);

// The cases run through each date formatter and CategoryName with the fixed times. Category
// numbers 0 and 5 lie on either side of the named ones checked (1 and 4), and both give "?".
TEST(NoteDatesTest, PatternsOfTheTexts) {
  EXPECT_EQ(U(FormatNoteTime(kCreated)), "05.03.2024г. (9:07)");
  EXPECT_EQ(U(FormatNoteTime(kModified)), "31.12.2024г. (23:59)");
  EXPECT_EQ(U(FormatNoteTime(kReminder)), "02.01.2025г. (0:00)");
  EXPECT_EQ(U(FormatShortNoteTime(kCreated)), "05.03 (9:07)");
  // 5 March 2024 was a Tuesday, 20 October 2025 a Monday, 2 March 2025 a Sunday.
  EXPECT_EQ(U(FormatNoteTimeWithWeekday(kCreated)), "05.03.2024г. (9:07), вторник");
  EXPECT_EQ(U(FormatNoteTimeWithWeekday(kExpiry)), "20.10.2025г. (14:30), понедельник");
  EXPECT_EQ(U(FormatNoteTimeWithWeekday(encode_date_time(2025, 3, 2))), "02.03.2025г. (0:00), воскресенье");
  EXPECT_EQ(U(FormatDate(kModified)), "31.12.2024");
  // FormatDayMonthYear and FormatLongDateTime give the month name in the genitive, for example
  // "марта" for March.
  EXPECT_EQ(U(FormatDayMonthYear(kCreated)), "05 марта 2024г.");
  EXPECT_EQ(U(FormatDayMonthYear(kReminder)), "02 января 2025г.");
  EXPECT_EQ(U(FormatLongDateTime(kExpiry)), "понедельник, 20 октября 2025 (14:30)");
  EXPECT_EQ(U(FormatLongDateTime(kModified)), "вторник, 31 декабря 2024 (23:59)");
  EXPECT_EQ(U(CategoryName(1)), "мало значимая");
  EXPECT_EQ(U(CategoryName(4)), "незабываемая");
  EXPECT_EQ(CategoryName(0), "?");
  EXPECT_EQ(CategoryName(5), "?");
}

// Zero in Reminder, Expiry or Buried counts as unset here. The schedule line appears only when
// Reminder or Expiry is nonzero, and the deletion mark only when Buried is nonzero.
TEST(NoteLayoutTest, ScheduleLineAndDeletionMarkAppearOnlyWhenSet) {
  struct Case {
    const char* what;
    TDateTime reminder, expiry, buried;
    std::vector<std::string> schedule;  // the optional third line, if any
    bool deleted_line;
  };
  // The "both" case pins down that the reminder and expiry texts are joined with no separator
  // between them.
  const Case cases[] = {
      {"neither", 0, 0, 0, {}, false},
      {"reminder only", kReminder, 0, 0, {"Напоминание назначено на: 02.01.2025г. (0:00)"}, false},
      {"expiry only", 0, kExpiry, 0, {"Срок годности назначен до: 20.10.2025г. (14:30)"}, false},
      {"both, no separator",
       kReminder,
       kExpiry,
       0,
       {"Напоминание назначено на: 02.01.2025г. (0:00)Срок годности назначен до: 20.10.2025г. "
        "(14:30)"},
       false},
      {"buried", 0, 0, kModified, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every field except the three varied ones is fixed, so the cases differ only in the optional
    // lines.
    TNotePrintFields note;
    note.Props.Reminder = c.reminder;
    note.Props.Expiry = c.expiry;
    note.Props.Category = 3;
    note.Props.Created = kCreated;
    note.Props.Modified = kModified;
    note.Props.Buried = c.buried;
    note.Name = "Имя";
    note.Topic = "Тема 1";
    note.Participants = "мы";
    // The text keeps its own CRLF inside a single element, so NoteLayoutLines does not split the
    // body into lines.
    note.Text = "строка 1\r\nстрока 2";
    // The layout is a 52-dash rule, the times line, an optional schedule line, another 52-dash
    // rule, then the name, topic and participants lines, the body between two 10-dash rules, an
    // optional deletion mark and an empty element.
    std::vector<std::string> expected = {
        std::string(52, '-'),
        "Время создания: 05.03.2024г. (9:07), время изменения: 31.12.2024г. (23:59)"};
    expected.insert(expected.end(), c.schedule.begin(), c.schedule.end());
    expected.insert(expected.end(), {std::string(52, '-'), "Название заметки: Имя", "Тема: Тема 1",
                                     "Участники: мы", "----------", "строка 1\r\nстрока 2",
                                     "----------"});
    if (c.deleted_line) expected.push_back("Заметка помечена как УДАЛЕННАЯ");
    // The final empty element is the blank line that closes every block; in kFirstBlock it shows
    // as the trailing "\r\n".
    expected.push_back("");
    EXPECT_EQ(NoteLayoutLines(note), expected);
  }
}

// Folder "A" holds two notes. "first" has category 2, a two-line text and no schedule, and is not
// buried. "second" has an empty text, a reminder and an expiry, category 3, and is buried at
// kModified. NewNote at the end leaves the editor on a new note, so exports read the stored
// versions unless a test goes to a note.
class ExportNotesTest : public LogicTest {
 protected:
  static constexpr const char* kOut = "/out/notes.txt";

  void SetUp() override {
    Open();
    folder = Folder(Root(), "A");
    first = Note(folder, "Первая", 2, "текст\r\nвторая строка");
    // The third time argument is the burial time; 0 keeps "first" unburied, so its block has no
    // deletion mark.
    P().SetTimes(first, kCreated, kModified, 0);
    second = Note(folder, "Вторая", 3, "");
    P().SetSchedule(second, {.Reminder = kReminder, .Expiry = kExpiry, .Category = 3});
    P().SetTimes(second, kCreated, kModified, kModified);
    logix->NewNote(_NoZIP);
  }

  std::string FileText(platform::MemoryFileSystem& files, const char* path = kOut) {
    const auto& b = files.bytes(path);
    return U(std::string(b.begin(), b.end()));
  }

  // ExportNotes takes the raw pointer and may change the list in place, for example by dropping
  // folders.
  std::unique_ptr<TZIPList> List(std::initializer_list<TZIP> items) {
    auto list = std::make_unique<TZIPList>();
    for (const TZIP& z : items) list->Add(z);
    return list;
  }

  TZIP folder, first, second;
};

// This is the expected block for "first". The empty topic and participants print as "<нет>", every
// line ends in CRLF, and the text's own CRLF passes through unchanged.
const char kFirstBlock[] =
    "----------------------------------------------------\r\n"
    "Время создания: 05.03.2024г. (9:07), время изменения: 31.12.2024г. (23:59)\r\n"
    "----------------------------------------------------\r\n"
    "Название заметки: Первая\r\n"
    "Тема: <нет>\r\n"
    "Участники: <нет>\r\n"
    "----------\r\n"
    "текст\r\nвторая строка\r\n"
    "----------\r\n"
    "\r\n";
// The empty text of "second" gives an empty line between the two 10-dash rules. Its burial adds
// the mark line before the closing blank line.
const char kSecondBlock[] =
    "----------------------------------------------------\r\n"
    "Время создания: 05.03.2024г. (9:07), время изменения: 31.12.2024г. (23:59)\r\n"
    "Напоминание назначено на: 02.01.2025г. (0:00)Срок годности назначен до: 20.10.2025г. "
    "(14:30)\r\n"
    "----------------------------------------------------\r\n"
    "Название заметки: Вторая\r\n"
    "Тема: <нет>\r\n"
    "Участники: <нет>\r\n"
    "----------\r\n"
    "\r\n"
    "----------\r\n"
    "Заметка помечена как УДАЛЕННАЯ\r\n"
    "\r\n";

// Blocks are written in list order, not folder order. The folder writes no block and is removed
// from the caller's list, which leaves 2 entries.
TEST_F(ExportNotesTest, WritesTheNotesInListOrderDroppingFoldersFromTheList) {
  auto list = List({second, folder, first});
  logix->ExportNotes(list.get(), kOut, TTextEncoding::Cp1251);
  EXPECT_EQ(FileText(fs), std::string(kSecondBlock) + kFirstBlock);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_TRUE(SameZIP(list->GetZIPs()[0], second));
  EXPECT_TRUE(SameZIP(list->GetZIPs()[1], first));
}

TEST_F(ExportNotesTest, TextIsCodePage1251) {
  auto list = List({first});
  logix->ExportNotes(list.get(), kOut, TTextEncoding::Cp1251);
  const auto& bytes = fs.bytes(kOut);
  const std::string raw(bytes.begin(), bytes.end());
  // The name line must appear in its 1251 form, and no UTF-8 byte-order mark may appear anywhere
  // in the file.
  EXPECT_NE(raw.find(W("Название заметки: Первая")), std::string::npos);
  EXPECT_EQ(raw.find("\xEF\xBB\xBF"), std::string::npos);
}

// Exporting to an existing file appends, so the blocks end up in the order of the two calls.
TEST_F(ExportNotesTest, ASecondExportContinuesTheFile) {
  auto list = List({first});
  logix->ExportNotes(list.get(), kOut, TTextEncoding::Cp1251);
  list = List({second});
  logix->ExportNotes(list.get(), kOut, TTextEncoding::Cp1251);
  EXPECT_EQ(FileText(fs), std::string(kFirstBlock) + kSecondBlock);
}

// The name is changed in the editor and not saved, yet the export must already show the new name.
TEST_F(ExportNotesTest, TheEditedNoteGivesItsUnsavedBuffer) {
  auto list = logix->GetFolderContents(folder, kKindNotes);
  logix->SetNoteList(*list, folder);
  logix->GoToNote(list->IndexOf(first));
  ASSERT_TRUE(SameZIP(logix->NoteZIP(), first));
  logix->SetNoteName(W("Новое имя"));
  auto one = List({first});
  logix->ExportNotes(one.get(), kOut, TTextEncoding::Cp1251);
  EXPECT_NE(FileText(fs).find("Название заметки: Новое имя\r\n"), std::string::npos);
}

// When every list entry is a folder, including the root, a warning is shown, the list is emptied
// and no file is created.
TEST_F(ExportNotesTest, OnlyFoldersGiveTheNothingMessageAndAnEmptyList) {
  auto list = List({folder, Root()});
  dialogs.Expect("экспортировать нечего");
  logix->ExportNotes(list.get(), kOut, TTextEncoding::Cp1251);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_FALSE(fs.exists(kOut));
  EXPECT_EQ(dialogs.shown.back().text, "Вы заказали экспорт пустого списка.");
  EXPECT_EQ(dialogs.shown.back().icon, TMsgIcon::Warning);
  // A null list must simply return; no dialog is scripted for it.
  logix->ExportNotes(nullptr, kOut, TTextEncoding::Cp1251);  // nothing at all
}

TEST_F(ExportNotesTest, AFailedWriteStopsTheExportAndKeepsWhatWasWritten) {
  platform::MemoryFileSystem out_files;
  platform::FaultFileSystem faulty(out_files);
  // The logic writes the export through its own file system; a second logic
  // object on a faulty one sees the same base only through its file, so
  // the export target lives on a separate faulty file system here.
  logix.reset();
  // The base file's bytes are copied to the faulty file system so that the new logic object opens
  // the same base there.
  auto bytes = fs.bytes(kBase);
  out_files.bytes(kBase) = bytes;
  logix = std::make_unique<TGUILogix>(kBase, "", false, dialogs, TSettingsRec{}, NoBackup(), faulty);
  // Reset puts the write counter back to zero after the base is opened, so the number given to
  // FailWriteAt counts only the export's writes.
  faulty.Reset();
  faulty.FailWriteAt(5);  // opening the new file, then the line end of the second line
  auto list = List({first, second});
  dialogs.Expect("Операция не выполнена");
  logix->ExportNotes(list.get(), kOut, TTextEncoding::Cp1251);
  EXPECT_EQ(dialogs.shown.back().text, "Ошибка при попытке экспорта.");
  EXPECT_EQ(dialogs.shown.back().icon, TMsgIcon::Error);
  // Nothing is rolled back. The file keeps the first rule line with its CRLF and the times line
  // without its line end, because the write after that failed and the export stopped.
  EXPECT_EQ(FileText(out_files),
            "----------------------------------------------------\r\n"
            "Время создания: 05.03.2024г. (9:07), время изменения: 31.12.2024г. (23:59)");
}

TEST_F(ExportNotesTest, AFileThatCannotBeOpenedIsReported) {
  auto& b = fs.bytes("/out/locked.txt");
  b.assign({'x'});
  int error = 0;
  // The handle stays open during the export, so the export cannot open the file and shows the
  // scripted error.
  auto holder = fs.open("/out/locked.txt", platform::OpenMode::ReadWrite, false, error);
  ASSERT_TRUE(holder);
  auto list = List({first});
  dialogs.Expect("Операция не выполнена");
  logix->ExportNotes(list.get(), "/out/locked.txt", TTextEncoding::Cp1251);
  // The handle is released before the file is read, and the file must still hold only its original
  // byte.
  holder.reset();
  EXPECT_EQ(FileText(fs, "/out/locked.txt"), "x");
}


// Texts of several scripts: every field keeps its exact text in UTF-8.
class ExactExportTest : public ExportNotesTest {
 protected:
  // The four texts mix several scripts, emoji with modifiers and joiners, and a flag. At least
  // part of them has no 1251 form, as the assertion in the first ExactExportTest test requires.
  static constexpr const char* kName = "Crème brûlée à Łódź — Ñandú";
  static constexpr const char* kTopic = "Καλημέρα κόσμε · Բարև · Сәлем";
  static constexpr const char* kParticipants = "مرحبا بالعالم";
  static constexpr const char* kText = "Привет 👋 你好\r\n👨‍👩‍👧‍👦 👋🏽 🇰🇿";

  // The note is made through the editor with the UTF-8 setters and saved. The fixed times are then
  // set on the stored note, so that its times line matches the one Block writes.
  TZIP ExactNote() {
    auto list = logix->GetFolderContents(folder, kKindNotes);
    logix->SetNoteList(*list, folder);
    logix->NewNote(_NoZIP);
    logix->SetNoteNameUtf8(kName);
    logix->SetNoteTopicUtf8(kTopic);
    logix->SetNoteParticipantsUtf8(kParticipants);
    logix->SetNoteTextUtf8(kText);
    EXPECT_TRUE(logix->SaveNote());
    const TZIP note = logix->NoteZIP();
    P().SetTimes(note, kCreated, kModified, 0);
    return note;
  }

  // Block builds the expected block for an unscheduled, unburied note that carries kCreated and
  // kModified.
  static std::string Block(std::string_view name, std::string_view topic,
                           std::string_view participants, std::string_view text) {
    return "----------------------------------------------------\r\n"
           "Время создания: 05.03.2024г. (9:07), время изменения: 31.12.2024г. (23:59)\r\n"
           "----------------------------------------------------\r\n"
           "Название заметки: " + std::string(name) + "\r\n"
           "Тема: " + std::string(topic) + "\r\n"
           "Участники: " + std::string(participants) + "\r\n"
           "----------\r\n" + std::string(text) + "\r\n"
           "----------\r\n"
           "\r\n";
  }

  // Written returns the raw bytes, unlike FileText, so the UTF-8 and 1251 expectations can be
  // compared byte for byte.
  std::string Written(const char* path = kOut) {
    const auto& b = fs.bytes(path);
    return {b.begin(), b.end()};
  }
};

TEST_F(ExactExportTest, Utf8GivesTheExactTextsAnd1251TheirRenderings) {
  const std::string utf8 = Block(kName, kTopic, kParticipants, kText);
  const std::string cp1251 = W(utf8);
  // A '?' must appear in the 1251 rendering. This makes sure the 1251 and UTF-8 expectations
  // really differ.
  ASSERT_NE(cp1251.find('?'), std::string::npos);
  struct Case {
    const char* what;
    bool in_editor;  // the note is the edited one: its buffer is exported
    TTextEncoding encoding;
    // The field refers to the local strings above, so the cases must not outlive them.
    const std::string& expected;
  };
  const Case cases[] = {
      {"stored, UTF-8", false, TTextEncoding::Utf8, utf8},
      {"stored, 1251", false, TTextEncoding::Cp1251, cp1251},
      {"in the editor, UTF-8", true, TTextEncoding::Utf8, utf8},
      {"in the editor, 1251", true, TTextEncoding::Cp1251, cp1251},
  };
  const TZIP note = ExactNote();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Going to the note makes its editor buffer the source of the export. NewNote moves the editor
    // away, so the stored version is exported instead.
    if (c.in_editor) {
      auto list = logix->GetFolderContents(folder, kKindNotes);
      logix->SetNoteList(*list, folder);
      logix->GoToNote(list->IndexOf(note));
      ASSERT_TRUE(SameZIP(logix->NoteZIP(), note));
    } else {
      logix->NewNote(_NoZIP);
    }
    // The file is removed each time because an existing file would be appended to in that file's
    // own encoding.
    fs.remove(kOut);
    auto list = List({note});
    logix->ExportNotes(list.get(), kOut, c.encoding);
    EXPECT_EQ(Written(), c.expected);  // no byte-order mark either
  }
}

// The 1251 choice writes the base's own bytes, whatever they are.
TEST_F(ExactExportTest, Cp1251WritesEveryByteOfA1251TextAsItIs) {
  std::string every;
  // Every byte value from 1 to 255 is included; the zero byte is left out.
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  auto list = logix->GetFolderContents(folder, kKindNotes);
  logix->SetNoteList(*list, folder);
  logix->NewNote(_NoZIP);
  // SetNoteText takes the bytes as they are, unlike the Utf8 setters.
  logix->SetNoteText(every);
  ASSERT_TRUE(logix->SaveNote());
  const TZIP note = logix->NoteZIP();
  logix->NewNote(_NoZIP);
  auto one = List({note});
  logix->ExportNotes(one.get(), kOut, TTextEncoding::Cp1251);
  // All 255 bytes must reappear unchanged between the text's line end and the closing rule.
  EXPECT_NE(Written().find("\r\n" + every + "\r\n----------\r\n"), std::string::npos);
}

// More notes appended to a file go in the encoding of the text it holds,
// whatever is asked; a file of ASCII alone takes what is asked.
TEST_F(ExactExportTest, AppendingKeepsTheEncodingOfTheFile) {
  struct Case {
    const char* what;
    std::string before;
    TTextEncoding asked, written;
  };
  // The sniffer's verdict on the existing bytes decides the encoding. Only an empty file or one of
  // pure ASCII, even one behind a UTF-8 mark, is written as asked. In the last case a 1251 byte
  // sits after 200000 ASCII bytes, so the check must read past the first piece it reads.
  const Case cases[] = {
      {"1251 text", W("Заметки\r\n"), TTextEncoding::Utf8, TTextEncoding::Cp1251},
      {"UTF-8 text", "Заметки 你好\r\n", TTextEncoding::Cp1251, TTextEncoding::Utf8},
      {"UTF-8 mark and ASCII", "\xEF\xBB\xBFnotes\r\n", TTextEncoding::Cp1251, TTextEncoding::Utf8},
      {"ASCII, UTF-8 asked", "notes\r\n", TTextEncoding::Utf8, TTextEncoding::Utf8},
      {"ASCII, 1251 asked", "notes\r\n", TTextEncoding::Cp1251, TTextEncoding::Cp1251},
      {"empty, 1251 asked", "", TTextEncoding::Cp1251, TTextEncoding::Cp1251},
      {"1251 beyond the first piece read", std::string(200000, 'a') + W("я"), TTextEncoding::Utf8,
       TTextEncoding::Cp1251},
  };
  const TZIP note = ExactNote();
  logix->NewNote(_NoZIP);
  const std::string utf8 = Block(kName, kTopic, kParticipants, kText);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is reset to the case's starting bytes each time, so the cases do not pile onto each
    // other.
    fs.bytes(kOut).assign(c.before.begin(), c.before.end());
    auto list = List({note});
    logix->ExportNotes(list.get(), kOut, c.asked);
    // The old bytes must stay untouched, followed by the block in the encoding the case expects.
    EXPECT_EQ(Written(), c.before + (c.written == TTextEncoding::Utf8 ? utf8 : W(utf8)));
  }
}

// No verdict is given for empty or ASCII input. Any byte sequence that is not valid UTF-8 (a lone
// continuation byte, an overlong form, a surrogate, or a code point above U+10FFFF) makes the
// verdict 1251. A sequence cut off at the end counts as UTF-8 only when UTF-8 has already been
// seen.
TEST(TextEncodingSnifferTest, TellsUtf8From1251AndSaysNothingForAscii) {
  using E = std::optional<TTextEncoding>;
  struct Case {
    const char* what;
    std::string bytes;
    E verdict;
  };
  const Case cases[] = {
      {"empty", "", std::nullopt},
      {"ASCII", "notes\r\n", std::nullopt},
      {"1251 Cyrillic", W("Время создания"), TTextEncoding::Cp1251},
      {"UTF-8 Cyrillic", "Время создания", TTextEncoding::Utf8},
      {"UTF-8 of four bytes", "a👨‍👩‍👧", TTextEncoding::Utf8},
      {"byte-order mark", "\xEF\xBB\xBF", TTextEncoding::Utf8},
      {"a lone continuation byte", "a\x80", TTextEncoding::Cp1251},
      {"overlong two bytes", "\xC0\x80", TTextEncoding::Cp1251},
      {"overlong three bytes", "\xE0\x80\x80", TTextEncoding::Cp1251},
      {"a surrogate", "\xED\xA0\x80", TTextEncoding::Cp1251},
      {"above U+10FFFF", "\xF4\x90\x80\x80", TTextEncoding::Cp1251},
      {"cut short at the end, after ASCII", "abc\xD0", std::nullopt},
      {"cut short at the end, after UTF-8", "я\xE4\xBD", TTextEncoding::Utf8},
      {"well-formed, then 1251", "я" + W("я"), TTextEncoding::Cp1251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTextEncodingSniffer whole;
    whole.Feed(c.bytes);
    EXPECT_EQ(whole.Verdict(), c.verdict);
    TTextEncodingSniffer bytewise;  // pieces may end inside a character
    for (const char b : c.bytes) bytewise.Feed(std::string_view(&b, 1));
    EXPECT_EQ(bytewise.Verdict(), c.verdict);
    // Only a 1251 verdict is final. A UTF-8 verdict or no verdict can still change as more bytes
    // come in.
    EXPECT_EQ(whole.Undecided(), c.verdict != TTextEncoding::Cp1251);
  }
}

}  // namespace
}  // namespace pelinor::testing
