// The edited note: saving with its confirmation, the editor fields, new
// notes and continuations, paging, and the note's properties.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>

#include "logic/note_dates.h"
#include "logic/schedule_rules.h"
#include "ui/views/list_frame.h"
#include "ui/views/tree_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/common/qt_text.h"
#include "ui/common/ui_texts.h"
#include "ui/update/update_config.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {
namespace {

// A one-line field shows the start of a long value, as the list does; a
// field that already shows the value keeps its cursor.
void LoadField(QLineEdit* edit, const std::string& utf8, QString& loaded) {
  // The field is rewritten only when its text differs, so a field already showing the value keeps
  // its cursor and selection.
  const QString value = QString::fromStdString(utf8);
  if (edit->text() != value) {
    edit->setText(value);
    edit->setCursorPosition(0);
  }
  // The text actually shown is kept as the baseline that CopyEditorIntoLogic compares against.
  loaded = edit->text();
}

// "dd.mm (h:nn)" within the present year, else "dd.mm.yyyy".
std::string ShortTime(platform::TDateTime time, platform::TDateTime now) {
  // Only the years are compared: a note created in the present year gets the short form, one from
  // an earlier year gets the full date.
  if (platform::decode_date_time(time).year == platform::decode_date_time(now).year) {
    return FormatShortNoteTime(time);
  }
  return FormatDate(time);
}

}  // namespace

void TvnForm::CopyEditorIntoLogic() {
  if (!FLogix) return;
  // FLoadedTexts holds, in order, the name, topic, participants and text as they were loaded; only
  // a field whose text differs from that baseline is written back to the logic.
  if (NoteNameEdit->text() != FLoadedTexts[0]) {
    FLogix->SetNoteNameUtf8(NoteNameEdit->text().toStdString());
  }
  if (NoteTopicEdit->currentText() != FLoadedTexts[1]) {
    FLogix->SetNoteTopicUtf8(NoteTopicEdit->currentText().toStdString());
  }
  if (NoteParticipantsEdit->text() != FLoadedTexts[2]) {
    FLogix->SetNoteParticipantsUtf8(NoteParticipantsEdit->text().toStdString());
  }
  const QString text = NoteMemo->toPlainText();
  // The memo's text goes through NoteTextToUtf8, not a plain UTF-8 conversion, before it is
  // compared with nothing but the loaded text and stored.
  if (text != FLoadedTexts[3]) FLogix->SetNoteTextUtf8(NoteTextToUtf8(text));
}

// Returns false only when the logic fails to store the note; no logic, nothing changed, or an
// answer of No all return true so the caller goes on.
bool TvnForm::SaveNote(bool confirm) {
  if (!FLogix) return true;
  CopyEditorIntoLogic();
  if (!FLogix->Changed()) {
    // Without confirm this is an explicit save, so the user is told quietly that there was nothing
    // to save.
    if (!confirm) ShowQuiet(ui_msg::kNothingToSave, TMsgIcon::Information);
    return true;
  }
  if (confirm && GeneralSettings().NoteSaveConfirm) {
    const std::uint8_t answer = FWindows.AskSave();
    if (answer == kAnswerNo) {
      // Not saved means given up: the next step must not ask again.
      FLogix->DiscardChanges();
      RefreshNoteEditor();
      return true;
    }
    // The Always answer turns confirmation off in the program settings and then goes on to save.
    if (answer == kAnswerAlways) FProgramSettings.General.NoteSaveConfirm = false;
  }
  // The topic is added to the known topics and the combo's list is refilled before the note is
  // stored.
  FLogix->AddKnownTopicUtf8(FLogix->NoteTopicUtf8());
  FillTopicList();
  if (!FLogix->SaveNote()) return false;
  // The fields show what was stored.
  LoadEditorFields(true);
  RefreshNoteEditor();
  return true;
}

