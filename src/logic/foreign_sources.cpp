// Which reader a path needs: the kind of source it is.
#include <cstring>

#include "logic/cherrytree_notes.h"
#include "logic/foreign_notes.h"
#include "logic/markdown_notes.h"
#include "logic/zim_notes.h"
#include "platform/folder_list.h"

namespace pelinor {

// The source kind follows from the path alone; which reader it opens decides how the rest is read.
std::unique_ptr<TForeignSource> OpenForeignSource(const std::string& path, std::string& problem) {
  platform::FolderEntry entry;
  // A nonzero error from describe_path is told by its system text.
  if (const int error = platform::describe_path(path, entry)) {
    problem = "не найдено: " + std::string(std::strerror(error));
    return nullptr;
  }
  auto ends_with = [&](const char* ext) {
    const std::size_t n = std::strlen(ext);
    // The case-free compare accepts ".CTB"; a path exactly equal to the extension is no match.
    return path.size() > n && strcasecmp(path.c_str() + path.size() - n, ext) == 0;
  };
  if (entry.kind == platform::FolderEntry::Kind::File) {
    if (ends_with(".ctb") || ends_with(".ctd")) return OpenCherryTree(path);
    problem = "это не папка и не документ CherryTree (.ctb, .ctd)";
    return nullptr;
  }
  if (entry.kind != platform::FolderEntry::Kind::Folder) {
    problem = "это не папка и не файл";
    return nullptr;
  }
  platform::FolderEntry notebook;
  // A folder with a notebook.zim file is a Zim notebook; any other folder, even an empty one, is
  // read as Markdown.
  if (platform::describe_path(path + "/notebook.zim", notebook) == 0 && notebook.kind == platform::FolderEntry::Kind::File) {
    return OpenZimNotebook(path);
  }
  return OpenMarkdownFolder(path);
}

}  // namespace pelinor
