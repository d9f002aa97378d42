// The Qt print canvas: metrics in the chosen font, and the PDF written
// beside the base where there is no printer, with the viewer not started.
#include <gtest/gtest.h>

#include <QApplication>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "logic/gui_logix.h"
#include "platform/cp1251.h"
#include "platform/memory_file_system.h"
#include "ui/bridges/qt_print_canvas.h"
#include "../logic/scripted_dialogs.h"

namespace pelinor::testing {
namespace {

// Page objects of a PDF: "/Type /Page", not "/Type /Pages".
int CountPdfPages(const std::string& pdf) {
  // Each "/Type" is checked for a following "/Page" token, with any whitespace skipped between
  // them. The check after the token stops "/Pages", the page tree node, from counting. For example
  // "/Type /Page" counts one page, and "/Type/Pages" counts none.
  int pages = 0;
  // Searching again from at + 1 finds each occurrence once and always moves forward.
  for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 1)) {
    std::size_t p = at + 5;
    while (p < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[p]))) ++p;
    if (pdf.compare(p, 5, "/Page") == 0 && (p + 5 >= pdf.size() || pdf[p + 5] != 's')) ++pages;
  }
  return pages;
}

// Reads the whole file as raw bytes. It gives an empty string if the file cannot be opened.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class QtPrintCanvasTest : public ::testing::Test {
 protected:
  // The random seed and the test name make the folder unique to each test and run. The remove_all
  // clears anything an earlier run left behind.
  void SetUp() override {
    // A folder whose name 1251 cannot hold: the PDF goes there and the
    // message names it exactly.
    dir = std::filesystem::temp_directory_path() /
          ("pelinor_ui_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
          "печать 导出 δ";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The base file does not need to exist; only the PDF path derived from it is used.
    base = (dir / "Pel!.esf").string();
  }
  void TearDown() override {
    dialogs.VerifyDone();
    // Removes the per-test parent folder, not just the non-1251 folder inside it.
    std::filesystem::remove_all(dir.parent_path());
  }

  // With use_printer off, output goes to the PDF beside base. The opener only records the path, so
  // no viewer is started.
  TQtPrintCanvas::TOptions PdfOptions() {
    TQtPrintCanvas::TOptions o;
    o.pdf_path = PrintoutPdfPath(base);
    o.use_printer = false;
    o.open_pdf = [this](const std::string& path) { opened.push_back(path); };
    return o;
  }

  std::filesystem::path dir;
  std::string base;
  std::vector<std::string> opened;
  TScriptedDialogs dialogs;
};

// Only the last extension of the file name is replaced by "-print.pdf". A dot in a directory name,
// as in "/home/u.v", is left alone, and a name without an extension just gets the suffix.
TEST(PrintoutPdfPathTest, BesideTheBase) {
  EXPECT_EQ(PrintoutPdfPath("/home/u/Pel!.esf"), "/home/u/Pel!-print.pdf");
  EXPECT_EQ(PrintoutPdfPath("/home/u.v/base"), "/home/u.v/base-print.pdf");
  EXPECT_EQ(PrintoutPdfPath("Pel!.esf"), "Pel!-print.pdf");
}

TEST_F(QtPrintCanvasTest, MetricsFollowTheTextAndTheFont) {
  TQtPrintCanvas canvas(PdfOptions());
  canvas.BeginJob({"DejaVu Sans", 10});
  EXPECT_GT(canvas.PageWidth(), 1000);
  EXPECT_GT(canvas.PageHeight(), canvas.PageWidth());  // portrait
  const int one = canvas.TextWidth("A");
  EXPECT_GT(one, 0);
  // Four letters only have to be wider than three of one letter, which leaves room for spacing
  // between glyphs.
  EXPECT_GT(canvas.TextWidth("AAAA"), 3 * one);
  EXPECT_GT(canvas.TextWidth("Жжжж"), 0);
  // The text is UTF-8: an accent joins its letter and adds no width.
  EXPECT_EQ(canvas.TextWidth("e\u0301"), canvas.TextWidth("e"));
  EXPECT_GT(canvas.TextWidth("你好 👋"), canvas.TextWidth("你"));
  EXPECT_EQ(canvas.TextWidth(""), 0);
  const int small = canvas.TextHeight("Ay");
  EXPECT_GT(small, 0);
  canvas.EndJob();

  TQtPrintCanvas large(PdfOptions());
  large.BeginJob({"DejaVu Sans", 20});
  // Doubling the point size must make the line more than one and a half times as tall.
  EXPECT_GT(large.TextHeight("Ay"), small * 3 / 2);
  large.EndJob();
}

TEST_F(QtPrintCanvasTest, WithoutAPrinterTheNotesGoToAPdfThatIsOpenedAndAnnounced) {
  platform::MemoryFileSystem fs;
  TInterfaceSettings options;
  options.BackupAtOpen = false;
  // The base lives in a memory file system, but the PDF path is on the real disk inside dir.
  TGUILogix logix("/b.esf", "", true, dialogs, TSettingsRec{}, options, fs);
  const TZIP root = logix.GetRootFolder();
  logix.SetNoteList(*logix.GetFolderContents(root, kKindNotes), root);
  logix.NewNote(_NoZIP);
  logix.SetNoteName(platform::utf8_to_cp1251("Заметка"));
  std::string text;
  // The note text is stored in 1251 with CR LF line ends, so it is built in UTF-8 and then
  // converted.
  for (int i = 0; i < 120; ++i) text += "строка " + std::to_string(i) + "\r\n";
  logix.SetNoteText(platform::utf8_to_cp1251(text));
  ASSERT_TRUE(logix.SaveNote());
  TZIPList list;
  list.Add(logix.NoteZIP());

  TQtPrintCanvas::TOptions o = PdfOptions();
  // Without this the canvas has no dialogs to use for its message. With it, the "Принтер не
  // найден" message goes through the scripted dialogs that are expected below.
  o.dialogs = &dialogs;
  TQtPrintCanvas canvas(o);
  dialogs.Expect("Принтер не найден");
  logix.PrintNotes(&list, {"DejaVu Sans", 10}, canvas);
  EXPECT_TRUE(canvas.PrintedToPdf());
  // The message must carry the exact PDF path, including the characters 1251 cannot hold.
  EXPECT_NE(dialogs.shown.back().text.find(o.pdf_path), std::string::npos);
  // The opener is called exactly once, with the same path.
  ASSERT_EQ(opened, std::vector<std::string>{o.pdf_path});

  const std::string pdf = ReadFile(o.pdf_path);
  ASSERT_GT(pdf.size(), 1000u);
  EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
  // 130 lines do not fit on one page.
  EXPECT_GE(CountPdfPages(pdf), 2);
}

}  // namespace
}  // namespace pelinor::testing
