/*
 * Builds the strip under a list or tree. MakePanel lays out a caption, a stretch and then five
 * flat tool buttons. It stores each button in the struct's fields so the caller can connect them.
 * The object names are how other code and style sheets can find the widgets.
 */
#include "ui/views/frame_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "ui/common/object_icons.h"

namespace pelinor {
namespace {

// A flat (auto-raise) icon button that never takes focus, so clicking it leaves keyboard focus in
// the list or tree.
QToolButton* FrameButton(const char* name, const char* glyph, const char* hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setIcon(GlyphIcon(glyph));
  button->setToolTip(QString::fromUtf8(hint));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

QWidget* TFrameButtons::MakePanel(const QString& caption, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("BottomPanel"));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 2, 2);
  row->setSpacing(1);
  auto* label = new QLabel(caption, panel);
  label->setObjectName(QStringLiteral("FrameCaption"));
  row->addWidget(label);
  // The stretch pushes the five buttons to the right end of the row.
  row->addStretch(1);
  ToPocket = FrameButton("ToPocketBtn", "pocket-add", "Добавить объект в карман", panel);
  FromPocket = FrameButton("FromPocketBtn", "pocket-insert", "Вставить содержимое кармана в папку", panel);
  ClearPocket = FrameButton("ClearPocketBtn", "pocket-clear", "Очистить карман", panel);
  NewFolder = FrameButton("NewFolderBtn", "folder-new", "Создать новую папку", panel);
  RenameFolder = FrameButton("RenameFolderBtn", "folder-rename", "Переименовать папку", panel);
  for (QToolButton* b : {ToPocket, FromPocket, ClearPocket, NewFolder, RenameFolder}) row->addWidget(b);
  return panel;
}

}  // namespace pelinor
