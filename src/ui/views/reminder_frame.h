// TVNReminder: the right half in the reminder view. The editor steps through
// the notes whose reminder time has come; each can be postponed.
#pragma once

#include "ui/views/postpone_frame.h"

namespace pelinor {

class TVNReminder : public TPostponeFrame {
  Q_OBJECT
 public:
  explicit TVNReminder(QWidget* parent = nullptr);

  QPushButton* ReminderYesBtn = nullptr;
  QPushButton* ReminderYesAllBtn = nullptr;
};

}  // namespace pelinor
