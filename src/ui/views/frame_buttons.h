// The bottom panel of the list and the tree frames: a caption and the five
// pocket and folder buttons, named as the main window binds them.
#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace pelinor {

struct TFrameButtons {
  QToolButton* ToPocket = nullptr;
  QToolButton* FromPocket = nullptr;
  QToolButton* ClearPocket = nullptr;
  QToolButton* NewFolder = nullptr;
  QToolButton* RenameFolder = nullptr;

  // Makes the panel (a child of parent) with caption and the buttons.
  QWidget* MakePanel(const QString& caption, QWidget* parent);
};

}  // namespace pelinor
