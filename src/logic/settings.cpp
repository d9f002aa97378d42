#include "logic/settings.h"

namespace pelinor {

std::string DefaultBasePath(const std::string& xdg_data_home, const std::string& home) {
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (!xdg_data_home.empty() && xdg_data_home.front() == '/') {
    return xdg_data_home + "/pelinor/" + kDefaultBaseName;
  }
  if (!home.empty()) return home + "/.local/share/pelinor/" + kDefaultBaseName;
  return kDefaultBaseName;
}

}  // namespace pelinor
