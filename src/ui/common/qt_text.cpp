#include "ui/common/qt_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/cp1251.h"

namespace pelinor {

QString FromBase(std::string_view cp1251) {
  return QString::fromStdString(platform::cp1251_to_utf8(cp1251));
}

std::string ToBase(const QString& text) { return platform::utf8_to_cp1251(text.toStdString()); }

QString NoteTextFromBase(std::string_view cp1251) {
  QString text = FromBase(cp1251);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

std::string NoteTextToBase(const QString& text) {
  QString crlf = text;
  crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  crlf.replace(QChar('\r'), QChar('\n'));
  crlf.replace(QChar('\n'), QStringLiteral("\r\n"));
  return ToBase(crlf);
}

QString FromFilePath(const std::string& path) { return QFile::decodeName(path.c_str()); }

std::string ToFilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FolderOf(const std::string& path) { return QFileInfo(FromFilePath(path)).absolutePath(); }

}  // namespace pelinor
