// The search dialog: the date buttons, the criteria it hands to the search,
// OK and Cancel.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "logic/logic_fixture.h"
#include "modal.h"
#include "screens.h"
#include "ui/dialogs/date_dialog.h"
#include "ui/dialogs/search_dialog.h"

namespace pelinor::testing {
namespace {

using platform::encode_date_time;

// 11 December 2026, 9:30.
const TDateTime kNow = encode_date_time(2026, 12, 11, 9, 30);

// The defaulted == lets whole rows of buttons be compared with EXPECT_EQ.
struct TButtonShown {
  std::string text;
  bool bold;
  friend bool operator==(const TButtonShown&, const TButtonShown&) = default;
};

class SearchDialog : public LogicTest {
 protected:
  // Three notes in one folder. The third argument puts "Отчёт за апрель" in category 3, which is
  // what unchecking cbRankImportant later leaves out.
  void SetUp() override {
    Open();
    form.now = [] { return kNow; };
    date_form.now = form.now;
    const TZIP folder = Folder(Root(), "Дела");
    Note(folder, "Отчёт за март");
    Note(folder, "Покупки");
    Note(folder, "Отчёт за апрель", 3);
  }

  // Execute with act run in the open dialog; act must close it.
  std::unique_ptr<TZIPList> Run(std::function<void()> act) {
    WhenModal(form, std::move(act));
    return form.Execute(
        {"Работа", "Дом 🏠"},
        [this](const TSearchCriteria& criteria, const TSearchProgress& progress) {
          return logix->FindNotes(criteria, progress);
        },
        nullptr);
  }

  // Clicks a date button of the open dialog and picks day in the date dialog.
  void ChooseDay(const char* button, QDate day) {
    // The date dialog is scripted before the button is clicked, because the click blocks in its
    // modal loop.
    WhenModal(date_form, [this, day] {
      date_form.findChild<QCalendarWidget*>("Calendar")->setSelectedDate(day);
      Click(date_form, "AcceptBtn");
    });
    Click(form, button);
  }

  // The three buttons of a date criterion, "неважно" first.
  std::vector<TButtonShown> Buttons(const std::string& prefix) {
    std::vector<TButtonShown> shown;
    for (const char* mode : {"No", "Before", "After"}) {
      const std::string name = "btn" + prefix + mode;
      if (auto* button = Child<QPushButton>(form, name.c_str())) {
        shown.push_back({button->text().toStdString(), button->font().bold()});
      }
    }
    return shown;
  }

  std::vector<std::string> Names(TZIPList& list) {
    std::vector<std::string> names;
    for (const TZIP& z : list.GetZIPs()) names.push_back(U(logix->GetObjectName(z)));
    return names;
  }

  TSetDateForm date_form;
  TChooseSelectionForm form{dialogs, date_form};
};

// A pointer to member reads each row's criterion out of Criteria(), so one loop checks all four
// date rows. On each row, only the button of the mode in force is bold, and it shows the chosen
// day.
TEST_F(SearchDialog, DateButtonsShowTheChosenDayInBoldOnTheirOwnCriterion) {
  using Mode = TDateMode;
  const struct {
    const char* prefix;
    TDateCriterion TSearchCriteria::*field;
  } rows[] = {{"Cr", &TSearchCriteria::Created},
              {"Mod", &TSearchCriteria::Modified},
              {"Rem", &TSearchCriteria::Reminder},
              {"Use", &TSearchCriteria::Expiry}};
  const TButtonShown plain_any{"неважно", false}, bold_any{"неважно", true};
  const TButtonShown before{"до ...", false}, after{"после ...", false};
  Run([&] {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.prefix);
      const std::string before_name = std::string("btn") + row.prefix + "Before";
      const std::string after_name = std::string("btn") + row.prefix + "After";
      const std::string any_name = std::string("btn") + row.prefix + "No";
      EXPECT_EQ(Buttons(row.prefix), (std::vector{bold_any, before, after}));

      ChooseDay(before_name.c_str(), QDate(2026, 3, 5));
      EXPECT_EQ(Buttons(row.prefix), (std::vector<TButtonShown>{
                                         plain_any, {"до 05.03.2026", true}, after}));
      const TDateCriterion chosen = form.Criteria().*row.field;
      EXPECT_EQ(chosen.Mode, Mode::Before);
      // trunc drops any time of day, so only the chosen day is compared.
      EXPECT_EQ(std::trunc(chosen.Date), encode_date_time(2026, 3, 5));

      ChooseDay(after_name.c_str(), QDate(2027, 1, 20));
      EXPECT_EQ(Buttons(row.prefix), (std::vector<TButtonShown>{
                                         plain_any, before, {"после 20.01.2027", true}}));
      EXPECT_EQ((form.Criteria().*row.field).Mode, Mode::After);

      // Cancel in the date dialog keeps the criterion as it was.
      WhenModal(date_form, [this] { Click(date_form, "CancelBtn"); });
      Click(form, before_name.c_str());
      // The date dialog was cancelled, so "после" keeps its day and its bold.
      EXPECT_EQ(Buttons(row.prefix)[2], (TButtonShown{"после 20.01.2027", true}));

      Click(form, any_name.c_str());
      EXPECT_EQ(Buttons(row.prefix), (std::vector{bold_any, before, after}));
      EXPECT_EQ((form.Criteria().*row.field).Mode, Mode::Any);
    }
    // Run needs act to close the dialog, otherwise Execute would not return.
    Click(form, "btnCancel");
  });
}

