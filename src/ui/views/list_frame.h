// TVNListFrame: the content of the current place as a report list (the
// model of list_model.h) with a bottom panel of five buttons that the main
// window binds to its actions.
#pragma once

#include <QWidget>

#include "ui/views/frame_buttons.h"
#include "ui/views/list_model.h"

class QTreeView;

namespace pelinor {

class TGUILogix;

class TVNListFrame : public QWidget {
  Q_OBJECT
 public:
  TVNListFrame(TListModel::TReader reader, TListModel::TClock now, QWidget* parent = nullptr);

  QTreeView* List() const { return FList; }
  TListModel& Model() const { return *FModel; }

  // Selects the row of zip (the first row when there is none) and makes it
  // the current row.
  void SelectZIP(const TZIP& zip);
  // The ZIP of the selected row, _NoZIP without one.
  TZIP SelectedZIP() const;

  // The base whose current place the list shows (nullptr: none); the list
  // is empty until the next ShowPlaceList.
  void SetLogix(TGUILogix* logix);
  // Lists the logic's current place anew: the four places above the store,
  // or the place's folders (sorted) and then its current list of notes.
  void ShowPlaceList();
  // Following the base after a change: the row of z read again; a new note
  // of the current list gets one row, before the row of the note after it
  // in the list; a new folder of the place shown lists the place anew (its
  // folders come first, in the sort order).
  void FollowObject(const TZIP& z);
  // A place's list changed or objects left or entered it: listed anew when
  // it is the place shown.
  void FollowPlace(const TZIP& place);

  TFrameButtons Buttons;

 signals:
  void Clicked();
  // Double click or Enter on a row.
  void Entered();
  // Page Up, Page Down, Up, Down, Home or End released in the list.
  void NavigationKeyReleased();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the list shows z: a note of the current list, an object of the
  // current folder, or an object of the pocket while the pocket is shown.
  bool Shows(const TZIP& z) const;

  QTreeView* FList = nullptr;
  TListModel* FModel = nullptr;
  TGUILogix* FLogix = nullptr;
};

}  // namespace pelinor
