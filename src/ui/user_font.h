// The user's font of the note editor as the settings keep it.
#pragma once

#include <QFont>
#include <QString>

namespace pelinor {

struct TUserFont {
  QString Name;
  int Size = 0;
  int Color = 0;
  int Charset = 204;
  bool Bold = false, Italic = false, Underline = false;
};

// A font is applied only with a name and a size of at least 3 points.
bool IsUsable(const TUserFont& font);
QFont ToQFont(const TUserFont& font, const QFont& fallback);
TUserFont FromQFont(const QFont& font, int color, int charset);

}  // namespace pelinor
