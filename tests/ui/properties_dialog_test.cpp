// The properties editor: corrections at opening, the category question, the
// speed buttons and the texts of the times.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QRadioButton>

#include <map>
#include <string>
#include <vector>

#include "../logic/scripted_dialogs.h"
#include "modal.h"
#include "screens.h"
#include "ui/dialogs/date_dialog.h"
#include "ui/dialogs/properties_dialog.h"

namespace pelinor::testing {
namespace {

using platform::encode_date_time;
using platform::TDateTime;

// Friday 11 December 2026, 9:30.
const TDateTime kNow = encode_date_time(2026, 12, 11, 9, 30);
// Ten days and 1 hour 25 minutes before kNow. Props uses it as the creation time of every record
// in the fixture, and the texts below show it as 01.12.2026г. (8:05), вторник.
const TDateTime kCreated = encode_date_time(2026, 12, 1, 8, 5);
// One second in TDateTime units, where a whole unit is one day. So kNow + 5 is five days after
// kNow, and the expected texts show it as 16.12.2026 at 9:30.
constexpr TDateTime kSecond = 1.0 / 86400;
// Titles handed to dialogs.Expect. Each Expect is matched by one shown message, and VerifyDone
// fails the test if any queued title never came.
constexpr const char* kWrongExpiry = "Неверный срок годности";
constexpr const char* kCategoryQuestion = "Изменение типа заметки";

class PropertiesDialog : public ::testing::Test {
 protected:
  // The editor and its date dialog read the same fixed clock. Because of this, "today", the speed
  // buttons and the category defaults all count from kNow and not from the wall clock.
  PropertiesDialog() {
    form.now = [] { return kNow; };
    date_form.now = form.now;
  }
  // Runs after every test, so a queued message or question that the dialog never showed fails the
  // test.
  void TearDown() override { dialogs.VerifyDone(); }

  // A zero reminder or expiry is shown as unset ("не установлено", "не ограничен"). Modified is
  // three seconds after Created, which the dialog shows as a date. ShowsTheTimesInWords moves it
  // to one second, and it then reads "изменений не было".
  static TNoteProperties Props(std::uint8_t category, TDateTime reminder = 0, TDateTime expiry = 0) {
    TNoteProperties p;
    p.Created = kCreated;
    p.Modified = kCreated + 3 * kSecond;
    p.Category = category;
    p.Reminder = reminder;
    p.Expiry = expiry;
    return p;
  }

  // Execute on props; act runs in the open dialog, then OK is pressed.
  bool RunAndAccept(TNoteProperties& props, std::function<void()> act = [] {}) {
    // WhenModal has to be registered before Execute, because Execute blocks until the dialog
    // closes. Clicking OK is what closes it, so Execute returns the value that OK gives.
    WhenModal(form, [this, act] {
      act();
      Click(form, "OKBtn");
    });
    return form.Execute(props);
  }

  // Buttons 1 to 4 stand for the categories. A button that is not found is skipped, so a category
  // out of range gives an empty list.
  std::vector<int> CheckedRadios() {
    std::vector<int> checked;
    for (int i = 1; i <= 4; ++i) {
      auto* radio = Child<QRadioButton>(form, ("RadioButton" + std::to_string(i)).c_str());
      if (radio != nullptr && radio->isChecked()) checked.push_back(i);
    }
    return checked;
  }

