/*
 * Converts between notes and Markdown files with a front matter, and reads a folder tree of such
 * files as a source for import. NoteFromMarkdown maps front matter keys to note fields and keeps
 * what it cannot use at the end of the text. MarkdownOfNote writes the fields back under keys that
 * NoteFromMarkdown reads. TMarkdownFolder lists the tree through platform calls: Survey counts
 * notes and folders, and Read walks the tree, handing each note to a visitor and entering and
 * leaving folders as it descends. Folders are identified by device and inode, so a link forming a
 * loop or reaching a folder a second time is not read again.
 */
#include "logic/markdown_notes.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "logic/front_matter.h"
#include "logic/import_text.h"
#include "platform/folder_list.h"

namespace pelinor {
namespace {

using platform::FolderEntry;

// Byte-wise lower case, used here only to compare file extensions.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Accepts .md, .markdown and .txt in any letter case. A name with no dot, or with only a leading
// dot such as .md, is not a note. When there is a dot, stem is set even if false is returned.
bool IsNoteFile(const std::string& name, std::string& stem) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string ext = Lower(name.substr(dot));
  stem = name.substr(0, dot);
  return ext == ".md" || ext == ".markdown" || ext == ".txt";
}

// Scans LF or CRLF lines for the first "# " line whose text, with trailing spaces trimmed, is not
// empty. "#  " is passed over, and "# Plan " gives "Plan"; with no such line the result is empty.
std::string FirstHeading(std::string_view body) {
  std::size_t at = 0;
  while (at < body.size()) {
    // find returns npos after the last newline; min turns it into the end of body so the last line
    // is still read.
    const std::size_t end = std::min(body.find('\n', at), body.size());
    std::string_view line = body.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 2) == "# ") {
      line.remove_prefix(2);
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      if (!line.empty()) return std::string(line);
    }
    at = end + 1;
  }
  return {};
}

// The front matter keys each field is read from, first found wins.
constexpr const char* kModifiedKeys[] = {"modified", "updated", "date"};

}  // namespace

// Starts from the file times and lets each front matter field override its note field. Unknown
// fields, values that do not parse and later keys of the modified group go into kept with their
// raw text. kept is appended after a --- line, so nothing from the file is lost.
TForeignNote NoteFromMarkdown(std::string_view text, std::string_view file_stem, platform::TDateTime born,
                              platform::TDateTime modified, std::string& remarks) {
  std::string_view body;
  const TFrontMatter fm = SplitFrontMatter(text, body);
  TForeignNote note;
  note.Created = born;
  note.Modified = modified;
  std::string kept = fm.Unparsed;  // what the fields do not take, for the end of the text
  bool has_title = false, has_topic = false;
  const TFrontField* tags = nullptr;
  std::set<std::string_view> used_time_keys;
  for (const TFrontField& f : fm.Fields) {
    // A time that does not parse is reported and kept in the text. An empty value is ignored and
    // leaves the field as it was.
    auto time_into = [&](platform::TDateTime& field) {
      if (ParseFrontTime(f.Value, field) || f.Value.empty()) return;
      remarks += "поле «" + f.Key + "» не понято (" + f.Value + "), оставлено в тексте; ";
      kept += f.Raw;
    };
    if (f.Key == "title") {
      note.Name = f.Value, has_title = true;
    } else if (f.Key == "name2") {
      note.Name2 = f.Value;
    } else if (f.Key == "topic") {
      note.Topic = f.Value, has_topic = true;
    } else if (f.Key == "participants") {
      note.Participants = f.Value;
    } else if (f.Key == "tags" && tags == nullptr) {
      tags = &f;
    } else if (f.Key == "category") {
      // Only a single digit from 1 to 4 is accepted: "3" gives 3, while "03" or "5" is reported
      // and kept.
      if (f.Value.size() == 1 && f.Value[0] >= '1' && f.Value[0] <= '4') {
        note.Category = static_cast<std::uint8_t>(f.Value[0] - '0');
      } else {
        remarks += "поле «category» не понято (" + f.Value + "), оставлено в тексте; ";
        kept += f.Raw;
      }
    } else if (f.Key == "created") {
      time_into(note.Created);
    } else if (std::find(std::begin(kModifiedKeys), std::end(kModifiedKeys), f.Key) != std::end(kModifiedKeys)) {
      // modified, updated and date share one slot. The first of them in the file is used and every
      // later one is kept in the text, whatever its key; with updated before modified, updated
      // wins.
      if (used_time_keys.insert("modified").second) time_into(note.Modified);
      else kept += f.Raw;
    } else if (f.Key == "reminder") {
      time_into(note.Reminder);
    } else if (f.Key == "expiry") {
      time_into(note.Expiry);
    } else if (f.Key == "deleted") {
      time_into(note.Buried);
    } else if (f.Key == "continues") {
      note.Continues = f.Value;
    } else {
      kept += f.Raw;
    }
  }
  // tags stand in for a missing topic; when topic is also given, tags are kept in the text
  // instead.
  if (tags != nullptr) {
    if (has_topic) kept += tags->Raw;
    else note.Topic = tags->Value;
  }
  // An explicit title is used even when empty; only a missing title falls back to the first
  // heading and then to the file stem.
  if (!has_title) note.Name = FirstHeading(body);
  if (!has_title && note.Name.empty()) note.Name = std::string(file_stem);
  note.Text = std::string(body);
  if (!kept.empty()) {
    // A final newline is added to the body when missing, so "\n---\n" leaves a blank line before
    // the kept fields.
    if (!note.Text.empty() && note.Text.back() != '\n') note.Text += '\n';
    note.Text += "\n---\n" + kept;
  }
  return note;
}

