// Opening a base: backup, projector, password, lists and known topics.
#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "logic/backup_files.h"
#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "storage/rollback_journal.h"

namespace pelinor {

TGUILogix::TGUILogix(const std::string& file_name, const std::string& user_name, bool create_new,
                     TUserDialogs& dialogs, const TSettingsRec& settings,
                     const TInterfaceSettings& options, platform::FileSystem& fs)
    : FDialogs(dialogs), FFileSystem(fs), FSettings(settings), FOptions(options) {
  NewNote(_NoZIP);
  const std::string path = SubstituteUserName(file_name, user_name);

  std::vector<std::uint8_t> old_bytes;
  bool have_bytes = false;
  if (FOptions.BackupAtOpen && FFileSystem.exists(path)) {
    ReadBackupSource(path, old_bytes, have_bytes);
  }
  const std::string backup_name =
      OpeningBackupName(path, FOptions.StoreAllBackup, platform::now());

  try {
    FProjector = std::make_unique<TProjector>(path, std::string(), create_new, FFileSystem);
  } catch (const std::exception&) {
    throw ELogixOpenError(Cp(msg::kOpenFailed));
  }
  if (!FProjector->ErrorText().empty()) {
    FProjector.reset();
    throw ELogixOpenError(Cp(msg::kOpenFailed));
  }
  CheckPassword();
  if (have_bytes && !old_bytes.empty()) WriteBackup(backup_name, old_bytes);

  // The two lists and the topics come from one reading of every note.
  TNoteData notes;
  if (ReadAllNotes(notes)) {
    FillDueList(FReminderList, notes, true);
    FillDueList(FDeletionQueue, notes, false);
    CollectTopics(notes);
    WatchComingReminders(notes);
  }
}

TGUILogix::~TGUILogix() = default;

// The bytes the file has before this opening. A change interrupted by a
// crash is undone first, so the backup is never a half-written base.
void TGUILogix::ReadBackupSource(const std::string& file_name, std::vector<std::uint8_t>& bytes,
                                 bool& have_bytes) {
  have_bytes = false;
  try {
    RecoverInterruptedCommit(FFileSystem, file_name);
  } catch (const std::exception&) {
    // The projector meets the same trouble and reports it; no backup then.
    Show(FDialogs, msg::kBackupFailed, TMsgIcon::Warning);
    return;
  }
  int error = 0;
  if (!platform::read_whole_file(FFileSystem, file_name, bytes, error)) {
    bytes.clear();
    Show(FDialogs, msg::kBackupFailed, TMsgIcon::Warning);
    return;
  }
  have_bytes = true;
}

void TGUILogix::WriteBackup(const std::string& file_name, const std::vector<std::uint8_t>& bytes) {
  if (WriteWholeFile(FFileSystem, file_name, bytes) != 0) {
    Show(FDialogs, msg::kBackupFailed, TMsgIcon::Warning);
  }
}

void TGUILogix::CheckPassword() {
  const std::string password = GetPassword();
  if (password.empty()) return;
  if (FDialogs.AskPassword() == password) return;
  Show(FDialogs, msg::kWrongPassword, TMsgIcon::Warning);
  FProjector.reset();
  throw EAccessDenied(std::string(msg::kAccessDenied));
}

// The distinct topics, buried notes' too, in the order of the walk.
void TGUILogix::CollectTopics(const TNoteData& notes) {
  FKnownTopics.clear();
  std::unordered_set<std::string> seen;
  for (const auto& [z, p] : notes) {
    if (seen.insert(p.Topic).second) FKnownTopics.push_back(p.Topic);
  }
}

void TGUILogix::AddKnownTopic(const std::string& topic) {
  if (std::find(FKnownTopics.begin(), FKnownTopics.end(), topic) == FKnownTopics.end()) {
    FKnownTopics.push_back(topic);
  }
}

bool IsBaseInUse(const std::string& file_name, platform::FileSystem& fs) {
  int error = 0;
  const auto file = fs.open(file_name, platform::OpenMode::ReadWrite, false, error);
  return file == nullptr && error == EWOULDBLOCK;
}

}  // namespace pelinor
