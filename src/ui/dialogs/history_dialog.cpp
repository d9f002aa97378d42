#include "ui/dialogs/history_dialog.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "logic/note_dates.h"
#include "ui/common/object_icons.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

constexpr TMessage kNotANote{"Неверная операция",
                             "Для выполнения операции необходимо\r\nвыбрать заметку."};
constexpr TMessage kNothingChosen{
    "Выбор не окончен",
    "Для совершения успешного выбора необходимо\r\nвыбрать в списке заметку."};

enum TColumn { kColumnType, kColumnName, kColumnCreated, kColumnModified };

// From the oldest ancestor to the direct one. A chain that comes back to a
// note already met (a damaged base) ends there instead of running forever.
std::vector<TZIP> AncestorsOf(TProjector& projector, const TZIP& note) {
  std::vector<TZIP> chain;
  TZIP at = note;
  for (;;) {
    TZIP ancestor;
    projector.GetAncestor(at, ancestor);
    const auto met = [&](const TZIP& z) { return SameZIP(z, ancestor); };
    if (IsNoZIP(ancestor) || SameZIP(ancestor, note) || std::any_of(chain.begin(), chain.end(), met)) {
      break;
    }
    chain.push_back(ancestor);
    at = ancestor;
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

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
  columns->setSectionResizeMode(kColumnType, QHeaderView::ResizeToContents);
  columns->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
  columns->setSectionResizeMode(kColumnCreated, QHeaderView::ResizeToContents);
  columns->setSectionResizeMode(kColumnModified, QHeaderView::ResizeToContents);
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

bool TNoteHistoryForm::ShowAncestors(TProjector* projector, const TZIP& note, TZIP& chosen) {
  chosen = _NoZIP;
  if (!CanShow(projector, note)) return false;
  const std::vector<TZIP> notes = AncestorsOf(*projector, note);
  const QString info =
      notes.empty() ? QString::fromUtf8("У заметки нет предыстории")
                    : QString::number(notes.size()) +
                          QString::fromUtf8(" предшествующих заметок представлены в порядке их создания");
  return ShowNotes(*projector, note, notes, info, chosen);
}

bool TNoteHistoryForm::ShowProgeny(TProjector* projector, const TZIP& note, TZIP& chosen) {
  chosen = _NoZIP;
  if (!CanShow(projector, note)) return false;
  const std::vector<TZIP> notes = projector->GetProgeny(note, false)->GetZIPs();
  const QString info =
      notes.empty() ? QString::fromUtf8("У заметки нет продолжений")
                    : QString::number(notes.size()) +
                          QString::fromUtf8(" заметок являются продолжениями данной");
  return ShowNotes(*projector, note, notes, info, chosen);
}

bool TNoteHistoryForm::CanShow(const TProjector* projector, const TZIP& note) {
  if (IsNoZIP(note) || note.CellType != kCellNote) {
    Show(FDialogs, kNotANote, TMsgIcon::Warning);
    return false;
  }
  return projector != nullptr;
}

bool TNoteHistoryForm::ShowNotes(TProjector& projector, const TZIP& note,
                                 const std::vector<TZIP>& notes, const QString& info,
                                 TZIP& chosen) {
  std::string name, name2;
  projector.GetNames(note, name, name2);
  FNoteLine->setText(QString::fromUtf8("Заметка №") + QString::number(ZIPName(note)) +
                     QString::fromUtf8(", название: ") + FromBase(name));
  FInfo->setText(info);
  FillList(projector, notes);
  FList->setFocus();
  if (exec() == QDialog::Accepted && !FList->selectedItems().isEmpty()) {
    const int row = FList->indexOfTopLevelItem(FList->selectedItems().first());
    if (row >= 0 && row < static_cast<int>(FRowZIPs.size())) chosen = FRowZIPs[row];
  }
  return true;
}

// One row per note (folders and empty entries are left out; so is a note
// that cannot be read).
void TNoteHistoryForm::FillList(TProjector& projector, const std::vector<TZIP>& notes) {
  FList->clear();
  FRowZIPs.clear();
  for (const TZIP& z : notes) {
    if (IsNoZIP(z) || z.CellType != kCellNote) continue;
    TObjectProperties p;
    projector.GetProperties(z, p);
    if (!projector.ErrorText().empty()) continue;
    auto* item = new QTreeWidgetItem(FList);
    item->setText(kColumnType, QStringLiteral(" "));
    item->setIcon(kColumnType, ObjectIcon(GetObjectImageIndex(kCellNote, p.Category, false, p.Buried)));
    item->setText(kColumnName, FromBase(p.Name));
    item->setToolTip(kColumnName, FromBase(p.Name));  // whole when the column cuts it
    item->setText(kColumnCreated, FromBase(FormatDate(p.Created)));
    item->setText(kColumnModified, FromBase(FormatDate(p.Modified)));
    FRowZIPs.push_back(z);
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
