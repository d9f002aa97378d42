// The sort dialog: what it shows, and that it reports only real changes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "modal_driver.h"
#include "screens.h"
#include "ui/sort_dialog.h"

namespace pelinor::testing {
namespace {

// The three values Execute edits, compared as a whole with the defaulted operator==.
struct TSortValues {
  std::uint8_t sort_by;
  bool descending, show_buried;
  bool operator==(const TSortValues&) const = default;
};

struct TSortCase {
  const char* what;
  TSortValues start;
  std::vector<const char*> clicks;  // before the last, which closes
  bool result;
  TSortValues after;
};

// One form is reused across all cases, so each case also shows that nothing carries over from the
// one before. Buttons 1 to 6 select keys 1 to 6 and RadioButton7 selects 0. CheckBox1 is
// descending and CheckBox2 is show_buried. Example: key 9 has no button, and OK without a click
// leaves 9 and returns false.
TEST(SortDialog, ReportsAndWritesBackOnlyAChangeConfirmedWithOk) {
  const TSortCase cases[] = {
      {"OK without changes", {4, true, false}, {"OKBtn"}, false, {4, true, false}},
      {"a changed key", {4, true, false}, {"RadioButton7", "OKBtn"}, true, {0, true, false}},
      {"a changed box", {2, false, false}, {"CheckBox2", "OKBtn"}, true, {2, false, true}},
      {"changed back", {2, false, false}, {"CheckBox1", "CheckBox1", "OKBtn"}, false, {2, false, false}},
      {"Cancel", {1, false, true}, {"RadioButton3", "CheckBox1", "CancelBtn"}, false, {1, false, true}},
      {"a key outside 0..6 untouched", {9, false, false}, {"OKBtn"}, false, {9, false, false}},
      {"a key outside 0..6 chosen", {9, false, false}, {"RadioButton1", "OKBtn"}, true, {1, false, false}},
  };
  TSortSettingsForm form;
  for (const TSortCase& c : cases) {
    SCOPED_TRACE(c.what);
    TSortValues v = c.start;
    // The clicks run against the open dialog while Execute waits. The last click closes it.
    WhenModal([&](QDialog& d) {
      for (const char* name : c.clicks) Click(d, name);
    });
    // true only when OK was pressed and some value differs from the start. A box clicked twice
    // counts as unchanged.
    EXPECT_EQ(form.Execute(v.sort_by, v.descending, v.show_buried), c.result);
    EXPECT_EQ(v, c.after);
  }
}

TEST(SortDialog, ShowsTheValuesItIsGiven) {
  TSortSettingsForm form;
  std::uint8_t sort_by = 5;
  bool descending = true, show_buried = false;
  WhenModal([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Параметры сортировки"));
    // For sort_by 5 only RadioButton5 is checked.
    for (int i = 1; i <= 7; ++i) {
      const QByteArray name = "RadioButton" + QByteArray::number(i);
      EXPECT_EQ(Child<QRadioButton>(d, name.constData())->isChecked(), i == 5) << name.constData();
    }
    EXPECT_EQ(Child<QRadioButton>(d, "RadioButton7")->text(), QString::fromUtf8("НЕ сортировать"));
    EXPECT_TRUE(Child<QCheckBox>(d, "CheckBox1")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(d, "CheckBox2")->isChecked());
    // The dialog has neither a minimize nor a maximize button.
    EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    Click(d, "CancelBtn");
  });
  // Closed with Cancel inside the callback, so nothing is written back.
  form.Execute(sort_by, descending, show_buried);
}

// Saves a picture of the dialog as it opens, then cancels it.
TEST(Screens, SortDialog) {
  if (!ScreensWanted()) GTEST_SKIP();
  TSortSettingsForm form;
  std::uint8_t sort_by = 4;
  bool descending = true, show_buried = false;
  WhenModal([](QDialog& d) {
    SaveScreen(d, "sort_dialog");
    Click(d, "CancelBtn");
  });
  form.Execute(sort_by, descending, show_buried);
}

}  // namespace
}  // namespace pelinor::testing