// Every category box and the buried box start checked. With category 3 unchecked, "ОТЧЁТ" matches
// only "Отчёт за март": the match ignores case, "Покупки" does not match, and April is in category
// 3.
TEST_F(SearchDialog, OkSearchesWithTheEnteredCriteriaAndCancelGivesNothing) {
  QStringList topics;
  auto found = Run([&] {
    for (const char* box : {"cbRankLight", "cbRankCommon", "cbRankImportant", "cbRankUnavoid",
                            "cbLookBuried"}) {
      EXPECT_TRUE(Child<QCheckBox>(form, box)->isChecked()) << box;
    }
    auto* topic = Child<QComboBox>(form, "TopicEdit");
    for (int i = 0; i < topic->count(); ++i) topics << topic->itemText(i);
    Child<QLineEdit>(form, "NameEdit")->setText(QString::fromUtf8("ОТЧЁТ"));
    Child<QCheckBox>(form, "cbRankImportant")->setChecked(false);
    Click(form, "btnOk");
  });
  EXPECT_EQ(topics, (QStringList{QString::fromUtf8("Работа"), QString::fromUtf8("Дом 🏠")}));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Names(*found), (std::vector<std::string>{"Отчёт за март"}));

  // The dialog keeps what was entered; Cancel searches nothing.
  std::string kept;
  // Run reuses the same form, so the name typed in the first run is still in the edit.
  found = Run([&] {
    kept = Child<QLineEdit>(form, "NameEdit")->text().toStdString();
    Click(form, "btnCancel");
  });
  EXPECT_EQ(kept, "ОТЧЁТ");
  EXPECT_EQ(found, nullptr);
}

// What is typed reaches the search whole, in any script.
TEST_F(SearchDialog, TypedTextOfAnyScriptFindsTheExactTexts) {
  TZIP note;
  // Names and texts go in as UTF-8, which 1251 could not hold. The cases show that matching
  // ignores case across scripts, and that "STRASSE" finds "Straße".
  P().CreateNoteUtf8(Folder(Root(), "Чаты"), _NoZIP, "Привет 👋 你好", note);
  P().SetNoteTextUtf8(note, 1, "Καλημέρα, Straße");
  struct Case {
    const char* edit;
    const char* typed;
  } cases[] = {{"NameEdit", "你好"}, {"NameEdit", "ПРИВЕТ 👋"}, {"TextEdit", "ΚΑΛΗΜΈΡΑ"}, {"TextEdit", "STRASSE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto found = Run([&] {
      // Both edits are cleared because the form keeps what earlier cases entered.
      for (const char* edit : {"NameEdit", "TextEdit"}) Child<QLineEdit>(form, edit)->clear();
      Child<QLineEdit>(form, c.edit)->setText(QString::fromUtf8(c.typed));
      Click(form, "btnOk");
    });
    ASSERT_NE(found, nullptr);
    // Exactly one note is found, because none of SetUp's notes contains these words.
    ASSERT_EQ(found->Count(), 1);
    EXPECT_TRUE(SameZIP(found->GetZIPs().front(), note));
  }
}

// One of SetUp's three notes is damaged. The search announces it with "Поиск заметок" and still
// returns the other two.
TEST_F(SearchDialog, NotesThatCouldNotBeReadAreAnnounced) {
  const auto all = P().GetChildren(Root(), true, kKindNotes);
  DamageNoteRecord(all->GetZIPs().front());
  dialogs.Expect("Поиск заметок");
  const auto found = Run([&] { Click(form, "btnOk"); });
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Count(), 2);
}

TEST(Screens, SearchDialog) {
  TScriptedDialogs dialogs;
  TSetDateForm date_form;
  TChooseSelectionForm form(dialogs, date_form);
  WhenModal(form, [&] {
    WhenModal(date_form, [&] {
      date_form.findChild<QCalendarWidget*>("Calendar")->setSelectedDate(QDate(2026, 9, 28));
      Click(date_form, "AcceptBtn");
    });
    Click(form, "btnRemAfter");
    form.findChild<QLineEdit*>("NameEdit")->setText(QString::fromUtf8("отчёт"));
    form.findChild<QComboBox*>("TopicEdit")->setEditText(QString::fromUtf8("Работа"));
    form.findChild<QCheckBox*>("cbTopicEqu")->setChecked(true);
    form.findChild<QLineEdit*>("TextEdit")->setText(QString::fromUtf8("квартал"));
    form.findChild<QCheckBox*>("cbRankLight")->setChecked(false);
    SaveScreen(form, "search_dialog");
    form.reject();
  });
  // The search callback is never reached, since reject() closes the dialog before any search is
  // run.
  form.Execute({"Работа", "Дом и семья"}, [](const TSearchCriteria&, const TSearchProgress&) { return nullptr; },
               nullptr);
}

}  // namespace
}  // namespace pelinor::testing