void TvnForm::RefreshNoteEditor() {
  // Without logic the fields show placeholders, and the baseline is set to exactly what is shown
  // so nothing counts as edited.
  if (!FLogix) {
    NoteNameEdit->setText(QString::fromUtf8(msg::kUnnamed));
    NoteTopicEdit->setEditText(QString::fromUtf8(msg::kNone));
    NoteParticipantsEdit->clear();
    NoteMemo->clear();
    FLoadedTexts = {NoteNameEdit->text(), NoteTopicEdit->currentText(), QString(), QString()};
    CrModInfoLabel->clear();
    StatusPosition->clear();
    StatusLocation->clear();
    UpdateActions();
    return;
  }
  // Loading with stored false compares the memo by its stored form, so an unchanged memo keeps its
  // cursor.
  LoadEditorFields(false);
  for (QWidget* field : {static_cast<QWidget*>(NoteNameEdit), static_cast<QWidget*>(NoteParticipantsEdit),
                         static_cast<QWidget*>(NoteMemo)}) {
    field->setEnabled(true);
  }

  const platform::TDateTime now = Now();
  const std::string created = ShortTime(FLogix->Created(), now);
  if (ChangedSinceCreation(FLogix->Created(), FLogix->Modified())) {
    CrModInfoLabel->setText(QStringLiteral("Созд. ") + FromBase(created) +
                            QStringLiteral(", изм. ") +
                            FromBase(ShortTime(FLogix->Modified(), now)));
  } else {
    CrModInfoLabel->setText(QStringLiteral("Созд. ") + FromBase(created) +
                            QStringLiteral(", не изменялась"));
  }
  UpdateStatusBar();
  // The list's selection follows the edited note.
  FListFrame->SelectZIP(FLogix->NoteZIP());
  UpdateActions();
}

void TvnForm::LoadEditorFields(bool stored) {
  LoadField(NoteNameEdit, FLogix->NoteNameUtf8(), FLoadedTexts[0]);
  const QString topic = QString::fromStdString(FLogix->NoteTopicUtf8());
  if (NoteTopicEdit->currentText() != topic) {
    NoteTopicEdit->setEditText(topic);
    NoteTopicEdit->lineEdit()->setCursorPosition(0);
  }
  FLoadedTexts[1] = NoteTopicEdit->currentText();
  LoadField(NoteParticipantsEdit, FLogix->NoteParticipantsUtf8(), FLoadedTexts[2]);
  const std::string stored_text = FLogix->NoteTextUtf8();
  const QString text = NoteTextFromUtf8(stored_text);
  // With stored true, after a save, the shown text is compared with the stored text in display
  // form; otherwise the shown text in stored form is compared with the stored text, and the memo
  // is rewritten only on a difference.
  if (stored ? NoteMemo->toPlainText() != text : NoteTextToUtf8(NoteMemo->toPlainText()) != stored_text) {
    NoteMemo->setPlainText(text);
  }
  FLoadedTexts[3] = NoteMemo->toPlainText();
}

void TvnForm::FillTopicList() {
  // clear() also empties the combo's edit text, so the typed topic is kept and put back after
  // refilling.
  const QString text = NoteTopicEdit->currentText();
  NoteTopicEdit->clear();
  if (FLogix) {
    for (const std::string& topic : FLogix->KnownTopicsUtf8()) {
      NoteTopicEdit->addItem(QString::fromStdString(topic));
    }
  }
  NoteTopicEdit->setEditText(text);
}

bool TvnForm::RequireNote(bool allow_new) {
  const TCommandTarget target = Target();
  const TZIP obj = target.Object;
  const TZIP note = FLogix ? FLogix->NoteZIP() : _NoZIP;
  bool ok = false;
  // An empty target passes only with allow_new; a target equal to the edited note always passes;
  // any other target passes only from the editor, and then only when it is the edited note.
  if (IsNoZIP(obj) && !allow_new) {
    ok = false;
  } else if (!IsNoZIP(obj) && SameZIP(obj, note)) {
    ok = true;
  } else if (target.Part != TFocusPart::Editor) {
    ok = false;
  } else {
    ok = SameZIP(obj, note);
  }
  // A refusal is shown here, so callers only return.
  if (!ok) Show(FDialogs, ui_msg::kRequireNote, TMsgIcon::Information);
  return ok;
}

