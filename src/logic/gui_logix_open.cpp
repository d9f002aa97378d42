// Opening a base: backup, projector, password, lists and known topics.
#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "logic/backup_files.h"
#include "logic/damage_tally.h"
#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "storage/errors.h"
#include "storage/esf_format.h"
#include "storage/rollback_journal.h"

namespace pelinor {
namespace {

// The opening failed in the engine: the message by the system's cause.
ELogixOpenError OpenError(int os_error) {
  using TCause = ELogixOpenError::TCause;
  switch (os_error) {
    case EWOULDBLOCK:  // EAGAIN, the same value here
      return ELogixOpenError(Cp(msg::kBaseInUse), TCause::InUse);
    case EACCES:
    case EPERM:
    case EROFS:
      return ELogixOpenError(Cp(msg::kBaseReadOnly), TCause::ReadOnly);
    default:
      return ELogixOpenError(Cp(msg::kOpenFailed));
  }
}

}  // namespace

TGUILogix::TGUILogix(const std::string& file_name, const std::string& user_name, bool create_new,
                     TUserDialogs& dialogs, const TSettingsRec& settings,
                     const TInterfaceSettings& options, platform::FileSystem& fs,
                     TOpenLists lists, const std::shared_ptr<const TSealKey>& key)
    : FDialogs(dialogs), FGate(fs), FFileSystem(FGate), FSealKey(key), FOwnSettings(settings), FOwnOptions(options) {
  NewNote(_NoZIP);
  const std::string path = SubstituteUserName(file_name, user_name);
  RefuseWhatCannotBeOpened(path);
  // Damage met while the base is read is told once, at the end.
  TDamageTally damage(FDialogs);

  // The copy is begun before the base is opened and becomes the backup
  // only once the password is right and the base is read; where it takes
  // longer, the first change of the base waits for it. A failed copy is
  // told only then too: another program may take the base between the
  // check above and the copy, and the opening then fails for that reason.
  const std::string set_aside = FinishInterruptedChange(path);
  auto staged = std::make_unique<TStagedBackup>(FFileSystem,
      OpeningBackupName(path, FOptions->StoreAllBackup, platform::now()));
  bool backup_failed = FOptions->BackupAtOpen && FFileSystem.exists(path) &&
                       staged->Take(path) == TStagedBackup::kFailed;
  if (staged->Taken()) {
    FPendingBackup = std::move(staged);
    FGate.Hold(path, [this] { FinishOpeningBackup(); });
  }

  OpenProjector(path, create_new);
  // An encrypted base was let in by its key; another may keep a password.
  if (!FSealKey) CheckPassword();
  // The copy must have read the file the engine holds now.
  if (FPendingBackup && !FPendingBackup->ReadsFileAt(path)) {
    FGate.Release();
    FPendingBackup.reset();
    backup_failed = true;
  }

  if (lists == TOpenLists::Build) ReadListsAndTopics();
  // A copy that has ended by now (a small base, or a reflink) is published
  // at once, as it always was; a longer one goes on beside the user.
  if (backup_failed) {
    Show(FDialogs, msg::kBackupFailed, TMsgIcon::Warning);
  } else if (FPendingBackup && !FPendingBackup->Copying()) {
    FinishOpeningBackup();
  }
  if (!set_aside.empty()) {
    FDialogs.PathMessageBox(Cp(msg::kJournalSetAside.title), Cp(msg::kJournalSetAside.text), set_aside,
                            TMsgIcon::Warning, TMsgButtons::Ok);
  }
  damage.Finish(path);
}

// A copy still running when the base is closed is finished first: the
// backup of every opening is kept, and the base stays locked until then.
TGUILogix::~TGUILogix() {
  try {
    FinishOpeningBackup();
  } catch (const std::exception&) {
  }
}

void TGUILogix::FinishOpeningBackup() {
  FGate.Release();
  const std::unique_ptr<TStagedBackup> staged = std::move(FPendingBackup);
  if (!staged) return;
  const auto progress = [this](std::uint64_t done, std::uint64_t total) {
    FDialogs.WaitingForBackup(done, total);
  };
  if (!staged->Wait(progress) || !staged->Publish()) {
    Show(FDialogs, msg::kBackupFailed, TMsgIcon::Warning);
    return;
  }
  FOpeningBackup = staged->Name();
  FOpeningBackupKey = FSealKey;
}

// A file that can be no base, or that another program holds, is told once,
// by the exception, before any backup is tried (copying a pipe would wait
// for good, and copying a file of many gigabytes for long): rather than as
// a failed backup followed by a failed opening. A missing file, and every
// other trouble, is left to the projector.
void TGUILogix::RefuseWhatCannotBeOpened(const std::string& path) {
  using TCause = ELogixOpenError::TCause;
  int error = 0;
  std::int64_t size = 0;
  if (auto file = FFileSystem.open(path, platform::OpenMode::ReadOnly, false, error)) size = file->size();
  if (error == EWOULDBLOCK || (error == 0 && IsBaseInUse(path, FFileSystem)))
    throw ELogixOpenError(Cp(msg::kBaseInUse), TCause::InUse);
  if (error == platform::kErrNotRegularFile) throw ELogixOpenError(Cp(msg::kNotABaseFile));
  if (static_cast<std::uint64_t>(size) > esf::kMaxFileSize) throw ELogixOpenError(Cp(msg::kBaseTooLarge));
}

// A change interrupted by a crash is undone before anything reads the
// file, so the backup is never a half-written base. Returns where a
// journal that does not fit the base was set aside, or empty. Trouble
// here is left to the projector, which meets it again and reports it.
std::string TGUILogix::FinishInterruptedChange(const std::string& file_name) {
  std::string set_aside;
  try {
    RecoverInterruptedCommit(FFileSystem, file_name, &set_aside);
  } catch (const std::exception&) {
  }
  return set_aside;
}

// Nothing of the notes is read before an encrypted base's key was checked.
void TGUILogix::OpenProjector(const std::string& path, bool create_new) {
  TUnseal outcome = TUnseal::Plain;
  try {
    FProjector = OpenBaseProjector(path, create_new, FFileSystem, FDialogs, FSealKey, outcome);
  } catch (const EBankError& e) {
    throw OpenError(e.OsError());
  } catch (const std::exception&) {
    throw ELogixOpenError(Cp(msg::kOpenFailed));
  }
  switch (outcome) {
    case TUnseal::NoPassword:
    case TUnseal::WrongPassword:
      Show(FDialogs, msg::kWrongPassword, TMsgIcon::Warning);
      throw EAccessDenied(std::string(msg::kAccessDenied));
    case TUnseal::Damaged:
      FDialogs.DamagedData(Cp(msg::kSealHeaderDamaged), DamagedDataCaption());
      throw ELogixOpenError(Cp(msg::kOpenFailed));
    case TUnseal::Plain:
    case TUnseal::Unsealed:
      break;
  }
  if (!FProjector->ErrorText().empty()) {
    FProjector.reset();
    throw ELogixOpenError(Cp(msg::kOpenFailed));
  }
}

void TGUILogix::ReopenBase(const std::string& path) {
  FinishOpeningBackup();  // while the base is still held
  FProjector.reset();
  try {
    // Never created anew: a vanished file leaves the object without a base.
    if (FFileSystem.exists(path)) OpenProjector(path, false);
  } catch (const std::exception&) {
    FProjector.reset();
  }
  if (!FProjector) throw ELogixOpenError(Cp(msg::kOpenFailed));
  TellBaseReplaced();
}

void TGUILogix::CheckPassword() {
  const std::string password = GetPassword();
  if (password.empty()) return;
  if (PasswordMatches(FDialogs.AskPassword(), password)) return;
  Show(FDialogs, msg::kWrongPassword, TMsgIcon::Warning);
  FProjector.reset();
  throw EAccessDenied(std::string(msg::kAccessDenied));
}

// The reminder list, the deletion queue and the distinct topics (buried
// notes' too, in the order of the walk) come from one reading of every
// note.
void TGUILogix::ReadListsAndTopics() {
  FComingReminders.Clear();
  std::unordered_set<const std::string*> seen;  // a walk keeps each topic once
  const TDateTime now = platform::now();
  const bool read = ForEachNote([&](const TZIP& z, const TNoteFacts& n) {
    if (IsDue(n, n.Reminder, now)) FReminderList.Add(z);
    if (IsDue(n, n.Expiry, now)) FDeletionQueue.Add(z);
    if (seen.insert(n.Topic).second) {
      FKnownTopics.push_back(*n.Topic);
      KeepExactTopic(z, *n.Topic);
    }
    WatchIfAhead(z, n, now);
  });
  if (!read) return;
  SortNoteList(FReminderList, FSettings->SortBy, FSettings->InvertSortSequence, false);
  SortNoteList(FDeletionQueue, FSettings->SortBy, FSettings->InvertSortSequence, false);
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
