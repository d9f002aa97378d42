// The settings dialog: every control shows and takes back its field, the
// messages on OK come in their order, Cancel changes nothing, and the user
// font is taken only when usable. The modal dialog is driven from a timer
// that fires inside its event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include "screens.h"
#include "ui/dialogs/settings_dialog.h"
#include "../logic/scripted_dialogs.h"

namespace pelinor::testing {
namespace {

// kLater is the title expected on OK after a box that takes effect later has changed. kDangerous
// is the title of the warning that, in MessagesOnOkComeInOrderAndKeepTheChoices, comes when the
// backup is turned off while the tray is on.
const std::string kLater = "Опция вступит в силу позже";
const std::string kDangerous = "Потенциально опасное сочетание опций";

// A check box and the field it shows: in the general record or in the
// interface record; cbGUIReduced shows its field inverted.
struct TCheckRow {
  const char* control;
  // Each row sets exactly one of general and options. Field() uses general whenever it is
  // non-null, otherwise options.
  bool TSettingsRec::*general;
  bool TInterfaceSettings::*options;
  // An inverted box is checked when its field is false. For example, cbGUIReduced with
  // GUI_ReducedMode false shows checked.
  bool inverted = false;
  // The title is matched in both directions of change, off to on and on to off.
  const char* message = nullptr;  // title shown on OK when the value changed
};

// kLater is defined above this table in the same file, so its c_str() already points at a
// constructed string when these rows are initialized.
const TCheckRow kCheckRows[] = {
    {"cbUserFont", nullptr, &TInterfaceSettings::UserFont},
    {"cbSubjectField", nullptr, &TInterfaceSettings::SubjectField},
    {"cbHorScrollBar", nullptr, &TInterfaceSettings::HorScrollBar},
    {"cbGUIReduced", &TSettingsRec::GUI_ReducedMode, nullptr, true},
    {"cbApplyPlusMinus", nullptr, &TInterfaceSettings::ApplyGreyPlusMinus},
    {"cbSplashWeekly", nullptr, &TInterfaceSettings::ShowSplashWeekly},
    {"cbMinToTray", nullptr, &TInterfaceSettings::MinimizeToTray},
    {"cbUseHotKey", nullptr, &TInterfaceSettings::UseHotKey, false, kLater.c_str()},
    {"cbSaveConfirm", &TSettingsRec::NoteSaveConfirm, nullptr},
    {"cbBuryConfirm", &TSettingsRec::NoteBuryConfirm, nullptr},
    {"cbMinimalDialogs", nullptr, &TInterfaceSettings::MinimalDialogs},
    {"cbLookReminders", &TSettingsRec::LookReminders, nullptr},
    {"cbLookRecycling", &TSettingsRec::LookAutoRecycling, nullptr},
    {"cbRecycleNoConfirm", &TSettingsRec::RecycleNoConfirm, nullptr},
    {"cbBackupAtOpen", nullptr, &TInterfaceSettings::BackupAtOpen},
    {"cbStoreAllBackup", nullptr, &TInterfaceSettings::StoreAllBackup},
    {"cbWriteThrough", nullptr, &TInterfaceSettings::ESFWriteThrough, false, kLater.c_str()},
};

// The other boxes of a row's case: all off but the backup, which keeps
// cbStoreAllBackup enabled; with the tray off no warning comes.
bool Baseline(const TCheckRow& row) { return row.options == &TInterfaceSettings::BackupAtOpen; }

// Each test gets a fresh form wired to the scripted dialogs, together with the two records that
// Execute shows and writes back.
class SettingsDialogTest : public ::testing::Test {
 protected:
  SettingsDialogTest() {
    // Tray off, so that turning the backup off alone gives no warning.
    options.MinimizeToTray = false;
  }
  // Every message a test expected must have been shown by the time it ends.
  void TearDown() override { dialogs.VerifyDone(); }

  bool& Field(const TCheckRow& row) {
    // Returns a reference into whichever record the row names, so the loops can set and read both
    // kinds of row the same way.
    return row.general ? general.*row.general : options.*row.options;
  }

