#include "logic/note_search.h"

#include <cmath>

#include "logic/fold_1251.h"
#include "logic/gui_logix.h"
#include "objectstore/exact_text.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

// How many notes pass between two progress reports.
constexpr std::int64_t kProgressStep = 500;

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

// The criteria with their texts folded once, for a walk over many notes.
// A field is read in UTF-8 only when it may hold an exact text; the others
// are held against the criteria in their 1251 bytes, as cheaply as before.
class TNoteMatcher {
 public:
  explicit TNoteMatcher(const TSearchCriteria& criteria)
      : FCriteria(criteria),
        FName(criteria.Name, criteria.NameExact),
        FTopic(criteria.Topic, criteria.TopicExact),
        FParticipants(criteria.Participants, criteria.ParticipantsExact),
        FText(criteria.Text, false) {}

  // Deleted state, category and dates: the cheap tests.
  bool FactsMatch(const TObjectProperties& p) const {
    const TSearchCriteria& c = FCriteria;
    return (p.Buried == 0 || c.LookBuried) && CategoryAdmitted(c, p.Category) &&
           DateMatches(c.Created, p.Created) && DateMatches(c.Modified, p.Modified) &&
           DateMatches(c.Reminder, p.Reminder) && DateMatches(c.Expiry, p.Expiry);
  }
  // Whether a field asked about may hold an exact text (p in 1251).
  bool FieldsNeedUtf8(const TObjectProperties& p) const {
    return (FName.Active() && MayHoldExactText(p.Name)) ||
           (FTopic.Active() && MayHoldExactText(p.Topic)) ||
           (FParticipants.Active() && MayHoldExactText(p.Participants));
  }
  bool FieldsMatch1251(const TObjectProperties& p) const {
    return FName.Matches1251(p.Name) && FTopic.Matches1251(p.Topic) &&
           FParticipants.Matches1251(p.Participants);
  }
  bool FieldsMatch(const TObjectProperties& p) const {
    return FName.Matches(p.Name) && FTopic.Matches(p.Topic) && FParticipants.Matches(p.Participants);
  }

  bool NeedsText() const { return FText.Active(); }
  bool TextMatches(const std::string& utf8) const { return FText.Matches(utf8); }
  bool TextMatches1251(const std::string& cp1251) const { return FText.Matches1251(cp1251); }

 private:
  const TSearchCriteria& FCriteria;
  TTextCriterion FName, FTopic, FParticipants, FText;
};

// Whether the properties' fields match, read in UTF-8 when one may hold an
// exact text; false with unreadable set when they cannot be read.
bool StoredFieldsMatch(TProjector& projector, const TNoteMatcher& matcher, const TZIP& z,
                       const TObjectProperties& p, bool& unreadable) {
  if (!matcher.FieldsNeedUtf8(p)) return matcher.FieldsMatch1251(p);
  TObjectProperties exact;
  projector.GetPropertiesUtf8(z, exact);
  if (!projector.ErrorText().empty()) {
    unreadable = true;
    return false;
  }
  return matcher.FieldsMatch(exact);
}

bool StoredTextMatches(TProjector& projector, const TNoteMatcher& matcher, const TZIP& z,
                       bool& unreadable) {
  std::uint8_t format = 0;
  std::string text;
  projector.GetNoteText(z, format, text);
  if (projector.ErrorText().empty() && !MayHoldExactText(text)) return matcher.TextMatches1251(text);
  std::string exact;
  if (projector.ErrorText().empty()) projector.GetNoteTextUtf8(z, format, exact);
  if (!projector.ErrorText().empty()) {
    unreadable = true;
    return false;
  }
  // Most texts with a '?' are questions, not renderings: the bytes will do.
  if (exact == platform::cp1251_to_utf8(text)) return matcher.TextMatches1251(text);
  return matcher.TextMatches(exact);
}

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
  if (!matcher.FactsMatch(properties) || !StoredFieldsMatch(projector, matcher, z, properties, unreadable)) {
    return false;
  }
  return !matcher.NeedsText() || StoredTextMatches(projector, matcher, z, unreadable);
}

}  // namespace

bool NoteMatches(const TSearchCriteria& criteria, const TObjectProperties& properties,
                 const std::string& text) {
  const TNoteMatcher matcher(criteria);
  return matcher.FactsMatch(properties) && matcher.FieldsMatch(properties) &&
         (!matcher.NeedsText() || matcher.TextMatches(text));
}

TTextCriterion::TTextCriterion(std::string_view needle, bool exact)
    : FExact(exact), FSearch(needle), FFolded(FoldCase(needle)), FFolded1251(FoldedAs1251(FFolded)) {}

bool TTextCriterion::Matches(std::string_view utf8) const {
  if (FExact) return FoldCase(utf8) == FFolded;
  return FSearch.FoundIn(utf8);
}

bool TTextCriterion::Matches1251(std::string_view cp1251) const {
  if (!Active()) return true;
  if (!FFolded1251) return false;
  const std::string folded = Fold1251(cp1251);
  return FExact ? folded == *FFolded1251 : folded.find(*FFolded1251) != std::string::npos;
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
