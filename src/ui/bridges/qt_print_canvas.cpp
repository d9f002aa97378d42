/*
 * Implements the logic's print canvas with QPrinter and QPainter. BeginJob picks the default
 * printer or a PDF file and opens the painter on it. The measuring and drawing calls then work
 * through that painter in the printer's dots, and EndJob closes it. The calls must come in that
 * order, because each call in between needs the printer and the active painter that BeginJob set
 * up.
 */
#include "ui/bridges/qt_print_canvas.h"

#include <QDesktopServices>
#include <QFont>
#include <QFontMetrics>
#include <QPrinterInfo>
#include <QUrl>

#include <stdexcept>

#include "logic/logic_texts.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

// All sizes come back in these dots. For example, a 12-point font is 12/72 inch, or 100 dots, at
// 600 dpi.
constexpr int kDotsPerInch = 600;

void OpenWithDesktop(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(FromFilePath(path)));
}

}  // namespace

// The extension is cut only when the last dot comes after the last slash, so a dot in a folder
// name stays: "dir.v/base" gives "dir.v/base-print.pdf".
std::string PrintoutPdfPath(const std::string& base_path) {
  const std::size_t slash = base_path.find_last_of('/');
  const std::size_t dot = base_path.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? base_path.substr(0, dot) : base_path) + "-print.pdf";
}

TQtPrintCanvas::TQtPrintCanvas(TOptions options) : FOptions(std::move(options)) {}

// Closes a painter left open by a job that threw or was never ended, while the printer it paints
// on still exists.
TQtPrintCanvas::~TQtPrintCanvas() {
  if (FPainter.isActive()) FPainter.end();
}

void TQtPrintCanvas::BeginJob(const TPrintFont& font) {
  const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
  // The PDF is used when the options forbid the printer or the system reports no default printer.
  // Each job makes a new printer object.
  FToPdf = !FOptions.use_printer || default_printer.isNull();
  if (FToPdf) {
    FPrinter = std::make_unique<QPrinter>();
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    FPrinter->setOutputFileName(FromFilePath(FOptions.pdf_path));
  } else {
    FPrinter = std::make_unique<QPrinter>(default_printer);
  }
  // The margins of the settings are dots of a typical office printer.
  FPrinter->setResolution(kDotsPerInch);
  FPrinter->setFullPage(true);  // the margins are the logic's, in device units
  if (!FPainter.begin(FPrinter.get())) {
    throw std::runtime_error("the print job could not be started");
  }
  // A point size of zero or less falls back to 10.
  QFont qfont(QString::fromStdString(font.Family), font.PointSize > 0 ? font.PointSize : 10);
  qfont.setBold(font.Bold);
  qfont.setItalic(font.Italic);
  FPainter.setFont(qfont);
}

int TQtPrintCanvas::PageWidth() { return FPrinter->width(); }
int TQtPrintCanvas::PageHeight() { return FPrinter->height(); }

int TQtPrintCanvas::TextWidth(const std::string& text) {
  return FPainter.fontMetrics().horizontalAdvance(QString::fromUtf8(text));
}

// The line height of the font, whatever the text.
int TQtPrintCanvas::TextHeight(const std::string&) { return FPainter.fontMetrics().height(); }

void TQtPrintCanvas::DrawText(int x, int y, const std::string& text) {
  // Qt draws at the baseline; the logic gives the top of the line.
  FPainter.drawText(x, y + FPainter.fontMetrics().ascent(), QString::fromUtf8(text));
}

void TQtPrintCanvas::NewPage() {
  if (!FPrinter->newPage()) throw std::runtime_error("the printer refused a new page");
}

void TQtPrintCanvas::EndJob() {
  if (!FPainter.end()) throw std::runtime_error("the print job failed");
  // A printer job ends here; only a PDF run goes on to the notice and the viewer.
  if (!FToPdf) return;
  // The notice is shown before the viewer opens. An opener set in the options is used instead of
  // the desktop's viewer.
  if (FOptions.dialogs) {
    FOptions.dialogs->PathMessageBox(
        Cp("Принтер не найден"),
        Cp("В системе не настроен принтер. Страницы сохранены\r\nв файл %1\r\nи открыты для просмотра."),
        FOptions.pdf_path, TMsgIcon::Information, TMsgButtons::Ok);
  }
  (FOptions.open_pdf ? FOptions.open_pdf : OpenWithDesktop)(FOptions.pdf_path);
}

}  // namespace pelinor
