// The file dialogs of the program: a base to open or make, a text file to
// export into (its file type chooses the encoding). Qt's own dialog, in Russian (with Qt's translations loaded),
// naming our files by what they are, with its columns wide enough for their
// captions. A name that does not exist yet is accepted: a new base is made
// by naming it, an export creates its file.
#pragma once

#include <QString>

#include <memory>

#include "logic/text_file_encoding.h"

class QFileDialog;
class QWidget;

namespace pelinor {

// The filter of base files and the type the dialog gives them.
inline constexpr const char* kBaseFilesFilter = "База данных Pelinor (*.esf)";
inline constexpr const char* kBaseFileType = "База данных Pelinor";

// A dialog that starts in the folder of proposed; when proposed names a
// file (not a folder), its name is filled in, so "Открыть" takes it at once.
std::unique_ptr<QFileDialog> NewBaseFileDialog(const QString& title, const QString& proposed,
                                               QWidget* parent = nullptr);
// The export's types: UTF-8 text, 1251 text, any file; the type of
// encoding is selected. The encoding a new file gets follows the type the
// user leaves selected; "Все файлы" writes UTF-8 like a new program's text.
inline constexpr const char* kUtf8TextFilter = "Текст UTF-8 (*.txt)";
inline constexpr const char* kCp1251TextFilter = "Текст Windows-1251 (*.txt)";
inline constexpr const char* kAnyFileFilter = "Все файлы (*)";
std::unique_ptr<QFileDialog> NewExportFileDialog(const QString& folder, TTextEncoding encoding,
                                                 QWidget* parent = nullptr);
TTextEncoding ExportEncodingOf(const QFileDialog& dialog);

// Shows the dialog modally; the chosen file, empty when cancelled.
QString RunFileDialog(QFileDialog& dialog);

}  // namespace pelinor
