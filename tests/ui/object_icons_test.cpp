// The program's pictures: every list image and every button glyph exists
// and renders, and one sheet shows them all at the sizes they are used at.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <string_view>
#include <vector>

#include "screens.h"
#include "ui/common/object_icons.h"

namespace pelinor::testing {
namespace {

constexpr std::string_view kGlyphs[] = {
    "help",          "calendar",      "note-new",     "note-continue", "note-save",
    "note-prev",     "note-next",     "bury-resurrect", "view-list",   "view-tree",
    "search",        "export-base",   "sync",         "pocket-add",    "pocket-insert",
    "pocket-clear",  "folder-new",    "folder-rename", "edit",         "plus-day",
    "plus-week",     "plus-month",    "date-exact",   "date-clear"};

// Something was drawn: at least one pixel of the pixmap is not transparent.
bool HasInk(const QIcon& icon, int size) {
  const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

TEST(ObjectIcons, EveryListImageRenders) {
  for (int index = 0; index < kObjectImageCount; ++index) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(HasInk(ObjectIcon(index), 16));
  }
  EXPECT_TRUE(ObjectIcon(-1).isNull());
  EXPECT_TRUE(ObjectIcon(kObjectImageCount).isNull());
}

TEST(ObjectIcons, EveryGlyphAndTheProgramIconRender) {
  for (const std::string_view name : kGlyphs) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(HasInk(GlyphIcon(name), 16));
  }
  EXPECT_TRUE(HasInk(ProgramIcon(), 16));
  EXPECT_FALSE(HasInk(GlyphIcon("no-such-glyph"), 16));
}

struct TNamedIcon {
  QString name;
  QIcon icon;
};

std::vector<TNamedIcon> AllIcons() {
  std::vector<TNamedIcon> icons;
  for (int index = 0; index < kObjectImageCount; ++index)
    icons.push_back({QString::number(index), ObjectIcon(index)});
  for (const std::string_view name : kGlyphs)
    icons.push_back({QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                     GlyphIcon(name)});
  icons.push_back({QStringLiteral("program"), ProgramIcon()});
  return icons;
}

// Each picture at 16, 24 and 48 px, on the white of a list and on the
// grey of a tool bar, with its name under it.
TEST(Screens, Icons) {
  if (!ScreensWanted()) GTEST_SKIP();
  const std::vector<TNamedIcon> icons = AllIcons();
  constexpr int kColumns = 6, kCellWidth = 220, kCellHeight = 84;
  const int rows = (static_cast<int>(icons.size()) + kColumns - 1) / kColumns;
  QPixmap sheet(kColumns * kCellWidth, rows * kCellHeight);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int i = 0; i < static_cast<int>(icons.size()); ++i) {
    const QPoint cell((i % kColumns) * kCellWidth, (i / kColumns) * kCellHeight);
    painter.fillRect(QRect(cell + QPoint(kCellWidth / 2, 0), QSize(kCellWidth / 2, 64)), QColor(0xef, 0xef, 0xef));
    for (const int left : {4, kCellWidth / 2 + 4}) {
      int x = cell.x() + left;
      for (const int size : {16, 24, 48}) {
        painter.drawPixmap(x, cell.y() + 8, icons[static_cast<std::size_t>(i)].icon.pixmap(size));
        x += size + 4;
      }
    }
    painter.drawText(QRect(cell + QPoint(4, 62), QSize(kCellWidth - 8, 20)), Qt::AlignLeft,
                     icons[static_cast<std::size_t>(i)].name);
  }
  painter.end();
  QLabel label;
  label.setPixmap(sheet);
  label.setFixedSize(sheet.size());
  SaveScreen(label, QStringLiteral("icons"));
}

}  // namespace
}  // namespace pelinor::testing
