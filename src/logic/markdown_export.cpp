/*
 * Exports chosen notes and folders from the base into a tree of Markdown files, in two passes.
 * TExportRun first walks every object with Plan, reading its properties and giving each folder and
 * note a unique relative path. Note paths are recorded by key so that continuation links can be
 * written. It then creates all planned folders and writes the notes one by one, reporting progress
 * and checking for cancellation between files. A problem with one object goes into Lines, while a
 * folder or file that cannot be written stops the run with Failed and Problem.
 */
#include "logic/markdown_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "logic/import_text.h"
#include "logic/markdown_notes.h"

namespace pelinor {
namespace {

// Byte cap applied by SafeFileName before Unique adds a " (n)" counter and the ".md" extension.
constexpr std::size_t kMaxNameBytes = 120;

// One note waiting to be written: its object and the unique path Unique gave it during planning.
struct TPlanned {
  TZIP Zip;
  std::string Path;  // relative to the export folder, '/' between parts
};

class TExportRun {
 public:
  TExportRun(TProjector& base, std::string dir, TTransferObserver* observer)
      : base_(base), dir_(std::move(dir)), observer_(observer) {}

  TExportOutcome out;

  // The export root is made first; if that fails, Failed is set and nothing is planned.
  void Run(const std::vector<TZIP>& objects) {
    if (!MakeDir(dir_)) return;
    // Everything is planned before any file is written, so a note's continues link can point to a
    // note planned after it.
    for (const TZIP& z : objects) Plan(z, "");
    // folders_ is in planning order with each parent before its children, so every mkdir finds its
    // parent already made.
    for (const std::string& folder : folders_) {
      if (!MakeDir(dir_ + "/" + folder)) return;
      ++out.Folders;
    }
    int done = 0;
    for (const TPlanned& note : notes_) {
      // Cancellation is checked only before each note, so the folders and the notes written
      // earlier stay on disk.
      if (observer_ && observer_->Cancelled()) {
        out.Cancelled = true;
        return;
      }
      // Progress counts notes only: with 3 notes the calls are 1/3, 2/3 and 3/3, each made before
      // that note's write.
      if (observer_) observer_->Progress(++done, static_cast<int>(notes_.size()));
      // Only a failed write stops the run; an unreadable note makes Write return true after
      // listing it.
      if (!Write(note)) return;
    }
  }

 private:
  // Returns the first free name in folder: stem+ext, then "stem (2)"+ext, "stem (3)"+ext and so
  // on. A name is free when this run has not used it in that folder and lstat finds nothing at
  // that path, so even a dangling link counts as taken. For example, with notes.md already
  // present, two notes named notes get notes (2).md and notes (3).md.
  std::string Unique(const std::string& folder, const std::string& stem, const std::string& ext) {
    std::set<std::string>& used = used_[folder];
    for (int n = 1;; ++n) {
      const std::string name = n == 1 ? stem + ext : stem + " (" + std::to_string(n) + ")" + ext;
      const std::string rel = folder.empty() ? name : folder + "/" + name;
      struct stat st {};
      if (used.count(name) == 0 && lstat((dir_ + "/" + rel).c_str(), &st) != 0) {
        used.insert(name);
        return rel;
      }
    }
  }

  // A note is queued for writing and its path recorded under ZIPKey. A folder is queued for
  // creation and its children are then planned beneath it, recursively. An object whose properties
  // cannot be read is listed and skipped together with everything below it.
  void Plan(const TZIP& z, const std::string& folder) {
    TObjectProperties p;
    base_.GetPropertiesUtf8(z, p);
    // Errors come from the base's ErrorText after the call, not from a return value.
    if (!base_.ErrorText().empty()) {
      out.Lines.push_back(ZIPToShortText(z) + ": не прочитан: " + FromBaseText(base_.ErrorText()));
      return;
    }
    const std::string name = SafeFileName(FromExactBaseText(p.Name));
    if (z.CellType == kCellNote) {
      const std::string rel = Unique(folder, name, ".md");
      notes_.push_back({z, rel});
      paths_[ZIPKey(z)] = rel;
      return;
    }
    const std::string rel = Unique(folder, name, "");
    folders_.push_back(rel);
    if (p.Buried != 0) out.Lines.push_back(rel + ": папка помечена удалённой; в экспорте она обычная папка");
    // Child folders are planned before child notes, which fixes the order of creation and writing.
    for (const std::uint8_t kind : {kCellFolder, kCellNote}) {
      const auto children = base_.GetChildren(z, false, kind);
      for (const TZIP& child : children->GetZIPs()) Plan(child, rel);
    }
  }

