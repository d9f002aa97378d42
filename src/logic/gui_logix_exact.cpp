// The edit buffer and the objects in UTF-8: texts that 1251 cannot hold go
// to and from the base exactly.
#include "logic/damage_tally.h"
#include "logic/gui_logix.h"
#include "objectstore/exact_text.h"
#include "logic/logic_texts.h"
#include "platform/cp1251.h"

namespace pelinor {

// Returns the kept UTF-8 text only while it still converts to exactly the 1251 field; once the
// field is set some other way, or nothing is kept, the field itself is converted, so a stale exact
// text never wins over the field.
std::string TGUILogix::ExactText(const std::string& exact, const std::string& field) {
  if (!exact.empty() && platform::utf8_to_cp1251(exact) == field) return exact;
  return platform::cp1251_to_utf8(field);
}

// A change of the exact text alone (one emoji for another) is a change of
// the note even though the rendering stays.
void TGUILogix::SetExactField(std::string& field, std::string& exact, const std::string& utf8) {
  // Comparing with the current exact text means an unchanged text leaves FChanged as it was.
  if (ExactText(exact, field) == utf8) return;
  // The field and its exact text are set together, so ExactText returns this utf8 until the field
  // is changed some other way.
  field = platform::utf8_to_cp1251(utf8);
  exact = utf8;
  FChanged = true;
}

void TGUILogix::SetNoteNameUtf8(const std::string& s) { SetExactField(FNoteName, FExact.Name, s); }
void TGUILogix::SetNoteTopicUtf8(const std::string& s) { SetExactField(FNoteTopic, FExact.Topic, s); }
void TGUILogix::SetNoteParticipantsUtf8(const std::string& s) {
  SetExactField(FNoteParticipants, FExact.Participants, s);
}
void TGUILogix::SetNoteTextUtf8(const std::string& s) { SetExactField(FNoteText, FExact.Text, s); }

void TGUILogix::GetNoteTextsUtf8(const TZIP& z, std::string& text, std::string& name, std::string& topic,
                                 std::string& participants) {
  text.clear();
  name.clear();
  topic.clear();
  participants.clear();
  // The note held in the edit buffer is answered from the buffer, so edits not yet saved are seen.
  if (SameZIP(z, FNoteZIP)) {
    text = ExactText(FExact.Text, FNoteText);
    name = ExactText(FExact.Name, FNoteName);
    topic = ExactText(FExact.Topic, FNoteTopic);
    participants = ExactText(FExact.Participants, FNoteParticipants);
    return;
  }
  if (!FProjector) return;
  std::uint8_t format = 0;
  std::string name2;
  FProjector->GetNoteTextUtf8(z, format, text);
  // Each later read runs only if the earlier ones succeeded, so the one CheckError below reports
  // the first failure.
  if (FProjector->ErrorText().empty()) FProjector->GetNamesUtf8(z, name, name2);
  if (FProjector->ErrorText().empty()) FProjector->GetTopicUtf8(z, topic, participants);
  CheckError();
}

std::string TGUILogix::GetObjectNameUtf8(const TZIP& z) {
  if (SameZIP(z, FNoteZIP)) return ExactText(FExact.Name, FNoteName);
  std::string name, name2;
  if (!FProjector) return name;
  FProjector->GetNamesUtf8(z, name, name2);
  CheckError();
  return name;
}

bool TGUILogix::IsNameUniqueUtf8(const TZIP& folder, const std::string& name) {
  if (!FProjector) return false;
  const bool unique = FProjector->IsNameUniqueUtf8(folder, name);
  // A name counts as unique only when the check itself raised no error.
  return !CheckError() && unique;
}

TZIP TGUILogix::CreateFolderUtf8(const TZIP& parent, const std::string& name) {
  TZIP created;
  if (!FProjector) return created;
  FProjector->CreateFolderUtf8(parent, name, created);
  // A created folder is announced only after a clean call, which also drops any sort facts kept
  // for it.
  if (!CheckError() && !IsNoZIP(created)) TellAdded(created, parent);
  return created;
}

bool TGUILogix::ReadObjectUtf8(const TZIP& z, TObjectProperties& p) {
  // A request for no object is never answered from a buffer that holds no note.
  if (SameZIP(z, FNoteZIP) && !IsNoZIP(z)) {
    p.Name = ExactText(FExact.Name, FNoteName);
    p.Topic = ExactText(FExact.Topic, FNoteTopic);
    p.Participants = ExactText(FExact.Participants, FNoteParticipants);
    p.Created = FCreated;
    p.Modified = FModified;
    p.Buried = FBuried;
    p.Reminder = FSchedule.Reminder;
    p.Expiry = FSchedule.Expiry;
    p.Category = FSchedule.Category;
    return true;
  }
  if (IsNoZIP(z) || !FProjector) return false;
  // Rows are drawn many at a time: their damage is counted for the command
  // that runs (the opening told it already), never shown from a paint.
  TDamageTally damage(FDialogs, TDamageTally::TMode::Quiet);
  FProjector->GetPropertiesUtf8(z, p);
  return FProjector->ErrorText().empty();
}

void TGUILogix::RenameObjectUtf8(const TZIP& z, const std::string& name) { Rename(z, name, true); }

std::vector<std::string> TGUILogix::KnownTopicsUtf8() const {
  std::vector<std::string> topics;
  topics.reserve(FKnownTopics.size());
  // Known topics are kept as 1251 renderings; those that lost characters are given back in their
  // kept UTF-8 form.
  for (const std::string& rendering : FKnownTopics) {
    const auto exact = FExactTopics.find(rendering);
    topics.push_back(exact != FExactTopics.end() ? exact->second : platform::cp1251_to_utf8(rendering));
  }
  return topics;
}

void TGUILogix::AddKnownTopicUtf8(const std::string& topic) {
  const std::string rendering = platform::utf8_to_cp1251(topic);
  AddKnownTopic(rendering);
  // Only topics that 1251 cannot hold are mapped, and emplace keeps the first exact text when two
  // topics share one rendering.
  if (!platform::fits_cp1251(topic)) FExactTopics.emplace(rendering, topic);
}

void TGUILogix::KeepExactTopic(const TZIP& note, const std::string& rendering) {
  // The base is read only when MayHoldExactText allows it for the rendering, and only a topic that
  // does not fit 1251 is kept.
  if (!MayHoldExactText(rendering) || !FProjector) return;
  std::string topic, participants;
  FProjector->GetTopicUtf8(note, topic, participants);
  if (FProjector->ErrorText().empty() && !platform::fits_cp1251(topic)) {
    FExactTopics.emplace(rendering, topic);
  }
}

std::string TGUILogix::GetLocationTextUtf8(const TZIP& place) { return LocationText(place, true); }

}  // namespace pelinor
