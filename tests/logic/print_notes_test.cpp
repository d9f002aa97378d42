// Printing: lines, positions, wrapping and page breaks on a canvas with
// fixed-width metrics.
#include <gtest/gtest.h>

#include <stdexcept>

#include "logic/print_canvas.h"
#include "logic_fixture.h"

namespace pelinor::testing {
namespace {

// Every character (code point) is char_width wide, so a joined emoji is
// wider than one alone; every text is 20 high.
class FakeCanvas : public TPrintCanvas {
 public:
  struct Drawn {
    int page, x, y;
    std::string text;
  };

  FakeCanvas(int width, int height, int char_width = 10)
      : width_(width), height_(height), char_width_(char_width) {}

  void BeginJob(const TPrintFont& font) override {
    EXPECT_FALSE(in_job);
    in_job = true;
    job_font = font;
    ++jobs;
  }
  int PageWidth() override { return width_; }
  int PageHeight() override { return height_; }
  int TextWidth(const std::string& text) override {
    int characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters * char_width_;
  }
  int TextHeight(const std::string&) override { return 20; }
  void DrawText(int x, int y, const std::string& text) override {
    EXPECT_TRUE(in_job);
    if (fail_on_draw) throw std::runtime_error("printer out of paper");
    drawn.push_back({page, x, y, text});
  }
  void NewPage() override { ++page; }
  void EndJob() override {
    EXPECT_TRUE(in_job);
    in_job = false;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Drawn& d : drawn) texts.push_back(d.text);
    return texts;
  }

  std::vector<Drawn> drawn;
  int page = 1, jobs = 0;
  bool in_job = false, fail_on_draw = false;
  TPrintFont job_font;

 private:
  int width_, height_, char_width_;
};

// Page 1000 x 600: 80 characters between the margins, 25 per line, lines
// at 50, 75, ... 525 (20 lines a page: the 21st would reach the bottom margin).
class PrintNotesTest : public LogicTest {
 protected:
  void SetUp() override {
    TSettingsRec s;
    s.PrnLeftBorder = 100;
    s.PrnRightBorder = 100;
    s.PrnTopBorder = 50;
    s.PrnBottomBorder = 50;
    s.LineInterval = 5;
    Open(NoBackup(), s);
  }

  // The lines a note with text is printed in, on a wide page.
  std::vector<std::string> PrintedLines(std::string_view text) {
    FakeCanvas canvas(1000, 600);
    std::vector<std::string> lines;
    for (const auto& d : PrintText(canvas, text)) lines.push_back(d.text);
    return lines;
  }

  // Prints one note with text and returns what was drawn of its text, i.e.
  // everything between the two short rules.
  std::vector<FakeCanvas::Drawn> PrintText(FakeCanvas& canvas, std::string_view text) {
    const TZIP z = Note(Root(), "n");
    logix->SetNoteTextUtf8(std::string(text));
    EXPECT_TRUE(logix->SaveNote());
    logix->NewNote(_NoZIP);
    TZIPList list;
    list.Add(z);
    logix->PrintNotes(&list, {"Serif", 12}, canvas);
    std::vector<FakeCanvas::Drawn> body;
    bool inside = false;
    for (const auto& d : canvas.drawn) {
      if (d.text == "----------") {
        if (inside) break;
        inside = true;
        continue;
      }
      if (inside) body.push_back(d);
    }
    return body;
  }
};

TEST_F(PrintNotesTest, PrintsTheLayoutLineByLineAtTheLeftMargin) {
  FakeCanvas canvas(1000, 600);
  const TZIP z = Note(Root(), "Имя", 2, "текст");
  P().SetTimes(z, platform::encode_date_time(2024, 3, 5, 9, 7),
               platform::encode_date_time(2024, 3, 6, 10, 0), 0);
  logix->NewNote(_NoZIP);
  TZIPList list;
  list.Add(z);
  logix->PrintNotes(&list, {"Serif", 12, true, false}, canvas);
  EXPECT_EQ(canvas.jobs, 1);
  EXPECT_FALSE(canvas.in_job);
  EXPECT_EQ(canvas.job_font.Family, "Serif");
  EXPECT_TRUE(canvas.job_font.Bold);
  const std::vector<std::string> expected = {
      std::string(52, '-'),
      "Время создания: 05.03.2024г. (9:07), время изменения: 06.03.2024г. (10:00)",
      std::string(52, '-'),
      "Название заметки: Имя",
      "Тема: <нет>",
      "Участники: <нет>",
      "----------",
      "текст",
      "----------",
      ""};
  EXPECT_EQ(canvas.Texts(), expected);
  for (std::size_t i = 0; i < canvas.drawn.size(); ++i) {
    EXPECT_EQ(canvas.drawn[i].x, 100);
    EXPECT_EQ(canvas.drawn[i].y, 50 + 25 * static_cast<int>(i));
  }
}

TEST_F(PrintNotesTest, LongLinesWrapAtTheLastCharacterThatFits) {
  FakeCanvas canvas(1000, 600);
  const std::string line(80, 'a');
  const std::string twice(160, 'b');
  auto body = PrintText(canvas, line + "bcdef ghij\r\n" + twice + "c\r\nnext");
  ASSERT_EQ(body.size(), 6u);
  EXPECT_EQ(body[0].text, line);
  EXPECT_EQ(body[1].text, "bcdef ghij");
  EXPECT_EQ(body[1].x, 100);
  EXPECT_EQ(body[1].y, body[0].y + 25);
  EXPECT_EQ(body[2].text, twice.substr(80));
  EXPECT_EQ(body[3].text, twice.substr(80));
  EXPECT_EQ(body[4].text, "c");
  EXPECT_EQ(body[5].text, "next");
}

TEST_F(PrintNotesTest, LineBreaksAreCrLfOrElseLfCr) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\r\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "b"}},
      {"a\nb\rc", {"a\nb\rc"}},           // lone LF and CR are no breaks
      {"a\n\rb\r\nc", {"a\n\rb", "c"}},   // CR LF is looked for first
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\n", {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrintedLines(c.text), c.lines);
  }
}