  // A read error is only listed and returns true so the run goes on. A write error sets Failed and
  // Problem and returns false, which stops Run.
  bool Write(const TPlanned& planned) {
    TNoteContent c;
    platform::TDateTime buried = 0;
    base_.GetNoteContent(planned.Zip, c, buried);
    if (!base_.ErrorText().empty()) {
      out.Lines.push_back(planned.Path + ": заметка не прочитана: " + FromBaseText(base_.ErrorText()));
      return true;
    }
    TZIP ancestor;
    base_.GetAncestor(planned.Zip, ancestor);
    std::string continues;
    // A continues link is written relative to this note's folder only when the ancestor is part of
    // this export; otherwise it is dropped and reported.
    if (!IsNoZIP(ancestor)) {
      const auto found = paths_.find(ZIPKey(ancestor));
      if (found == paths_.end()) {
        out.Lines.push_back(planned.Path + ": продолжает заметку, которая не экспортируется: связь не записана");
      } else {
        continues = Relative(planned.Path, found->second);
      }
    }
    TForeignNote note;
    // The exact texts, so that what 1251 cannot hold is written as it is.
    const auto text = [&c](TExactField field) { return FromExactBaseText(NoteContentText(c, field)); };
    note.Name = text(TExactField::NoteName);
    note.Name2 = text(TExactField::NoteName2);
    note.Topic = text(TExactField::Topic);
    note.Participants = text(TExactField::Participants);
    note.Text = text(TExactField::Text);
    note.Created = c.Created;
    note.Modified = c.Modified;
    note.Buried = buried;
    note.Reminder = c.Schedule.Reminder;
    note.Expiry = c.Schedule.Expiry;
    note.Category = c.Schedule.Category;
    const std::string bytes = MarkdownOfNote(note, continues);
    const std::string path = dir_ + "/" + planned.Path;
    // O_EXCL and O_NOFOLLOW make the open fail rather than replace or follow anything that
    // appeared at the path after Unique checked it.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool written = fd >= 0;
    int error = written ? 0 : errno;
    // Loops because write may store fewer bytes than asked. EINTR retries; a zero or negative
    // result ends the loop, with errno kept as the reason.
    for (std::size_t at = 0; written && at < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = errno, written = false;
        break;
      }
      at += static_cast<std::size_t>(n);
    }
    // A close failure counts only when everything else succeeded, so an earlier errno is not
    // overwritten.
    if (fd >= 0 && close(fd) != 0 && written) error = errno, written = false;
    if (!written) {
      if (fd >= 0) unlink(path.c_str());  // never half a file
      out.Failed = true;
      out.Problem = planned.Path + ": файл не записан: " + std::strerror(error);
      return false;
    }
    ++out.Notes;
    return true;
  }

  // The path of `to` as seen from the folder of `from`.
  static std::string Relative(const std::string& from, const std::string& to) {
    // Climbs from the folder of from one level at a time, adding ../ at each step, until that
    // folder is a prefix of to, then appends the rest of to. For example, from a/b/x.md to
    // a/c/y.md: a/b/ is not a prefix, so it becomes a/ with up set to ../. That is a prefix,
    // giving ../c/y.md.
    std::string up;
    std::string from_dir = from.substr(0, from.find_last_of('/') == std::string::npos ? 0 : from.find_last_of('/') + 1);
    while (!from_dir.empty() && to.compare(0, from_dir.size(), from_dir) != 0) {
      from_dir.pop_back();
      const std::size_t slash = from_dir.find_last_of('/');
      from_dir = slash == std::string::npos ? std::string() : from_dir.substr(0, slash + 1);
      up += "../";
    }
    return up + to.substr(from_dir.size());
  }

  // Succeeds when the directory is created or already exists as one; stat follows links, so a link
  // to a directory is accepted.
  bool MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st {};
    if (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    out.Failed = true;
    out.Problem = path + ": папку не удалось создать: " + std::strerror(errno == 0 ? EEXIST : errno);
    return false;
  }

  TProjector& base_;
  std::string dir_;
  TTransferObserver* observer_;
  std::vector<std::string> folders_;
  std::vector<TPlanned> notes_;
  // Relative note paths by ZIPKey, looked up by Write to link a note to the one it continues.
  std::map<std::uint64_t, std::string> paths_;
  // Names already given in each folder, keyed by the folder's relative path; the export root is
  // the empty string.
  std::map<std::string, std::set<std::string>> used_;
};

}  // namespace

std::string SafeFileName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr ? '_' : c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  std::size_t lead = 0;
  while (lead < out.size() && (out[lead] == ' ' || out[lead] == '.')) ++lead;
  out.erase(0, lead);
  // The cut backs up over UTF-8 continuation bytes (10xxxxxx) so that no character is split. For
  // example, if byte 120 is the second byte of a two-byte letter, cut becomes 119 and the whole
  // letter is dropped.
  if (out.size() > kMaxNameBytes) {
    std::size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  // A name that is empty after trimming, such as one made only of dots, falls back to a fixed
  // name.
  return out.empty() ? "Без имени" : out;
}

TExportOutcome ExportMarkdown(TProjector& base, const std::vector<TZIP>& objects, const std::string& dir,
                              TTransferObserver* observer) {
  // The outcome holds the counts, the lines and any stop reason even when the run ended early.
  TExportRun run(base, dir, observer);
  run.Run(objects);
  return run.out;
}

std::string ExportReportText(const TExportOutcome& o) {
  std::string text;
  // The stop and cancel lines come first, then the counts, then each per-object line, each ending
  // with a newline.
  if (o.Failed) text += "Экспорт остановлен: " + o.Problem + "\n";
  if (o.Cancelled) text += "Экспорт прерван по команде «Отмена».\n";
  text += "Записано заметок: " + std::to_string(o.Notes) + "\n";
  text += "Создано папок: " + std::to_string(o.Folders) + "\n";
  for (const std::string& line : o.Lines) text += line + "\n";
  return text;
}

}  // namespace pelinor
