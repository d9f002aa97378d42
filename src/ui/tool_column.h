// The vertical tool bar beside the note editor. When the window is too
// short for all its buttons, the column scrolls (with the mouse wheel or
// its scroll bar, which then widens it) instead of drawing the buttons on
// top of each other.
#pragma once

#include <QScrollArea>

namespace pelinor {

class TToolColumn : public QScrollArea {
  Q_OBJECT
 public:
  // column: the widget that holds the buttons one below the other.
  TToolColumn(QWidget* column, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitWidth();
};

}  // namespace pelinor
