// The file dialogs of the program: a base to open or make, a text file to
// export into. Qt's own dialog, in Russian (with Qt's translations loaded),
// naming our files by what they are, with its columns wide enough for their
// captions. A name that does not exist yet is accepted: a new base is made
// by naming it, an export creates its file.
#pragma once

#include <QString>

#include <memory>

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
std::unique_ptr<QFileDialog> NewExportFileDialog(const QString& folder, QWidget* parent = nullptr);

// Shows the dialog modally; the chosen file, empty when cancelled.
QString RunFileDialog(QFileDialog& dialog);

}  // namespace pelinor
