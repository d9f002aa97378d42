// "История заметки": the notes a note continues (oldest first) or the notes
// that continue it, one of which the user may pick.
#pragma once

#include <QDialog>

#include <vector>

#include "logic/user_dialogs.h"
#include "logic/related_notes.h"

class QLabel;
class QTreeWidget;

namespace pelinor {

class TNoteHistoryForm : public QDialog {
  Q_OBJECT

 public:
  // The dialogs must outlive the form.
  explicit TNoteHistoryForm(TUserDialogs& dialogs, QWidget* parent = nullptr);

  // Lists the ancestors of note (oldest first, as the logic gives them) or
  // its direct continuations. chosen becomes the picked note, or _NoZIP when
  // the dialog was closed without a choice. False when the dialog was not
  // shown: note is not a note (which is announced).
  bool ShowAncestors(const TNoteEntry& note, const std::vector<TNoteEntry>& ancestors, TZIP& chosen);
  bool ShowProgeny(const TNoteEntry& note, const std::vector<TNoteEntry>& progeny, TZIP& chosen);

 private:
  bool CanShow(const TZIP& note);
  bool ShowNotes(const TNoteEntry& note, const std::vector<TNoteEntry>& notes, const QString& info,
                 TZIP& chosen);
  void FillList(const std::vector<TNoteEntry>& notes);
  void TryChoose();

  TUserDialogs& FDialogs;
  QLabel* FInfo;
  QLabel* FNoteLine;
  QTreeWidget* FList;
  // The note of each row of the list, row for row.
  std::vector<TZIP> FRowZIPs;
};

}  // namespace pelinor
