// The file dialogs speak Russian, call a base a base and fit their captions;
// the start-up's dialog comes with the proposed base's name filled in.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QtTest/QTest>

#include "../logic/scripted_dialogs.h"
#include "modal_driver.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/qt_window_dialogs.h"
#include "ui/common/qt_translations.h"

namespace pelinor::testing {
namespace {

class FileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"notes.esf", "notes.esf.bak.alone", "readme.txt"}) {
      QFile file(dir.filePath(QString::fromUtf8(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("int main() { return 0; }\n");  // the bytes of C source
    }
  }
  void TearDown() override {
    // The other tests see Qt's own texts again.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    QLocale::setDefault(QLocale::c());
  }

  // Shows the dialog without its modal loop and waits until the folder is
  // read (the base is the one file its first filter shows).
  static QFileSystemModel* Shown(QFileDialog& dialog) {
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    for (int i = 0; i < 200 && model->rowCount(model->index(dialog.directory().path())) < 1; ++i) {
      QTest::qWait(10);
    }
    return model;
  }

  QTemporaryDir dir;
};

TEST_F(FileDialogsTest, BaseFilesAreNamedAndCaptionsAreRussianAndWhole) {
  auto dialog = NewBaseFileDialog(QStringLiteral("Выбор базы данных"), dir.path());
  QFileSystemModel* model = Shown(*dialog);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(dialog->nameFilters().first(), QString::fromUtf8("База данных Pelinor (*.esf)"));
  const QModelIndex base = model->index(dir.filePath("notes.esf"));
  EXPECT_EQ(model->type(base), QString::fromUtf8("База данных Pelinor"));

  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  QHeaderView* header = view->header();
  const QStringList english = {"Name", "Size", "Type", "Date Modified"};
  for (int section = 0; section < header->count(); ++section) {
    const QString caption = model->headerData(section, Qt::Horizontal).toString();
    SCOPED_TRACE(caption.toStdString());
    EXPECT_FALSE(english.contains(caption));
    EXPECT_GE(header->sectionSize(section),
              header->fontMetrics().horizontalAdvance(caption) + 2 * header->style()->pixelMetric(
                                                                         QStyle::PM_HeaderMargin));
  }
}

TEST_F(FileDialogsTest, TheProposedBaseIsFilledInAndAFolderIsNot) {
  const QString proposed = dir.filePath("Pel!.esf");  // not there yet
  auto dialog = NewBaseFileDialog(QStringLiteral("Выбор базы данных"), proposed);
  Shown(*dialog);
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("Pel!.esf"));
  EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
  // "Открыть" at once takes the proposed base.
  QTimer::singleShot(0, dialog.get(), [&] { QMetaObject::invokeMethod(dialog.get(), "accept"); });
  EXPECT_EQ(RunFileDialog(*dialog), proposed);

  auto folder_dialog = NewBaseFileDialog(QStringLiteral("Выбор базы данных"), dir.path());
  Shown(*folder_dialog);
  EXPECT_TRUE(folder_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().isEmpty());
}

// Qt's own texts are Russian once the translations are loaded: the text
// fields' context menu.
TEST_F(FileDialogsTest, QtsOwnTextsAreRussian) {
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("Undo"))) << texts.join(' ').toStdString();
  EXPECT_TRUE(texts.join(' ').contains(QString::fromUtf8("Отменить"))) << texts.join(' ').toStdString();
}

// The export dialog's file type is the encoding of a new file: UTF-8 at
// first, then what the last export chose; "Все файлы" writes UTF-8.
TEST_F(FileDialogsTest, TheExportFileTypeIsTheEncodingAndTheLastOneIsProposed) {
  const QString utf8 = QString::fromUtf8(kUtf8TextFilter);
  const QString cp1251 = QString::fromUtf8(kCp1251TextFilter);
  const QString any = QString::fromUtf8(kAnyFileFilter);
  EXPECT_EQ(utf8, QString::fromUtf8("Текст UTF-8 (*.txt)"));
  EXPECT_EQ(cp1251, QString::fromUtf8("Текст Windows-1251 (*.txt)"));
  auto dialog = NewExportFileDialog(dir.path(), TTextEncoding::Utf8);
  EXPECT_EQ(dialog->nameFilters(), (QStringList{utf8, cp1251, any}));
  EXPECT_EQ(dialog->selectedNameFilter(), utf8);
  const std::pair<QString, TTextEncoding> types[] = {
      {cp1251, TTextEncoding::Cp1251}, {any, TTextEncoding::Utf8}, {utf8, TTextEncoding::Utf8}};
  for (const auto& [filter, encoding] : types) {
    dialog->selectNameFilter(filter);
    EXPECT_EQ(ExportEncodingOf(*dialog), encoding) << filter.toStdString();
  }
  EXPECT_EQ(NewExportFileDialog(dir.path(), TTextEncoding::Cp1251)->selectedNameFilter(), cp1251);

  TScriptedDialogs messages;
  TQtWindowDialogs windows(messages);
  const QString out = dir.filePath(QStringLiteral("выгрузка.txt"));
  WhenModal([&](QDialog& d) {
    auto* files = qobject_cast<QFileDialog*>(&d);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->selectedNameFilter(), utf8);
    files->selectNameFilter(cp1251);
    files->selectFile(out);
    QMetaObject::invokeMethod(files, "accept");
  });
  const TExportFileChoice chosen = windows.ChooseExportFile(dir.path());
  EXPECT_EQ(chosen.file, out);
  EXPECT_EQ(chosen.encoding, TTextEncoding::Cp1251);
  // The next export proposes 1251 again; a cancelled one changes nothing.
  for (int i = 0; i < 2; ++i) {
    WhenModal([&](QDialog& d) {
      auto* files = qobject_cast<QFileDialog*>(&d);
      ASSERT_NE(files, nullptr);
      EXPECT_EQ(files->selectedNameFilter(), cp1251);
      files->selectNameFilter(utf8);
      d.reject();
    });
    EXPECT_TRUE(windows.ChooseExportFile(dir.path()).file.isEmpty());
  }
  messages.VerifyDone();
}

}  // namespace
}  // namespace pelinor::testing
