#include "logic/note_search.h"

#include <cmath>

#include "logic/gui_logix.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

// How many notes pass between two progress reports.
constexpr std::int64_t kProgressStep = 500;

using platform::cp1251_upper;

bool FieldMatches(const std::string& field, const std::string& upper_entry, bool exact) {
  if (exact) return cp1251_upper(field) == upper_entry;
  if (upper_entry.empty()) return true;
  return cp1251_upper(field).find(upper_entry) != std::string::npos;
}

// Whole days: the integer part of both values. A time of 0 (not set) is day
// 0, before every day the calendar offers.
bool DateMatches(const TDateCriterion& criterion, platform::TDateTime value) {
  const double day = std::trunc(value);
  const double chosen = std::trunc(criterion.Date);
  switch (criterion.Mode) {
    case TDateMode::Before:
      return day <= chosen;
    case TDateMode::After:
      return day >= chosen;
    default:
      return true;
  }
}

bool CategoryAdmitted(const TSearchCriteria& criteria, std::uint8_t category) {
  return category >= 1 && category <= criteria.Categories.size() &&
         criteria.Categories[category - 1];
}

// The criteria with their texts in upper case once, for a walk over many
// notes.
class TNoteMatcher {
 public:
  explicit TNoteMatcher(const TSearchCriteria& criteria)
      : FCriteria(criteria),
        FName(cp1251_upper(criteria.Name)),
        FTopic(cp1251_upper(criteria.Topic)),
        FParticipants(cp1251_upper(criteria.Participants)),
        FText(cp1251_upper(criteria.Text)) {}

  // Everything but the note's text; the cheap tests first.
  bool PropertiesMatch(const TObjectProperties& p) const {
    const TSearchCriteria& c = FCriteria;
    return (p.Buried == 0 || c.LookBuried) && CategoryAdmitted(c, p.Category) &&
           DateMatches(c.Created, p.Created) && DateMatches(c.Modified, p.Modified) &&
           DateMatches(c.Reminder, p.Reminder) && DateMatches(c.Expiry, p.Expiry) &&
           FieldMatches(p.Name, FName, c.NameExact) &&
           FieldMatches(p.Topic, FTopic, c.TopicExact) &&
           FieldMatches(p.Participants, FParticipants, c.ParticipantsExact);
  }

  bool NeedsText() const { return !FText.empty(); }
  bool TextMatches(const std::string& text) const { return FieldMatches(text, FText, false); }

 private:
  const TSearchCriteria& FCriteria;
  std::string FName, FTopic, FParticipants, FText;
};

// Whether the note at z matches. A note whose data cannot be read does not,
// and sets unreadable.
bool StoredNoteMatches(TProjector& projector, const TNoteMatcher& matcher, const TZIP& z,
                       bool& unreadable) {
  TObjectProperties properties;
  projector.GetProperties(z, properties);
  if (!projector.ErrorText().empty()) {
    unreadable = true;
    return false;
  }
  if (!matcher.PropertiesMatch(properties)) return false;
  if (!matcher.NeedsText()) return true;
  std::uint8_t format = 0;
  std::string text;
  projector.GetNoteText(z, format, text);
  if (!projector.ErrorText().empty()) {
    unreadable = true;
    return false;
  }
  return matcher.TextMatches(text);
}

}  // namespace

bool NoteMatches(const TSearchCriteria& criteria, const TObjectProperties& properties,
                 const std::string& text) {
  const TNoteMatcher matcher(criteria);
  return matcher.PropertiesMatch(properties) && (!matcher.NeedsText() || matcher.TextMatches(text));
}

std::unique_ptr<TZIPList> SearchNotes(
    TProjector& projector, const TSearchCriteria& criteria,
    const std::function<void(std::int64_t done, std::int64_t total)>& progress,
    bool* incomplete) {
  auto found = std::make_unique<TZIPList>();
  TZIP root;
  projector.GetRootZIP(root);
  if (!projector.ErrorText().empty()) {
    if (incomplete != nullptr) *incomplete = true;
    return found;
  }
  // A folder that cannot be read is passed over; the others are listed.
  const auto all = projector.GetChildren(root, true, kKindNotes);
  bool unreadable = !projector.ErrorText().empty();
  const std::vector<TZIP>& notes = all->GetZIPs();
  projector.PrepareToReadAll();
  const auto total = static_cast<std::int64_t>(notes.size());
  const auto report = [&](std::int64_t done) {
    if (progress) progress(done, total);
  };

  const TNoteMatcher matcher(criteria);
  report(0);
  for (std::int64_t i = 0; i < total; ++i) {
    if (StoredNoteMatches(projector, matcher, notes[i], unreadable)) found->Add(notes[i]);
    if ((i + 1) % kProgressStep == 0) report(i + 1);
  }
  if (total % kProgressStep != 0) report(total);
  if (incomplete != nullptr) *incomplete = unreadable;
  return found;
}

}  // namespace pelinor
