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

namespace {

// The editor's line breaks: "\n" for CR LF, a lone CR and a lone LF.
QString EditorLineBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

// The base's line breaks: CR LF for every break of the editor.
QString BaseLineBreaks(const QString& text) {
  return EditorLineBreaks(text).replace(QChar('\n'), QStringLiteral("\r\n"));
}

}  // namespace

QString NoteTextFromBase(std::string_view cp1251) { return EditorLineBreaks(FromBase(cp1251)); }

std::string NoteTextToBase(const QString& text) { return ToBase(BaseLineBreaks(text)); }

QString NoteTextFromUtf8(std::string_view utf8) {
  return EditorLineBreaks(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string NoteTextToUtf8(const QString& text) { return BaseLineBreaks(text).toStdString(); }

QString FromFilePath(const std::string& path) { return QFile::decodeName(path.c_str()); }

std::string ToFilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FolderOf(const std::string& path) { return QFileInfo(FromFilePath(path)).absolutePath(); }

}  // namespace pelinor
