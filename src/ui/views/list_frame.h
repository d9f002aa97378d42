// TVNListFrame: the content of the current place as a report list (the
// model of list_model.h) with a bottom panel of five buttons that the main
// window binds to its actions.
#pragma once

#include <QWidget>

#include "ui/views/frame_buttons.h"
#include "ui/views/list_model.h"

class QTreeView;

namespace pelinor {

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
  QTreeView* FList = nullptr;
  TListModel* FModel = nullptr;
};

}  // namespace pelinor
