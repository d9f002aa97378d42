// The settings store: defaults on a first run, every value back after a
// save, the rules for what is written and when.
#include <gtest/gtest.h>

#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>

#include "main_window_fixture.h"
#include "ui/desktop/settings_store.h"

namespace pelinor::testing {
namespace {

// std::tie builds a tuple of references, so comparing two of them compares every listed field at
// once, and a failure prints both tuples.
auto Fields(const TInterfaceSettings& o) {
  return std::tie(o.Version, o.ShowSplashWeekly, o.SplashLastShowed, o.SubjectField,
                  o.HorScrollBar, o.MinimizeToTray, o.UseHotKey, o.ApplyGreyPlusMinus, o.UserFont,
                  o.BackupAtOpen, o.StoreAllBackup, o.MinimalDialogs, o.ESFWriteThrough);
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Pointing XDG_CONFIG_HOME at a fresh temporary directory means each test starts with no
  // settings file and never touches the user's own.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  }
  QTemporaryDir dir;
};

// With no file present, LoadSettings returns the name of a page to open, and every value it fills
// in is a default.
TEST_F(SettingsStoreTest, FirstRunGivesExactlyTheDefaults) {
  TProgramSettings loaded;
  EXPECT_EQ(LoadSettings(loaded), "Quick Start.html");
  EXPECT_EQ(SettingsFile(), dir.path() + "/Tarvik/Pelinor!.ini");
  TInterfaceSettings options;
  // A default-constructed record does not carry the current Version, but the loaded one does, so
  // the expected record sets it.
  options.Version = kInterfaceSettingsVersion;
  const TSettingsRec general;
  EXPECT_EQ(Fields(loaded.Options), Fields(options));
  EXPECT_EQ(loaded.General.DefaultDataPath, "Pel!.esf");
  EXPECT_EQ(loaded.General.ExportPath, general.ExportPath);
  EXPECT_TRUE(loaded.General.GUI_ReducedMode);
  EXPECT_TRUE(loaded.Options.MinimizeToTray && loaded.Options.UseHotKey);
  EXPECT_EQ(loaded.Font.Charset, 204);
  // Loading alone must not create the settings file.
  EXPECT_FALSE(QFile::exists(SettingsFile()));  // reading writes nothing
}

// Every field is set to a value that differs from its default where the type allows it. Each field
// is then saved and loaded back and compared field by field.
TEST_F(SettingsStoreTest, EveryValueComesBack) {
  TProgramSettings saved;
  // WindowShown is set because the place and the last base are written only once the window was
  // shown, as the test below shows.
  saved.WindowShown = true;
  TInterfaceSettings& o = saved.Options;
  o.Version = kInterfaceSettingsVersion;
  o.ShowSplashWeekly = true;
  o.SplashLastShowed = 46000;
  o.SubjectField = true;
  o.HorScrollBar = true;
  o.MinimizeToTray = false;
  o.UseHotKey = false;
  o.ApplyGreyPlusMinus = false;
  o.UserFont = true;
  o.BackupAtOpen = false;
  o.StoreAllBackup = true;
  o.MinimalDialogs = true;
  o.ESFWriteThrough = true;
  TSettingsRec& g = saved.General;
  g.LookReminders = g.LookAutoRecycling = false;
  g.RecycleNoConfirm = g.ShowBuried = g.InvertSortSequence = g.ShowTreeAtStart = true;
  g.NoteSaveConfirm = g.NoteBuryConfirm = g.GUI_ReducedMode = false;
  g.NeedUpdate = true;
  g.SortBy = 6;
  g.ExportPath = "/home/anna/копии";
  g.DefaultDataPath = "/home/anna/заметки.esf";
  g.PrnLeftBorder = 1, g.PrnRightBorder = 2, g.PrnTopBorder = 3, g.PrnBottomBorder = 4;
  g.LineInterval = 5;
  // Fields in order: name, size, colour, charset, bold, italic, underline.
  saved.Font = {QStringLiteral("DejaVu Serif"), 13, 255, 204, true, false, true};
  // Fields in order: window state, screen width and height, left, top, width, height, left panel
  // width, then the column widths.
  saved.Placement = {2, 1920, 1080, 10, 20, 700, 500, 300, {40, 150, 90, 90, 70, 70}};
  SaveSettings(saved);

  TProgramSettings loaded;
  // A file written by this version gives an empty page name, meaning nothing extra is opened.
  EXPECT_EQ(LoadSettings(loaded), "");  // an earlier run of this version
  EXPECT_EQ(Fields(loaded.Options), Fields(saved.Options));
  const TSettingsRec& l = loaded.General;
  EXPECT_EQ(std::tie(l.LookReminders, l.LookAutoRecycling, l.RecycleNoConfirm, l.ShowBuried,
                     l.SortBy, l.InvertSortSequence, l.NoteSaveConfirm, l.NoteBuryConfirm,
                     l.ShowTreeAtStart, l.ExportPath, l.PrnLeftBorder, l.PrnRightBorder,
                     l.PrnTopBorder, l.PrnBottomBorder, l.LineInterval, l.GUI_ReducedMode,
                     l.NeedUpdate, l.DefaultDataPath),
            std::tie(g.LookReminders, g.LookAutoRecycling, g.RecycleNoConfirm, g.ShowBuried,
                     g.SortBy, g.InvertSortSequence, g.NoteSaveConfirm, g.NoteBuryConfirm,
                     g.ShowTreeAtStart, g.ExportPath, g.PrnLeftBorder, g.PrnRightBorder,
                     g.PrnTopBorder, g.PrnBottomBorder, g.LineInterval, g.GUI_ReducedMode,
                     g.NeedUpdate, g.DefaultDataPath));
  const TUserFont& f = loaded.Font;
  EXPECT_EQ(std::tie(f.Name, f.Size, f.Color, f.Charset, f.Bold, f.Italic, f.Underline),
            std::tie(saved.Font.Name, saved.Font.Size, saved.Font.Color, saved.Font.Charset,
                     saved.Font.Bold, saved.Font.Italic, saved.Font.Underline));
  const TWindowPlacement& p = loaded.Placement;
  EXPECT_EQ(std::tie(p.WindowState, p.ScreenWidth, p.ScreenHeight, p.FormLeft, p.FormTop,
                     p.FormWidth, p.FormHeight, p.LeftPanelWidth, p.ColumnWidths),
            std::tie(saved.Placement.WindowState, saved.Placement.ScreenWidth,
                     saved.Placement.ScreenHeight, saved.Placement.FormLeft,
                     saved.Placement.FormTop, saved.Placement.FormWidth,
                     saved.Placement.FormHeight, saved.Placement.LeftPanelWidth,
                     saved.Placement.ColumnWidths));

  // Booleans are stored as 0 and 1, in the two groups.
  QSettings ini(SettingsFile(), QSettings::IniFormat);
  // The general fields sit in the Settings group and the interface fields in Settings_v1-1.
  EXPECT_EQ(ini.value("Settings/ShowBuried").toString(), "1");
  EXPECT_EQ(ini.value("Settings_v1-1/MinimizeToTray").toString(), "0");
}

// A value that does not parse keeps its default: SortBy "lots" gives 1, and an empty UseHotKey
// gives true. A stored Version other than the current one makes LoadSettings name the update
// history and reset Version.
TEST_F(SettingsStoreTest, UnreadableValuesKeepTheDefaultAndOldVersionsOpenTheHistory) {
  // The Tarvik folder must exist before the file can be written by hand.
  QDir().mkpath(dir.path() + "/Tarvik");
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Settings]\nDefaultDataPath=/x/old.esf\nSortBy=lots\nShowBuried=1\n"
             "[Settings_v1-1]\nVersion=9\nUseHotKey=\n");
  file.close();
  TProgramSettings loaded;
  EXPECT_EQ(LoadSettings(loaded), "Update history.html");
  EXPECT_EQ(loaded.Options.Version, kInterfaceSettingsVersion);
  EXPECT_EQ(loaded.General.SortBy, 1);
  EXPECT_TRUE(loaded.General.ShowBuried);
  EXPECT_TRUE(loaded.Options.UseHotKey);
  EXPECT_EQ(loaded.General.DefaultDataPath, "/x/old.esf");
}

