// Notes of other programs brought into the base, and the base written out
// as Markdown files.
#include "logic/gui_logix.h"

namespace pelinor {

TImportOutcome TGUILogix::ImportForeignNotes(const TZIP& into, TForeignSource& source, int total,
                                             TTransferObserver* observer) {
  if (!FProjector) return {};
  TImportOutcome outcome = ImportForeign(*FProjector, into, source, total, observer);
  TZIPList brought;
  for (const TZIP& z : outcome.Notes) brought.Add(z);
  AddFoundToPocket(brought, true);
  // The import writes through the store, so what the logic kept of the
  // objects below the root is forgotten and the views list them again.
  TellPlace(GetRootFolder());
  return outcome;
}

TExportOutcome TGUILogix::ExportMarkdownNotes(const std::vector<TZIP>& objects, const std::string& dir,
                                              TTransferObserver* observer) {
  if (!FProjector) {
    TExportOutcome none;
    none.Failed = true;
    return none;
  }
  return ExportMarkdown(*FProjector, objects, dir, observer);
}

}  // namespace pelinor
