// PrintNotes: the export's text layout on a print canvas, one wrapped line
// after another, with the margins and line interval of the settings.
#include <algorithm>
#include <string_view>
#include <vector>

#include "logic/note_layout.h"
#include "logic/print_canvas.h"
#include "logic/text_graphemes.h"
#include "logic/transfer_texts.h"

namespace pelinor {
namespace {

// Draws logical lines at the left margin, wrapping them at any character a
// reader sees (after the last one that fits, never inside one) and starting
// a new page before a line that would reach into the bottom margin.
class TLinePrinter {
 public:
  TLinePrinter(TPrintCanvas& canvas, const TSettingsRec& s)
      : canvas_(canvas),
        left_(s.PrnLeftBorder),
        right_(s.PrnRightBorder),
        top_(s.PrnTopBorder),
        bottom_(s.PrnBottomBorder),
        interval_(s.LineInterval),
        y_(s.PrnTopBorder) {}

  // Prints s (UTF-8): each of its lines (split at CR LF, or else at LF CR),
  // each wrapped to the page width. A wrapped remainder is printed as a
  // line of its own before the rest of s, so the text is walked once.
  void PrintText(std::string_view s) {
    for (;;) {
      std::string_view rest;
      SplitFirstLine(s, rest);
      PrintWrapped(s);
      if (rest.empty()) return;
      s = rest;
    }
  }

 private:
  void PrintWrapped(std::string_view line) {
    const std::vector<std::size_t> cuts = breaks_.Boundaries(line);
    for (std::size_t from = 0;;) {
      const std::size_t to = LastFittingCut(line, cuts, from);
      DrawLine(line.substr(cuts[from], cuts[to] - cuts[from]));
      if (to + 1 >= cuts.size()) return;
      from = to;
    }
  }

  // Starts a new page before a line that would reach into the bottom margin.
  void DrawLine(std::string_view text) {
    const int line_height = canvas_.TextHeight("Ay");
    if (line_height + bottom_ + y_ > canvas_.PageHeight()) {
      canvas_.NewPage();
      y_ = top_;
    }
    canvas_.DrawText(left_, y_, std::string(text));
    y_ += line_height + interval_;
  }

  static void SplitFirstLine(std::string_view& s, std::string_view& rest) {
    std::size_t at = s.find("\r\n");
    if (at == std::string_view::npos) at = s.find("\n\r");
    if (at == std::string_view::npos) return;
    rest = s.substr(at + 2);
    s = s.substr(0, at);
  }

  bool Fits(std::string_view s) {
    return canvas_.TextWidth(std::string(s)) + left_ + right_ <= canvas_.PageWidth();
  }

  // The furthest cut after cuts[from] up to which line fits between the
  // margins (widths grow with the length, so a binary search finds the
  // same place as taking off one character at a time). At least one
  // character goes on a line even when it does not fit, or a too wide
  // character would never be printed and the printout would not end.
  std::size_t LastFittingCut(std::string_view line, const std::vector<std::size_t>& cuts,
                             std::size_t from) {
    const std::size_t last = cuts.size() - 1;
    const auto fits_to = [&](std::size_t to) {
      return Fits(line.substr(cuts[from], cuts[to] - cuts[from]));
    };
    if (last <= from || fits_to(last)) return last;
    std::size_t good = from, bad = last;
    while (bad - good > 1) {
      const std::size_t mid = good + (bad - good) / 2;
      (fits_to(mid) ? good : bad) = mid;
    }
    return std::max(good, from + 1);
  }

  TPrintCanvas& canvas_;
  TGraphemeBreaks breaks_;
  int left_, right_, top_, bottom_, interval_;
  int y_;
};

// Margins at most a third of the page, the line interval at most a tenth
// of that; never negative.
void LimitLayout(TSettingsRec& s, int page_width, int page_height) {
  const int w = page_width / 3;
  const int h = page_height / 3;
  s.PrnLeftBorder = std::clamp(s.PrnLeftBorder, 0, w);
  s.PrnRightBorder = std::clamp(s.PrnRightBorder, 0, w);
  s.PrnTopBorder = std::clamp(s.PrnTopBorder, 0, h);
  s.PrnBottomBorder = std::clamp(s.PrnBottomBorder, 0, h);
  s.LineInterval = std::clamp(s.LineInterval, 0, h / 10);
}

}  // namespace

void TGUILogix::PrintNotes(TZIPList* list, const TPrintFont& font, TPrintCanvas& canvas) {
  if (list == nullptr || !FProjector) return;
  DropNonNotes(*list);
  if (list->Count() == 0) {
    Show(FDialogs, msg::kNothingToPrint, TMsgIcon::Warning);
    return;
  }
  const std::vector<TNotePrintFields> records = CollectPrintFields(*this, *list);
  canvas.BeginJob(font);
  LimitLayout(*FSettings, canvas.PageWidth(), canvas.PageHeight());
  TLinePrinter printer(canvas, *FSettings);
  for (const TNotePrintFields& r : records) {
    for (const std::string& line : NoteLayoutLines(r)) printer.PrintText(line);
  }
  canvas.EndJob();
}

}  // namespace pelinor
