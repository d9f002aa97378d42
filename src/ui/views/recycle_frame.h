// TVNRecycle: the right half in the deletion-queue view. The editor steps
// through the notes whose expiry has passed; each can be postponed or marked
// deleted.
#pragma once

#include "ui/views/postpone_frame.h"

namespace pelinor {

class TVNRecycle : public TPostponeFrame {
  Q_OBJECT
 public:
  explicit TVNRecycle(QWidget* parent = nullptr);

  QPushButton* RecycleYesBtn = nullptr;
  QPushButton* RecycleYesAllBtn = nullptr;
  QPushButton* RecycleDelBtn = nullptr;
  QPushButton* RecycleDelAllBtn = nullptr;
};

}  // namespace pelinor
