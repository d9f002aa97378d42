/*
 * Converts the editor font between the settings record and a QFont, and decides whether a stored
 * record can be drawn with at all.
 */
#include "ui/common/user_font.h"

#include <cmath>

namespace pelinor {

bool IsUsable(const TUserFont& font) {
  return !font.Name.isEmpty() && font.Size >= kSmallestUsableFontSize;
}

QFont ToQFont(const TUserFont& font, const QFont& fallback) {
  if (!IsUsable(font)) return fallback;
  // Starting from a copy of fallback keeps every QFont property the record does not set; the
  // record's colour and character set are not applied here.
  QFont result(fallback);
  result.setFamily(font.Name);
  result.setPointSize(font.Size);
  result.setBold(font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  return result;
}

TUserFont FromQFont(const QFont& font, int color, int charset) {
  TUserFont result;
  result.Name = font.family();
  // A font sized in pixels has no point size (-1); 0 then marks it unusable.
  result.Size = font.pointSizeF() > 0 ? static_cast<int>(std::lround(font.pointSizeF())) : 0;
  result.Color = color;
  result.Charset = charset;
  result.Bold = font.bold();
  result.Italic = font.italic();
  result.Underline = font.underline();
  return result;
}

}  // namespace pelinor
