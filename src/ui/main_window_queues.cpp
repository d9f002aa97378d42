// The reminder view and the deletion-queue view: entering them, postponing
// and burying the note shown, doing it for all the rest, and building the
// two lists anew on demand.
#include <QPlainTextEdit>

#include "ui/main_window.h"
#include "ui/recycle_frame.h"
#include "ui/reminder_frame.h"
#include "ui/ui_texts.h"
#include "ui/window_dialogs.h"

namespace pelinor {
namespace {

// Periods 0, 1 and 2 map to 1, 7 and 30 days.
constexpr int kPeriodDays[] = {1, 7, 30};

// The new time for the chosen period; 0 for ever.
platform::TDateTime PostponedTime(int period, platform::TDateTime now) {
  // Example: period 1 gives now + 7; period 3 gives 0.
  return period < 3 ? now + kPeriodDays[period] : 0;
}

}  // namespace

// Saves first, then sets the frame and view mode before ShowPlace, so ShowPlace finds the reminder
// frame active and starts no tree scan. The waiting count is reset to 0.
void TvnForm::ShowReminders() {
  if (!SaveNote(true)) return;
  SetActiveFrame(FReminderFrame);
  SetViewMode(kReminderView);
  ShowPlace(RemindersZIP);
  FRemindersSeen = true;
  SetRemindersWaiting(0);
  NoteMemo->setFocus();
}

void TvnForm::ShowRecycle() {
  if (!SaveNote(true)) return;
  SetActiveFrame(FRecycleFrame);
  SetViewMode(kRecycleView);
  ShowPlace(RecycleZIP);
  FRecycleSeen = true;
  NoteMemo->setFocus();
}

void TvnForm::PostponeReminder() {
  if (!FLogix || FViewMode != kReminderView) return;
  // The editor's text is copied into the logic first, so the reminder change does not lose edits.
  CopyEditorIntoLogic();
  // The new reminder time applies to the current note; NextNote then moves on to the next one.
  FLogix->SetNoteReminder(PostponedTime(FReminderFrame->Period(), Now()));
  RefreshObject(FLogix->NoteZIP());
  RefreshPlaceNode(RemindersZIP);
  RefreshNoteEditor();
  NextNote();
}

void TvnForm::PostponeDeletion() {
  if (!FLogix || FViewMode != kRecycleView) return;
  CopyEditorIntoLogic();
  FLogix->SetNoteExpiry(PostponedTime(FRecycleFrame->Period(), Now()));
  RefreshObject(FLogix->NoteZIP());
  RefreshPlaceNode(RecycleZIP);
  RefreshNoteEditor();
  NextNote();
}

void TvnForm::BuryQueued() {
  if (!FLogix || FViewMode != kRecycleView) return;
  const TZIP note = FLogix->NoteZIP();
  if (IsNoZIP(note)) {
    Show(FDialogs, ui_msg::kCannotBuryNothing, TMsgIcon::Warning);
    return;
  }
  // Burying saves the note through SaveNote, and a failed save cancels the bury.
  if (!SaveNote(true)) return;
  FLogix->BuryObject(note);
  RefreshObject(note);
  RefreshPlaceNode(RecycleZIP);
  RefreshNoteEditor();
  NextNote();
}

// Repeats step while the view mode stays the same. The loop stops when a step leaves the mode, or
// when it keeps both the note position and the note unchanged, since repeating it would make no
// further progress.
void TvnForm::RepeatInView(std::uint8_t mode, const QString& progress,
                           void (TvnForm::*step)()) {
  TProgressScope shown(FWindows, progress);
  while (FLogix && FViewMode == mode) {
    const int before = FLogix->NotePos();
    const TZIP note = FLogix->NoteZIP();
    (this->*step)();
    if (FViewMode == mode && FLogix->NotePos() == before && SameZIP(FLogix->NoteZIP(), note)) {
      break;
    }
  }
}

void TvnForm::PostponeAllReminders() {
  RepeatInView(kReminderView, QStringLiteral("по изменению параметров заметок"),
               &TvnForm::PostponeReminder);
}

void TvnForm::PostponeAllDeletions() {
  RepeatInView(kRecycleView, QStringLiteral("по изменению параметров заметок"),
               &TvnForm::PostponeDeletion);
}

void TvnForm::BuryAllQueued() {
  RepeatInView(kRecycleView, QStringLiteral("по удалению оставшихся в очереди заметок"),
               &TvnForm::BuryQueued);
}

void TvnForm::LookReminders() {
  if (!FLogix) return;
  {
    // The progress window closes with this scope, before any message or view change.
    TProgressScope progress(FWindows, QStringLiteral("по формированию списка напоминаний"));
    FLogix->BuildReminderList();
    RefreshPlaceNode(RemindersZIP);
  }
  // When the list is empty, a message is shown and the reminder view is not entered.
  if (FLogix->ReminderList().Count() == 0) {
    Show(FDialogs, ui_msg::kNoReminders, TMsgIcon::Information);
    return;
  }
  ShowReminders();
}

void TvnForm::LookRecycle() {
  if (!FLogix) return;
  {
    TProgressScope progress(FWindows, QStringLiteral("по формированию очереди удаления"));
    FLogix->BuildDeletionQueue();
    RefreshPlaceNode(RecycleZIP);
  }
  if (FLogix->DeletionQueue().Count() == 0) {
    Show(FDialogs, ui_msg::kRecycleEmpty, TMsgIcon::Information);
    return;
  }
  ShowRecycle();
}

}  // namespace pelinor
