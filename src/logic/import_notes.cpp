// ImportNotes: three passes over the notes of the other base — identical
// notes, two versions of one note, notes the current base lacks.
#include "logic/import_notes.h"

#include "logic/gui_logix.h"
#include "logic/note_dates.h"
#include "logic/transfer_texts.h"
#include "objectstore/error_codes.h"
#include "objectstore/section_bodies.h"

namespace pelinor {
namespace {

// In the records of the import, TAttr::Key holds the note's text, and the
// texts are exact (UTF-8): two notes whose texts differ only in what 1251
// cannot hold are different, and what is written keeps those texts. The
// dialogs show and give back exact texts too.
using TNoteAttrs = std::vector<TAttr>;

// Every note of the base, buried ones included; false when the list of
// the notes could not be read whole (a damaged tree), what could be read
// being in notes then. A note whose data cannot be read is left out and
// counted: importing half-read data would plant empty notes or overwrite
// good ones.
bool ReadAllNotes(TProjector& base, TNoteAttrs& notes, int& unreadable) {
  TZIP root;
  base.GetRootZIP(root);
  if (!base.ErrorText().empty()) return false;
  const auto list = base.GetChildren(root, true, kKindNotes);
  const bool whole = base.ErrorText().empty();
  for (const TZIP& z : list->GetZIPs()) {
    TObjectProperties p;
    base.GetPropertiesUtf8(z, p);
    std::uint8_t format = 0;
    std::string text;
    if (base.ErrorText().empty()) base.GetNoteTextUtf8(z, format, text);
    if (!base.ErrorText().empty()) {
      ++unreadable;
      continue;
    }
    notes.push_back({z, p.Name, p.Topic, p.Participants, p.Created, p.Modified, p.Buried,
                     p.Reminder, p.Expiry, p.Category, std::move(text)});
  }
  return whole;
}

bool Identical(const TAttr& a, const TAttr& b) {
  return a.Created == b.Created && a.Modified == b.Modified && a.Buried == b.Buried &&
         a.Reminder == b.Reminder && a.Expiry == b.Expiry && a.Category == b.Category &&
         a.Name == b.Name && a.Topic == b.Topic && a.Participants == b.Participants &&
         a.Key == b.Key;
}

int MatchScore(const TAttr& a, const TAttr& b) {
  return (a.Name == b.Name) + (a.Topic == b.Topic) + (a.Participants == b.Participants) +
         3 * (a.Key == b.Key);
}

class TImportRun {
 public:
  TImportRun(TProjector& current, TUserDialogs& dialogs, TTransferDialogs& transfer)
      : current_(current), dialogs_(dialogs), transfer_(transfer) {}

  void Run(TNoteAttrs& others, TNoteAttrs& currents) {
    folder_name_ = Cp(msg::kImportFolderPrefix) + FormatNoteTime(platform::now());
    SettleIdentical(others, currents);
    SettleVersions(others, currents);
    std::erase_if(others, [](const TAttr& a) { return IsNoZIP(a.ZIP); });
    AddNewNotes(others);
    Report();
  }

  std::unique_ptr<TZIPList> updated_list = std::make_unique<TZIPList>();
  TImportCounts counts;

 private:
  void SettleIdentical(TNoteAttrs& others, const TNoteAttrs& currents) {
    for (TAttr& imported : others) {
      for (const TAttr& c : currents) {
        if (Identical(imported, c)) {
          imported.ZIP = _NoZIP;
          break;
        }
      }
    }
  }

  void SettleVersions(TNoteAttrs& others, TNoteAttrs& currents) {
    for (TAttr& imported : others) {
      if (IsNoZIP(imported.ZIP)) continue;
      for (TAttr& c : currents) {
        if (c.Created != imported.Created) continue;
        const std::uint8_t decision = Decide(imported, c);
        if (decision == kDifferentNotes) continue;
        if (decision == kImportedIsNewer) Update(c, imported);
        imported.ZIP = _NoZIP;
        break;
      }
    }
  }

  std::uint8_t Decide(const TAttr& imported, TAttr& c) {
    const int score = MatchScore(imported, c);
    if (score > 3) return imported.Modified > c.Modified ? kImportedIsNewer : kCurrentIsNewer;
    if (score == 0) return kDifferentNotes;
    return AskUser(imported, c);
  }

  // The matching dialog; what the user edited in the current note is
  // stored at once for decision 2, and after a question otherwise.
  std::uint8_t AskUser(const TAttr& imported, TAttr& c) {
    TImportFormResult edits = transfer_.MatchNotes(imported, c);
    if (edits.Decision > kCurrentIsNewer) edits.Decision = kDifferentNotes;
    const bool edited = edits.Name != c.Name || edits.Topic != c.Topic ||
                        edits.Participants != c.Participants || edits.Text != c.Key;
    if (edited && (edits.Decision == kCurrentIsNewer ||
                   Show(dialogs_, msg::kImportNoteEdited, TMsgIcon::Question,
                        TMsgButtons::YesNo) == TMsgAnswer::Yes)) {
      WriteEdits(c, edits);
    }
    return edits.Decision;
  }

