// The program's two settings records with their defaults. The user interface
// loads and stores them; every logic object works on copies taken when it
// is created.
#pragma once

#include <cstdint>
#include <string>

namespace pelinor {

// The interface settings ("Settings_v1-1").
struct TInterfaceSettings {
  std::int32_t Version = 0;  // set to kInterfaceSettingsVersion after loading
  bool ShowSplashWeekly = false;
  std::int32_t SplashLastShowed = 0;  // whole day number of the last splash
  bool SubjectField = false;
  bool HorScrollBar = false;
  bool MinimizeToTray = true;
  bool UseHotKey = true;
  bool ApplyGreyPlusMinus = true;
  bool UserFont = false;
  bool BackupAtOpen = true;
  bool StoreAllBackup = false;
  bool MinimalDialogs = false;
  bool ESFWriteThrough = false;
};

inline constexpr std::int32_t kInterfaceSettingsVersion = 11;

// The user's home folder ($HOME), "/" when unset: where the whole-base
// copy is proposed by default.
std::string HomeFolder();

// The general settings ("Settings"). Strings are code page 1251 like all text
// below the windows, except the two paths (ExportPath, DefaultDataPath),
// which are file names as the file system takes them (UTF-8 on Linux).
struct TSettingsRec {
  bool LookReminders = true;
  bool LookAutoRecycling = true;
  bool RecycleNoConfirm = false;
  bool ShowBuried = false;
  std::uint8_t SortBy = 1;  // 0..6, see TSortBy
  bool InvertSortSequence = false;
  bool NoteSaveConfirm = true;
  bool NoteBuryConfirm = true;
  bool ShowTreeAtStart = false;
  std::string ExportPath = HomeFolder();
  std::int32_t PrnLeftBorder = 200;
  std::int32_t PrnRightBorder = 100;
  std::int32_t PrnTopBorder = 150;
  std::int32_t PrnBottomBorder = 150;
  std::int32_t LineInterval = 10;
  bool GUI_ReducedMode = true;
  bool NeedUpdate = false;
  std::string DefaultDataPath = "Pel!.esf";
};

inline constexpr const char* kDefaultBaseName = "Pel!.esf";

// Where the default base lives on this system: $XDG_DATA_HOME/Pelinor/Pel!.esf,
// else $HOME/.local/share/Pelinor/Pel!.esf, else the bare name. The two
// variables are passed in so that callers (and tests) decide where they
// come from; empty means unset.
std::string DefaultBasePath(const std::string& xdg_data_home, const std::string& home);

// Puts the options that belong to the storage engine into its process-wide
// switches (ESFWriteThrough); bases opened afterwards follow them.
void ApplyEngineOptions(const TInterfaceSettings& options);

}  // namespace pelinor
