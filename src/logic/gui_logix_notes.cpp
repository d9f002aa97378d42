// The edit buffer: loading, new notes and continuations, saving, the note's
// texts and properties, its reminder and expiry.
#include <string>

#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "logic/schedule_rules.h"
#include "objectstore/section_bodies.h"
#include "objectstore/section_head.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

bool IsNote(const TZIP& z) { return !IsNoZIP(z) && z.CellType == kCellNote; }

void RemoveFrom(TZIPList& list, const TZIP& z) {
  const int at = list.IndexOf(z);
  if (at >= 0) list.Delete(at);
}

// A longest name a numbered unnamed note can get.
std::size_t NumberedUnnamedLength() { return Cp(msg::kUnnamed).size() + Cp(" № ").size() + 10; }

}  // namespace

void TGUILogix::LoadNote(const TZIP& z) {
  FNoteText.clear();
  FNoteName = Cp(msg::kUnnamed);
  FNoteTopic = Cp(msg::kNone);
  FNoteParticipants = Cp(msg::kNone);
  FSchedule = TNoteSchedule{};
  FCreated = FModified = platform::now();
  FBuried = 0;
  FAttachments.clear();
  FExact = {};
  FChanged = false;
  FNoteZIP = z;
  FNotePos = -1;
  if (!IsNote(z) || !FProjector) return;

  FNotePos = FNoteList.IndexOf(z);
  FProjector->GetAncestor(z, FAncestorZIP);
  if (CheckError()) return;
  // The exact texts are read, and the fields get their renderings, which
  // are what the fields hold in the base.
  std::string name2;
  FProjector->GetNamesUtf8(z, FExact.Name, name2);
  if (CheckError()) return;
  FNoteName = platform::utf8_to_cp1251(FExact.Name);
  FProjector->GetTopicUtf8(z, FExact.Topic, FExact.Participants);
  if (CheckError()) return;
  FNoteTopic = platform::utf8_to_cp1251(FExact.Topic);
  FNoteParticipants = platform::utf8_to_cp1251(FExact.Participants);
  FProjector->GetTimes(z, FCreated, FModified, FBuried);
  if (CheckError()) return;
  std::uint8_t format = 0;
  FProjector->GetNoteTextUtf8(z, format, FExact.Text);
  if (CheckError()) return;
  if (format != kPlainTextFormat) {
    Show(FDialogs, msg::kUnknownFormat, TMsgIcon::Error);
    FExact.Text.clear();
  }
  FNoteText = platform::utf8_to_cp1251(FExact.Text);
  FProjector->GetSchedule(z, FSchedule);
  if (CheckError()) return;
  FProjector->GetAttachments(z, FAttachments);
  CheckError();
}

void TGUILogix::NewNote(const TZIP& ancestor) {
  const TZIP a = IsNote(ancestor) ? ancestor : _NoZIP;
  LoadNote(a);
  if (!IsNoZIP(a)) {
    FNoteName = Cp(msg::kContinuationPrefix) + FNoteName + "\"";
    FNoteTopic += Cp(msg::kContinuationTopic);
    FExact.Name = std::string(msg::kContinuationPrefix) + FExact.Name + "\"";
    FExact.Topic += msg::kContinuationTopic;
  }
  FNotePos = -1;
  FNoteZIP = _NoZIP;
  FAncestorZIP = a;
}

void TGUILogix::NewNoteIn(const TZIP& folder) {
  FNoteList.Clear();
  FNoteIndex = -1;
  FPlaceZIP = folder;
  NewNote(_NoZIP);
}

// Every section of a note has room for at most kMaxSectionBody bytes. A
// buffer that would not fit is refused with a message before anything is
// written, so nothing of the note is lost or half-stored.
bool TGUILogix::FieldsFitBase(const std::string& name2) {
  const std::size_t name =
      FNoteName == Cp(msg::kUnnamed) ? NumberedUnnamedLength() : FNoteName.size();
  const std::size_t record =
      kNoteFixedSize + name + name2.size() + FNoteTopic.size() + FNoteParticipants.size();
  const std::size_t text = 5 + FNoteText.size();
  std::size_t attachments = 4;
  for (const TAttachment& a : FAttachments) attachments += 5 + a.Data.size();

  const auto refuse = [this](std::string_view what, std::size_t size) {
    const std::string text = Cp(what) + Cp(": ") + std::to_string(size) + Cp(" байт, а в заметке помещается не больше ") +
                             std::to_string(kMaxSectionBody) +
                             Cp(".\r\nСократите и сохраните заметку снова.");
    FDialogs.MessageBox(Cp(msg::kNoteTooLongTitle), text, TMsgIcon::Warning, TMsgButtons::Ok);
    return false;
  };
  if (text > kMaxSectionBody) return refuse("Текст заметки слишком длинный", text);
  if (record > kMaxSectionBody) {
    return refuse("Имя, тема и участники заметки вместе слишком длинные", record);
  }
  if (attachments > kMaxSectionBody) return refuse("Вложения заметки слишком велики", attachments);
  return true;
}

