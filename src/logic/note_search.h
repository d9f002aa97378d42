// Selecting notes of the whole base by their texts, category, deleted state
// and four dates: the criteria the search dialog collects, the test of one
// note against them, and the walk over every note of a base.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "logic/text_compare.h"
#include "objectstore/projector.h"
#include "objectstore/zip_list.h"
#include "platform/date_time.h"

namespace pelinor {

// How a note's date is held against the chosen day (whole days compared).
enum class TDateMode : std::uint8_t {
  Any = 0,     // "неважно": no condition
  Before = 1,  // "до": on or before the day
  After = 2,   // "после": on or after the day
};

struct TDateCriterion {
  platform::TDateTime Date = 0;
  TDateMode Mode = TDateMode::Any;
};

// The defaults find every note of a base.
struct TSearchCriteria {
  // UTF-8, compared without regard to case in any script. Name, topic and
  // participants: equal when the flag says exact, else a substring (no
  // condition when empty); text: a substring.
  std::string Name, Topic, Participants, Text;
  bool NameExact = false, TopicExact = false, ParticipantsExact = false;
  // Admitted categories 1..4, at index category - 1.
  std::array<bool, 4> Categories{true, true, true, true};
  bool LookBuried = true;
  TDateCriterion Created, Modified, Reminder, Expiry;
};

// One text criterion held against a field: equal when exact, else a
// substring, both without regard to case (FoldCase); a needle that is empty
// and not exact asks nothing.
class TTextCriterion {
 public:
  TTextCriterion(std::string_view needle, bool exact);
  bool Active() const { return FExact || !FFolded.empty(); }
  // The field's text in UTF-8.
  bool Matches(std::string_view utf8) const;
  // The field's 1251 bytes when it has no exact text: the same answer as
  // Matches of its UTF-8, found on the bytes without folding by ICU.
  bool Matches1251(std::string_view cp1251) const;

 private:
  bool FExact;
  TCaseFreeSearch FSearch;
  std::string FFolded;  // FoldCase of the needle
  std::optional<std::string> FFolded1251;  // FFolded in Fold1251's bytes
};

// True when the note with these properties and this text (their exact
// texts, UTF-8) meets every criterion; text is only looked at when the
// text criterion is not empty.
bool NoteMatches(const TSearchCriteria& criteria, const TObjectProperties& properties,
                 const std::string& text);

// progress(done, total) of a search.
using TSearchProgress = std::function<void(std::int64_t done, std::int64_t total)>;
// A search over a whole base as the search dialog runs it once the user
// confirms the criteria.
using TNoteSearch = std::function<std::unique_ptr<TZIPList>(const TSearchCriteria&, const TSearchProgress&)>;

// The matching notes of the whole base in the order the projector lists
// them, each held against its exact texts. progress(done, total) is called at the start, every few hundred
// notes and at the end. What cannot be read (a note, a folder, the root)
// takes no part; *incomplete, when given, then becomes true, so the caller
// can tell the user that the answer may lack notes.
std::unique_ptr<TZIPList> SearchNotes(
    TProjector& projector, const TSearchCriteria& criteria, const TSearchProgress& progress,
    bool* incomplete = nullptr);

}  // namespace pelinor
