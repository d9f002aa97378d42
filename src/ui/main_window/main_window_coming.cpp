// Reminders that come due while the program runs, perhaps for days in the
// tray: each is announced once, and the window says they are waiting until
// the reminder view is opened.
#include <QLabel>

#include "ui/main_window/main_window.h"
#include "ui/common/qt_text.h"
#include "ui/desktop/sys_tray.h"
#include "ui/common/ui_texts.h"

namespace pelinor {
namespace {

// A tray message names a few notes; the rest are counted.
constexpr int kNamesInMessage = 5;

}  // namespace

QString RemindersWaitingText(int count) {
  return QStringLiteral("ждут напоминания: ") + QString::number(count);
}

void TvnForm::AnnounceRemindersComingDue() {
  if (!FLogix) return;
  const std::vector<TZIP> due = FLogix->TakeRemindersComingDue(Now());
  if (due.empty()) return;
  SetRemindersWaiting(FRemindersWaiting + static_cast<int>(due.size()));
  if (!SysTray->Active()) return;
  QStringList names;
  for (std::size_t i = 0; i < due.size() && i < kNamesInMessage; ++i) {
    names << QString::fromStdString(FLogix->GetObjectNameUtf8(due[i]));
  }
  if (due.size() > kNamesInMessage) {
    names << QStringLiteral("и еще ") + QString::number(due.size() - kNamesInMessage);
  }
  SysTray->ShowMessage(QString::fromUtf8(ui_msg::kReminderComingDue), names.join(u'\n'));
}

void TvnForm::SetRemindersWaiting(int count) {
  FRemindersWaiting = count;
  StatusReminders->setText(count > 0 ? RemindersWaitingText(count) : QString());
  StatusReminders->setVisible(count > 0);
  UpdateCaption();
}

}  // namespace pelinor
