/*
 * Finds the program's data folder from a fixed order of sources and the user's folder under the
 * standard data location. A base file name given without a folder is placed in the user's folder.
 */
#include "ui/common/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "ui/common/qt_text.h"

namespace pelinor {

QString DataFilesDir() {
  const QString from_environment = qEnvironmentVariable("PELINOR_DATA_DIR");
  if (!from_environment.isEmpty()) return from_environment;
  const QString installed =
      QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../share/pelinor");
  if (QDir(installed).exists()) return QDir::cleanPath(installed);
  return QStringLiteral(PELINOR_SOURCE_DATA_DIR);
}

QString HelpDir() { return DataFilesDir() + QStringLiteral("/help"); }

QString UserDataDir() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      QStringLiteral("/Pelinor");
  // This runs on every call; mkpath also succeeds when the folder already exists.
  QDir().mkpath(dir);
  return dir;
}

std::string ResolveBasePath(const std::string& path) {
  // Any slash counts as a folder: "./x.esf" is kept as it is, while "x.esf" becomes the user data
  // folder followed by "/x.esf".
  if (path.find('/') != std::string::npos) return path;
  return ToFilePath(UserDataDir() + QStringLiteral("/")) + path;
}

}  // namespace pelinor
