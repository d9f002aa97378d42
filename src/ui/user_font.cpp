/*
 * Converts between the settings' font record and QFont. ToQFont falls back to a given font when
 * the record is not usable.
 */
#include "ui/user_font.h"

namespace pelinor {

bool IsUsable(const TUserFont& font) { return !font.Name.isEmpty() && font.Size >= 3; }

QFont ToQFont(const TUserFont& font, const QFont& fallback) {
  // An empty name or a size under 3 points returns fallback unchanged. This includes the 0 of a
  // default record.
  if (!IsUsable(font)) return fallback;
  QFont result(font.Name, font.Size);
  result.setBold(font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  return result;
}

// Colour and charset have no QFont counterpart, so the caller passes them through.
TUserFont FromQFont(const QFont& font, int color, int charset) {
  TUserFont result;
  result.Name = font.family();
  result.Size = font.pointSize();
  result.Color = color;
  result.Charset = charset;
  result.Bold = font.bold();
  result.Italic = font.italic();
  result.Underline = font.underline();
  return result;
}

}  // namespace pelinor
