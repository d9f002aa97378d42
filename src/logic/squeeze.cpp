// Squeezing a base: everything alive is copied into a fresh file, which then
// takes the old name; a copy of the old file stays behind as a dated backup.
// The fresh file is built beside the base and renamed over it only when it
// is complete (fresh_base.h), so a squeeze that fails or is cut off by a
// crash leaves the base as it was, never half copied. An encrypted base
// stays encrypted: the fresh file gets its seal header and key.
#include <stdexcept>
#include <unordered_map>

#include "logic/backup_files.h"
#include "logic/fresh_base.h"
#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "platform/file_copy.h"

namespace pelinor {
namespace {

constexpr int kLastBackupNumber = 99;

// FileName.bak.dd-mm-yy, then .#1, .#2, ... up to .#99, which is taken in any
// case after removing what is there. False when that cannot be removed.
bool ChooseSqueezeBackup(platform::FileSystem& fs, const std::string& path, TDateTime now,
                         std::string& backup) {
  const std::string stem = path + ".bak." + FormatBackupDay(now);
  backup = stem;
  for (int n = 1; fs.exists(backup); ++n) {
    backup = stem + ".#" + std::to_string(n);
    if (n == kLastBackupNumber) {
      return !fs.exists(backup) || fs.remove(backup) == 0;
    }
  }
  return true;
}

// Copies the alive tree of one base into another and relinks continuations.
class TSqueezeCopy {
 public:
  TSqueezeCopy(TProjector& src, TProjector& dst) : src_(src), dst_(dst) {}

  int Problems() const { return problems_; }

  void CopyRoot() {
    TZIP from, to;
    src_.PrepareToReadAll();
    src_.GetRootZIP(from);
    Count();
    dst_.GetRootZIP(to);
    Count();
    if (IsNoZIP(from) || IsNoZIP(to)) return;
    CopyFolder(from, to);
    CopyFolderTimes(from, to);
  }

  // The password lives outside the tree, in its service object; a squeeze
  // must not drop the protection of the base.
  void CopyPassword() {
    std::string s1, s2, s3, s4;
    src_.GetNames(PasswordZIP, s1, s2);
    if (!src_.ErrorText().empty()) return;  // the base has no password object
    src_.GetTopic(PasswordZIP, s3, s4);
    if (!src_.ErrorText().empty()) return;
    if (s1.empty() && s2.empty() && s3.empty() && s4.empty()) return;
    dst_.SetNames(PasswordZIP, s1, s2);
    Count();
    dst_.SetTopic(PasswordZIP, s3, s4);
    Count();
  }

  // Each copied note gets as ancestor the copy of its nearest ancestor that
  // survived.
  void Relink() {
    for (std::size_t i = 0; i < old_notes_.size(); ++i) {
      TZIP ancestor = old_notes_[i];
      // A chain longer than the number of notes is a loop of a damaged base.
      for (std::size_t steps = 0; steps <= old_notes_.size(); ++steps) {
        TZIP next;
        src_.GetAncestor(ancestor, next);
        Count();
        if (IsNoZIP(next)) break;
        const auto copied = copy_of_.find(ZIPName(next));
        if (copied != copy_of_.end()) {
          dst_.SetAncestor(new_notes_[copied->second], new_notes_[i]);
          Count();
          break;
        }
        ancestor = next;
      }
    }
  }

 private:
  void Count() { problems_ += src_.Errors().ProblemCount() + dst_.Errors().ProblemCount(); }

  void CopyFolder(const TZIP& from, const TZIP& to) {
    auto notes = src_.GetChildren(from, false, kKindNotes);
    Count();
    CopyNotes(notes->GetZIPs(), to);
    auto folders = src_.GetChildren(from, false, kKindFolders);
    Count();
    for (const TZIP& folder : folders->GetZIPs()) CopySubFolder(folder, to);
  }

  // Names go across in UTF-8, so that those 1251 cannot hold stay exact.
  void CopySubFolder(const TZIP& from, const TZIP& parent) {
    TObjectProperties p;
    src_.GetPropertiesUtf8(from, p);
    Count();
    if (!src_.ErrorText().empty() || p.Buried != 0) return;
    TZIP to;
    dst_.CreateFolder(parent, std::string(), to);
    Count();
    if (IsNoZIP(to)) return;
    dst_.SetNamesUtf8(to, p.Name, p.Name2);
    Count();
    CopyFolder(from, to);
    // Last: every object made inside the folder touched its times.
    dst_.SetTimes(to, p.Created, p.Modified, 0);
    Count();
  }

  void CopyFolderTimes(const TZIP& from, const TZIP& to) {
    TDateTime created = 0, modified = 0, buried = 0;
    src_.GetTimes(from, created, modified, buried);
    Count();
    if (src_.ErrorText().empty()) dst_.SetTimes(to, created, modified, 0);
    Count();
  }

