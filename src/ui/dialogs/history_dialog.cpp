/*
 * Lists the notes related to one note in a modal dialog and maps the picked row back to its note.
 * ShowAncestors and ShowProgeny differ only in the caption they build: both clear chosen, check
 * the note through CanShow, and then ShowNotes fills the header labels and the list and runs exec.
 * FillList records each row's ZIP in FRowZIPs in row order, and that is how a selected item
 * becomes a TZIP after the dialog closes. accept is called only from TryChoose, after it has
 * checked that a row is selected.
 */
#include "ui/dialogs/history_dialog.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "logic/note_dates.h"
#include "ui/common/object_icons.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

// This warning appears when the note handed in is not a note at all.
constexpr TMessage kNotANote{"Неверная операция",
                             "Для выполнения операции необходимо\r\nвыбрать заметку."};
// Shown when Выбрано is pressed, or a double click arrives, while no row is selected.
constexpr TMessage kNothingChosen{
    "Выбор не окончен",
    "Для совершения успешного выбора необходимо\r\nвыбрать в списке заметку."};

// The column indices of the list, in the order of its header labels.
enum TColumn { kColumnType, kColumnName, kColumnCreated, kColumnModified };

}  // namespace

TNoteHistoryForm::TNoteHistoryForm(TUserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), FDialogs(dialogs) {
  setObjectName("NoteHistoryForm");
  setWindowTitle(QString::fromUtf8("История заметки"));
  setMinimumSize(260, 200);

  auto* header = new QFrame(this);
  header->setObjectName("HeaderPanel");
  header->setFrameShape(QFrame::StyledPanel);
  FInfo = new QLabel(header);
  FInfo->setObjectName("InfoLabel");
  FInfo->setWordWrap(true);
  FNoteLine = new QLabel(header);
  FNoteLine->setObjectName("NoteLabel");
  FNoteLine->setWordWrap(true);
  auto* header_layout = new QVBoxLayout(header);
  header_layout->addWidget(FInfo);
  header_layout->addWidget(FNoteLine);

  FList = new QTreeWidget(this);
  FList->setObjectName("NotesList");
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setHeaderLabels({QString::fromUtf8("Тип"), QString::fromUtf8("Название"),
                          QString::fromUtf8("Дата создания"), QString::fromUtf8("Дата изменения")});
  QHeaderView* columns = FList->header();
  columns->setStretchLastSection(false);
  // Only the name column stretches; the type and date columns keep the width of their contents.
  columns->setSectionResizeMode(kColumnType, QHeaderView::ResizeToContents);
  columns->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
  columns->setSectionResizeMode(kColumnCreated, QHeaderView::ResizeToContents);
  columns->setSectionResizeMode(kColumnModified, QHeaderView::ResizeToContents);
  // A double click on a row picks it, as the Выбрано button does.
  connect(FList, &QTreeWidget::itemDoubleClicked, this, &TNoteHistoryForm::TryChoose);

  auto* choose = new QPushButton(QString::fromUtf8("Выбрано"), this);
  choose->setObjectName("ChooseBtn");
  choose->setDefault(true);
  auto* close = new QPushButton(QString::fromUtf8("Закрыть"), this);
  close->setObjectName("CloseBtn");
  connect(choose, &QPushButton::clicked, this, &TNoteHistoryForm::TryChoose);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(choose);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addWidget(FList, 1);
  layout->addLayout(buttons);
  resize(560, 320);
}

bool TNoteHistoryForm::ShowAncestors(const TNoteEntry& note, const std::vector<TNoteEntry>& ancestors,
                                     TZIP& chosen) {
  // Cleared first, so a refused or cancelled dialog leaves _NoZIP.
  chosen = _NoZIP;
  if (!CanShow(note.ZIP)) return false;
  const QString info =
      ancestors.empty() ? QString::fromUtf8("У заметки нет предыстории")
                        : QString::number(ancestors.size()) +
                              QString::fromUtf8(" предшествующих заметок представлены в порядке их создания");
  return ShowNotes(note, ancestors, info, chosen);
}

bool TNoteHistoryForm::ShowProgeny(const TNoteEntry& note, const std::vector<TNoteEntry>& progeny,
                                   TZIP& chosen) {
  chosen = _NoZIP;
  if (!CanShow(note.ZIP)) return false;
  const QString info =
      progeny.empty() ? QString::fromUtf8("У заметки нет продолжений")
                      : QString::number(progeny.size()) +
                            QString::fromUtf8(" заметок являются продолжениями данной");
  return ShowNotes(note, progeny, info, chosen);
}

bool TNoteHistoryForm::CanShow(const TZIP& note) {
  // The note is refused when it is empty or when its cell is of any type other than a note.
  if (IsNoZIP(note) || note.CellType != kCellNote) {
    Show(FDialogs, kNotANote, TMsgIcon::Warning);
    return false;
  }
  return true;
}

bool TNoteHistoryForm::ShowNotes(const TNoteEntry& note, const std::vector<TNoteEntry>& notes,
                                 const QString& info, TZIP& chosen) {
  FNoteLine->setText(QString::fromUtf8("Заметка №") + QString::number(ZIPName(note.ZIP)) +
                     QString::fromUtf8(", название: ") + QString::fromStdString(note.Name));
  FInfo->setText(info);
  FillList(notes);
  FList->setFocus();
  if (exec() == QDialog::Accepted && !FList->selectedItems().isEmpty()) {
    // An item's top-level index is its position in FRowZIPs; the bounds check leaves chosen at
    // _NoZIP for a row without a stored ZIP.
    const int row = FList->indexOfTopLevelItem(FList->selectedItems().first());
    if (row >= 0 && row < static_cast<int>(FRowZIPs.size())) chosen = FRowZIPs[row];
  }
  // True is returned whether or not a row was picked; chosen tells the two cases apart.
  return true;
}

void TNoteHistoryForm::FillList(const std::vector<TNoteEntry>& notes) {
  // The list and FRowZIPs are cleared together, so row n keeps matching entry n.
  FList->clear();
  FRowZIPs.clear();
  for (const TNoteEntry& note : notes) {
    auto* item = new QTreeWidgetItem(FList);
    item->setText(kColumnType, QStringLiteral(" "));
    // The icon is chosen from the note's category and its buried flag.
    item->setIcon(kColumnType, ObjectIcon(GetObjectImageIndex(kCellNote, note.Category, false, note.Buried)));
    item->setText(kColumnName, QString::fromStdString(note.Name));
    item->setToolTip(kColumnName, QString::fromStdString(note.Name));  // whole when the column cuts it
    item->setText(kColumnCreated, FromBase(FormatDate(note.Created)));
    item->setText(kColumnModified, FromBase(FormatDate(note.Modified)));
    FRowZIPs.push_back(note.ZIP);
  }
}

void TNoteHistoryForm::TryChoose() {
  if (FList->selectedItems().isEmpty()) {
    Show(FDialogs, kNothingChosen, TMsgIcon::Information);
    return;
  }
  accept();
}

}  // namespace pelinor
