// File helpers of the backups, over the platform's FileSystem interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/file_system.h"

namespace pelinor {

// "dd-mm-yy hh-nn-ss" (with one blank), and "dd-mm-yy".
std::string FormatBackupStamp(platform::TDateTime time);
std::string FormatBackupDay(platform::TDateTime time);

// The backup taken at opening: file + ".bak." + stamp when every opening
// keeps its own copy, else file + ".bak.alone".
std::string OpeningBackupName(const std::string& file_name, bool store_all,
                              platform::TDateTime time);

// Creates or overwrites path with bytes and makes it durable; 0 or an errno
// value (EIO when fewer bytes were written).
int WriteWholeFile(platform::FileSystem& fs, const std::string& path,
                   const std::vector<std::uint8_t>& bytes);

}  // namespace pelinor
