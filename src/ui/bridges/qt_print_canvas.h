// The print canvas of the logic over Qt: the default printer, or, where the
// system has no printer, a PDF file that is then opened with the desktop's
// viewer, so the user still gets the pages. The user is told where the PDF
// went. Needs a QApplication.
#pragma once

#include <QPainter>
#include <QPrinter>

#include <functional>
#include <memory>
#include <string>

#include "logic/print_canvas.h"
#include "logic/user_dialogs.h"

namespace pelinor {

class TQtPrintCanvas : public TPrintCanvas {
 public:
  // Opens a finished PDF for viewing.
  using TPdfOpener = std::function<void(const std::string& pdf_path)>;

  struct TOptions {
    std::string pdf_path;       // where the PDF goes when there is no printer
    bool use_printer = true;    // false: always the PDF (tests)
    TPdfOpener open_pdf;        // empty: the desktop's viewer
    TUserDialogs* dialogs = nullptr;  // told about the PDF when set
  };

  explicit TQtPrintCanvas(TOptions options);
  ~TQtPrintCanvas() override;

  // Raises std::runtime_error when the job cannot start.
  void BeginJob(const TPrintFont& font) override;
  int PageWidth() override;
  int PageHeight() override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  void DrawText(int x, int y, const std::string& text) override;
  void NewPage() override;
  void EndJob() override;

  // Whether the last job went to the PDF file.
  bool PrintedToPdf() const { return FToPdf; }

 private:
  TOptions FOptions;
  std::unique_ptr<QPrinter> FPrinter;
  QPainter FPainter;
  bool FToPdf = false;
};

// The PDF of a printout beside the base: "dir/Pel!.esf" -> "dir/Pel!-print.pdf".
std::string PrintoutPdfPath(const std::string& base_path);

}  // namespace pelinor
