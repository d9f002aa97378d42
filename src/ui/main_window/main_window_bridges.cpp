// The import from a folder or another program and the export to a folder of
// Markdown files: the window's part (choosing, confirming, progress, the
// report, the pocket); the work is the logic's (note_import.h,
// markdown_export.h).
#include <QFileInfo>

#include "logic/markdown_export.h"
#include "ui/bridges/bridge_dialogs.h"
#include "ui/main_window/main_window.h"
#include "platform/cp1251.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

// When no dialog set has been given, the window's Bridges pointer is set to one function-local Qt
// set shared by every later call; a set assigned to Bridges beforehand is kept and used instead.
TBridgeDialogs& DialogsOf(TBridgeDialogs*& set) {
  static TQtBridgeDialogs qt;
  if (set == nullptr) set = &qt;
  return *set;
}

// Strings from the logic are UTF-8, so they are turned into QStrings with this before they reach a
// dialog.
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }

// The folder a command works in: the one it was given for (the tree's
// node, the list's place), else the place shown; the root when that is no
// real folder.
TZIP WorkFolder(TGUILogix& logix, const TZIP& target) {
  // An empty target falls back to the place shown; a note, a virtual place or a missing place then
  // falls back to the root, so a note given as target leads to the root, not to the note's own
  // folder.
  TZIP folder = IsNoZIP(target) ? logix.PlaceZIP() : target;
  if (IsNoZIP(folder) || folder.CellType != kCellFolder || IsVirtualPlace(folder)) folder = logix.GetRootFolder();
  return folder;
}

}  // namespace

void TvnForm::ImportFromOtherProgram() {
  if (!FLogix) return;
  TBridgeDialogs& dialogs = DialogsOf(Bridges);
  const QString path = dialogs.ChooseImportSource(this, FolderOf(FDataPath));
  // The edited note is saved, with its confirmation, only after a source was chosen; a cancelled
  // choice or a refused save stops the import before the source is opened.
  if (path.isEmpty() || !SaveNote(true)) return;
  std::string problem;
  auto source = OpenForeignSource(ToFilePath(path), problem);
  int notes = 0, folders = 0;
  // Survey fills the note and folder counts used in the confirmation text and as the progress
  // maximum; a null source or a failed survey ends with the problem text shown as a report.
  if (!source || !source->Survey(notes, folders, problem)) {
    dialogs.ShowReport(this, QStringLiteral("Импорт невозможен"), path + QStringLiteral(": ") + U(problem), true);
    return;
  }
  // The destination is fixed before the confirmation and is the folder the notes go into.
  const TZIP into = WorkFolder(*FLogix, FocusedFolder());
  const QString found = QStringLiteral("Найдено: ") + U(source->KindName()) + QStringLiteral(" «") + U(source->Title()) +
                        QStringLiteral("»: заметок — %1, папок — %2.\nЗаметки попадут в папку «%3».")
                            .arg(notes)
                            .arg(folders)
                            .arg(QString::fromUtf8(ImportFolderName(source->Title())));
  if (!dialogs.ConfirmImport(this, found)) return;
  dialogs.BeginProgress(this, QStringLiteral("Импорт заметок"), notes);
  // The dialog set whose progress was begun is handed to the import itself.
  const TImportOutcome outcome = FLogix->ImportForeignNotes(into, *source, notes, &dialogs);
  dialogs.EndProgress();
  // The shown place is shown again, so its list includes what the import added.
  ShowPlace(FLogix->PlaceZIP());
  // The import counts as whole only when it was read, nothing failed, nothing was cancelled and no
  // note was skipped; the same flag chooses the heading and is passed as the last report argument.
  const bool whole = outcome.Read && !outcome.Failed && !outcome.Cancelled && outcome.Skipped == 0;
  dialogs.ShowReport(this, whole ? QStringLiteral("Импорт выполнен") : QStringLiteral("Импорт выполнен не полностью"),
                     U(ImportReportText(outcome, ImportFolderName(source->Title()), true)),
                     !whole);
}

void TvnForm::ExportToMarkdown() {
  if (!FLogix) return;
  TBridgeDialogs& dialogs = DialogsOf(Bridges);
  const TBridgeDialogs::TExportChoice choice = dialogs.ChooseExportObjects(this);
  // A cancelled choice or a refused save of the edited note stops the export before a folder is
  // asked for.
  if (choice == TBridgeDialogs::kCancelExport || !SaveNote(true)) return;
  std::vector<TZIP> objects;
  if (choice == TBridgeDialogs::kExportPocket) {
    TZIPList pocket;
    // The pocket is copied into a local list to get its ZIPs as a vector.
    pocket.AddList(&FLogix->Pocket());
    objects = pocket.GetZIPs();
  } else {
    // The whole base is exported from the root; otherwise the work folder of the focused part is
    // used.
    const TZIP folder =
        choice == TBridgeDialogs::kExportBase ? FLogix->GetRootFolder() : WorkFolder(*FLogix, FocusedFolder());
    // Only the folder's direct children are collected, its folders first, then its notes; the
    // progress maximum below is their count.
    for (const std::uint8_t kind : {kKindFolders, kKindNotes}) {
      const auto children = FLogix->GetFolderContents(folder, kind);
      objects.insert(objects.end(), children->GetZIPs().begin(), children->GetZIPs().end());
    }
  }
  // The data file's directory is offered as the start; an empty answer cancels the export.
  const QString dir = dialogs.ChooseExportFolder(this, QFileInfo(FromFilePath(FDataPath)).absolutePath());
  if (dir.isEmpty()) return;
  dialogs.BeginProgress(this, QStringLiteral("Экспорт в папку Markdown"), static_cast<int>(objects.size()));
  const TExportOutcome outcome = FLogix->ExportMarkdownNotes(objects, ToFilePath(dir), &dialogs);
  dialogs.EndProgress();
  // Any report line also makes the export count as not whole.
  const bool whole = !outcome.Failed && !outcome.Cancelled && outcome.Lines.empty();
  dialogs.ShowReport(this, whole ? QStringLiteral("Экспорт выполнен") : QStringLiteral("Экспорт выполнен не полностью"),
                     U(ExportReportText(outcome)), !whole);
}

}  // namespace pelinor