  template <class TWidget>
  TWidget* Find(const char* name) {
    // findChild searches all descendants by object name. A misspelt or missing control is reported
    // with its name.
    auto* widget = form.findChild<TWidget*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Execute; inside the dialog's loop `act` works on the controls, then OK
  // (or Cancel) is pressed. Returns what Execute returned.
  bool Run(const std::function<void()>& act, bool ok = true) {
    // A zero-delay single shot only runs once control reaches the event loop, which happens inside
    // Execute's modal loop. The lambda therefore sees the dialog already open.
    QTimer::singleShot(0, &form, [&] {
      // Confirms that the timer fired inside this dialog's loop and not in some other modal
      // window.
      EXPECT_EQ(QApplication::activeModalWidget(), &form);
      if (act) act();
      // Pressing OK or Cancel ends the modal loop, so Execute returns and the test can go on.
      Find<QPushButton>(ok ? "OKBtn" : "CancelBtn")->click();
      // If the button left the dialog open, done(Rejected) closes it, so the test fails instead of
      // hanging in the loop.
      if (form.isVisible()) {
        ADD_FAILURE() << "the dialog did not close";
        form.done(QDialog::Rejected);
      }
    });
    // Execute blocks until the dialog closes. The lambda's references to act, ok and the fixture
    // stay valid until then, because this frame outlives the loop.
    return form.Execute(general, options);
  }

  // Declared before form because form is built from a reference to it. Members are constructed in
  // declaration order.
  TScriptedDialogs dialogs;
  TMainSetForm form{dialogs};
  TSettingsRec general;
  TInterfaceSettings options;
};

// For each row and each starting value, every other field is set to its baseline, the row's box is
// checked against its field and clicked once. After OK only that field must have flipped. Example:
// cbGUIReduced starting false shows checked, the click unchecks it, and GUI_ReducedMode becomes
// true.
TEST_F(SettingsDialogTest, EveryCheckBoxShowsAndTakesBackItsField) {
  for (const TCheckRow& row : kCheckRows) {
    for (const bool before : {false, true}) {
      SCOPED_TRACE(std::string(row.control) + (before ? " on" : " off"));
      // Reset every field, since the previous case left its own field flipped.
      for (const TCheckRow& other : kCheckRows) Field(other) = Baseline(other);
      Field(row) = before;
      // Only rows that carry a message expect one, and both directions count as a change.
      if (row.message) dialogs.Expect(row.message);
      ASSERT_TRUE(Run([&] {
        auto* box = Find<QCheckBox>(row.control);
        EXPECT_EQ(box->isChecked(), before != row.inverted);
        // Every box must carry a tooltip.
        EXPECT_FALSE(box->toolTip().isEmpty());
        box->click();
      }));
      // The single click must have inverted the stored value.
      EXPECT_EQ(Field(row), !before);
      for (const TCheckRow& other : kCheckRows) {
        if (&other == &row) continue;
        EXPECT_EQ(Field(other), Baseline(other)) << other.control;
      }
      // Checks each case's expected message separately, so a message shown late cannot be credited
      // to the next row.
      dialogs.VerifyDone();
    }
  }
}

// Fields the dialog has no control for, such as SortBy, DefaultDataPath and SplashLastShowed, must
// pass through Execute unchanged.
TEST_F(SettingsDialogTest, ViewModeAndExportPathRoundTripAndOtherFieldsStay) {
  general.ShowTreeAtStart = true;
  general.ExportPath = "/home/анна/Экспорт";
  general.SortBy = 4;
  general.DefaultDataPath = "base.esf";
  options.SplashLastShowed = 45000;
  ASSERT_TRUE(Run([&] {
    EXPECT_TRUE(Find<QRadioButton>("ShowTreeRadio")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("ExportPathEdit")->text(), QString::fromUtf8("/home/анна/Экспорт"));
    Find<QRadioButton>("ShowListRadio")->click();
    // Cyrillic and CJK text checks that the path survives the round trip from QString back to a
    // UTF-8 std::string.
    Find<QLineEdit>("ExportPathEdit")->setText(QString::fromUtf8("/mnt/флешка/中文"));
  }));
  EXPECT_FALSE(general.ShowTreeAtStart);
  EXPECT_EQ(general.ExportPath, "/mnt/флешка/中文");
  EXPECT_EQ(general.SortBy, 4);
  EXPECT_EQ(general.DefaultDataPath, "base.esf");
  EXPECT_EQ(options.SplashLastShowed, 45000);
}

// Changes made to three boxes give three messages, in this order: hot key, then the warning, then
// write-through. None of the messages undoes the choice it reports.
TEST_F(SettingsDialogTest, MessagesOnOkComeInOrderAndKeepTheChoices) {
  // With the tray on, turning the backup off brings the warning that the fixture otherwise avoids.
  options.MinimizeToTray = true;
  dialogs.Expect(kLater);
  dialogs.Expect(kDangerous);
  dialogs.Expect(kLater);
  ASSERT_TRUE(Run([&] {
    Find<QCheckBox>("cbBackupAtOpen")->click();
    Find<QCheckBox>("cbUseHotKey")->click();
    Find<QCheckBox>("cbWriteThrough")->click();
  }));
  // shown records the dialogs actually displayed, so their number and order can be checked against
  // the script.
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_NE(dialogs.shown[0].text.find("Активизироваться по Alt+Ctrl+R"), std::string::npos);
  EXPECT_EQ(dialogs.shown[1].icon, TMsgIcon::Warning);
  EXPECT_NE(dialogs.shown[2].text.find("Сквозная запись данных на диск"), std::string::npos);
  EXPECT_TRUE(options.MinimizeToTray);
  EXPECT_FALSE(options.BackupAtOpen);
  EXPECT_FALSE(options.UseHotKey);
  EXPECT_TRUE(options.ESFWriteThrough);
}

// Every box, the view mode, the path and the font are all changed inside the dialog, then Cancel
// is pressed. Execute must return false, and both records and the user font must be as before.
TEST_F(SettingsDialogTest, CancelChangesNothingTheFontIncluded) {
  const TUserFont font{"DejaVu Sans", 12, 0x0000ff, kCyrillicCharset, true};
  form.SetUserFont(font);
  // choose_font stands in for the font picker. Returning true reports that a font was chosen and
  // puts it into chosen.
  form.choose_font = [](QFont& chosen) {
    chosen = QFont(QStringLiteral("DejaVu Serif"), 20);
    return true;
  };
  const TSettingsRec general_before = general;
  const TInterfaceSettings options_before = options;
  EXPECT_FALSE(Run(
      [&] {
        for (const TCheckRow& row : kCheckRows) Find<QCheckBox>(row.control)->click();
        Find<QRadioButton>("ShowTreeRadio")->click();
        Find<QLineEdit>("ExportPathEdit")->setText(QStringLiteral("/elsewhere"));
        Find<QPushButton>("ChooseFontBtn")->click();
      },
      false));
  for (const TCheckRow& row : kCheckRows) {
    const bool before = row.general ? general_before.*row.general : options_before.*row.options;
    EXPECT_EQ(Field(row), before) << row.control;
  }
  EXPECT_EQ(general.ShowTreeAtStart, general_before.ShowTreeAtStart);
  EXPECT_EQ(general.ExportPath, general_before.ExportPath);
  EXPECT_EQ(form.UserFont(), font);
}

// The font button is enabled only while cbUserFont is checked. The chosen family, size, bold and
// italic are taken, while the colour and charset set earlier are kept.
TEST_F(SettingsDialogTest, ChosenFontIsShownAndKeptWithItsColourAndCharset) {
  form.SetUserFont({"DejaVu Sans", 12, 0x0000ff, 238});
  form.choose_font = [](QFont& chosen) {
    // The picker starts from the current user font.
    EXPECT_EQ(chosen.family(), QStringLiteral("DejaVu Sans"));
    chosen = QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold, true);
    return true;
  };
  options.UserFont = false;
  ASSERT_TRUE(Run([&] {
    auto* choose = Find<QPushButton>("ChooseFontBtn");
    EXPECT_FALSE(choose->isEnabled());
    Find<QCheckBox>("cbUserFont")->click();
    ASSERT_TRUE(choose->isEnabled());
    choose->click();
    EXPECT_EQ(Find<QLabel>("FontNameLabel")->text(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Find<QLabel>("FontSizeLabel")->text(), QStringLiteral("14"));
    EXPECT_EQ(Find<QLabel>("FontSampleLabel")->font().family(), QStringLiteral("DejaVu Serif"));
  }));
  EXPECT_TRUE(options.UserFont);
  // The fields follow the order Name, Size, Color, Charset, Bold, Italic, Underline, as compared
  // in the store test.
  const TUserFont expected{"DejaVu Serif", 14, 0x0000ff, 238, true, true, false};
  EXPECT_EQ(form.UserFont(), expected);
}

// Size 2 and an empty name are both refused, leaving the font the form already had. Size 3 is
// taken.
TEST_F(SettingsDialogTest, UnusableFontIsNotApplied) {
  // Captured before any SetUserFont, so it is the form's own starting font.
  const TUserFont default_font = form.UserFont();
  for (const TUserFont& font : {TUserFont{"DejaVu Sans", 2}, TUserFont{"", 12}}) {
    SCOPED_TRACE(font.Name.toStdString() + " " + std::to_string(font.Size));
    form.SetUserFont(font);
    EXPECT_EQ(form.UserFont(), default_font);
  }
  const TUserFont usable{"DejaVu Sans", 3};
  form.SetUserFont(usable);
  EXPECT_EQ(form.UserFont(), usable);
}

// cbStoreAllBackup is enabled or disabled as cbBackupAtOpen is checked, and it follows a click
// while the dialog is open.
TEST_F(SettingsDialogTest, BackupEnablesStoringAllBackups) {
  options.BackupAtOpen = false;
  ASSERT_TRUE(Run([&] {
    auto* store_all = Find<QCheckBox>("cbStoreAllBackup");
    EXPECT_FALSE(store_all->isEnabled());
    Find<QCheckBox>("cbBackupAtOpen")->click();
    EXPECT_TRUE(store_all->isEnabled());
  }));
}

// The hints depend on the desktop. Without a tray, the tray hint adds a second line after the
// plain sentence. The hot-key hint names X11 only when the platform is not xcb.
TEST(SettingsDialogHints, TrayAndHotKeyHintsSayWhatTheDesktopLacks) {
  const QString tray = QString::fromUtf8(
      "Сворачивать программу в значок, расположенный в \"system tray\" (панель, где часики)");
  EXPECT_EQ(MinToTrayHint(true), tray);
  EXPECT_TRUE(MinToTrayHint(false).startsWith(tray + "\n"));
  EXPECT_FALSE(UseHotKeyHint(true).contains(QStringLiteral("X11")));
  EXPECT_TRUE(UseHotKeyHint(false).contains(QStringLiteral("X11")));

  TScriptedDialogs dialogs;
  TMainSetForm form(dialogs);
  // The form builds its tooltips from the running platform, so the expected text is computed from
  // the same checks.
  EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("cbMinToTray"))->toolTip(),
            MinToTrayHint(QSystemTrayIcon::isSystemTrayAvailable()));
  EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("cbUseHotKey"))->toolTip(),
            UseHotKeyHint(QGuiApplication::platformName() == QLatin1String("xcb")));
}

// Runs only when screenshots are wanted. It captures the first two tabs, then rejects the dialog,
// so Execute returns false.
TEST(Screens, SettingsDialog) {
  if (!ScreensWanted()) GTEST_SKIP();
  TScriptedDialogs dialogs;
  TMainSetForm form(dialogs);
  form.SetUserFont({"DejaVu Serif", 12});
  TSettingsRec general;
  general.ExportPath = "/home/анна/Документы/Pelinor";
  TInterfaceSettings options;
  options.UserFont = true;
  QTimer::singleShot(0, &form, [&] {
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    SaveScreen(form, QStringLiteral("settings-interface"));
    // Index 1 is the second page of PageControl.
    pages->setCurrentIndex(1);
    SaveScreen(form, QStringLiteral("settings-options"));
    form.reject();
  });
  EXPECT_FALSE(form.Execute(general, options));
}

}  // namespace
}  // namespace pelinor::testing