// Writes title, topic, participants, category, created and modified every time, and writes name2,
// reminder, expiry, deleted and continues only when they are set. The body follows the closing ---
// unchanged.
std::string MarkdownOfNote(const TForeignNote& note, const std::string& continues) {
  std::string out = "---\n";
  out += FrontLine("title", note.Name);
  if (!note.Name2.empty()) out += FrontLine("name2", note.Name2);
  out += FrontLine("topic", note.Topic);
  out += FrontLine("participants", note.Participants);
  out += "category: " + std::to_string(note.Category) + "\n";
  out += "created: " + FormatFrontTime(note.Created) + "\n";
  out += "modified: " + FormatFrontTime(note.Modified) + "\n";
  if (note.Reminder != 0) out += "reminder: " + FormatFrontTime(note.Reminder) + "\n";
  if (note.Expiry != 0) out += "expiry: " + FormatFrontTime(note.Expiry) + "\n";
  if (note.Buried != 0) out += "deleted: " + FormatFrontTime(note.Buried) + "\n";
  if (!continues.empty()) out += FrontLine("continues", continues);
  return out + "---\n" + note.Text;
}

namespace {

class TMarkdownFolder final : public TForeignSource {
 public:
  // Trailing slashes are removed, except that a lone "/" is kept.
  TMarkdownFolder(std::string path, platform::FileSystem& fs) : root_(std::move(path)), fs_(fs) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  }

  std::string KindName() const override { return "папка Markdown"; }
  std::string Title() const override {
    const std::size_t slash = root_.find_last_of('/');
    // The last part of the root path, or the whole root when it has no slash.
    return slash == std::string::npos ? root_ : root_.substr(slash + 1);
  }

  // Fails only if the root cannot be listed; deeper folders that cannot be listed are silently not
  // counted. The root's own device and inode seed seen, so a link back to the root is not counted.
  bool Survey(int& notes, int& folders, std::string& problem) override {
    notes = folders = 0;
    std::vector<FolderEntry> entries;
    if (const int error = platform::list_folder(root_, entries)) {
      problem = "папку не удалось прочитать: " + std::string(std::strerror(error));
      return false;
    }
    FolderEntry self;
    platform::describe_path(root_, self);
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen{{self.device, self.inode}};
    Count(root_, notes, folders, seen);
    return true;
  }

  bool Read(TForeignVisitor& visitor, std::string& problem) override {
    FolderEntry self;
    if (const int error = platform::describe_path(root_, self)) {
      problem = "папку не удалось прочитать: " + std::string(std::strerror(error));
      return false;
    }
    // path holds the folders on the way down, to detect loops; visited holds every folder read so
    // far, to detect a second link to one. Both start with the root.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> path{{self.device, self.inode}};
    std::set<std::pair<std::uint64_t, std::uint64_t>> visited{{self.device, self.inode}};
    Walk(root_, "", visitor, path, visited);
    return true;
  }

 private:
  // Counts by name alone, so empty or binary files that Walk later skips are still counted.
  void Count(const std::string& dir, int& notes, int& folders,
             std::set<std::pair<std::uint64_t, std::uint64_t>>& seen) {
    std::vector<FolderEntry> entries;
    if (platform::list_folder(dir, entries) != 0) return;
    std::string stem;
    for (const FolderEntry& e : entries) {
      if (e.name[0] == '.') continue;
      if (e.kind == FolderEntry::Kind::Folder && seen.insert({e.device, e.inode}).second) {
        ++folders;
        Count(dir + "/" + e.name, notes, folders, seen);
      } else if (e.kind == FolderEntry::Kind::File && IsNoteFile(e.name, stem)) {
        ++notes;
      }
    }
  }

