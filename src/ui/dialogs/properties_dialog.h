// "Параметры заметки": a note's times, its reminder and expiry with speed
// buttons, and its category. The dialog works on a copy of the record and
// keeps it consistent: an expiry never before the reminder, no expiry for an
// unforgettable note; each correction is announced.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "logic/gui_logix.h"
#include "logic/user_dialogs.h"
#include "platform/date_time.h"

class QButtonGroup;
class QGridLayout;
class QLabel;
class QToolButton;

namespace pelinor {

class TSetDateForm;

class TPropertiesEditorForm : public QDialog {
  Q_OBJECT

 public:
  // The dialogs and the date form must outlive the form.
  TPropertiesEditorForm(TUserDialogs& dialogs, TSetDateForm& date_form, QWidget* parent = nullptr);

  // Shows props (corrected first, with the messages); true on OK with props
  // replaced by the edited record, false with props unchanged.
  bool Execute(TNoteProperties& props);

  // The present time for "Сегодня" and the speed buttons; tests replace it.
  std::function<platform::TDateTime()> now = platform::now;

 private:
  using TTimeField = platform::TDateTime TNoteProperties::*;

  QLabel* AddRow(QGridLayout& grid, int row, const char* caption, const char* value_name);
  void AddSpeedButtons(QGridLayout& grid, int row, TTimeField field, const char* prefix,
                       const std::array<const char*, 5>& hints);
  QToolButton* NewSpeedButton(const char* name, const char* glyph, const char* fallback,
                              const char* hint);
  void AddCategoryRow(QGridLayout& grid, int row);

  void SetDaysFromNow(TTimeField field, int days);
  void ChooseExactDate(TTimeField field);
  void ChooseCategory(int category);
  void Refresh();
  void CorrectExpiry();
  void ShowTimes();
  void CheckCategory();

  TUserDialogs& FDialogs;
  TSetDateForm& FDateForm;
  TNoteProperties FProps;
  QLabel* FCreated;
  QLabel* FModified;
  QLabel* FReminder;
  QLabel* FExpiry;
  QLabel* FToday;
  QButtonGroup* FCategories;
};

}  // namespace pelinor