TEST_F(PrintNotesTest, ANewPageStartsBeforeALineThatWouldReachTheBottomMargin) {
  FakeCanvas canvas(1000, 600);
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  PrintText(canvas, text);
  // 7 layout lines, then the text: its 13th line is the 20th of page 1.
  ASSERT_GE(canvas.drawn.size(), 22u);
  EXPECT_EQ(canvas.drawn[19].text, "line 13");
  EXPECT_EQ(canvas.drawn[19].page, 1);
  EXPECT_EQ(canvas.drawn[19].y, 525);
  EXPECT_EQ(canvas.drawn[20].text, "line 14");
  EXPECT_EQ(canvas.drawn[20].page, 2);
  EXPECT_EQ(canvas.drawn[20].y, 50);
  EXPECT_EQ(canvas.drawn[21].y, 75);
}

TEST_F(PrintNotesTest, MarginsAreLimitedToThePageAndTheLimitStays) {
  TSettingsRec s;
  s.PrnLeftBorder = 500;
  s.PrnRightBorder = 400;
  s.PrnTopBorder = 300;
  s.PrnBottomBorder = -5;
  s.LineInterval = 100;
  Open(NoBackup(), s);
  FakeCanvas canvas(1000, 600);
  auto body = PrintText(canvas, std::string(40, 'x'));
  // Left and right at most 333: 334 left for text, 33 characters a line.
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0].x, 333);
  EXPECT_EQ(body[0].text.size(), 33u);
  EXPECT_EQ(body[1].y - body[0].y, 20 + 20);  // interval at most 200 / 10
  EXPECT_EQ(logix->Settings().PrnLeftBorder, 333);
  EXPECT_EQ(logix->Settings().PrnRightBorder, 333);
  EXPECT_EQ(logix->Settings().PrnTopBorder, 200);
  EXPECT_EQ(logix->Settings().PrnBottomBorder, 0);
  EXPECT_EQ(logix->Settings().LineInterval, 20);
  EXPECT_EQ(canvas.drawn.front().y, 200);
}

TEST_F(PrintNotesTest, ACharacterWiderThanTheLineIsPrintedAloneAndThePrintoutEnds) {
  FakeCanvas canvas(1000, 600, 900);
  TZIPList list;
  list.Add(Note(Root(), "n", 2, "ab"));
  logix->NewNote(_NoZIP);
  logix->PrintNotes(&list, {}, canvas);
  // Every line is cut into single characters: the text, then the ten
  // hyphens of the rule, then the empty line.
  const std::vector<std::string> texts = canvas.Texts();
  ASSERT_GE(texts.size(), 13u);
  std::vector<std::string> tail(texts.end() - 13, texts.end());
  std::vector<std::string> expected = {"a", "b"};
  expected.insert(expected.end(), 10, "-");
  expected.push_back("");
  EXPECT_EQ(tail, expected);
}

