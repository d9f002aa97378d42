// "История заметки": the notes a note continues (oldest first) or the notes
// that continue it, one of which the user may pick.
#pragma once

#include <QDialog>

#include <vector>

#include "logic/user_dialogs.h"
#include "objectstore/projector.h"

class QLabel;
class QTreeWidget;

namespace pelinor {

class TNoteHistoryForm : public QDialog {
  Q_OBJECT

 public:
  // The dialogs must outlive the form.
  explicit TNoteHistoryForm(TUserDialogs& dialogs, QWidget* parent = nullptr);

  // Lists the ancestors of note from the oldest to its direct ancestor, or
  // its direct continuations. chosen becomes the picked note, or _NoZIP when
  // the dialog was closed without a choice. False when the dialog was not
  // shown: no projector, or note is not a note (which is announced).
  bool ShowAncestors(TProjector* projector, const TZIP& note, TZIP& chosen);
  bool ShowProgeny(TProjector* projector, const TZIP& note, TZIP& chosen);

 private:
  bool CanShow(const TProjector* projector, const TZIP& note);
  bool ShowNotes(TProjector& projector, const TZIP& note, const std::vector<TZIP>& notes,
                 const QString& info, TZIP& chosen);
  void FillList(TProjector& projector, const std::vector<TZIP>& notes);
  void TryChoose();

  TUserDialogs& FDialogs;
  QLabel* FInfo;
  QLabel* FNoteLine;
  QTreeWidget* FList;
  // The note of each row of the list, row for row.
  std::vector<TZIP> FRowZIPs;
};

}  // namespace pelinor
