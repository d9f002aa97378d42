// The text layout in which notes are exported to a file and printed: one
// block of lines per note, the same lines for both.
#pragma once

#include <string>
#include <vector>

#include "logic/gui_logix.h"

namespace pelinor {

// One note's data, collected before anything is written; the texts are the
// exact ones, in UTF-8.
struct TNotePrintFields {
  TNoteProperties Props;
  std::string Text;
  std::string Name;
  std::string Topic;
  std::string Participants;
};

// The lines of one note (UTF-8, without line ends). The note's text is one
// element and keeps its own line breaks; the last element is empty.
std::vector<std::string> NoteLayoutLines(const TNotePrintFields& note);

// Drops every entry that is not a note from list, from the last to the first.
void DropNonNotes(TZIPList& list);

// One record per note of list, in list order, with the notes' exact texts;
// the edited note gives its unsaved buffer.
std::vector<TNotePrintFields> CollectPrintFields(TGUILogix& logix, TZIPList& list);

}  // namespace pelinor
