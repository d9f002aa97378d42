// Markdown notes: one file per note with its fields in a front matter
// (front_matter.h). Reading a folder of them (and of plain text files) into
// the base, and the text of one note as the export writes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "logic/foreign_notes.h"
#include "platform/file_system.h"

namespace pelinor {

// A file's note: its name from the front matter's title, else the first
// "# " heading, else the file name without its extension; its fields from
// the front matter (keys this program and common note programs write);
// other keys stay at the end of the text. file_times are the file's birth
// and modification time, taken where the front matter gives none.
// Remarks (UTF-8) tell what was not understood.
TForeignNote NoteFromMarkdown(std::string_view text, std::string_view file_stem, platform::TDateTime born,
                              platform::TDateTime modified, std::string& remarks);

// The file of a note: its front matter with every field and its text
// (UTF-8, LF). continues is the relative path of the note it continues,
// empty when none.
std::string MarkdownOfNote(const TForeignNote& note, const std::string& continues);

// A folder of .md, .markdown and .txt files, read recursively: a sub-folder
// is a folder, a file a note. Hidden entries (a leading dot) are left out;
// files are read through fs.
std::unique_ptr<TForeignSource> OpenMarkdownFolder(const std::string& path,
                                                   platform::FileSystem& fs = platform::posix_file_system());

}  // namespace pelinor
