// The notes related to one note through continuation: the chain of notes it
// continues and the notes that continue it, each as a list shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objectstore/projector.h"

namespace pelinor {

// A note as a list of notes shows it (Name in code page 1251).
struct TNoteEntry {
  TZIP ZIP;
  std::string Name;  // exact, in UTF-8
  std::uint8_t Category = 0;
  TDateTime Created = 0, Modified = 0, Buried = 0;  // Buried: 0 = alive
};

// The entry of z; the name alone (the rest zero) when z is not a note or
// cannot be read.
TNoteEntry NoteEntryOf(TProjector& projector, const TZIP& z);

// The notes note continues, from the oldest to its direct ancestor. A chain
// that comes back to a note already met (a damaged base) ends there instead
// of running forever. Notes that cannot be read are left out.
std::vector<TNoteEntry> AncestorEntries(TProjector& projector, const TZIP& note);

// The notes that continue note directly, in their stored order; notes that
// cannot be read are left out.
std::vector<TNoteEntry> ProgenyEntries(TProjector& projector, const TZIP& note);

}  // namespace pelinor