void TvnForm::NewNote(bool progeny) {
  if (!FLogix) return;
  // New notes are made only in the store view, after the edited note was saved.
  if (FViewMode != kStoreView) {
    ShowQuiet(ui_msg::kCannotCreateNoteHere, TMsgIcon::Warning);
    return;
  }
  if (!SaveNote(true)) return;
  // A continuation needs a stored note as parent: its ZIP is passed to NewNote, and an unsaved
  // note has none.
  if (progeny && IsNoZIP(FLogix->NoteZIP())) {
    ShowQuiet(ui_msg::kProgenyOfUnsaved, TMsgIcon::Warning);
    return;
  }
  FLogix->NewNote(progeny ? FLogix->NoteZIP() : _NoZIP);
  RefreshNoteEditor();
  NoteNameEdit->setFocus();
  NoteNameEdit->selectAll();
}

void TvnForm::NextNote() {
  if (!FLogix) return;
  // Within the list the note is saved and the next one opened; for example, with three notes and
  // position 1 the third is opened, while at position 2 the list is exhausted.
  if (FLogix->NotePos() < FLogix->NoteList().Count() - 1) {
    if (!SaveNote(true)) return;
    FLogix->NextNote();
    RefreshNoteEditor();
    return;
  }
  // At the list's end the store view stays; a reminder view may go on to the recycle view, if it
  // was not seen yet and the user agrees, and any other view returns to the store.
  if (FViewMode == kStoreView) return;
  if (FViewMode == kReminderView && !FRecycleSeen && AskRecycle()) {
    if (SaveNote(true)) ShowRecycle();
    return;
  }
  if (SaveNote(true)) ShowStore();
}

void TvnForm::PrevNote() {
  // Nothing happens at the first note or without logic.
  if (!FLogix || FLogix->NotePos() <= 0) return;
  if (!SaveNote(true)) return;
  FLogix->PrevNote();
  RefreshNoteEditor();
}

// The note a property command works on: the edited note, or a note chosen
// in the list or the tree.
bool TvnForm::PropertyTarget(TZIP& target) {
  // The edited note is accepted as it is; an object chosen in the list or tree must be a note.
  if (!FLogix || !RequireNote(true)) return false;
  target = CurrentObject();
  if (SameZIP(target, FLogix->NoteZIP())) return true;
  if (IsNoZIP(target) || target.CellType != kCellNote) {
    Show(FDialogs, ui_msg::kRequireNoteObject, TMsgIcon::Warning);
    return false;
  }
  return true;
}

void TvnForm::StoreProperties(const TZIP& target, const TNoteProperties& properties) {
  FLogix->SetNoteProperties(target, properties);
  // The editor's unsaved text is copied into the logic before the refresh reloads the fields from
  // it, so those edits survive the property change.
  CopyEditorIntoLogic();
  RefreshNoteEditor();
}

void TvnForm::ChangeProperties() {
  TZIP target;
  if (!PropertyTarget(target)) return;
  TNoteProperties properties = FLogix->GetNoteProperties(target);
  if (!FWindows.EditProperties(properties)) return;
  StoreProperties(target, properties);
}

void TvnForm::SetCategory(std::uint8_t category) {
  TZIP target;
  if (!PropertyTarget(target)) return;
  TNoteProperties properties = FLogix->GetNoteProperties(target);
  // CategoryRefusal decides whether the category may be set; a returned message is shown and the
  // properties stay unchanged.
  if (const TMessage* refused = CategoryRefusal(properties, category)) {
    Show(FDialogs, *refused, TMsgIcon::Warning);
    return;
  }
  properties.Category = category;
  StoreProperties(target, properties);
}

