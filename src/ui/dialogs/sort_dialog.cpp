/*
 * Builds the fixed-size sort dialog: a heading, seven radio buttons whose group ids come from
 * kChoices, two check boxes and an OK/Cancel row. The signal handlers copy each click into
 * FSortBy, FDescending and FShowBuried as it happens. Execute first sets both the controls and
 * those fields from the caller's values, then runs the modal loop, and writes back only when the
 * dialog was accepted and one of the three values differs from what it was given.
 */
#include "ui/dialogs/sort_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/dialog_parts.h"

namespace pelinor {
namespace {

// The ids are the sort keys (TSortBy).
constexpr TRadioChoice kChoices[] = {
    {"RadioButton1", "По типу заметки, затем имени", 1},
    {"RadioButton2", "По имени, затем по теме", 2},
    {"RadioButton3", "По теме, затем по имени", 3},
    {"RadioButton4", "По времени изменения (модификации)", 4},
    {"RadioButton5", "По времени создания заметки", 5},
    {"RadioButton6", "По времени напоминания", 6},
    {"RadioButton7", "НЕ сортировать", 0},
};

// The object name gives each box a fixed handle by which it can be found; parent owns the box
// through Qt's parent-child ownership, so nothing deletes it here.
QCheckBox* AddCheckBox(QWidget* parent, QBoxLayout& layout, const char* name, const char* text) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  layout.addWidget(box);
  return box;
}

}  // namespace

TSortSettingsForm::TSortSettingsForm(QWidget* parent)
    : QDialog(parent, kSmallDialogFlags) {
  setObjectName("SortSettingsForm");
  setWindowTitle(QString::fromUtf8("Параметры сортировки"));
  auto* layout = new QVBoxLayout(this);
  // SetFixedSize makes the dialog take its layout's size hint and refuse resizing.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto* heading = new QLabel(QString::fromUtf8("Параметры сортировки заметок:"), this);
  heading->setObjectName("HeadingLabel");
  layout->addWidget(heading);
  FKeys = AddRadioGroup(this, *layout, kChoices);
  layout->addSpacing(6);
  FDescendingBox = AddCheckBox(this, *layout, "CheckBox1", "Сортировка в обратном порядке");
  FBuriedBox = AddCheckBox(this, *layout, "CheckBox2", "Показывать удаленные заметки");
  layout->addSpacing(6);
  AddOkCancelRow(*this, *layout);

  // idClicked fires on a user click, not on setChecked, so Execute must set FSortBy itself. The id
  // is cast straight to the key: the button built from {"RadioButton7", ..., 0} yields 0.
  connect(FKeys, &QButtonGroup::idClicked, this,
          [this](int key) { FSortBy = static_cast<std::uint8_t>(key); });
  // toggled also fires when Execute calls setChecked, so the two flags already follow the caller's
  // values before Execute assigns them again.
  connect(FDescendingBox, &QCheckBox::toggled, this, [this](bool on) { FDescending = on; });
  connect(FBuriedBox, &QCheckBox::toggled, this, [this](bool on) { FShowBuried = on; });
}

// Exactly the button of the key is checked; none for a key outside 0..6.
void TSortSettingsForm::CheckSortKey(std::uint8_t sort_by) {
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
  // while every button is set, and restored after.
  FKeys->setExclusive(false);
  for (QAbstractButton* button : FKeys->buttons()) {
    button->setChecked(FKeys->id(button) == sort_by);
  }
  FKeys->setExclusive(true);
}

// Example: called with sort_by 2; the user clicks RadioButton4 and OK, so FSortBy is 4, which
// differs from 2. All three values are written back and the result is true.
bool TSortSettingsForm::Execute(std::uint8_t& sort_by, bool& descending, bool& show_buried) {
  CheckSortKey(sort_by);
  FDescendingBox->setChecked(descending);
  FBuriedBox->setChecked(show_buried);
  FSortBy = sort_by;
  FDescending = descending;
  FShowBuried = show_buried;

  if (exec() != QDialog::Accepted) return false;
  // OK with nothing changed reports false and leaves the caller's three values as they were, the
  // same as Cancel.
  if (FSortBy == sort_by && FDescending == descending && FShowBuried == show_buried) return false;
  sort_by = FSortBy;
  descending = FDescending;
  show_buried = FShowBuried;
  return true;
}

}  // namespace pelinor
