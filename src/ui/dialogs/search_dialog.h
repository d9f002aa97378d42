// "Поиск (выборка) заметок": the criteria of a search over the whole base
// (name, topic, participants, text, categories, deleted notes, four dates)
// and the search itself, run when the user confirms them.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/note_search.h"
#include "logic/user_dialogs.h"
#include "platform/date_time.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace pelinor {

class TSetDateForm;

class TChooseSelectionForm : public QDialog {
  Q_OBJECT

 public:
  // The dialogs and the date form must outlive the form.
  TChooseSelectionForm(TUserDialogs& dialogs, TSetDateForm& date_form, QWidget* parent = nullptr);

  // Offers known_topics (UTF-8) in the topic list and shows the dialog with
  // the criteria it was left with. Cancel gives nullptr; OK gives what search
  // finds with the criteria entered, reporting progress while it searches.
  std::unique_ptr<TZIPList> Execute(const std::vector<std::string>& known_topics, const TNoteSearch& search,
                                    const TSearchProgress& progress);

  // The criteria as the controls and the date choices stand now.
  TSearchCriteria Criteria() const;

  // The day a date choice starts from before it was ever set; tests replace it.
  std::function<platform::TDateTime()> now = platform::now;

 private:
  // A date criterion with its three buttons.
  struct TDateRow {
    TDateCriterion criterion;
    QPushButton* any;
    QPushButton* before;
    QPushButton* after;
  };
  enum TDateRowIndex { kRowCreated, kRowModified, kRowReminder, kRowExpiry, kDateRows };

  // The caption, the edit and, when exact_name is given, its "exact" box.
  QCheckBox* AddTextRow(QGridLayout& grid, int row, const char* caption, QWidget* edit,
                        const char* exact_name);
  void AddCategoryRow(QGridLayout& grid, int row);
  void AddDateRow(QGridLayout& grid, int row, const char* caption, TDateRow& date_row,
                  const char* prefix);
  QPushButton* NewDateButton(const std::string& name, const char* text);
  void FillTopics(const std::vector<std::string>& known_topics);
  void ChooseDate(TDateRow& row, TDateMode mode);
  void ShowDateRow(TDateRow& row);
  void ShowDateRows();
  void CentreOnScreen();

  TUserDialogs& FDialogs;
  TSetDateForm& FDateForm;
  QLineEdit* FName;
  QCheckBox* FNameExact;
  QComboBox* FTopic;
  QCheckBox* FTopicExact;
  QLineEdit* FParticipants;
  QCheckBox* FParticipantsExact;
  QLineEdit* FText;
  std::array<QCheckBox*, 4> FCategories{};
  QCheckBox* FLookBuried;
  std::array<TDateRow, kDateRows> FDates{};
};

}  // namespace pelinor
