/*
 * Checks the defaults of the interface and settings records, how the export path and the default
 * base path derive from the home and data folders, and that applying engine options changes only
 * the write-through flag of the global write safety.
 */
#include <gtest/gtest.h>

#include "logic/settings.h"
#include "objectstore/write_safety.h"

namespace pelinor {
namespace {

TEST(SettingsTest, FirstStartGivesTheDefaultsOfBothRecords) {
  // Default-constructed records stand for a first start; each field is checked on its own, so a
  // changed default fails here by name.
  const TInterfaceSettings o;
  EXPECT_EQ(o.Version, 0);
  EXPECT_FALSE(o.ShowSplashWeekly);
  EXPECT_EQ(o.SplashLastShowed, 0);
  EXPECT_FALSE(o.SubjectField);
  EXPECT_FALSE(o.HorScrollBar);
  EXPECT_TRUE(o.MinimizeToTray);
  EXPECT_TRUE(o.UseHotKey);
  EXPECT_TRUE(o.ApplyGreyPlusMinus);
  EXPECT_FALSE(o.UserFont);
  EXPECT_TRUE(o.BackupAtOpen);
  EXPECT_FALSE(o.StoreAllBackup);
  EXPECT_FALSE(o.MinimalDialogs);
  EXPECT_FALSE(o.ESFWriteThrough);

  const TSettingsRec s;
  EXPECT_TRUE(s.LookReminders);
  EXPECT_TRUE(s.LookAutoRecycling);
  EXPECT_FALSE(s.RecycleNoConfirm);
  EXPECT_FALSE(s.ShowBuried);
  EXPECT_EQ(s.SortBy, 1);
  EXPECT_FALSE(s.InvertSortSequence);
  EXPECT_TRUE(s.NoteSaveConfirm);
  EXPECT_TRUE(s.NoteBuryConfirm);
  EXPECT_FALSE(s.ShowTreeAtStart);
  EXPECT_EQ(s.ExportPath, HomeFolder());
  EXPECT_EQ(s.PrnLeftBorder, 200);
  EXPECT_EQ(s.PrnRightBorder, 100);
  EXPECT_EQ(s.PrnTopBorder, 150);
  EXPECT_EQ(s.PrnBottomBorder, 150);
  EXPECT_EQ(s.LineInterval, 10);
  EXPECT_TRUE(s.GUI_ReducedMode);
  EXPECT_FALSE(s.NeedUpdate);
  EXPECT_EQ(s.DefaultDataPath, "Pel!.esf");
}

TEST(SettingsTest, TheWholeBaseCopyGoesToTheHomeFolderByDefault) {
  // The real home folder is kept so that the environment is restored at the end and later tests
  // see it unchanged.
  const std::string saved = HomeFolder();
  setenv("HOME", "/home/anna", 1);
  EXPECT_EQ(TSettingsRec().ExportPath, "/home/anna");
  unsetenv("HOME");
  // With HOME unset the export path falls back to the root folder.
  EXPECT_EQ(TSettingsRec().ExportPath, "/");
  setenv("HOME", saved.c_str(), 1);
}

TEST(SettingsTest, DefaultBaseLivesInTheUsersDataFolder) {
  // The data folder is used only when it is absolute: an empty or relative one falls back to the
  // home folder plus .local/share, and with both empty only the bare file name is left.
  EXPECT_EQ(DefaultBasePath("/x/data", "/home/u"), "/x/data/Pelinor/Pel!.esf");
  EXPECT_EQ(DefaultBasePath("", "/home/u"), "/home/u/.local/share/Pelinor/Pel!.esf");
  EXPECT_EQ(DefaultBasePath("relative", "/home/u"), "/home/u/.local/share/Pelinor/Pel!.esf");
  EXPECT_EQ(DefaultBasePath("", ""), "Pel!.esf");
}

// The write-through option reaches the engine; the journal stays as it was.
TEST(SettingsTest, TheEngineOptionSetsWriteThroughOnly) {
  const TWriteSafety before = WriteSafety();
  // Each of the four combinations starts with WriteThrough set to the opposite value, so
  // ApplyEngineOptions doing nothing would fail the check below.
  for (const bool journal : {true, false}) {
    for (const bool write_through : {true, false}) {
      SetWriteSafety({.WriteThrough = !write_through, .Journal = journal});
      TInterfaceSettings options;
      options.ESFWriteThrough = write_through;
      ApplyEngineOptions(options);
      EXPECT_EQ(WriteSafety().WriteThrough, write_through);
      EXPECT_EQ(WriteSafety().Journal, journal);
    }
  }
  // The write safety is global, so it is put back for the tests that follow.
  SetWriteSafety(before);
}

}  // namespace
}  // namespace pelinor
