// Synchronisation with another base: the notes of the other base are
// brought into the current one. Notes present in both are recognised by
// their creation time and contents; the newer version wins, and the user
// decides where the contents alone cannot tell. Notes found only in the
// other base are offered one by one and go into a new folder "Импорт от: "
// in the root. Folders, attachments and continuation links are not
// imported.
#pragma once

#include <memory>
#include <string>

#include "logic/transfer_dialogs.h"
#include "objectstore/projector.h"

namespace pelinor {

// What one run did.
struct TImportCounts {
  int Updated = 0;  // current notes overwritten with newer imported data
  int Added = 0;    // imported notes added as new
  int Unreadable = 0;  // notes of the other base that could not be read; left out
  int Failed = 0;      // notes whose writing failed; nothing of them was written
  std::string FailureCause;  // why the first of them failed (1251), empty when none did
  // The list of the other base's notes could not be read whole (a damaged
  // tree): what could be read was imported.
  bool OtherDamaged = false;
  // The list of the current base's notes could not be read whole: nothing
  // was imported, since notes it has would have been added again.
  bool CurrentDamaged = false;
  TZIP Folder;      // the folder of the added notes, _NoZIP when none was made

  // Something of the other base did not reach the current one.
  bool Incomplete() const { return Unreadable > 0 || Failed > 0 || OtherDamaged || CurrentDamaged; }
};

// Why another base could not be opened for an import.
enum class TOtherBaseFailure { None, CannotOpen, NoPassword, WrongPassword };

// Opens another base for an import: its projector, after the password was
// asked through dialogs.AskPassword when the base has one. nullptr when it
// could not be opened or the password was not given right (failure says
// which); no message is shown, the caller tells the user.
std::unique_ptr<TProjector> OpenOtherBase(const std::string& path, const std::string& user_name,
                                          TUserDialogs& dialogs, TOtherBaseFailure& failure);

// Imports the notes of other into current and reports the outcome to the
// user: a run that left something out says what and why, never that it
// succeeded. Returns the current notes that were overwritten (for the
// pocket). With either base missing nothing happens and the list is empty.
// Only current is written, one change per note: a note is added or updated
// with its names, topic, schedule, text and times together or not at all
// (the import folder comes with the first added note). A note whose
// writing fails is left out whole and counted, and the run goes on.
std::unique_ptr<TZIPList> ImportNotes(TProjector* other, TProjector* current,
                                      TUserDialogs& dialogs, TTransferDialogs& transfer,
                                      TImportCounts* counts = nullptr);

}  // namespace pelinor