  // The user's edits of the current note (UTF-8), stored as one change.
  void WriteEdits(TAttr& c, const TImportFormResult& r) {
    const bool written = OneChange([&] {
      return WriteNames(c.ZIP, r.Name) &&
             Done([&] { current_.SetTopicUtf8(c.ZIP, r.Topic, r.Participants); }) &&
             Done([&] { current_.SetNoteTextUtf8(c.ZIP, kPlainTextFormat, r.Text); });
    });
    if (!written) return;
    // Later pairs compare with what the base now holds.
    c.Name = r.Name, c.Topic = r.Topic, c.Participants = r.Participants, c.Key = r.Text;
  }

  // The current note takes every value of the imported one as one change.
  void Update(TAttr& c, const TAttr& imported) {
    if (!OneChange([&] { return WriteNames(c.ZIP, imported.Name) && WriteContent(c.ZIP, imported); })) return;
    const TZIP z = c.ZIP;
    c = imported;
    c.ZIP = z;
    ++counts.Updated;
    updated_list->Add(z);
  }

  void AddNewNotes(const TNoteAttrs& others) {
    const int n = static_cast<int>(others.size());
    for (int i = 0; i < n; ++i) {
      if (transfer_.ConfirmAdd(others[i], i + 1, n, folder_name_)) Add(others[i]);
    }
  }

  // The note is created and written as one change, the import folder with
  // the first note: a run cut off at any moment leaves whole notes only.
  void Add(const TAttr& a) {
    const bool new_folder = IsNoZIP(counts.Folder);
    const bool added = OneChange([&] {
      if (new_folder && !CreateImportFolder()) return false;
      TZIP z;
      current_.CreateNoteUtf8(counts.Folder, _NoZIP, a.Name, z);
      return current_.ErrorText().empty() && !IsNoZIP(z) && WriteContent(z, a);
    });
    if (added) ++counts.Added;
    else if (new_folder) counts.Folder = _NoZIP;  // undone with the note
  }

  bool CreateImportFolder() {
    TZIP root;
    current_.GetRootZIP(root);
    if (!current_.ErrorText().empty()) return false;
    current_.CreateFolder(root, folder_name_, counts.Folder);
    return current_.ErrorText().empty() && !IsNoZIP(counts.Folder);
  }

  // The first name string (the second is kept, exactly).
  bool WriteNames(const TZIP& z, const std::string& name) {
    std::string old_name, name2;
    current_.GetNamesUtf8(z, old_name, name2);
    return current_.ErrorText().empty() && Done([&] { current_.SetNamesUtf8(z, name, name2); });
  }

  // Topic, schedule, text and times.
  bool WriteContent(const TZIP& z, const TAttr& a) {
    return Done([&] { current_.SetTopicUtf8(z, a.Topic, a.Participants); }) &&
           Done([&] {
             current_.SetSchedule(z, {.Reminder = a.Reminder, .Expiry = a.Expiry, .Category = a.Category});
           }) &&
           Done([&] { current_.SetNoteTextUtf8(z, kPlainTextFormat, a.Key); }) &&
           Done([&] { current_.SetTimes(z, a.Created, a.Modified, a.Buried); });
  }

  // Runs one projector call; true when it succeeded.
  template <typename Call>
  bool Done(Call call) {
    call();
    return current_.ErrorText().empty();
  }

  // Runs the writes of one note as one change of the current base: kept
  // when they all succeeded, undone whole otherwise (counted as failed).
  template <typename Writes>
  bool OneChange(Writes writes) {
    if (!current_.BeginTransaction()) return Failed();
    bool written = false;
    try {
      written = writes();
    } catch (...) {
      current_.RollbackTransaction();
      throw;
    }
    if (!written) {
      current_.RollbackTransaction();
      return Failed();
    }
    // A commit that cannot be written leaves nothing of the note.
    return current_.CommitTransaction() || Failed();
  }

  bool Failed() {
    if (++counts.Failed == 1) counts.FailureCause = FailureCause();
    return false;
  }

  // Why the current base refused the note just tried.
  std::string FailureCause() {
    if (current_.Errors().Contains(err::kFolderFull)) return Cp(msg::kImportFolderFull);
    const TEngineFailure& failure = current_.EngineFailure();
    if (!failure.Failed) return Cp(msg::kImportWriteRefused);
    const msg::TFileFailureCause cause = msg::FileFailureCause(failure.OsError);
    std::string text = Cp(cause.cause);
    if (cause.name_code) text += Cp(" (код ") + std::to_string(failure.OsError) + ")";
    return text;
  }

