// The program's settings as they live for the run, and the settings store
// that keeps them between runs: QSettings in INI form in the user's config
// folder (organisation "Tarvik", application "Pelinor!"), the groups
// "Settings" (general record, window geometry) and "Settings_v1-1"
// (interface record, column widths, editor font), booleans as 0 or 1.
#pragma once

#include <QString>

#include <array>
#include <string>

#include "logic/settings.h"
#include "ui/update/update_config.h"
#include "ui/common/user_font.h"

namespace pelinor {

inline constexpr int kListColumnCount = 6;

// The main window's saved place on the screen.
struct TWindowPlacement {
  int WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  int ScreenWidth = 0, ScreenHeight = 0;
  int FormLeft = 0, FormTop = 0, FormWidth = 0, FormHeight = 0;
  int LeftPanelWidth = 0;
  std::array<int, kListColumnCount> ColumnWidths{};
};

// The process-wide settings records and what is stored beside them.
struct TProgramSettings {
  TSettingsRec General;
  TInterfaceSettings Options;
  TUserFont Font;
  TWindowPlacement Placement;
  // Where the update by Internet downloads from ("Settings", UpdateURL).
  std::string UpdateURL = DefaultUpdateUrl();
  // The main window was shown in this run: only then are the placement and
  // DefaultDataPath written back.
  bool WindowShown = false;
};

// Where the settings live: $XDG_CONFIG_HOME/Tarvik/Pelinor!.ini (read from
// the environment at each call).
QString SettingsFile();

// Reads every stored value over the defaults in settings and puts the engine
// options into the engine. Returns the help page a start opens: the quick
// start on a first run, the update history when settings of an older
// version were found; empty otherwise.
std::string LoadSettings(TProgramSettings& settings, const QString& file = SettingsFile());
void SaveSettings(const TProgramSettings& settings, const QString& file = SettingsFile());

}  // namespace pelinor
