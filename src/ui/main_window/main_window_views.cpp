// The frame shown in ControlPanel, the view modes, the caption, the status
// bar and the check marks of the property submenus.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>

#include <cmath>

#include "logic/note_dates.h"
#include "ui/main_window/commands.h"
#include "ui/views/list_frame.h"
#include "ui/views/tree_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/common/qt_text.h"
#include "ui/common/ui_texts.h"

namespace pelinor {

const TSettingsRec& TvnForm::GeneralSettings() const {
  return FProgramSettings.General;
}

const TInterfaceSettings& TvnForm::InterfaceSettings() const {
  return FProgramSettings.Options;
}

// With minimal dialogs on, nothing is shown and Yes is returned, so a caller asking a question
// goes on as if confirmed.
TMsgAnswer TvnForm::ShowQuiet(const TMessage& message, TMsgIcon icon, TMsgButtons buttons) {
  if (InterfaceSettings().MinimalDialogs) return TMsgAnswer::Yes;
  return Show(FDialogs, message, icon, buttons);
}

// Clears the state kept per base: both seen flags, the auto-bury flag so SetViewMode may bury
// expired notes once more, the tree's scan so the next tree view scans again, and the waiting
// count.
void TvnForm::ResetBaseFlags() {
  FRemindersSeen = false;
  FRecycleSeen = false;
  FAutoRecycleDone = false;
  FTreeFrame->ForgetScan();
  SetRemindersWaiting(0);
}

void TvnForm::SetActiveFrame(QWidget* frame) {
  // A null frame or the frame already shown changes nothing; no rescan and no action update.
  if (frame == nullptr || frame == FActiveFrame) return;
  if (FActiveFrame != nullptr) FActiveFrame->hide();
  // The tree is scanned only when it is shown and has no scan yet, before it becomes visible.
  if (frame == FTreeFrame && !FTreeFrame->Scanned()) ScanTree();
  FTreeFrame->SetActive(frame == FTreeFrame);
  FActiveFrame = frame;
  ControlPanel->setCurrentWidget(frame);
  frame->show();
  // The panel's minimum takes the larger of the frame's hint and its minimum in each direction: a
  // hint of 200x150 and a minimum of 250x100 give 250x150.
  ControlPanel->setMinimumSize(frame->minimumSizeHint().expandedTo(frame->minimumSize()));
  // The enabled actions and the list and tree check marks depend on FActiveFrame, so they are
  // updated after it is set.
  UpdateActions();
}

void TvnForm::SetViewMode(std::uint8_t mode) {
  if (mode == FViewMode) return;
  // Leaving the recycle view with RecycleNoConfirm set buries the expired notes, once per base;
  // only ResetBaseFlags clears FAutoRecycleDone again.
  if (FViewMode == kRecycleView && !FAutoRecycleDone && FLogix &&
      GeneralSettings().RecycleNoConfirm) {
    FAutoRecycleDone = true;
    FLogix->BuryExpiredNotes();
  }
  FViewMode = mode;
  UpdateActions();
}

void TvnForm::ShowStore() {
  if (!SaveNote(true)) return;
  // The store opens in the tree or the list as the ShowTreeAtStart setting asks.
  SetActiveFrame(GeneralSettings().ShowTreeAtStart ? static_cast<QWidget*>(FTreeFrame)
                                                   : static_cast<QWidget*>(FListFrame));
  SetViewMode(kStoreView);
  if (FLogix) ShowPlace(FLogix->GetRootFolder());
  NoteMemo->setFocus();
}

// Returns whether the user wants to see the reminders; false without a base, with LookReminders
// off or with an empty list. The reminders count as seen as soon as the question is asked,
// whatever the answer.
bool TvnForm::AskReminders() {
  if (!FLogix) return false;
  const int count = FLogix->ReminderList().Count();
  if (!GeneralSettings().LookReminders || count == 0) return false;
  FRemindersSeen = true;
  const std::string text = Cp("В базе обнаружено ") + std::to_string(count) +
                           Cp(" заметок, у которых\r\nсегодня наступило время напоминания.\r\n"
                              "Вы будете просматривать их ?");
  return FDialogs.MessageBox(Cp("Напоминания"), text, TMsgIcon::Question, TMsgButtons::YesNo) ==
         TMsgAnswer::Yes;
}

// The same as AskReminders, for the deletion queue and the LookAutoRecycling setting.
bool TvnForm::AskRecycle() {
  if (!FLogix) return false;
  const int count = FLogix->DeletionQueue().Count();
  if (!GeneralSettings().LookAutoRecycling || count == 0) return false;
  FRecycleSeen = true;
  const std::string text = Cp("В базе обнаружено ") + std::to_string(count) +
                           Cp(" заметок, у которых\r\nсегодня вышел срок годности.\r\n"
                              "Вы будете просматривать их ?");
  return FDialogs.MessageBox(Cp("Очередь на удаление"), text, TMsgIcon::Question,
                             TMsgButtons::YesNo) == TMsgAnswer::Yes;
}

void TvnForm::UpdateCaption() {
  QString file = QFileInfo(FromFilePath(FDataPath)).fileName();
  // A name longer than 12 characters keeps its first 12 behind "...": a 20-character name shows as
  // "..." and its first 12 characters.
  if (file.size() > 12) file = QStringLiteral("...") + file.left(12);
  // Before a base is open (the start's file dialog) there is no name to show.
  QString title = (FLogix ? QStringLiteral("Pelinor (") + file + QStringLiteral(") : ")
                          : QStringLiteral("Pelinor : ")) +
                  FromBase(FormatLongDateTime(Now()));
  // The waiting reminders are added to the caption only while there are some.
  if (FRemindersWaiting > 0) title += QStringLiteral(" - ") + RemindersWaitingText(FRemindersWaiting);
  setWindowTitle(title);
}

void TvnForm::UpdateStatusBar() {
  // NotePos is zero-based, and a negative value stands for a new note not in the list: position 4
  // in a list of 10 shows "5 из 10".
  const int position = FLogix->NotePos();
  if (position >= 0) {
    StatusPosition->setText(QString::number(position + 1) + QStringLiteral(" из ") +
                            QString::number(FLogix->NoteList().Count()));
  } else {
    StatusPosition->setText(QStringLiteral("Новая"));
  }
  StatusLocation->setText(QStringLiteral("Местонахождение: ") +
                          QString::fromStdString(FLogix->GetLocationTextUtf8(FLogix->PlaceZIP())));
}

// The check marks of the category, reminder and expiry submenus.
void TvnForm::UpdatePropertyChecks() {
  // Without a base the category is 0 and no item is checked; categories 1 to 4 check the four
  // items in order.
  const std::uint8_t category = FLogix ? FLogix->Category() : 0;
  const char* const kCategoryItems[] = {cmd::kSetCategoryMinor, cmd::kSetCategoryUsual,
                                       cmd::kSetCategoryImportant, cmd::kSetCategoryUnforgettable};
  for (int i = 0; i < 4; ++i) FActions.at(kCategoryItems[i])->setChecked(category == i + 1);

  const auto check = [this](platform::TDateTime time, const char* never, const char* day,
                            const char* week, const char* month, const char* exact) {
    const char* checked = never;
    if (time != 0) {
      // Whole dates are compared and the time of day is ignored: a time tomorrow at 09:00 seen
      // today at 23:00 gives 1, the day item. Any other difference, 0 and negatives included,
      // checks the exact-time item.
      const auto days = static_cast<long>(std::floor(time) - std::floor(Now()));
      checked = days == 1 ? day : days == 7 ? week : days == 30 ? month : exact;
    }
    // Exactly one of the five items ends up checked.
    for (const char* item : {never, day, week, month, exact}) {
      FActions.at(item)->setChecked(item == checked);
    }
  };
  check(FLogix ? FLogix->Reminder() : 0, cmd::kRemindNever, cmd::kRemindTomorrow,
        cmd::kRemindInAWeek, cmd::kRemindInAMonth, cmd::kRemindAtExactTime);
  check(FLogix ? FLogix->Expiry() : 0, cmd::kExpireNever, cmd::kExpireTomorrow,
        cmd::kExpireInAWeek, cmd::kExpireInAMonth, cmd::kExpireAtExactTime);
}

}  // namespace pelinor