  // Members are built in declaration order. The scripted dialogs and the date form therefore exist
  // before form takes references to them.
  TScriptedDialogs dialogs;
  TSetDateForm date_form;
  TPropertiesEditorForm form{dialogs, date_form};
};

// Each case is a record the dialog must correct on opening. Category 4 with an expiry clears the
// expiry. An expiry before the reminder, kNow + 3 against kNow + 5, is raised to the reminder.
// "both" gets two messages because the two corrections are made one after the other.
TEST_F(PropertiesDialog, OpeningCorrectsTheRecordWithItsMessagesBeforeShowing) {
  const struct {
    const char* name;
    TNoteProperties props;
    std::vector<const char*> messages;
    TDateTime expiry;
    std::string expiry_text;
  } cases[] = {
      {"unforgettable with expiry", Props(4, 0, kNow + 3), {kWrongExpiry}, 0, "не ограничен"},
      {"expiry before reminder", Props(2, kNow + 5, kNow + 3), {kWrongExpiry}, kNow + 5,
       "до 16.12.2026г. (9:30), среда"},
      {"both", Props(4, kNow + 5, kNow + 3), {kWrongExpiry, kWrongExpiry}, 0, "не ограничен"},
      {"consistent", Props(3, kNow + 5, kNow + 5), {}, kNow + 5, "до 16.12.2026г. (9:30), среда"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The messages are queued before Execute, since the corrections happen while the dialog opens.
    for (const char* title : c.messages) dialogs.Expect(title);
    TNoteProperties props = c.props;
    std::string shown;
    std::size_t messages_before_showing = 0;
    // The label and the count of messages are read from inside the open dialog. The count proves
    // that every correction was announced before the dialog was shown, not when OK was pressed.
    EXPECT_TRUE(RunAndAccept(props, [&] {
      shown = LabelText(form, "ExpiryValue");
      messages_before_showing = dialogs.shown.size();
    }));
    EXPECT_EQ(shown, c.expiry_text);
    EXPECT_DOUBLE_EQ(props.Expiry, c.expiry);
    EXPECT_EQ(messages_before_showing, c.messages.size());
    // Clearing shown makes the next case count from zero. Verifying inside the loop ties an unmet
    // expectation to the SCOPED_TRACE of its own case.
    dialogs.shown.clear();
    dialogs.VerifyDone();
  }
}

TEST_F(PropertiesDialog, ShowsTheTimesInWords) {
  // Category 7 is outside the four buttons, so none of them should be checked.
  TNoteProperties props = Props(7);
  props.Modified = kCreated + kSecond;
  std::map<std::string, std::string> texts;
  std::vector<int> checked;
  RunAndAccept(props, [&] {
    for (const char* name : {"CreatedValue", "ModifiedValue", "ReminderValue", "ExpiryValue",
                             "TodayValue"}) {
      texts[name] = LabelText(form, name);
    }
    checked = CheckedRadios();
  });
  EXPECT_EQ(texts["CreatedValue"], "01.12.2026г. (8:05), вторник");
  EXPECT_EQ(texts["ModifiedValue"], "изменений не было");
  EXPECT_EQ(texts["ReminderValue"], "не установлено");
  EXPECT_EQ(texts["ExpiryValue"], "не ограничен");
  EXPECT_EQ(texts["TodayValue"], "11.12.2026г. (9:30), пятница");
  EXPECT_TRUE(checked.empty()) << "no button for a category out of range";

  // The same form is executed again with a different record, so the labels must be refilled on
  // every Execute. kNow + 1 falls on Saturday 12 December.
  props = Props(2, kNow + 1);
  RunAndAccept(props, [&] {
    texts["ModifiedValue"] = LabelText(form, "ModifiedValue");
    texts["ReminderValue"] = LabelText(form, "ReminderValue");
    checked = CheckedRadios();
  });
  EXPECT_EQ(texts["ModifiedValue"], "01.12.2026г. (8:05), вторник");
  EXPECT_EQ(texts["ReminderValue"], "12.12.2026г. (9:30), суббота");
  EXPECT_EQ(checked, std::vector<int>{2});
}

// The category question is always asked and the category always changes. The answer decides only
// the times: Yes applies the new category's standard times, counted from kNow, and No keeps the
// record's own times. Unforgettable (4) with No still drops the expiry and says so with
// kWrongExpiry.
TEST_F(PropertiesDialog, ChangingTheCategoryOffersItsStandardTimes) {
  const TDateTime reminder = kNow + 2, expiry = kNow + 4;
  const struct {
    const char* name;
    std::uint8_t from;
    int radio;
    TMsgAnswer answer;
    std::vector<const char*> more_messages;
    TDateTime want_reminder, want_expiry;
  } cases[] = {
      {"important, yes", 2, 3, TMsgAnswer::Yes, {}, kNow + 7, 0},
      {"important, no", 2, 3, TMsgAnswer::No, {}, reminder, expiry},
      {"minor, yes", 2, 1, TMsgAnswer::Yes, {}, 0, kNow + 30},
      {"ordinary, yes", 3, 2, TMsgAnswer::Yes, {}, 0, 0},
      {"unforgettable, yes", 2, 4, TMsgAnswer::Yes, {}, kNow + 7, 0},
      {"unforgettable, no", 2, 4, TMsgAnswer::No, {kWrongExpiry}, reminder, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TNoteProperties props = Props(c.from, reminder, expiry);
    // The question is queued before the extra messages, in the order the dialog shows them.
    dialogs.Expect(kCategoryQuestion, c.answer);
    for (const char* title : c.more_messages) dialogs.Expect(title);
    std::vector<int> checked;
    EXPECT_TRUE(RunAndAccept(props, [&] {
      Click(form, ("RadioButton" + std::to_string(c.radio)).c_str());
      checked = CheckedRadios();
    }));
    EXPECT_EQ(props.Category, c.radio);
    EXPECT_DOUBLE_EQ(props.Reminder, c.want_reminder);
    EXPECT_DOUBLE_EQ(props.Expiry, c.want_expiry);
    EXPECT_EQ(checked, std::vector<int>{c.radio});
    dialogs.VerifyDone();
  }
  // The present category again asks nothing and stays checked.
  TNoteProperties props = Props(3);
  std::vector<int> checked;
  RunAndAccept(props, [&] {
    Click(form, "RadioButton3");
    checked = CheckedRadios();
  });
  EXPECT_EQ(checked, std::vector<int>{3});
}

// Dest buttons set the reminder and Use buttons set the expiry, each to kNow plus the given days.
// NoDest clears the reminder and NoUse clears the expiry. Dest30 moves the reminder past an expiry
// of kNow + 7, so the expiry is raised to kNow + 30. Use1 sets an expiry before a reminder of kNow
// + 7, so the expiry is raised to kNow + 7. Use7 on category 4 leaves the expiry at 0, with a
// message.
TEST_F(PropertiesDialog, SpeedButtonsSetTimesFromNow) {
  const struct {
    const char* button;
    TNoteProperties props;
    std::vector<const char*> messages;
    TDateTime want_reminder, want_expiry;
  } cases[] = {
      {"Dest1Btn", Props(2), {}, kNow + 1, 0},
      {"Dest7Btn", Props(2), {}, kNow + 7, 0},
      {"Dest30Btn", Props(2, 0, kNow + 7), {kWrongExpiry}, kNow + 30, kNow + 30},
      {"NoDestBtn", Props(2, kNow + 3, kNow + 4), {}, 0, kNow + 4},
      {"Use1Btn", Props(2), {}, 0, kNow + 1},
      {"Use7Btn", Props(2), {}, 0, kNow + 7},
      {"Use30Btn", Props(2), {}, 0, kNow + 30},
      {"Use1Btn", Props(2, kNow + 7), {kWrongExpiry}, kNow + 7, kNow + 7},
      {"Use7Btn", Props(4), {kWrongExpiry}, 0, 0},
      {"NoUseBtn", Props(2, kNow + 3, kNow + 4), {}, kNow + 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    for (const char* title : c.messages) dialogs.Expect(title);
    TNoteProperties props = c.props;
    EXPECT_TRUE(RunAndAccept(props, [&] { Click(form, c.button); }));
    EXPECT_DOUBLE_EQ(props.Reminder, c.want_reminder);
    EXPECT_DOUBLE_EQ(props.Expiry, c.want_expiry);
    dialogs.VerifyDone();
  }
}

// The date dialog has to be scripted before DestBtn is clicked, because the click blocks in its
// modal loop. The dialog opens on the current reminder's day. The time of day, 14:00, survives the
// change from 20 December to 15 January.
TEST_F(PropertiesDialog, ExactDateComesFromTheDateDialog) {
  TNoteProperties props = Props(2, encode_date_time(2026, 12, 20, 14, 0));
  bool shown_on_reminder = false;
  EXPECT_TRUE(RunAndAccept(props, [&] {
    WhenModal(date_form, [&] {
      auto* calendar = date_form.findChild<QCalendarWidget*>("Calendar");
      shown_on_reminder = calendar->selectedDate() == QDate(2026, 12, 20);
      calendar->setSelectedDate(QDate(2027, 1, 15));
      Click(date_form, "AcceptBtn");
    });
    Click(form, "DestBtn");
    // Cancelled, the expiry stays unset.
    WhenModal(date_form, [&] { Click(date_form, "CancelBtn"); });
    Click(form, "UseBtn");
  }));
  EXPECT_TRUE(shown_on_reminder);
  EXPECT_DOUBLE_EQ(props.Reminder, encode_date_time(2027, 1, 15, 14, 0));
  EXPECT_DOUBLE_EQ(props.Expiry, 0);
}

// Changes made inside the dialog, a 30-day expiry and category 3 accepted with Yes, must not reach
// the record when Cancel makes Execute return false.
TEST_F(PropertiesDialog, CancelLeavesTheRecordUnchanged) {
  const TNoteProperties start = Props(2, kNow + 2);
  TNoteProperties props = start;
  dialogs.Expect(kCategoryQuestion, TMsgAnswer::Yes);
  WhenModal(form, [&] {
    Click(form, "Use30Btn");
    Click(form, "RadioButton3");
    Click(form, "CancelBtn");
  });
  EXPECT_FALSE(form.Execute(props));
  EXPECT_DOUBLE_EQ(props.Reminder, start.Reminder);
  EXPECT_DOUBLE_EQ(props.Expiry, start.Expiry);
  EXPECT_EQ(props.Category, start.Category);
}

// All four times are set and the category is 3, so every label and one button are filled on the
// picture. reject() closes the dialog without accepting it.
TEST(Screens, PropertiesDialog) {
  TScriptedDialogs dialogs;
  TSetDateForm date_form;
  TPropertiesEditorForm form(dialogs, date_form);
  TNoteProperties props;
  props.Created = encode_date_time(2026, 9, 28, 23, 59);
  props.Modified = encode_date_time(2026, 11, 4, 12, 17);
  props.Reminder = encode_date_time(2026, 12, 20, 9, 0);
  props.Expiry = encode_date_time(2027, 3, 7, 18, 45);
  props.Category = 3;
  WhenModal(form, [&] {
    SaveScreen(form, "properties_dialog");
    form.reject();
  });
  form.Execute(props);
}

}  // namespace
}  // namespace pelinor::testing
