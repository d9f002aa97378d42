// The part of the window the user works in (the editor, the list, the tree)
// and the target of a command: the object and the folder that part shows,
// taken when the command is given.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTreeView>

#include "ui/views/list_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/views/tree_frame.h"

namespace pelinor {

TFocusPart TvnForm::PartOf(const QWidget* widget) const {
  if (widget == NoteNameEdit || widget == NoteParticipantsEdit || widget == NoteMemo ||
      widget == NoteTopicEdit || NoteTopicEdit->isAncestorOf(widget)) {
    return TFocusPart::Editor;
  }
  if (widget == FListFrame->List()) return TFocusPart::List;
  if (widget == FTreeFrame->Tree()) return TFocusPart::Tree;
  return TFocusPart::Other;
}

// Only a widget of this window that the user can work in changes the part:
// the focus leaving the window (a dialog, a menu, another program) or
// passing to the menu bar for a moment keeps it, so neither the enabled
// actions nor a command's target depend on what a menu or dialog did.
void TvnForm::FocusMoved(QWidget* now) {
  if (now == nullptr || now->window() != this || qobject_cast<QMenuBar*>(now) != nullptr) return;
  const TFocusPart part = PartOf(now);
  if (part == FFocusPart) return;
  FFocusPart = part;
  UpdateActions();
}

TCommandTarget TvnForm::FocusedTarget() const {
  TCommandTarget target;
  target.Part = FFocusPart;
  if (!FLogix) return target;
  switch (FFocusPart) {
    case TFocusPart::Editor:
      target.Object = FLogix->NoteZIP();
      break;
    case TFocusPart::List:
      target.Object = FListFrame->SelectedZIP();
      target.Folder = FLogix->PlaceZIP();
      break;
    case TFocusPart::Tree:
      target.Object = FTreeFrame->SelectedZIP();
      target.Folder = target.Object;
      break;
    case TFocusPart::Other:
      break;
  }
  return target;
}

TCommandTarget TvnForm::Target() const {
  return FCommandTarget ? *FCommandTarget : FocusedTarget();
}

TZIP TvnForm::CurrentObject() const { return Target().Object; }

// The target is taken before the command runs: its dialogs move the focus
// for a while and the window gets it back later, so what the focus shows
// after a dialog is not what the user gave the command on. A command run
// from inside another keeps the outer one's target.
void TvnForm::RunCommand(const std::function<void()>& command) {
  if (FCommandTarget) {
    Guarded(command);
    return;
  }
  FCommandTarget = FocusedTarget();
  Guarded(command);
  FCommandTarget.reset();
}

}  // namespace pelinor
