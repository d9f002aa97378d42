// The user's font of the note editor, as the settings keep it: family name,
// size in points, colour, character set and the three style bits. A font
// with no name or a size below 3 points is not usable, and the default font
// stays in its place.
#pragma once

#include <QFont>
#include <QString>

namespace pelinor {

inline constexpr int kCyrillicCharset = 204;
inline constexpr int kSmallestUsableFontSize = 3;

struct TUserFont {
  QString Name;
  int Size = 0;  // points
  int Color = 0;
  int Charset = kCyrillicCharset;
  bool Bold = false, Italic = false, Underline = false;

  friend bool operator==(const TUserFont&, const TUserFont&) = default;
};

bool IsUsable(const TUserFont& font);

// The font to draw with: fallback when font is not usable, else fallback
// with the user's family, size and style.
QFont ToQFont(const TUserFont& font, const QFont& fallback);

// A font chosen in a font dialog, with the colour and character set that
// the dialog does not choose.
TUserFont FromQFont(const QFont& font, int color, int charset);

}  // namespace pelinor
