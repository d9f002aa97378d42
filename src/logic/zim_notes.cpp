/*
 * Reads a Zim notebook folder as a foreign source of notes. Survey and Read first list the root,
 * so an unreadable root is reported as a problem. Survey then counts pages and folders, and Read
 * walks the tree in name order, handing folders, notes, skips and remarks to the visitor. A false
 * return from the visitor stops the walk. Each page file is read whole, split into its Zim header
 * and body, and named by decoding its file stem.
 */
#include "logic/zim_notes.h"

#include <cstring>
#include <set>
#include <vector>

#include "logic/front_matter.h"
#include "logic/import_text.h"
#include "platform/file_system.h"
#include "platform/folder_list.h"

namespace pelinor {
namespace {

using platform::FolderEntry;

bool ReadText(const std::string& path, std::string& text, std::string& problem) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  if (!platform::read_whole_file(platform::posix_file_system(), path, bytes, error)) {
    // A positive error below 0x10000 is described by strerror; any other value is reported as the
    // path not being a regular file.
    problem = std::string("файл не удалось прочитать: ") + (error > 0 && error < 0x10000 ? std::strerror(error) : "не обычный файл");
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

class TZimSource final : public TForeignSource {
 public:
  explicit TZimSource(std::string path) : root_(std::move(path)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  }

  std::string KindName() const override { return "блокнот Zim"; }
  std::string Title() const override {
    std::string text, problem;
    if (ReadText(root_ + "/notebook.zim", text, problem)) {
      // Only a "name=" line after the first line is found, since the search includes the preceding
      // newline.
      std::size_t at = text.find("\nname=");
      if (at != std::string::npos) {
        at += 6;
        // If the name is on the last line without a newline, npos minus at still reaches past the
        // end, so substr takes the rest of the text.
        std::string name = text.substr(at, text.find('\n', at) - at);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        if (!name.empty()) return FileText(name);
      }
    }
    // Falls back to the last path component. Trailing slashes were trimmed in the constructor, so
    // "/a/nb/" gives "nb".
    return root_.substr(root_.find_last_of('/') + 1);
  }

  bool Survey(int& notes, int& folders, std::string& problem) override {
    notes = folders = 0;
    std::vector<FolderEntry> entries;
    if (const int error = platform::list_folder(root_, entries)) {
      problem = "блокнот не удалось прочитать: " + std::string(std::strerror(error));
      return false;
    }
    Count(root_, notes, folders, 0);
    return true;
  }

  bool Read(TForeignVisitor& visitor, std::string& problem) override {
    std::vector<FolderEntry> entries;
    if (const int error = platform::list_folder(root_, entries)) {
      problem = "блокнот не удалось прочитать: " + std::string(std::strerror(error));
      return false;
    }
    Walk(root_, "", visitor, 0);
    return true;
  }

 private:
  static bool IsPage(const FolderEntry& e, std::string& stem) {
    // A page is a regular file named longer than ".txt" and ending in it; the stem is the name
    // without that suffix.
    if (e.kind != FolderEntry::Kind::File || e.name.size() <= 4 || e.name.compare(e.name.size() - 4, 4, ".txt") != 0) {
      return false;
    }
    stem = e.name.substr(0, e.name.size() - 4);
    return true;
  }

  void Count(const std::string& dir, int& notes, int& folders, int depth) {
    std::vector<FolderEntry> entries;
    // Unreadable folders are left out silently, and recursion stops past depth 100. A page with a
    // folder of the same name counts as both a note and a folder.
    if (depth > 100 || platform::list_folder(dir, entries) != 0) return;
    std::string stem;
    for (const FolderEntry& e : entries) {
      if (e.name[0] == '.' || e.link) continue;
      if (IsPage(e, stem)) ++notes;
      if (e.kind == FolderEntry::Kind::Folder) {
        ++folders;
        Count(dir + "/" + e.name, notes, folders, depth + 1);
      }
    }
  }

  // Pages of a folder in name order; a page with a folder of its name is a
  // folder holding it and its sub-pages; a folder without a page is a
  // folder of sub-pages. Links are not followed (a notebook holds none).
  bool Walk(const std::string& dir, const std::string& rel, TForeignVisitor& v, int depth) {
    std::vector<FolderEntry> entries;
    if (const int error = platform::list_folder(dir, entries)) {
      // An unreadable folder is reported and skipped, and the walk goes on; only the visitor can
      // stop it.
      v.Skipped(rel.empty() ? "." : rel, "папку не удалось прочитать: " + std::string(std::strerror(error)));
      return true;
    }
    std::set<std::string> sub_folders, pages;
    std::string stem;
    for (const FolderEntry& e : entries) {
      if (e.name[0] == '.' || (depth == 0 && e.name == "notebook.zim")) continue;
      if (e.link) {
        v.Skipped(rel + e.name, "символическая ссылка, в блокноте не читается");
      } else if (e.kind == FolderEntry::Kind::Folder) {
        sub_folders.insert(e.name);
      } else if (IsPage(e, stem)) {
        pages.insert(stem);
      } else {
        v.Skipped(rel + e.name, "вложение страницы, не текст: не переносится");
      }
    }
    // Merging both sets gives one sorted list, so a page and its same-named folder are handled
    // together.
    std::set<std::string> names = pages;
    names.insert(sub_folders.begin(), sub_folders.end());
    for (const std::string& name : names) {
      const bool has_page = pages.count(name) > 0, has_folder = sub_folders.count(name) > 0;
      const std::string page_name = ZimPageName(name);
      if (has_folder) {
        if (depth > 100) {
          v.Skipped(rel + name, "страницы вложены глубже 100 уровней");
          continue;
        }
        // The folder is entered before its own page is read, so that page lands inside the folder
        // along with its sub-pages.
        if (!v.EnterFolder(page_name)) return false;
      }
      if (has_page && !Page(dir + "/" + name + ".txt", rel + name + ".txt", page_name, v)) return false;
      // LeaveFolder runs only after the sub-walk succeeded, and a false from either ends the whole
      // walk.
      if (has_folder && (!Walk(dir + "/" + name, rel + name + "/", v, depth + 1) || !v.LeaveFolder())) return false;
    }
    return true;
  }

  bool Page(const std::string& file, const std::string& source, const std::string& name, TForeignVisitor& v) {
    std::string bytes, problem;
    FolderEntry entry;
    // If the read succeeded but describe_path failed, problem is empty and the generic reason is
    // used.
    if (!ReadText(file, bytes, problem) || platform::describe_path(file, entry) != 0) {
      v.Skipped(source, problem.empty() ? "файл не удалось прочитать" : problem);
      return true;
    }
    if (LooksBinary(bytes)) {
      v.Skipped(source, "двоичный файл, не страница");
      return true;
    }
    const std::string text = FileText(bytes);
    TForeignNote note;
    note.Name = name;
    note.Source = source;
    // Both times start from the file; Created is replaced only by a Creation-Date that parses.
    note.Modified = entry.modified;
    note.Created = entry.created;
    std::string_view body;
    std::string created;
    if (!SplitZimPage(text, body, created)) {
      v.Remark(source, "заголовок страницы Zim повреждён: страница перенесена целиком, время создания — время файла");
      note.Text = text;
    } else {
      note.Text = std::string(body);
      if (!created.empty() && !ParseFrontTime(created, note.Created)) {
        v.Remark(source, "Creation-Date не понято (" + created + "), время создания — время файла");
        note.Created = entry.created;
      }
    }
    return v.Note(std::move(note));
  }

  std::string root_;
};

}  // namespace

// Example: "Content-Type: text/x-zim-wiki\nCreation-Date: X\n\nHello" gives body "Hello" and
// creation_date "X". Creation-Date is accepted even before Content-Type, but any other key before
// it fails. On failure body stays the whole text.
bool SplitZimPage(std::string_view text, std::string_view& body, std::string& creation_date) {
  body = text;
  creation_date.clear();
  std::size_t at = 0;
  bool content_type = false;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return false;  // no blank line ends the header
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    if (line.empty()) {
      // A blank line ends the header only after the content type has been seen.
      if (!content_type) return false;
      body = text.substr(at);
      return true;
    }
    const std::size_t colon = line.find(": ");
    // Each header line must be "key: value" with a non-empty key.
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view key = line.substr(0, colon), value = line.substr(colon + 2);
    if (key == "Content-Type") {
      if (value != "text/x-zim-wiki") return false;
      content_type = true;
    } else if (key == "Creation-Date") {
      creation_date = std::string(value);
    } else if (!content_type) {
      return false;  // the first line names the content type
    }
  }
  // The text ended right after a header line, so no body separator was found.
  return false;
}

std::string ZimPageName(std::string_view stem) {
  std::string out;
  for (std::size_t i = 0; i < stem.size(); ++i) {
    const char c = stem[i];
    auto hex = [](char h) { return h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1; };
    // Example: "A_b%41" gives "A bA". A decoded "%5F" stays "_" because only literal underscores
    // become spaces. A "%" without two hex digits after it is kept as is.
    if (c == '%' && i + 2 < stem.size() && hex(stem[i + 1]) >= 0 && hex(stem[i + 2]) >= 0) {
      out += static_cast<char>(hex(stem[i + 1]) * 16 + hex(stem[i + 2]));
      i += 2;
    } else {
      out += c == '_' ? ' ' : c;
    }
  }
  return FileText(out);
}

std::unique_ptr<TForeignSource> OpenZimNotebook(const std::string& path) { return std::make_unique<TZimSource>(path); }

}  // namespace pelinor
