// What the printout needs from a printer: the page, text metrics in the
// chosen font, drawing text and turning pages. All sizes are device units
// (dots of the printer page). Text is UTF-8. The user interface
// implements it over the system's printer; tests use fixed-width metrics.
// A canvas reports printer failures by raising; the logic lets them through.
#pragma once

#include <string>

namespace pelinor {

// The font the notes are printed with (the main window passes the font of
// its note editor).
struct TPrintFont {
  std::string Family;
  int PointSize = 10;
  bool Bold = false;
  bool Italic = false;
};

class TPrintCanvas {
 public:
  virtual ~TPrintCanvas() = default;
  // Starts a print job whose text uses font; the first page is open.
  virtual void BeginJob(const TPrintFont& font) = 0;
  virtual int PageWidth() = 0;
  virtual int PageHeight() = 0;
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
  // Draws text with its top left corner at (x, y).
  virtual void DrawText(int x, int y, const std::string& text) = 0;
  virtual void NewPage() = 0;
  virtual void EndJob() = 0;
};

}  // namespace pelinor
