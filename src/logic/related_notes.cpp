/*
 * Reads the notes linked to one note by continuation as list entries. Ancestors are walked one
 * GetAncestor step at a time, and progeny comes from GetProgeny. Both lists pass through
 * EntriesOf, which drops anything that is not a readable note.
 */
#include "logic/related_notes.h"

#include <algorithm>

namespace pelinor {
namespace {

// The readable notes of zips as entries.
std::vector<TNoteEntry> EntriesOf(TProjector& projector, const std::vector<TZIP>& zips) {
  std::vector<TNoteEntry> entries;
  for (const TZIP& z : zips) {
    if (IsNoZIP(z) || z.CellType != kCellNote) continue;
    TObjectProperties p;
    projector.GetPropertiesUtf8(z, p);
    if (!projector.ErrorText().empty()) continue;
    entries.push_back({z, p.Name, p.Category, p.Created, p.Modified, p.Buried});
  }
  return entries;
}

}  // namespace

TNoteEntry NoteEntryOf(TProjector& projector, const TZIP& z) {
  // Reuses EntriesOf for a single note. An empty result means z is not a note or its properties
  // failed, so only its names are tried.
  std::vector<TNoteEntry> read = EntriesOf(projector, {z});
  if (!read.empty()) return read.front();
  TNoteEntry entry;
  entry.ZIP = z;
  std::string name2;
  if (!IsNoZIP(z)) projector.GetNamesUtf8(z, entry.Name, name2);
  return entry;
}

std::vector<TNoteEntry> AncestorEntries(TProjector& projector, const TZIP& note) {
  std::vector<TZIP> chain;
  TZIP at = note;
  for (;;) {
    TZIP ancestor;
    projector.GetAncestor(at, ancestor);
    const auto met = [&](const TZIP& z) { return SameZIP(z, ancestor); };
    // Stopping at the start note, or at any ancestor already met, ends a looped chain: note N with
    // chain A→B→A stops after B.
    if (IsNoZIP(ancestor) || SameZIP(ancestor, note) || std::any_of(chain.begin(), chain.end(), met)) {
      break;
    }
    chain.push_back(ancestor);
    at = ancestor;
  }
  std::reverse(chain.begin(), chain.end());
  return EntriesOf(projector, chain);
}

std::vector<TNoteEntry> ProgenyEntries(TProjector& projector, const TZIP& note) {
  return EntriesOf(projector, projector.GetProgeny(note, false)->GetZIPs());
}

}  // namespace pelinor
