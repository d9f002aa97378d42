/*
 * Builds Qt's file dialogs for opening a base and for choosing an export file. Both go through
 * NewFileDialog, which sets the Russian captions, the type provider and the starting size, then
 * widens the detail columns. For an export, the selected name filter is the only carrier of the
 * encoding: NewExportFileDialog selects the filter from the given encoding, and ExportEncodingOf
 * reads it back after RunFileDialog has run the dialog.
 */
#include "ui/dialogs/file_dialogs.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

namespace pelinor {
namespace {

// Files of our own get their name in the type column; any other file keeps
// what the desktop's MIME data call it (an unknown .esf is otherwise taken
// for whatever its first bytes look like).
class TFileTypes : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    const QString name = info.fileName().toLower();
    // The match is on the lower-cased name, so "NOTE.ESF" counts too; folders fall through to the
    // base provider.
    if (info.isFile() && name.endsWith(QStringLiteral(".esf"))) {
      return QString::fromUtf8(kBaseFileType);
    }
    // Any file with ".bak." anywhere in its name, such as "work.esf.bak.1", is named a backup.
    if (info.isFile() && name.contains(QStringLiteral(".bak."))) {
      return QStringLiteral("Резервная копия базы Pelinor");
    }
    return QFileIconProvider::type(info);
  }
};

// No caption of the detail view is cut: each column at least as wide as its
// caption needs, the name column wider.
void FitColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (view == nullptr) return;  // the desktop's own dialog
  QHeaderView* header = view->header();
  // No column can be dragged narrower than six average character widths.
  header->setMinimumSectionSize(header->fontMetrics().averageCharWidth() * 6);
  for (int section = 0; section < header->count(); ++section) {
    // Each section grows to its size hint when that hint is wider, and no section is shrunk; the
    // name column then gets at least 32 average character widths.
    header->resizeSection(section, std::max(header->sectionSize(section),
                                            header->sectionSizeHint(section)));
  }
  header->resizeSection(0, std::max(header->sectionSize(0), header->fontMetrics().averageCharWidth() * 32));
}

std::unique_ptr<QFileDialog> NewFileDialog(const QString& title, const QString& filters,
                                           const QString& suffix, QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent, title, QString(), filters);
  dialog->setObjectName(QStringLiteral("OpenDialog"));
  // AnyFile together with AcceptOpen lets a name that does not exist yet be accepted, while the
  // button still reads as opening.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name without an extension gets this suffix.
  dialog->setDefaultSuffix(suffix);
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Открыть"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
  // The provider must outlive the dialog's model: it is the dialog's child.
  auto* types = new TFileTypes;
  dialog->setIconProvider(types);
  // The provider is deleted when the dialog's destroyed signal fires, so it exists for as long as
  // the dialog does.
  QObject::connect(dialog.get(), &QObject::destroyed, [types] { delete types; });
  // The dialog is at least 680 by 420, and larger if its contents ask for more.
  dialog->resize(dialog->sizeHint().expandedTo(QSize(680, 420)));
  FitColumns(*dialog);
  return dialog;
}

}  // namespace

std::unique_ptr<QFileDialog> NewBaseFileDialog(const QString& title, const QString& proposed,
                                               QWidget* parent) {
  auto dialog = NewFileDialog(
      title,
      QString::fromUtf8(kBaseFilesFilter) + QStringLiteral(";;Резервная копия Pelinor (*.bak.*)"),
      QStringLiteral("esf"), parent);
  const QFileInfo info(proposed);
  // An empty proposed name or a folder goes to setDirectory as it is; for a file, its folder is
  // opened and its name is filled in.
  if (proposed.isEmpty() || info.isDir()) {
    dialog->setDirectory(proposed);
  } else {
    dialog->setDirectory(info.absolutePath());
    dialog->selectFile(info.fileName());
  }
  return dialog;
}

std::unique_ptr<QFileDialog> NewExportFileDialog(const QString& folder, TTextEncoding encoding,
                                                 QWidget* parent) {
  const QString utf8 = QString::fromUtf8(kUtf8TextFilter);
  const QString cp1251 = QString::fromUtf8(kCp1251TextFilter);
  auto dialog = NewFileDialog(QStringLiteral("Выбор файла для экспорта"),
                              utf8 + QStringLiteral(";;") + cp1251 + QStringLiteral(";;") +
                                  QString::fromUtf8(kAnyFileFilter),
                              QStringLiteral("txt"), parent);
  dialog->setDirectory(folder);
  // Only Cp1251 selects the 1251 filter; every other encoding selects UTF-8.
  dialog->selectNameFilter(encoding == TTextEncoding::Cp1251 ? cp1251 : utf8);
  return dialog;
}

TTextEncoding ExportEncodingOf(const QFileDialog& dialog) {
  // Any filter other than the 1251 one, "Все файлы" included, reads as UTF-8.
  return dialog.selectedNameFilter() == QString::fromUtf8(kCp1251TextFilter) ? TTextEncoding::Cp1251
                                                                              : TTextEncoding::Utf8;
}

QString RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace pelinor
