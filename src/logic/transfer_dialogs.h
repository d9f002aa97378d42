// The dialogs of the export of the whole base and of the import from
// another base, which the logic reaches through this interface like
// TUserDialogs: the user interface shows windows, the command-line tool
// answers for a script, tests answer from a script. Text is code page 1251.
#pragma once

#include <cstdint>
#include <string>

#include "logic/gui_logix.h"

namespace pelinor {

// Decisions of the matching dialog.
inline constexpr std::uint8_t kDifferentNotes = 0;
inline constexpr std::uint8_t kImportedIsNewer = 1;
inline constexpr std::uint8_t kCurrentIsNewer = 2;

// What the matching dialog hands back: the decision and the four values of
// the current note as the user left them in its editable panel.
struct TImportFormResult {
  std::uint8_t Decision = kDifferentNotes;
  std::string Name, Topic, Participants, Text;
};

class TTransferDialogs {
 public:
  virtual ~TTransferDialogs() = default;
  // The name dialog (TNameEditForm) holding a file path: true on OK; path
  // receives the edited path in every case. Caption and prompt are 1251;
  // the path is the file system's own bytes (UTF-8), in and out, and a path
  // left as shown comes back byte for byte.
  virtual bool EditPath(const std::string& caption, const std::string& prompt,
                        std::string& path) = 0;
  // Whether an existing file at target (a path) may be replaced by the copy.
  virtual bool ConfirmReplace(const std::string& target) = 0;
  // The matching dialog (TImportForm) for one candidate pair; in both
  // records Key holds the note's text, and the texts are exact (UTF-8), as
  // are the values it gives back. Closing it without a button is decision 0
  // with the values unedited.
  virtual TImportFormResult MatchNotes(const TAttr& imported, const TAttr& current) = 0;
  // The confirmation dialog (TImportConfirmForm) for the index-th (from 1)
  // of count unmatched notes (exact texts, UTF-8); true = add it.
  // folder_name (1251) is where it goes.
  virtual bool ConfirmAdd(const TAttr& note, int index, int count,
                          const std::string& folder_name) = 0;
};

// Texts of the two import dialogs, for whoever shows them.
// "Подтвердите добавление заметки (i из n)"
std::string ImportConfirmTitle(int index, int count);
// Category text, " УД." when buried, ", " created " - " modified (short).
std::string ImportParameterLine(const TAttr& note);

// The proposed target of the whole-base copy: export_path, a separator
// unless it ends with one, and the file name of source.
std::string ExportTarget(const std::string& export_path, const std::string& source);

}  // namespace pelinor
