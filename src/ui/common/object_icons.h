// The program's own pictures (SVG files under src/ui/icons, drawn for this
// program): the twelve images of the tree and the list, the glyphs of the
// buttons, and the program icon.
#pragma once

#include <QIcon>

#include <string_view>

namespace pelinor {

// ImageList16M, indexed as the logic's GetObjectImageIndex answers: notes
// 0..3 by category 1..4, closed folder 4, opened folder 5, and the same six
// marked deleted at 6..11.
inline constexpr int kObjectImageCount = 12;

// The image of index; a null icon for -1 or any other index out of range.
QIcon ObjectIcon(int image_index);

// The glyph of a button, by name:
//   tool bar: "help", "calendar", "note-new", "note-continue", "note-save",
//     "note-prev", "note-next", "bury-resurrect", "view-list", "view-tree",
//     "search", "export-base", "sync";
//   frame buttons: "pocket-add", "pocket-insert", "pocket-clear",
//     "folder-new", "folder-rename";
//   editor panels: "edit" (the "изменить" buttons);
//   properties dialog: "plus-day", "plus-week", "plus-month", "date-exact",
//     "date-clear".
QIcon GlyphIcon(std::string_view name);

QIcon ProgramIcon();

}  // namespace pelinor
