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

constexpr int kDotsPerInch = 600;

void OpenWithDesktop(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(FromFilePath(path)));
}

}  // namespace

std::string PrintoutPdfPath(const std::string& base_path) {
  const std::size_t slash = base_path.find_last_of('/');
  const std::size_t dot = base_path.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? base_path.substr(0, dot) : base_path) + "-print.pdf";
}

TQtPrintCanvas::TQtPrintCanvas(TOptions options) : options_(std::move(options)) {}

TQtPrintCanvas::~TQtPrintCanvas() {
  if (painter_.isActive()) painter_.end();
}

void TQtPrintCanvas::BeginJob(const TPrintFont& font) {
  const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
  to_pdf_ = !options_.use_printer || default_printer.isNull();
  if (to_pdf_) {
    printer_ = std::make_unique<QPrinter>();
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(FromFilePath(options_.pdf_path));
  } else {
    printer_ = std::make_unique<QPrinter>(default_printer);
  }
  // The margins of the settings are dots of a typical office printer.
  printer_->setResolution(kDotsPerInch);
  printer_->setFullPage(true);  // the margins are the logic's, in device units
  if (!painter_.begin(printer_.get())) {
    throw std::runtime_error("the print job could not be started");
  }
  QFont qfont(QString::fromStdString(font.Family), font.PointSize > 0 ? font.PointSize : 10);
  qfont.setBold(font.Bold);
  qfont.setItalic(font.Italic);
  painter_.setFont(qfont);
}

int TQtPrintCanvas::PageWidth() { return printer_->width(); }
int TQtPrintCanvas::PageHeight() { return printer_->height(); }

int TQtPrintCanvas::TextWidth(const std::string& text) {
  return painter_.fontMetrics().horizontalAdvance(FromBase(text));
}

// The line height of the font, whatever the text.
int TQtPrintCanvas::TextHeight(const std::string&) { return painter_.fontMetrics().height(); }

void TQtPrintCanvas::DrawText(int x, int y, const std::string& text) {
  // Qt draws at the baseline; the logic gives the top of the line.
  painter_.drawText(x, y + painter_.fontMetrics().ascent(), FromBase(text));
}

void TQtPrintCanvas::NewPage() {
  if (!printer_->newPage()) throw std::runtime_error("the printer refused a new page");
}

void TQtPrintCanvas::EndJob() {
  if (!painter_.end()) throw std::runtime_error("the print job failed");
  if (!to_pdf_) return;
  if (options_.dialogs) {
    options_.dialogs->PathMessageBox(
        Cp("Принтер не найден"),
        Cp("В системе не настроен принтер. Страницы сохранены\r\nв файл %1\r\nи открыты для просмотра."),
        options_.pdf_path, TMsgIcon::Information, TMsgButtons::Ok);
  }
  (options_.open_pdf ? options_.open_pdf : OpenWithDesktop)(options_.pdf_path);
}

}  // namespace pelinor
