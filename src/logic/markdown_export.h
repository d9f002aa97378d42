// Export to a folder of Markdown files: one file per note with every field
// of the note in its front matter (markdown_notes.h), one folder per
// folder; names made safe for the file system and numbered where they
// repeat; nothing already in the folder is overwritten. Importing the
// folder gives back the same notes, field for field.
#pragma once

#include <string>
#include <vector>

#include "logic/note_import.h"
#include "objectstore/projector.h"

namespace pelinor {

struct TExportOutcome {
  int Notes = 0, Folders = 0;
  bool Cancelled = false;
  bool Failed = false;   // a file or folder could not be written: the run stopped there
  std::string Problem;   // UTF-8
  std::vector<std::string> Lines;  // UTF-8
};

// Writes the objects (a folder with everything below it, a note) into dir
// (created when missing).
TExportOutcome ExportMarkdown(TProjector& base, const std::vector<TZIP>& objects, const std::string& dir,
                              TTransferObserver* observer = nullptr);

// A name (UTF-8) as a file or folder name: the characters file systems
// refuse made "_", no leading or trailing dots or blanks, at most 120 bytes.
std::string SafeFileName(const std::string& name);

std::string ExportReportText(const TExportOutcome& outcome);

}  // namespace pelinor
