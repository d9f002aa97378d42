// The commands on whole bases: open another, create one, squeeze, import
// from another base, and the password. The base that is open stays open
// and usable whenever one of them fails.
#include <QFileInfo>

#include "logic/import_notes.h"
#include "ui/views/list_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/common/qt_text.h"
#include "ui/dialogs/password_form.h"
#include "ui/views/tree_frame.h"
#include "ui/common/ui_texts.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {
namespace {

// Whether two paths name one file (however they are written).
bool SameFile(const QString& a, const std::string& b) {
  const QString first = QFileInfo(a).canonicalFilePath();
  return !first.isEmpty() && first == QFileInfo(FromFilePath(b)).canonicalFilePath();
}

}  // namespace

// The base open here cannot be opened (or synchronised with) a second time:
// the engine holds it, and would call it "open in another program".
bool TvnForm::OpenHere(const QString& file) {
  if (!FLogix || !SameFile(file, FDataPath)) return false;
  Show(FDialogs, ui_msg::kBaseOpenHere, TMsgIcon::Information);
  return true;
}

void TvnForm::ChangeDatabase() {
  const QString file =
      FWindows.ChooseBaseFile(QString::fromUtf8(kChooseBaseTitle), FolderOf(FDataPath));
  // A note that cannot be saved stops here, with its own message.
  if (file.isEmpty() || OpenHere(file) || !SaveNote(true)) return;
  if (!ReplaceBase(ToFilePath(file), false, QStringLiteral("по открытию новой базы данных"))) {
    if (FOpenFailure == ELogixOpenError::TCause::Failed) {
      Show(FDialogs, ui_msg::kCannotOpenBase, TMsgIcon::Error);
    } else {
      FDialogs.MessageBox(Cp(ui_msg::kCannotOpenBase.title), FOpenFailureText, TMsgIcon::Error,
                          TMsgButtons::Ok);
    }
    return;
  }
  StartupViews();
}

void TvnForm::CreateDatabase() {
  const QString file = FWindows.ChooseBaseFile(QStringLiteral("Выберите путь и введите имя базы"),
                                               FolderOf(FDataPath));
  if (file.isEmpty()) return;
  if (QFileInfo::exists(file)) {
    Show(FDialogs, ui_msg::kFileExists, TMsgIcon::Warning);
    return;
  }
  if (!SaveNote(true)) return;
  if (!ReplaceBase(ToFilePath(file), true, QStringLiteral("по созданию новой базы данных"))) {
    Show(FDialogs, ui_msg::kCannotCreateBase, TMsgIcon::Error);
    return;
  }
  StartupViews();
}

// The base is closed, squeezed into a fresh file and opened again. Whatever
// the squeeze answers, the file name then holds a whole base (the fresh one
// or the old one), so the window opens it again either way.
void TvnForm::SqueezeBase() {
  if (!FLogix) return;
  if (Show(FDialogs, ui_msg::kConfirmSqueeze, TMsgIcon::Question, TMsgButtons::YesNo) !=
      TMsgAnswer::Yes) {
    return;
  }
  if (!SaveNote(true)) return;
  const bool tree_shown = FActiveFrame == FTreeFrame;
  bool squeezed = false;
  {
    TProgressScope progress(FWindows, QStringLiteral("по очистке хранилища заметок"));
    // An encrypted base is squeezed and opened again with its key, without
    // asking the password twice more.
    const std::shared_ptr<const TSealKey> key = FLogix->SealKey();
    SetLogix(nullptr);
    squeezed = pelinor::SqueezeBase(FDataPath, FUserName, FDialogs, platform::posix_file_system(), key);
    try {
      auto reopened = std::make_unique<TGUILogix>(FDataPath, FUserName, false, FDialogs,
                                                  FProgramSettings.General, FProgramSettings.Options,
                                                  platform::posix_file_system(), TOpenLists::Build, key);
      reopened->ShareSettings(FProgramSettings.General, FProgramSettings.Options);
      SetLogix(std::move(reopened));
    } catch (const std::exception&) {
      SetLogix(nullptr);
    }
  }
  if (!FLogix) {
    RefreshNoteEditor();
    Show(FDialogs, ui_msg::kCannotOpenBase, TMsgIcon::Error);
    return;
  }
  // The squeezed base is a new file: the tree is scanned again when it is
  // shown, at once when it was shown before.
  FillTopicList();
  RefreshNoteEditor();
  ShowStore();
  if (tree_shown) SetActiveFrame(FTreeFrame);
  if (squeezed) ShowQuiet(ui_msg::kSqueezed, TMsgIcon::Information);
}

void TvnForm::ImportBase() {
  if (!FLogix) return;
  const QString file =
      FWindows.ChooseBaseFile(QString::fromUtf8(kChooseBaseTitle), FolderOf(FDataPath));
  if (file.isEmpty() || OpenHere(file) || !SaveNote(true)) return;
  {
    TProgressScope progress(FWindows, QStringLiteral("по импорту заметок (синхронизации хранилища)"));
    TOtherBaseFailure failure = TOtherBaseFailure::None;
    std::unique_ptr<TProjector> other =
        OpenOtherBase(ToFilePath(file), FUserName, FDialogs, failure);
    if (failure == TOtherBaseFailure::CannotOpen) {
      Show(FDialogs, ui_msg::kCannotOpenOther, TMsgIcon::Error);
      return;
    }
    // A wrong password closes the other base at once; the pocket is
    // cleared all the same, as the synchronisation's result would replace it.
    if (failure == TOtherBaseFailure::WrongPassword) {
      Show(FDialogs, msg::kWrongPassword, TMsgIcon::Warning);
    } else if (!other) {
      return;
    }
    FLogix->ClearPocket();
    // The views follow the import while this progress window stays.
    if (other) FLogix->ImportFrom(*other, FTransfer);
  }
  // The pocket shown gets its new content as its list; elsewhere the note
  // is read again where it stands.
  if (SameZIP(FLogix->PlaceZIP(), PocketZIP)) {
    ShowPlace(PocketZIP);
    return;
  }
  FLogix->GoToNote(FLogix->NotePos());
  RefreshNoteEditor();
}

void TvnForm::SetPassword() {
  if (!FLogix) return;
  QString first, second;
  const bool typed = FWindows.AskPassword(QStringLiteral("Введите пароль"), first) &&
                     FWindows.AskPassword(QStringLiteral("Подтвердите пароль"), second);
  const bool same = first == second;
  std::string password = ToBase(first);
  WipeTyped(first);
  WipeTyped(second);
  if (!typed || !same) {
    WipeSecret(password);
    if (typed) Show(FDialogs, ui_msg::kPasswordMismatch, TMsgIcon::Warning);
    return;
  }
  TProtection protection = TProtection::None;
  if (password.empty()) {
    Show(FDialogs, ui_msg::kEmptyPasswordRemoves, TMsgIcon::Information);
  } else {
    protection = Show(FDialogs, msg::kAskEncrypt, TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::Yes
                     ? TProtection::Encrypted
                     : TProtection::Scrambled;
  }
  {
    // Encrypting a base, or opening it up, writes it anew.
    TProgressScope progress(FWindows, QStringLiteral("по смене пароля базы"));
    FLogix->SetPassword(password, protection);
  }
  WipeSecret(password);
}

void TvnForm::RemovePassword() {
  if (!FLogix) return;
  if (Show(FDialogs, ui_msg::kConfirmRemovePassword, TMsgIcon::Question, TMsgButtons::YesNo) ==
      TMsgAnswer::Yes) {
    FLogix->SetPassword({});
  }
}

}  // namespace pelinor
