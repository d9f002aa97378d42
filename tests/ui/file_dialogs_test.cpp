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

#include "ui/file_dialogs.h"
#include "ui/qt_translations.h"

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

}  // namespace
}  // namespace pelinor::testing
