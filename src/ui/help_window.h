// The help pages in a window of the program itself, for a desktop that has
// no program to open them with (no web browser, no xdg-open): a browser of
// the program's own HTML pages, whose links lead from page to page.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace pelinor {

class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // Shows the page (a file) and brings the window to the front.
  void ShowPage(const QString& path);
  QTextBrowser* Browser() const { return FBrowser; }

 private:
  QTextBrowser* FBrowser;
};

}  // namespace pelinor
