// "Установите соответствие заметок": during the import, a note of the other
// base beside the note of the current base that may be the same note. The
// user says which is newer or that they differ, and may edit the current
// note's name, topic, participants and text on the way.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

#include "logic/transfer_dialogs.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pelinor {

class TImportForm : public QDialog {
  Q_OBJECT

 public:
  explicit TImportForm(QWidget* parent = nullptr);

  // Shows the pair (exact UTF-8 values; Key holds the note's text) and returns
  // the decision with the current note's four values as the user left
  // them. Closing without one of the three buttons is decision 0 with the
  // values unedited. A value the user did not touch comes back byte for
  // byte as it came in.
  TImportFormResult Execute(const TAttr& imported, const TAttr& current);

 private:
  struct TPanel {
    QLineEdit *name, *topic, *participants;
    QPlainTextEdit* text;
    QLabel* parameters;
    QPushButton* newer;
  };
  TPanel AddPanel(const char* prefix, const char* heading, const char* newer_text, bool editable);
  void Fill(const TPanel& panel, const TAttr& note);
  TImportFormResult EditedValues(const TAttr& current) const;
  void Decide(std::uint8_t decision);

  TPanel FImported;
  TPanel FCurrent;
  std::uint8_t FDecision = kDifferentNotes;
};

}  // namespace pelinor
