// The one place where text crosses between the base (code page 1251 bytes,
// notes with CR LF line breaks) and the widgets (QString, "\n"), and where
// file paths of the settings (the file system's bytes) do.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace pelinor {

// 1251 bytes as shown in a widget.
QString FromBase(std::string_view cp1251);
// Widget text as 1251 bytes; a character 1251 cannot hold becomes '?'.
std::string ToBase(const QString& text);

// Note text: the base keeps CR LF, the editor "\n". A lone CR or LF in the
// base becomes "\n" too; ToBase then writes CR LF, so text typed in the
// editor round-trips to the same bytes.
QString NoteTextFromBase(std::string_view cp1251);
std::string NoteTextToBase(const QString& text);
// The same for a note's exact text, in UTF-8.
QString NoteTextFromUtf8(std::string_view utf8);
std::string NoteTextToUtf8(const QString& text);

// A file path as the settings keep it (the file system's encoding, UTF-8 on
// Linux), shown and typed as is.
QString FromFilePath(const std::string& path);
std::string ToFilePath(const QString& path);
// The folder that holds the file at path.
QString FolderOf(const std::string& path);

}  // namespace pelinor
