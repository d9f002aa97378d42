// The notes related to a note and the search over the whole base, as the
// history and search dialogs show them.
#include "logic/gui_logix.h"

namespace pelinor {

TNoteEntry TGUILogix::NoteEntry(const TZIP& note) {
  if (FProjector) return NoteEntryOf(*FProjector, note);
  TNoteEntry entry;
  entry.ZIP = note;
  return entry;
}

std::vector<TNoteEntry> TGUILogix::NoteAncestors(const TZIP& note) {
  if (!FProjector) return {};
  return AncestorEntries(*FProjector, note);
}

std::vector<TNoteEntry> TGUILogix::NoteProgeny(const TZIP& note) {
  if (!FProjector) return {};
  return ProgenyEntries(*FProjector, note);
}

std::unique_ptr<TZIPList> TGUILogix::FindNotes(const TSearchCriteria& criteria, const TSearchProgress& progress) {
  if (!FProjector) return nullptr;
  bool incomplete = false;
  auto found = SearchNotes(*FProjector, criteria, progress, &incomplete);
  if (incomplete) Show(FDialogs, msg::kSearchIncomplete, TMsgIcon::Warning);
  return found;
}

}  // namespace pelinor
