// The window shown (not modally) while a long operation runs: "ВНИМАНИЕ !",
// "Выполняется ответственная операция" and a line saying which. Operations
// cannot be interrupted, so its "Отмена" stays hidden and neither Esc nor
// the title bar closes it. Long scans may report progress through a bar.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace pelinor {

class TTreeLoadForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTreeLoadForm(QWidget* parent = nullptr);

  // Shows the window with what as the third line ("по экспорту данных")
  // and lets it paint before the operation starts. The bar stays hidden
  // until SetProgress is called.
  void ShowProgress(const QString& what);
  // done of total steps (total <= 0: an unknown amount); shows the bar.
  // Cheap enough for every step: the window is painted again at most every
  // kRepaintMs, and at the end.
  void SetProgress(qint64 done, qint64 total);
  void HideProgress();

  // The third line as shown.
  QString Operation() const;

  static constexpr int kRepaintMs = 50;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* operation_;
  QProgressBar* bar_;
  QElapsedTimer since_paint_;
};

// Shows the progress window for the lifetime of the scope. Scopes nest: an
// inner one (or one opened while the window was shown otherwise) shows its
// own line and gives the outer's line back when it ends (the bar is hidden
// again, it measured the inner operation); the window hides when the
// outermost scope ends.
class TProgressScope {
 public:
  TProgressScope(TTreeLoadForm& form, const QString& what);
  ~TProgressScope();
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  TTreeLoadForm& form_;
  const bool outer_shown_;
  const QString outer_line_;
};

}  // namespace pelinor