TEST_F(PrintNotesTest, AListWithoutNotesPrintsNothing) {
  FakeCanvas canvas(1000, 600);
  TZIPList list;
  list.Add(Root());
  dialogs.Expect("Печатать нечего");
  logix->PrintNotes(&list, {}, canvas);
  EXPECT_EQ(dialogs.shown.back().text, "Вы заказали печать пустого списка.");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(canvas.jobs, 0);
  logix->PrintNotes(nullptr, {}, canvas);
  EXPECT_EQ(canvas.jobs, 0);
}

TEST_F(PrintNotesTest, PrinterFailuresReachTheCaller) {
  FakeCanvas canvas(1000, 600);
  canvas.fail_on_draw = true;
  TZIPList list;
  list.Add(Note(Root(), "n"));
  EXPECT_THROW(logix->PrintNotes(&list, {}, canvas), std::runtime_error);
}

// A note in any script is printed with its exact texts.
TEST_F(PrintNotesTest, PrintsTheExactTexts) {
  FakeCanvas canvas(1000, 600);
  const TZIP z = Note(Root(), "n");
  logix->SetNoteNameUtf8("Привет 👋 你好");
  logix->SetNoteTopicUtf8("Καλημέρα");
  logix->SetNoteParticipantsUtf8("مرحبا");
  logix->SetNoteTextUtf8("Crème brûlée\r\n👨‍👩‍👧‍👦 👋🏽");
  ASSERT_TRUE(logix->SaveNote());
  logix->NewNote(_NoZIP);
  TZIPList list;
  list.Add(z);
  logix->PrintNotes(&list, {}, canvas);
  const std::vector<std::string> texts = canvas.Texts();
  ASSERT_EQ(texts.size(), 11u);
  const std::vector<std::string> fields(texts.begin() + 3, texts.end() - 2);
  const std::vector<std::string> expected = {
      "Название заметки: Привет 👋 你好", "Тема: Καλημέρα", "Участники: مرحبا", "----------",
      "Crème brûlée", "👨‍👩‍👧‍👦 👋🏽"};
  EXPECT_EQ(fields, expected);
}

// 80 characters fit a line. A line is cut after the last character a
// reader sees that fits: never inside a UTF-8 sequence, between a letter
// and its accent, a hand and its skin tone, or the people of a family.
TEST_F(PrintNotesTest, LongLinesWrapBetweenTheCharactersAReaderSees) {
  const std::string a79(79, 'a');
  const std::string a78(78, 'a');
  const std::string family = "👨‍👩‍👧";  // 5 code points
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"Cyrillic of two bytes", std::string(100, 'a') + "яяя", {std::string(80, 'a'), std::string(20, 'a') + "яяя"}},
      {"Chinese at the edge", a79 + "你好", {a79 + "你", "好"}},
      {"an accent at the edge", a79 + "e\u0301x", {a79, "e\u0301x"}},
      {"a skin tone at the edge", a79 + "👋🏽", {a79, "👋🏽"}},
      {"a family across the edge", a78 + family + "b", {a78, family + "b"}},
      {"a flag at the edge", a79 + "🇰🇿", {a79, "🇰🇿"}},
      {"all of it on one line", "Привет 👋 你好", {"Привет 👋 你好"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PrintedLines(c.text), c.lines);
  }
}

TEST_F(PrintNotesTest, AJoinedEmojiWiderThanTheLineIsPrintedWhole) {
  FakeCanvas canvas(1000, 600, 900);  // not even one code point fits a line
  PrintText(canvas, "👨‍👩‍👧a👋🏽");
  // The text, then the ten hyphens of the rule, then the empty line.
  const std::vector<std::string> texts = canvas.Texts();
  ASSERT_GE(texts.size(), 14u);
  std::vector<std::string> expected = {"👨‍👩‍👧", "a", "👋🏽"};
  expected.insert(expected.end(), 10, "-");
  expected.push_back("");
  EXPECT_EQ(std::vector<std::string>(texts.end() - 14, texts.end()), expected);
}

}  // namespace
}  // namespace pelinor::testing