  // Files first, then sub-folders; a link to a folder already on the way
  // down (a loop) or already read elsewhere is left out.
  bool Walk(const std::string& dir, const std::string& rel, TForeignVisitor& v,
            std::vector<std::pair<std::uint64_t, std::uint64_t>>& path,
            std::set<std::pair<std::uint64_t, std::uint64_t>>& visited) {
    std::vector<FolderEntry> entries;
    // A folder that cannot be listed is reported as skipped and the walk goes on; false comes only
    // from the visitor refusing to continue.
    if (const int error = platform::list_folder(dir, entries)) {
      v.Skipped(rel.empty() ? "." : rel, "папку не удалось прочитать: " + std::string(std::strerror(error)));
      return true;
    }
    std::string stem;
    for (const FolderEntry& e : entries) {
      if (e.name[0] == '.' || e.kind == FolderEntry::Kind::Folder) continue;
      const std::string source = rel + e.name;
      if (e.kind == FolderEntry::Kind::Broken) {
        v.Skipped(source, "ссылка ведёт в никуда");
      } else if (e.kind != FolderEntry::Kind::File) {
        v.Skipped(source, "не обычный файл");
      } else if (!IsNoteFile(e.name, stem)) {
        v.Skipped(source, "не текстовый файл (берутся .md, .markdown и .txt)");
      } else if (!ReadFile(dir + "/" + e.name, source, stem, e, v)) {
        return false;
      }
    }
    for (const FolderEntry& e : entries) {
      if (e.name[0] == '.' || e.kind != FolderEntry::Kind::Folder) continue;
      const std::pair<std::uint64_t, std::uint64_t> id{e.device, e.inode};
      const std::string source = rel + e.name;
      // A folder already on path is an ancestor reached through a link; entering it would recurse
      // forever.
      if (std::find(path.begin(), path.end(), id) != path.end()) {
        v.Skipped(source, "ссылка на папку выше по дереву (петля), пропущена");
        continue;
      }
      if (!visited.insert(id).second) {
        v.Skipped(source, "эта папка уже прочитана по другой ссылке");
        continue;
      }
      // EnterFolder and LeaveFolder bracket the recursion so the visitor sees the same nesting.
      // path is popped whether or not the sub-walk went on.
      if (!v.EnterFolder(e.name)) return false;
      path.push_back(id);
      const bool go_on = Walk(dir + "/" + e.name, source + "/", v, path, visited);
      path.pop_back();
      if (!go_on || !v.LeaveFolder()) return false;
    }
    return true;
  }

  // Read errors, empty files and binary files are reported and skipped with true; only the
  // visitor's answer to Note decides whether to go on.
  bool ReadFile(const std::string& file, const std::string& source, const std::string& stem, const FolderEntry& e,
                TForeignVisitor& v) {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    if (!platform::read_whole_file(fs_, file, bytes, error)) {
      // strerror is used only for error values from 1 to 0xFFFF; any other value is shown as not a
      // regular file.
      v.Skipped(source, "файл не удалось прочитать: " + std::string(error > 0 && error < 0x10000 ? std::strerror(error) : "не обычный файл"));
      return true;
    }
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (raw.empty()) {
      v.Skipped(source, "пустой файл");
      return true;
    }
    if (LooksBinary(raw)) {
      v.Skipped(source, "двоичный файл, не текст");
      return true;
    }
    std::string remarks;
    TForeignNote note = NoteFromMarkdown(FileText(raw), stem, e.created, e.modified, remarks);
    note.Source = source;
    // The link is written relative to the file's folder; Resolve turns it into a path from the
    // root, the same form as Source.
    if (!note.Continues.empty()) note.Continues = Resolve(source, note.Continues);
    // Each remark ends with "; ", so the last two bytes are cut before reporting.
    if (!remarks.empty()) v.Remark(source, remarks.substr(0, remarks.size() - 2));
    return v.Note(std::move(note));
  }

  // A link relative to the file's folder as a path from the source's root.
  static std::string Resolve(const std::string& from, const std::string& link) {
    // Joins the file's folder with the link and normalises it part by part. Empty and "." parts
    // are dropped, and ".." removes the previous part or is ignored at the root. From a/b/x.md
    // with ../c/y.md, the joined a/b/../c/y.md gives a/c/y.md, the reverse of Relative in the
    // export.
    std::vector<std::string> parts;
    const std::size_t slash = from.find_last_of('/');
    std::string joined = (slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) + link;
    std::size_t at = 0;
    // The <= test makes the loop also take the part after the final slash.
    while (at <= joined.size()) {
      const std::size_t end = std::min(joined.find('/', at), joined.size());
      const std::string part = joined.substr(at, end - at);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      at = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
  }

  std::string root_;
  platform::FileSystem& fs_;
};

}  // namespace

// Nothing is read until Survey or Read is called.
std::unique_ptr<TForeignSource> OpenMarkdownFolder(const std::string& path, platform::FileSystem& fs) {
  return std::make_unique<TMarkdownFolder>(path, fs);
}

}  // namespace pelinor