void TvnForm::SetReminderCommand(int days) {
  TZIP target;
  if (!PropertyTarget(target)) return;
  TNoteProperties properties = FLogix->GetNoteProperties(target);
  // Dates are in days: 7 gives Now() + 7, 0 gives 0, and a negative count asks for an exact date,
  // which starts the chooser at 0 and stops on cancel.
  platform::TDateTime reminder = days > 0 ? Now() + days : 0;
  if (days < 0 && !FWindows.ChooseDate(reminder, kDateExact)) return;
  if (const TMessage* refused = ReminderRefusal(properties, reminder)) {
    Show(FDialogs, *refused, TMsgIcon::Warning);
    return;
  }
  properties.Reminder = reminder;
  StoreProperties(target, properties);
}

void TvnForm::SetExpiryCommand(int days) {
  TZIP target;
  if (!PropertyTarget(target)) return;
  TNoteProperties properties = FLogix->GetNoteProperties(target);
  // Same scheme as the reminder: positive days from now, 0, or a chosen date on a negative count.
  platform::TDateTime expiry = days > 0 ? Now() + days : 0;
  if (days < 0 && !FWindows.ChooseDate(expiry, kDateExact)) return;
  if (const TMessage* refused = ExpiryRefusal(properties, expiry)) {
    Show(FDialogs, *refused, TMsgIcon::Warning);
    return;
  }
  properties.Expiry = expiry;
  StoreProperties(target, properties);
}

void TvnForm::CallCalendar() {
  // From the editor on a stored note the calendar sets its reminder, starting at the present
  // reminder or, when there is none, at now; otherwise it is shown only to look at.
  if (FLogix && Target().Part == TFocusPart::Editor && !IsNoZIP(FLogix->NoteZIP())) {
    platform::TDateTime date = FLogix->Reminder() != 0 ? FLogix->Reminder() : Now();
    if (!FWindows.ChooseDate(date, kDateCalendar)) return;
    TNoteProperties properties = FLogix->GetNoteProperties(FLogix->NoteZIP());
    if (const TMessage* refused = ReminderRefusal(properties, date)) {
      Show(FDialogs, *refused, TMsgIcon::Warning);
      return;
    }
    properties.Reminder = date;
    StoreProperties(FLogix->NoteZIP(), properties);
    return;
  }
  platform::TDateTime date = Now();
  FWindows.ChooseDate(date, kDateViewOnly);
}

// Needs the edited note as target; the chosen relative must be a note, and from a view other than
// the store the note is saved and the store shown before the chosen note's folder is opened and
// the note selected.
void TvnForm::ChooseRelated(bool ancestors) {
  if (!FLogix || !RequireNote(false)) return;
  TZIP chosen;
  const TZIP note = FLogix->NoteZIP();
  if (ancestors) {
    FWindows.ShowAncestors(FLogix->NoteEntry(note), FLogix->NoteAncestors(note), chosen);
  } else {
    FWindows.ShowProgeny(FLogix->NoteEntry(note), FLogix->NoteProgeny(note), chosen);
  }
  if (IsNoZIP(chosen) || chosen.CellType != kCellNote) return;
  const TZIP folder = FLogix->GetParentFolder(chosen);
  if (FViewMode != kStoreView) {
    if (!SaveNote(true)) return;
    ShowStore();
  }
  if (!SameZIP(folder, FLogix->PlaceZIP())) ShowPlace(folder);
  SelectNote(chosen);
}

void TvnForm::ChangeAttachments() {
  // The message text and the web site are joined by two spaces.
  const std::string text = Cp(ui_msg::kAttachmentsText) + "  " + WebSite();
  FDialogs.MessageBox(Cp(ui_msg::kAttachmentsTitle), text, TMsgIcon::Information,
                      TMsgButtons::Ok);
}

}  // namespace pelinor
