// "Параметры сортировки": the sort key of the note lists, the direction and
// whether buried notes are shown.
#pragma once

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QCheckBox;

namespace pelinor {

class TSortSettingsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSortSettingsForm(QWidget* parent = nullptr);

  // Shows the three values; true only when OK was pressed and at least one
  // of them changed, and then all three are written back.
  bool Execute(std::uint8_t& sort_by, bool& descending, bool& show_buried);

 private:
  void CheckSortKey(std::uint8_t sort_by);

  QButtonGroup* FKeys;
  QCheckBox* FDescendingBox;
  QCheckBox* FBuriedBox;
  // The values as the user's clicks left them.
  std::uint8_t FSortBy = 0;
  bool FDescending = false;
  bool FShowBuried = false;
};

}  // namespace pelinor