// The folder a new note goes into; stop when there is none.
TZIP TGUILogix::FolderForNewNote(bool& stop) {
  stop = false;
  if (!IsNoZIP(FPlaceZIP) && FPlaceZIP.CellType == kCellFolder && !IsVirtualPlace(FPlaceZIP)) {
    return FPlaceZIP;
  }
  TZIP folder;
  if (!IsNoZIP(FAncestorZIP)) {
    // A continuation goes into its ancestor's folder.
    FProjector->GetParent(FAncestorZIP, folder);
    stop = CheckError();
    return folder;
  }
  if (Show(FDialogs, msg::kSaveToRoot, TMsgIcon::Question, TMsgButtons::YesNo) != TMsgAnswer::Yes) {
    stop = true;
    return folder;
  }
  FProjector->GetRootZIP(folder);
  stop = CheckError();
  return folder;
}

// Right after the note that was current when the new note was begun.
void TGUILogix::InsertIntoNoteList(const TZIP& z) {
  if (FNoteIndex < 0) {
    FNoteList.Add(z);
    FNoteIndex = FNoteList.Count() - 1;
    return;
  }
  FNoteIndex = std::min(FNoteIndex + 1, FNoteList.Count());
  FNoteList.Insert(FNoteIndex, z);
}

bool TGUILogix::WriteBuffer() {
  std::string name, name2;
  FProjector->GetNamesUtf8(FNoteZIP, name, name2);
  if (CheckError()) return false;
  if (FNoteName == Cp(msg::kUnnamed)) {
    FNoteName = Cp(msg::kUnnamed) + Cp(" № ") + std::to_string(ZIPName(FNoteZIP));
  }
  FProjector->SetNamesUtf8(FNoteZIP, ExactText(FExact.Name, FNoteName), name2);
  if (CheckError()) return false;
  FProjector->SetTopicUtf8(FNoteZIP, ExactText(FExact.Topic, FNoteTopic),
                           ExactText(FExact.Participants, FNoteParticipants));
  if (CheckError()) return false;
  FProjector->SetNoteTextUtf8(FNoteZIP, kPlainTextFormat, ExactText(FExact.Text, FNoteText));
  if (CheckError()) return false;
  FProjector->SetSchedule(FNoteZIP, FSchedule);
  if (CheckError()) return false;
  WatchReminder(FNoteZIP, FSchedule.Reminder);
  FProjector->SetAttachments(FNoteZIP, FAttachments);
  return !CheckError();
}

// The note is created (when new) and written as one change of the base:
// when any write fails, everything of this save is undone, so the base
// never holds half a note, and the buffer stays as it was for another try.
// A failed commit (the file could not be written) is reported like any
// other failure; it has closed the transaction already, so the rollback of
// the undo does nothing, and the base is back at its last committed state.
bool TGUILogix::SaveNote() {
  if (!FProjector) {
    CheckError();
    return false;
  }
  std::string name2;
  if (!IsNoZIP(FNoteZIP)) {
    std::string name;
    FProjector->GetNames(FNoteZIP, name, name2);
    if (CheckError()) return false;
  }
  if (!FieldsFitBase(name2)) return false;
  TZIP folder;
  if (IsNoZIP(FNoteZIP)) {
    bool stop = false;
    folder = FolderForNewNote(stop);
    if (stop) return false;
  }

  const TZIP old_zip = FNoteZIP;
  const int old_index = FNoteIndex;
  const std::string old_name = FNoteName;
  const auto undo = [&] {
    FProjector->RollbackTransaction();
    if (IsNoZIP(old_zip) && !IsNoZIP(FNoteZIP)) {
      const int at = FNoteList.IndexOf(FNoteZIP);
      if (at >= 0) FNoteList.Delete(at);
    }
    FNoteZIP = old_zip;
    FNoteIndex = old_index;
    FNoteName = old_name;
  };
  if (!FProjector->BeginTransaction()) {
    CheckError();
    return false;
  }
  bool stored = false;
  try {
    stored = StoreBuffer(folder) && (FProjector->CommitTransaction() || !CheckError());
  } catch (...) {
    undo();
    throw;
  }
  if (!stored) {
    undo();
    return false;
  }
  LoadNote(FNoteZIP);
  if (IsNoZIP(old_zip)) {
    TellAdded(FNoteZIP, folder);
  } else {
    TellChanged(FNoteZIP);
  }
  return true;
}

void TGUILogix::DiscardChanges() {
  if (IsNoZIP(FNoteZIP)) {
    NewNote(FAncestorZIP);
    return;
  }
  const int index = FNoteIndex;
  LoadNote(FNoteZIP);
  FNoteIndex = index;
}

bool TGUILogix::StoreBuffer(const TZIP& folder) {
  if (IsNoZIP(FNoteZIP)) {
    TZIP created;
    FProjector->CreateNote(folder, FAncestorZIP, FNoteName, created);
    FNoteZIP = created;
    if (!IsNoZIP(created)) InsertIntoNoteList(created);
    if (CheckError()) return false;
  }
  return WriteBuffer();
}

