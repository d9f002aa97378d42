// Pieces the dialogs of the program share: the title bar without system
// buttons, the "OK" / "Отмена" row, read-only value fields.
#pragma once

#include <Qt>

#include <span>

class QBoxLayout;
class QButtonGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace pelinor {

// A small dialog's title bar: the title and the close button, no minimise
// or maximise buttons (a window manager that honours the window's hints
// shows none; openbox keeps its minimise button whatever a program asks).
// Closing it is its Esc: the harmless answer.
inline constexpr Qt::WindowFlags kSmallDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
// The progress window's title bar: the title only, as the work it shows
// cannot be stopped.
inline constexpr Qt::WindowFlags kDialogWithoutSystemButtons =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Adds a right-aligned row with "OK" (objectName "OKBtn", default, accepts)
// and "Отмена" ("CancelBtn", rejects) to layout; a dialog whose design names
// the two buttons otherwise passes those names.
void AddOkCancelRow(QDialog& dialog, QBoxLayout& layout, const char* ok_name = "OKBtn",
                    const char* cancel_name = "CancelBtn");

// One radio button of a group: objectName, text (UTF-8) and its id.
struct TRadioChoice {
  const char* name;
  const char* text;
  int id;
};

// Adds the buttons one below the other to layout, as one exclusive group
// owned by parent whose checkedId() is the chosen id.
QButtonGroup* AddRadioGroup(QWidget* parent, QBoxLayout& layout,
                            std::span<const TRadioChoice> choices);

// A value shown read-only that looks like a label but keeps a long text on
// one line (scrolled, not widening the dialog) and lets it be copied.
QLineEdit* NewValueField(QWidget* parent, const QString& name);

// A label in the dialog's font, bold.
QLabel* NewBoldLabel(QWidget* parent, const char* name, const QString& text);

}  // namespace pelinor
