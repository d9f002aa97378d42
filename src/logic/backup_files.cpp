#include "logic/backup_files.h"

#include <cerrno>
#include <cstdio>

namespace pelinor {
namespace {

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

}  // namespace

std::string FormatBackupDay(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  return TwoDigits(p.day) + "-" + TwoDigits(p.month) + "-" + TwoDigits(p.year);
}

std::string FormatBackupStamp(platform::TDateTime time) {
  const platform::DateTimeParts p = platform::decode_date_time(time);
  return FormatBackupDay(time) + " " + TwoDigits(p.hour) + "-" + TwoDigits(p.minute) + "-" +
         TwoDigits(p.second);
}

std::string OpeningBackupName(const std::string& file_name, bool store_all,
                              platform::TDateTime time) {
  return store_all ? file_name + ".bak." + FormatBackupStamp(time) : file_name + ".bak.alone";
}

int WriteWholeFile(platform::FileSystem& fs, const std::string& path,
                   const std::vector<std::uint8_t>& bytes) {
  int error = 0;
  auto file = fs.open(path, platform::OpenMode::CreateTruncate, false, error);
  if (!file) return error != 0 ? error : EIO;
  const platform::IoStatus written = file->write_at(0, bytes.data(), bytes.size());
  if (written.error != 0) return written.error;
  if (written.bytes != bytes.size()) return EIO;
  return file->sync();
}

}  // namespace pelinor
