// The reminder view and the deletion-queue view: entering them, postponing
// and burying the note shown, doing it for all the rest, and building the
// two lists anew on demand.
#include <QPlainTextEdit>

#include "logic/batch_refusals.h"
#include "ui/main_window/main_window.h"
#include "ui/views/recycle_frame.h"
#include "ui/views/reminder_frame.h"
#include "ui/common/ui_texts.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {
namespace {

// Days for each period index of the reminder and recycle frames: index 0 gives 1 day, 1 gives 7, 2
// gives 30; an index of 3 or more means no date at all (see PostponedTime).
constexpr int kPeriodDays[] = {1, 7, 30};

// The new time for the chosen period; 0 for ever.
platform::TDateTime PostponedTime(int period, platform::TDateTime now) {
  // The date-time counts in days, so adding whole days keeps the time of day: period 1 at 45000.5
  // gives 45007.5, while period 3 gives 0.
  return period < 3 ? now + kPeriodDays[period] : 0;
}

}  // namespace

void TvnForm::ShowReminders() {
  // The view changes only after the edited note has been saved; a failed save leaves the window as
  // it was.
  if (!SaveNote(true)) return;
  // Frame first, then mode: SetViewMode may bury expired notes when leaving the recycle view, and
  // it updates the actions for the frame already set.
  SetActiveFrame(FReminderFrame);
  SetViewMode(kReminderView);
  ShowPlace(RemindersZIP);
  FRemindersSeen = true;
  // Entering the list counts as seeing the reminders, so the waiting count goes back to zero.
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

// Returns true when the loop in RepeatInView may go on: the reminder was set and the next note
// shown, or a refusal was accepted. Returns false outside the reminder view, without a base, or
// when the user stops the batch.
bool TvnForm::PostponeReminder(TBatchRefusals* batch) {
  if (!FLogix || FViewMode != kReminderView) return false;
  // The period comes from the reminder frame, so a single postponement and the loop over all notes
  // use the same choice.
  const platform::TDateTime time = PostponedTime(FReminderFrame->Period(), Now());
  // Only in a batch is the logic asked beforehand whether the time would be refused; the refusal
  // goes to the batch, which reports once after the loop.
  if (batch != nullptr) {
    if (const TMessage* refused = FLogix->ReminderRefusal(time)) return SkipRefused(*batch, *refused);
  }
  // The editor's text goes into the logic first, so the note that gets the new time carries the
  // edits shown.
  CopyEditorIntoLogic();
  FLogix->SetNoteReminder(time);
  RefreshNoteEditor();
  // Moving on is what makes progress in RepeatInView; without it the loop would stop at once on an
  // unchanged note.
  NextNote();
  return true;
}

// The same steps as PostponeReminder, with the recycle frame's period and the note's expiry.
bool TvnForm::PostponeDeletion(TBatchRefusals* batch) {
  if (!FLogix || FViewMode != kRecycleView) return false;
  const platform::TDateTime time = PostponedTime(FRecycleFrame->Period(), Now());
  if (batch != nullptr) {
    if (const TMessage* refused = FLogix->ExpiryRefusal(time)) return SkipRefused(*batch, *refused);
  }
  CopyEditorIntoLogic();
  FLogix->SetNoteExpiry(time);
  RefreshNoteEditor();
  NextNote();
  return true;
}

// A note the loop cannot change stays as it is (and in its list); the loop
// goes on to the next one unless the user chose to stop.
bool TvnForm::SkipRefused(TBatchRefusals& batch, const TMessage& reason) {
  // Refused returns false when the user chose to stop; that false ends the loop in RepeatInView.
  if (!batch.Refused(reason)) return false;
  // The refused note is stepped over, so the loop does not meet it again at once.
  NextNote();
  return true;
}

// The batch pointer is taken only to fit the TViewStep signature that RepeatInView calls through.
bool TvnForm::BuryQueued(TBatchRefusals*) {
  if (!FLogix || FViewMode != kRecycleView) return false;
  const TZIP note = FLogix->NoteZIP();
  // With no current note there is nothing to bury; the warning is shown and false stops a batch.
  if (IsNoZIP(note)) {
    Show(FDialogs, ui_msg::kCannotBuryNothing, TMsgIcon::Warning);
    return false;
  }
  // The edits are saved before the note is buried; a failed save leaves the note as it is and
  // stops the loop.
  if (!SaveNote(true)) return false;
  FLogix->BuryObject(note);
  RefreshNoteEditor();
  NextNote();
  return true;
}

// Calls step on note after note until it returns false, the view mode changes, or a call leaves
// the same note at the same position.
void TvnForm::RepeatInView(std::uint8_t mode, const QString& progress, TViewStep step) {
  // Refusals are collected over the whole run and reported once at the end.
  TBatchRefusals refusals(FDialogs);
  {
    // The inner scope closes the progress window before the refusal report is shown.
    TProgressScope shown(FWindows, progress);
    while (FLogix && FViewMode == mode) {
      // Position and note are taken before the step so that a step that moved nowhere can be
      // noticed.
      const int before = FLogix->NotePos();
      const TZIP note = FLogix->NoteZIP();
      if (!(this->*step)(&refusals)) break;
      // Same view, same position and same note means the step made no progress, as when NextNote
      // leaves the current note in place; the loop ends instead of running forever.
      if (FViewMode == mode && FLogix->NotePos() == before && SameZIP(FLogix->NoteZIP(), note)) {
        break;
      }
    }
  }
  // Runs after the progress window is gone.
  refusals.Report();
}

void TvnForm::PostponeAllReminders() {
  // Both postpone commands show the same progress text; only the view and the step differ.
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

// The reminder list is built anew on each call; the view is entered only if the list has entries.
void TvnForm::LookReminders() {
  if (!FLogix) return;
  {
    // The progress window lasts only while the list is built, and is gone before a message or the
    // switch.
    TProgressScope progress(FWindows, QStringLiteral("по формированию списка напоминаний"));
    FLogix->BuildReminderList();
  }
  // With an empty list the user is told so and the current view stays.
  if (FLogix->ReminderList().Count() == 0) {
    Show(FDialogs, ui_msg::kNoReminders, TMsgIcon::Information);
    return;
  }
  ShowReminders();
}

void TvnForm::LookRecycle() {
  // The same as LookReminders, for the deletion queue and the recycle view.
  if (!FLogix) return;
  {
    TProgressScope progress(FWindows, QStringLiteral("по формированию очереди удаления"));
    FLogix->BuildDeletionQueue();
  }
  if (FLogix->DeletionQueue().Count() == 0) {
    Show(FDialogs, ui_msg::kRecycleEmpty, TMsgIcon::Information);
    return;
  }
  ShowRecycle();
}

}  // namespace pelinor
