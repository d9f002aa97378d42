/*
 * Finds the home folder and the default base location from environment values, and passes the
 * write-through option to the storage engine.
 */
#include "logic/settings.h"

#include <cstdlib>

#include "objectstore/write_safety.h"

namespace pelinor {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? home : "/";
}

void ApplyEngineOptions(const TInterfaceSettings& options) {
  // Reads the current switches and changes only WriteThrough, so the other engine options keep
  // their values.
  TWriteSafety safety = WriteSafety();
  safety.WriteThrough = options.ESFWriteThrough;
  SetWriteSafety(safety);
}

std::string DefaultBasePath(const std::string& xdg_data_home, const std::string& home) {
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (!xdg_data_home.empty() && xdg_data_home.front() == '/') {
    return xdg_data_home + "/Pelinor/" + kDefaultBaseName;
  }
  if (!home.empty()) return home + "/.local/share/Pelinor/" + kDefaultBaseName;
  return kDefaultBaseName;
}

}  // namespace pelinor