namespace {
void SetField(std::string& field, const std::string& value, bool& changed) {
  if (field == value) return;
  field = value;
  changed = true;
}
}  // namespace

void TGUILogix::SetNoteName(const std::string& s) { SetField(FNoteName, s, FChanged); }
void TGUILogix::SetNoteTopic(const std::string& s) { SetField(FNoteTopic, s, FChanged); }
void TGUILogix::SetNoteParticipants(const std::string& s) {
  SetField(FNoteParticipants, s, FChanged);
}
void TGUILogix::SetNoteText(const std::string& s) { SetField(FNoteText, s, FChanged); }

void TGUILogix::GetNoteTexts(const TZIP& z, std::string& text, std::string& name,
                             std::string& topic, std::string& participants) {
  text.clear();
  name.clear();
  topic.clear();
  participants.clear();
  if (SameZIP(z, FNoteZIP)) {
    text = FNoteText;
    name = FNoteName;
    topic = FNoteTopic;
    participants = FNoteParticipants;
    return;
  }
  if (!FProjector) return;
  std::uint8_t format = 0;
  std::string name2;
  FProjector->GetNoteText(z, format, text);
  if (FProjector->ErrorText().empty()) FProjector->GetNames(z, name, name2);
  if (FProjector->ErrorText().empty()) FProjector->GetTopic(z, topic, participants);
  CheckError();
}

TNoteProperties TGUILogix::GetNoteProperties(const TZIP& z) {
  TNoteProperties p;
  if (SameZIP(z, FNoteZIP)) {
    static_cast<TNoteSchedule&>(p) = FSchedule;
    p.Created = FCreated, p.Modified = FModified, p.Buried = FBuried;
    return p;
  }
  if (!FProjector) return p;
  if (IsNote(z)) {
    // One read of the note's record, where the times and the schedule
    // asked apart would read it twice; a walk over a folder asks per note.
    TObjectProperties all;
    FProjector->GetProperties(z, all);
    if (FProjector->ErrorText().empty()) {
      static_cast<TNoteSchedule&>(p) = all.Schedule();
      p.Created = all.Created;
      p.Modified = all.Modified;
      p.Buried = all.Buried;
    }
  } else {
    FProjector->GetTimes(z, p.Created, p.Modified, p.Buried);
    if (FProjector->ErrorText().empty()) FProjector->GetSchedule(z, p);
  }
  CheckError();
  return p;
}

void TGUILogix::SetNoteProperties(const TZIP& z, TNoteProperties p) {
  for (const TMessage* correction : CorrectSchedule(p)) {
    Show(FDialogs, *correction, TMsgIcon::Warning);
  }
  if (SameZIP(z, FNoteZIP)) {
    FSchedule = p;
  }
  if (IsNote(z) && FProjector) {
    FProjector->SetSchedule(z, p);
    if (!CheckError()) WatchReminder(z, p.Reminder);
    TellChanged(z);  // the base's or at least the buffer's schedule
  }
}

// A new note keeps the change in the buffer until it is saved; a stored
// note gets it at once. A change the base refuses is reported and undone in
// the buffer too, so buffer and base agree.
void TGUILogix::StoreSchedule() {
  if (IsNoZIP(FNoteZIP)) {
    FChanged = true;
    return;
  }
  if (!FProjector) return;
  FProjector->SetSchedule(FNoteZIP, FSchedule);
  if (CheckError()) FProjector->GetSchedule(FNoteZIP, FSchedule);
  WatchReminder(FNoteZIP, FSchedule.Reminder);
}

const TMessage* TGUILogix::ExpiryRefusal(TDateTime time) const {
  return ExpiryOrderRefusal(FSchedule, time);
}

const TMessage* TGUILogix::ReminderRefusal(TDateTime time) const {
  return pelinor::ReminderRefusal(FSchedule, time);
}

void TGUILogix::SetNoteExpiry(TDateTime time) {
  if (const TMessage* refused = ExpiryRefusal(time)) {
    Show(FDialogs, *refused, TMsgIcon::Warning);
    return;
  }
  FSchedule.Expiry = time;
  StoreSchedule();
  if (IsNoZIP(FNoteZIP)) return;
  RemoveFrom(FDeletionQueue, FNoteZIP);
  TellChanged(FNoteZIP);
  TellPlace(RecycleZIP);
}

void TGUILogix::SetNoteReminder(TDateTime time) {
  if (const TMessage* refused = ReminderRefusal(time)) {
    Show(FDialogs, *refused, TMsgIcon::Warning);
    return;
  }
  FSchedule.Reminder = time;
  StoreSchedule();
  if (IsNoZIP(FNoteZIP)) return;
  RemoveFrom(FReminderList, FNoteZIP);
  TellChanged(FNoteZIP);
  TellPlace(RemindersZIP);
}

}  // namespace pelinor
