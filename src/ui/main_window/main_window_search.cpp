// The search: the dialog chooses notes of the whole base; one found note is
// opened where it lives, several go into the pocket.
#include <unordered_set>

#include "ui/views/list_frame.h"
#include "ui/common/qt_text.h"
#include "ui/main_window/main_window.h"
#include "ui/common/ui_texts.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {

void TvnForm::ChooseSelection() {
  if (!FLogix || !SaveNote(true)) return;
  // The progress window appears once the search itself runs, with a bar.
  bool searching = false;
  std::unique_ptr<TZIPList> found = FWindows.ChooseSelection(
      FLogix->KnownTopicsUtf8(),
      [this](const TSearchCriteria& criteria, const TSearchProgress& progress) {
        return FLogix->FindNotes(criteria, progress);
      },
      [this, &searching](std::int64_t done, std::int64_t total) {
        if (!searching) {
          searching = true;
          FWindows.ShowProgress(QStringLiteral("по поиску заметок"));
        }
        FWindows.SetProgress(done, total);
      });
  if (searching) FWindows.HideProgress();
  if (!found) return;
  const int count = found->Count();
  if (count == 0) {
    Show(FDialogs, ui_msg::kNothingFound, TMsgIcon::Information);
    return;
  }
  if (count == 1) {
    const TZIP note = found->GetZIPs().front();
    if (Show(FDialogs, ui_msg::kOneFound, TMsgIcon::Question, TMsgButtons::YesNo) ==
            TMsgAnswer::Yes &&
        !FLogix->InPocket(note)) {
      FLogix->AddToPocket(note);
    }
    SetActiveFrame(FListFrame);
    ShowPlace(FLogix->GetParentFolder(note));
    SelectNote(note);
    TellHiddenFound(*found);
    return;
  }
  const bool clear =
      FLogix->Pocket().Count() > 0 &&
      FDialogs.MessageBox(Cp(ui_msg::kSeveralFoundTitle) + std::to_string(count),
                          Cp(ui_msg::kSeveralFoundText), TMsgIcon::Question,
                          TMsgButtons::YesNo) == TMsgAnswer::Yes;
  FLogix->AddFoundToPocket(*found, clear);
  SetActiveFrame(FListFrame);
  ShowPlace(PocketZIP);
  TellHiddenFound(*found);
}

// Found notes that are marked deleted are not listed while deleted notes
// are hidden (the sort settings); the user is told how many of the count
// he saw are not in the list, and why.
void TvnForm::TellHiddenFound(TZIPList& found) {
  TZIPList shown;
  shown.AddList(&FLogix->NoteList());
  std::unordered_set<std::uint64_t> listed;
  for (const TZIP& z : shown.GetZIPs()) listed.insert(ZIPKey(z));
  int hidden = 0;
  for (const TZIP& z : found.GetZIPs()) hidden += listed.contains(ZIPKey(z)) ? 0 : 1;
  if (hidden == 0 || InterfaceSettings().MinimalDialogs) return;
  const int count = found.Count();
  const std::string text = Cp("Обнаружено заметок: ") + std::to_string(count) +
                           Cp(", в списке показано: ") + std::to_string(count - hidden) +
                           Cp(".\r\n") + Cp(ui_msg::kHiddenFoundText);
  FDialogs.MessageBox(Cp(ui_msg::kNothingFound.title), text, TMsgIcon::Information,
                      TMsgButtons::Ok);
}

}  // namespace pelinor