  // The alive notes of a folder, read whole and made in the fresh file in
  // changes of many notes each: the file takes the base's name only once
  // it is complete, so it needs no finer changes, and every change costs a
  // round of the journal.
  void CopyNotes(const std::vector<TZIP>& notes, const TZIP& folder) {
    std::vector<TZIP> from, made;
    std::vector<TNoteContent> contents;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      TNoteContent content;
      TDateTime buried = 0;
      src_.GetNoteContent(notes[i], content, buried);
      Count();
      if (src_.ErrorText().empty() && buried == 0) {
        from.push_back(notes[i]);
        contents.push_back(std::move(content));
      }
      const bool last = i + 1 == notes.size();
      if (contents.empty() || (contents.size() < kNotesPerChange && !last)) continue;
      dst_.CreateNotesFrom(folder, contents, made);
      Count();
      for (std::size_t j = 0; j < made.size(); ++j) {
        copy_of_[ZIPName(from[j])] = old_notes_.size();
        old_notes_.push_back(from[j]);
        new_notes_.push_back(made[j]);
      }
      from.clear();
      contents.clear();
    }
  }

  static constexpr std::size_t kNotesPerChange = 100;

  TProjector& src_;
  TProjector& dst_;
  std::vector<TZIP> old_notes_, new_notes_;
  std::unordered_map<std::uint32_t, std::size_t> copy_of_;  // old name -> position
  int problems_ = 0;
};

// Copies src into dst; false when anything failed.
bool CopyBase(TProjector& src, TProjector& dst, TUserDialogs& dialogs) {
  if (src.Errors().ProblemCount() + dst.Errors().ProblemCount() > 0) {
    Show(dialogs, msg::kSqueezeFailed, TMsgIcon::Warning);
    return false;
  }
  // An interrupted squeeze leaves a partial new file beside the base,
  // which the next squeeze removes.
  TSqueezeCopy copy(src, dst);
  copy.CopyRoot();
  copy.Relink();
  copy.CopyPassword();
  if (copy.Problems() > 0) {
    Show(dialogs, msg::kSqueezeIncomplete, TMsgIcon::Warning);
    return false;
  }
  return true;
}

// The fresh base of a squeeze: encrypted with the key of the base when
// that is, plain otherwise.
std::unique_ptr<TProjector> OpenFreshBase(platform::FileSystem& fs, const std::string& fresh,
                                          const std::shared_ptr<const TSealKey>& key,
                                          const TSealHeader& header) {
  if (!key) return std::make_unique<TProjector>(fresh, std::string(), true, fs);
  return std::make_unique<TProjector>(CreateSealedBase(fresh, fs, header, key), fresh);
}

// Copies the base at path (opened through held) into the fresh file.
bool CopyIntoFresh(platform::FileSystem& held, platform::FileSystem& fs, const std::string& path,
                   const std::string& fresh, std::shared_ptr<const TSealKey> key, TUserDialogs& dialogs) {
  TUnseal outcome = TUnseal::Plain;
  TSealHeader header;
  std::unique_ptr<TProjector> src = OpenBaseProjector(path, false, held, dialogs, key, outcome, &header);
  if (outcome == TUnseal::NoPassword || outcome == TUnseal::WrongPassword) {
    Show(dialogs, msg::kWrongPassword, TMsgIcon::Warning);
    return false;
  }
  if (!src) throw std::runtime_error("the base cannot be opened");
  std::unique_ptr<TProjector> dst = OpenFreshBase(fs, fresh, key, header);
  return CopyBase(*src, *dst, dialogs);
}

}  // namespace

bool SqueezeBase(const std::string& file_name, const std::string& user_name,
                 TUserDialogs& dialogs, platform::FileSystem& fs,
                 const std::shared_ptr<const TSealKey>& key) {
  const std::string path = SubstituteUserName(file_name, user_name);
  if (!fs.exists(path)) {  // nothing to squeeze, and nothing to back up
    Show(dialogs, msg::kBackupFailed, TMsgIcon::Warning);
    return false;
  }
  std::string backup;
  TFreshBaseSteps steps;
  steps.build = [&](platform::FileSystem& held, const std::string& fresh) {
    if (!ChooseSqueezeBackup(fs, path, platform::now(), backup)) {
      Show(dialogs, msg::kTooManyBackups, TMsgIcon::Warning);
      return false;
    }
    return CopyIntoFresh(held, fs, path, fresh, key, dialogs);
  };
  // The old base is kept as the backup before the fresh one replaces it.
  steps.before_rename = [&](platform::FileSystem& held) {
    if (platform::copy_file(held, path, backup) == 0) return true;
    Show(dialogs, msg::kBackupFailed, TMsgIcon::Warning);
    return false;
  };
  switch (ReplaceWithFreshBase(fs, path, path + ".squeeze", steps)) {
    case TFreshResult::Done:
      return true;
    case TFreshResult::Busy:
      Show(dialogs, msg::kBaseBusy, TMsgIcon::Warning);
      break;
    // After a failed sync of the folder a power cut may leave the old base
    // or the new one under the name (both whole; the old data is in the
    // backup either way): the squeeze is reported failed.
    case TFreshResult::Failed:
    case TFreshResult::Unsynced:
      Show(dialogs, msg::kSqueezeFailed, TMsgIcon::Warning);
      break;
    case TFreshResult::Told:
      break;
  }
  return false;
}

}  // namespace pelinor
