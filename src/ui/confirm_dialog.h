// The question before a note is saved or an object is buried: "Да", "Нет"
// or "ВсегДА" (yes, and do not ask again; the caller turns the question off).
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;

namespace pelinor {

inline constexpr std::uint8_t kAnswerYes = 1;
inline constexpr std::uint8_t kAnswerNo = 2;
inline constexpr std::uint8_t kAnswerAlways = 3;

class TNoteEventConfirmForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNoteEventConfirmForm(QWidget* parent = nullptr);

  // The answer to "save the changes?"; closed without a button (Esc, the
  // window's close button) counts as yes, so typed text is kept.
  std::uint8_t AskSave();
  // The answer to "mark the object deleted?"; closed without a button counts
  // as no: nothing is buried that the user did not choose to bury.
  std::uint8_t AskBury();

 private:
  // closed: the answer of a dialog closed without a button.
  std::uint8_t Ask(const char* title, const char* line1, const char* line2, std::uint8_t closed);
  void Answer(std::uint8_t answer);

  QLabel* FLine1;
  QLabel* FLine2;
  std::uint8_t FAnswer = kAnswerYes;
};

}  // namespace pelinor
