/*
 * Implements the Qt side of the import and export dialogs: a source chooser built on Qt's own file
 * dialog, a yes/no confirmation, a list of what to export, a folder chooser, a modal progress
 * window and a read-only report. The progress window is the only state kept between calls.
 * BeginProgress creates it, Progress and Cancelled update and read it while a run works, and
 * EndProgress or the destructor deletes it. Progress runs the event loop itself, so the window
 * repaints and its cancel button is noticed while the run holds the main thread.
 */
#include "ui/bridges/bridge_dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelinor {

TQtBridgeDialogs::~TQtBridgeDialogs() { delete FProgress; }

namespace {

// True only for an existing regular file whose suffix, in any letter case, is ctb or ctd; a folder
// named "x.ctb" gives false.
bool IsCherryTreeFile(const QString& path) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().toLower();
  return info.isFile() && (suffix == QStringLiteral("ctb") || suffix == QStringLiteral("ctd"));
}

// Qt's folder dialog with the files shown: it takes a folder (a Markdown
// folder or a Zim notebook; with nothing selected, the folder it shows) as
// it always does, and besides a CherryTree document, which a folder dialog
// of its own would neither let be chosen nor accept.
class TSourceDialog final : public QFileDialog {
 public:
  TSourceDialog(QWidget* parent, const QString& start)
      : QFileDialog(parent, QStringLiteral("Импорт: папка, документ CherryTree (.ctb, .ctd) или блокнот Zim"), start) {
    // The lookups by object name below need Qt's own widget dialog, whose line edit and button box
    // are child widgets; a native dialog has no such children.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, false);
    setNameFilter(QStringLiteral("Папки и документы CherryTree (*.ctb *.ctd);;Все файлы (*)"));
    setLabelText(QFileDialog::Accept, QStringLiteral("Выбрать"));
    // Connected after the dialog's own check of the name, so it has the
    // last word on the button.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      connect(name, &QLineEdit::textChanged, this, [this] { EnableForDocument(); });
    }
  }

 protected:
  // A CherryTree file skips QFileDialog::accept, which in Directory mode does not close on a file,
  // and closes the dialog through QDialog::accept; selectedFiles still reports the file
  // afterwards. Anything else goes through the usual folder checks.
  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty() && IsCherryTreeFile(files.first())) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }

 private:
  // Only ever turns the button on, never off: for anything that is not a document it returns and
  // leaves the dialog's own decision in place. Typing the name of an existing "notes.ctd" enables
  // the button that Directory mode had disabled.
  void EnableForDocument() {
    const QStringList files = selectedFiles();
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (box == nullptr || files.isEmpty() || !IsCherryTreeFile(files.first())) return;
    if (QPushButton* choose = box->button(QDialogButtonBox::Open)) choose->setEnabled(true);
  }
};

}  // namespace

QString TQtBridgeDialogs::ChooseImportSource(QWidget* parent, const QString& start) {
  TSourceDialog dialog(parent, start);
  // An empty string stands for a cancel or for nothing selected.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

bool TQtBridgeDialogs::ConfirmImport(QWidget* parent, const QString& found) {
  return QMessageBox::question(parent, QStringLiteral("Импорт заметок"), found + QStringLiteral("\n\nНачать импорт?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TBridgeDialogs::TExportChoice TQtBridgeDialogs::ChooseExportObjects(QWidget* parent) {
  const QStringList items = {QStringLiteral("Текущую папку"), QStringLiteral("Содержимое кармана"),
                             QStringLiteral("Всю базу")};
  bool ok = false;
  const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Экспорт в папку Markdown"),
                                               QStringLiteral("Выберите, что нужно экспортировать:"), items, 0,
                                               false, &ok);
  // The list is not editable, so when ok is true, chosen is always one of items.
  if (!ok) return kCancelExport;
  // The position maps onto the enum by adding one: 0 "Текущую папку" gives kExportFolder (1), 1
  // gives kExportPocket (2), 2 gives kExportBase (3). The item order and the enum values must stay
  // in step.
  return static_cast<TExportChoice>(items.indexOf(chosen) + 1);
}

QString TQtBridgeDialogs::ChooseExportFolder(QWidget* parent, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("Папка для файлов Markdown"), start);
}

void TQtBridgeDialogs::BeginProgress(QWidget* parent, const QString& what, int total) {
  // An earlier window is deleted first, so a second call without EndProgress still leaves only one
  // window.
  delete FProgress;
  // The maximum is at least 1, because a 0..0 range would show a busy bar instead of a filling
  // one: total 0 gives the range 0..1.
  FProgress = new QProgressDialog(what, QStringLiteral("Отмена"), 0, std::max(total, 1), parent);
  FProgress->setWindowTitle(QStringLiteral("Выполняется ответственная операция"));
  FProgress->setWindowModality(Qt::WindowModal);
  // With a minimum duration of 0, the window shows at once; processEvents then paints it before
  // the run starts work.
  FProgress->setMinimumDuration(0);
  FProgress->setValue(0);
  // Resetting to 0 lets the first Progress call always pass the 50 ms check.
  FLastEvents = 0;
  QApplication::processEvents();
}

void TQtBridgeDialogs::EndProgress() {
  delete FProgress;
  FProgress = nullptr;
}

// Painted and asked for "Отмена" at most every 50 ms: a run of 100,000
// notes must not spend its time on the window.
void TQtBridgeDialogs::Progress(int done, int total) {
  if (!FProgress) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The last call (done >= total) always passes, so the bar reaches its end. For example, calls at
  // 0, 20 and 60 ms update at 0 and 60, and the 20 ms call updates only if it is the last.
  if (now - FLastEvents < 50 && done < total) return;
  FLastEvents = now;
  // The range only grows. done is clamped to it, so a value beyond the maximum is never passed to
  // setValue.
  if (total > FProgress->maximum()) FProgress->setMaximum(total);
  FProgress->setValue(std::min(done, FProgress->maximum()));
  // This is what lets a click on Отмена reach the dialog so that Cancelled can see it.
  QApplication::processEvents();
}

// False when no run is shown, so callers can ask without a window.
bool TQtBridgeDialogs::Cancelled() { return FProgress && FProgress->wasCanceled(); }

void TQtBridgeDialogs::ShowReport(QWidget* parent, const QString& title, const QString& text, bool warning) {
  // The layout, label, text area and buttons are children of this stack dialog and are freed with
  // it when the call returns; warning only picks the label's text.
  QDialog dialog(parent);
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* lines = new QPlainTextEdit(text, &dialog);
  lines->setReadOnly(true);
  lines->setObjectName(QStringLiteral("ReportText"));
  layout->addWidget(new QLabel(warning ? QStringLiteral("Выполнено не всё, подробности ниже:")
                                       : QStringLiteral("Операция выполнена:"), &dialog));
  layout->addWidget(lines);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(640, 400);
  dialog.exec();
}

}  // namespace pelinor
