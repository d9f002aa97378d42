// Where a window first appears.
#pragma once

class QWidget;

namespace pelinor {

// Moves window to the middle of the available area of its screen (the
// primary one when it has none yet), by its current size.
void CentreOnScreen(QWidget& window);

}  // namespace pelinor
