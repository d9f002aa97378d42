// TTreeLoadForm, the progress window: shown (not modally) while a long
// operation runs: "ВНИМАНИЕ !", "Выполняется ответственная операция" and a
// line saying which. Operations cannot be interrupted, so its "Отмена"
// stays hidden and neither Esc nor the title bar closes it; only the
// download of an update (WaitCancellable) shows "Отмена". Long scans may
// report progress through a bar.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pelinor {

class TTreeLoadForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTreeLoadForm(QWidget* parent = nullptr);

  // Shows the window with what as the third line ("по экспорту данных")
  // and lets it paint before the operation starts. The bar stays hidden
  // until SetProgress is called. Showings nest: each ShowProgress is ended
  // by one HideProgress, which gives the line of the showing around it
  // back (the bar is hidden again, it measured the inner operation); the
  // window hides when the outermost showing ends.
  void ShowProgress(const QString& what);
  // done of total steps (total <= 0: an unknown amount); shows the bar.
  // Cheap enough for every step: the window is painted again at most every
  // kRepaintMs, and at the end.
  void SetProgress(qint64 done, qint64 total);
  void HideProgress();

  // The third line as shown.
  QString Operation() const;

  // The one operation the user may stop, the download of an update: shows
  // the window modally with what as the third line, the busy bar and
  // "Отмена", until EndWait gives the result; "Отмена", Esc or the window
  // manager's close end it with kWaitCancelled. Afterwards the window is
  // hidden and "Отмена" is hidden again.
  int WaitCancellable(const QString& what);
  void EndWait(int result);

  static constexpr int kWaitDone = 1;
  static constexpr int kWaitCancelled = 2;

  static constexpr int kRepaintMs = 50;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* FOperation;
  QProgressBar* FBar;
  QPushButton* FCancel;
  bool FWaiting = false;  // inside WaitCancellable
  QElapsedTimer FSincePaint;
  QStringList FLines;  // the line of every open showing, outermost first
};

// Shows the progress window for the lifetime of the scope (ShowProgress,
// then HideProgress); scopes nest like the showings.
class TProgressWindowScope {
 public:
  TProgressWindowScope(TTreeLoadForm& form, const QString& what) : FForm(form) {
    FForm.ShowProgress(what);
  }
  ~TProgressWindowScope() { FForm.HideProgress(); }
  TProgressWindowScope(const TProgressWindowScope&) = delete;
  TProgressWindowScope& operator=(const TProgressWindowScope&) = delete;

 private:
  TTreeLoadForm& FForm;
};

}  // namespace pelinor
