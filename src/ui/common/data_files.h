// Where the program's files are: its installed data (help pages, splash
// picture), the user's data folder that holds the default base, and how a
// base path given without a folder is resolved.
#pragma once

#include <QString>

#include <string>

namespace pelinor {

// The folder of the program's data files: $PELINOR_DATA_DIR when set, else
// share/pelinor beside the installed program, else the source tree's data
// folder when run from the build tree.
QString DataFilesDir();
// The help pages: DataFilesDir()/help.
QString HelpDir();
// The user's data folder, $XDG_DATA_HOME/Pelinor (created when missing).
QString UserDataDir();
// A base path without a folder lives in the user's data folder.
std::string ResolveBasePath(const std::string& path);

}  // namespace pelinor
