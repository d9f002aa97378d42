// Bringing the notes of a foreign source (foreign_notes.h) into the base:
// a folder "Импорт: " + the source's title under the chosen folder, a
// sub-folder for each folder of the source, a note for each of its notes.
// Notes are written in changes of whole notes: a change holds up to
// kNotesPerChange notes of one folder with everything they carry, so a run
// cut off at any moment leaves whole notes, and running it again adds only
// what is missing: a note of a folder that was there before counts as
// present when a note with the same name, creation time and text is there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "logic/foreign_notes.h"
#include "objectstore/projector.h"

namespace pelinor {

inline constexpr int kNotesPerChange = 64;

// What the run tells the window while it works.
class TTransferObserver {
 public:
  virtual ~TTransferObserver() = default;
  // done of total notes (total as the survey counted; it may be passed).
  virtual void Progress(int done, int total) = 0;
  // Asked before each note: true stops the run after the change in hand.
  virtual bool Cancelled() = 0;
};

struct TImportOutcome {
  bool Read = false;       // the source could be read at all (else Problem says why)
  std::string Problem;     // UTF-8
  int Added = 0;           // notes written
  int Present = 0;         // notes the base already had
  int FoldersMade = 0;
  int Skipped = 0;         // entries of the source left out (each has a line)
  bool Cancelled = false;
  bool Failed = false;     // the base refused a change: the run stopped there
  std::string FailureCause;  // 1251
  TZIP Folder;             // the import folder
  std::vector<TZIP> Notes; // the notes written, in order (for the pocket)
  std::vector<std::string> Lines;  // "source: what", UTF-8, in order
};

// The name of the import folder for a source of that title, exactly
// (UTF-8), cut to the length of a name.
std::string ImportFolderName(const std::string& utf8_title);

// Runs the import into parent; notes_per_change bounds a change.
TImportOutcome ImportForeign(TProjector& base, const TZIP& parent, TForeignSource& source, int total,
                             TTransferObserver* observer = nullptr, int notes_per_change = kNotesPerChange);

// The outcome as the report shows it (UTF-8): counts, where the notes are
// (and that the pocket holds them, for the window), then the lines.
std::string ImportReportText(const TImportOutcome& outcome, const std::string& folder_name_utf8,
                             bool in_pocket = false);

}  // namespace pelinor