// With WindowShown left false, neither DefaultDataPath nor the placement is written. The next load
// therefore still looks like a first run, with FormWidth 0.
TEST_F(SettingsStoreTest, APlaceAndLastBaseAreWrittenOnlyOnceTheWindowWasShown) {
  TProgramSettings first;
  first.General.DefaultDataPath = "/x/proposed.esf";
  first.Placement.FormWidth = 900;
  SaveSettings(first);
  TProgramSettings loaded;
  EXPECT_EQ(LoadSettings(loaded), "Quick Start.html");
  EXPECT_EQ(loaded.Placement.FormWidth, 0);
}

TEST_F(SettingsStoreTest, UpdateAddressIsStoredOnlyWhenTheUserChoseOne) {
  TProgramSettings first;
  // A fresh record starts with the build's default address.
  EXPECT_EQ(first.UpdateURL, DefaultUpdateUrl());
  SaveSettings(first);
  // The build's default is not written: a later build's default applies.
  EXPECT_FALSE(QSettings(SettingsFile(), QSettings::IniFormat).contains("Settings/UpdateURL"));

  TProgramSettings own;
  own.UpdateURL = "http://mirror.example.net/pelinor.deb";
  // An address that differs from the default is written, and it is loaded back unchanged.
  SaveSettings(own);
  TProgramSettings loaded;
  LoadSettings(loaded);
  EXPECT_EQ(loaded.UpdateURL, own.UpdateURL);
}

using PlacementTest = MainWindowTest;

// The stored screen is one pixel wider than the primary screen, so the stored window size is not
// applied. The first two column widths, 3 and 5, are also refused.
TEST_F(PlacementTest, GeometryFromAnotherScreenIsIgnored) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  settings.Placement = {0, screen.width() + 1, screen.height(), 10, 20, 600, 400, 250,
                        {3, 5, 150, 60, 0, 0}};
  Start();
  EXPECT_NE(window->width(), 600);
  EXPECT_EQ(List()->columnWidth(1), 100);  // 5 or less is ignored
  // Widths above 5 are applied even when the stored geometry is refused.
  EXPECT_EQ(List()->columnWidth(2), 150);
  EXPECT_EQ(List()->columnWidth(3), 60);
}

// Stored for a screen of the same size, the geometry is applied. Closing the window writes the
// current size and panel width back into settings.Placement.
TEST_F(PlacementTest, GeometryOfThisScreenIsTakenBack) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  settings.Placement = {0, screen.width(), screen.height(), 10, 20, 600, 400, 250, {}};
  Start();
  EXPECT_EQ(window->geometry().size(), QSize(600, 400));
  window->close();
  EXPECT_EQ(settings.Placement.FormWidth, 600);
  EXPECT_EQ(settings.Placement.LeftPanelWidth, 250);
}

}  // namespace
}  // namespace pelinor::testing
