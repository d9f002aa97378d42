// A row of the main window's command table: everything about one command
// in one place.
#pragma once

#include <functional>

namespace pelinor {

// When a command is enabled, per view mode: E = the focus is in an editor
// field, H = the logic has a current note.
enum class TRule { Always, Yes, No, E, NotE, NotEOrH, EAndH, InPocketIfE };

// Whether the reduced interface shows the command.
enum TReducedView : bool { kAlways = false, kFullOnly = true };

struct TCommandRow {
  const char* id;        // cmd::k..., the action's object name
  const char* caption;   // the menu's caption (UTF-8)
  const char* shortcut;  // empty: none
  TRule store;           // enabled in the store view
  TRule other;           // enabled in the reminder and deletion-queue views
  TReducedView reduced;
  bool checkable;
  std::function<void()> run;
};

}  // namespace pelinor
