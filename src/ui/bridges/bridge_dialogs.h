// The dialogs of the import from a folder or another program and of the
// export to a folder of Markdown files: choosing the source or the target,
// confirming what was found, the progress with "Отмена", and the report.
// TQtBridgeDialogs shows them; tests give scripted ones.
#pragma once

#include <QString>

#include "logic/note_import.h"

class QWidget;
class QProgressDialog;

namespace pelinor {

class TBridgeDialogs : public TTransferObserver {
 public:
  // What the export takes.
  enum TExportChoice { kCancelExport = 0, kExportFolder = 1, kExportPocket = 2, kExportBase = 3 };

  // A folder, a .ctb or .ctd file or a Zim notebook; empty when cancelled.
  virtual QString ChooseImportSource(QWidget* parent, const QString& start) = 0;
  // What was found, before anything is written; true to go on.
  virtual bool ConfirmImport(QWidget* parent, const QString& found) = 0;
  virtual TExportChoice ChooseExportObjects(QWidget* parent) = 0;
  // The folder to write into; empty when cancelled.
  virtual QString ChooseExportFolder(QWidget* parent, const QString& start) = 0;
  // The progress of a run, its "Отмена" (TTransferObserver), its end.
  virtual void BeginProgress(QWidget* parent, const QString& what, int total) = 0;
  virtual void EndProgress() = 0;
  virtual void ShowReport(QWidget* parent, const QString& title, const QString& text, bool warning) = 0;
};

class TQtBridgeDialogs final : public TBridgeDialogs {
 public:
  ~TQtBridgeDialogs() override;
  QString ChooseImportSource(QWidget* parent, const QString& start) override;
  bool ConfirmImport(QWidget* parent, const QString& found) override;
  TExportChoice ChooseExportObjects(QWidget* parent) override;
  QString ChooseExportFolder(QWidget* parent, const QString& start) override;
  void BeginProgress(QWidget* parent, const QString& what, int total) override;
  void EndProgress() override;
  void Progress(int done, int total) override;
  bool Cancelled() override;
  void ShowReport(QWidget* parent, const QString& title, const QString& text, bool warning) override;

 private:
  QProgressDialog* FProgress = nullptr;
  qint64 FLastEvents = 0;
};

}  // namespace pelinor