  void Report() {
    const bool whole = !counts.Incomplete();
    std::string text = Cp(whole ? msg::kImportDoneText : msg::kImportPartText) +
                       std::to_string(counts.Updated) + Cp(" заметок,\r\nдобавлено ") +
                       std::to_string(counts.Added) + Cp(" заметок.\r\n");
    if (counts.OtherDamaged) text += Cp(msg::kImportOtherDamaged);
    if (counts.Unreadable > 0) text += Cp(msg::kImportUnreadable) + std::to_string(counts.Unreadable) + ".\r\n";
    if (counts.Failed > 0) {
      text += Cp(msg::kImportNotWritten) + std::to_string(counts.Failed) + "." +
              Cp(msg::kImportCause) + counts.FailureCause + ".\r\n";
    }
    if (counts.Updated > 0) text += Cp(msg::kImportUpdatedInPocket);
    if (counts.Added > 0) text += Cp(msg::kImportAddedIn) + folder_name_ + "\"";
    dialogs_.MessageBox(Cp(whole ? msg::kImportDoneTitle : msg::kImportPartTitle), text,
                        whole ? TMsgIcon::Information : TMsgIcon::Warning, TMsgButtons::Ok);
  }

  TProjector& current_;
  TUserDialogs& dialogs_;
  TTransferDialogs& transfer_;
  std::string folder_name_;
};

}  // namespace

std::unique_ptr<TZIPList> ImportNotes(TProjector* other, TProjector* current,
                                      TUserDialogs& dialogs, TTransferDialogs& transfer,
                                      TImportCounts* counts) {
  if (counts) *counts = {};
  if (other == nullptr || current == nullptr) return std::make_unique<TZIPList>();
  TImportRun run(*current, dialogs, transfer);
  TNoteAttrs others;
  run.counts.OtherDamaged = !ReadAllNotes(*other, others, run.counts.Unreadable);
  // An empty other base has nothing to bring; one that only looks empty
  // because it is damaged is told.
  if (others.empty() && !run.counts.Incomplete()) return std::move(run.updated_list);
  TNoteAttrs currents;
  int current_unreadable = 0;
  if (!ReadAllNotes(*current, currents, current_unreadable)) {
    run.counts.CurrentDamaged = true;
    Show(dialogs, msg::kImportCurrentDamaged, TMsgIcon::Error);
  } else {
    run.Run(others, currents);
  }
  if (counts) *counts = run.counts;
  return std::move(run.updated_list);
}

std::string ImportConfirmTitle(int index, int count) {
  return Cp("Подтвердите добавление заметки (") + std::to_string(index) + Cp(" из ") +
         std::to_string(count) + ")";
}

std::string ImportParameterLine(const TAttr& note) {
  std::string line = CategoryName(note.Category);
  if (note.Buried != 0) line += Cp(" УД.");
  return line + ", " + FormatShortNoteTime(note.Created) + " - " +
         FormatShortNoteTime(note.Modified);
}

std::unique_ptr<TProjector> OpenOtherBase(const std::string& path, const std::string& user_name,
                                          TUserDialogs& dialogs, TOtherBaseFailure& failure) {
  failure = TOtherBaseFailure::CannotOpen;
  std::unique_ptr<TProjector> other;
  // An encrypted base asks its password before anything of it is read; its
  // key lives as long as its projector.
  std::shared_ptr<const TSealKey> key;
  TUnseal outcome = TUnseal::Plain;
  try {
    other = OpenBaseProjector(SubstituteUserName(path, user_name), false, platform::posix_file_system(),
                              dialogs, key, outcome);
  } catch (const std::exception&) {
    return nullptr;
  }
  if (outcome == TUnseal::NoPassword) failure = TOtherBaseFailure::NoPassword;
  if (outcome == TUnseal::WrongPassword) failure = TOtherBaseFailure::WrongPassword;
  if (!other || !other->ErrorText().empty()) return nullptr;
  const std::string password = key ? std::string() : ReadPassword(*other);
  if (!password.empty()) {
    const std::string answer = dialogs.AskPassword();
    if (answer.empty()) {
      failure = TOtherBaseFailure::NoPassword;
      return nullptr;
    }
    if (!PasswordMatches(answer, password)) {
      failure = TOtherBaseFailure::WrongPassword;
      return nullptr;
    }
  }
  failure = TOtherBaseFailure::None;
  return other;
}

void TGUILogix::ImportFrom(TProjector& other, TTransferDialogs& transfer) {
  std::unique_ptr<TZIPList> updated = ImportNotes(&other, FProjector.get(), FDialogs, transfer);
  if (updated) FPocket.AddList(updated.get());
  // Notes anywhere may have been added or updated; the lists are shown anew.
  for (const TZIP& place : {GetRootFolder(), RemindersZIP, RecycleZIP, PocketZIP}) TellPlace(place);
}

}  // namespace pelinor
