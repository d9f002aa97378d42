/*
 * Maps tree image indexes and glyph names to SVG icons in the compiled-in resources. Every lookup
 * goes through IconFile, which registers those resources on the first call.
 */
#include "ui/common/object_icons.h"

#include <QString>

#include <array>

// Resources of a static library are registered by hand, once.
static void RegisterIconResources() { Q_INIT_RESOURCE(icons); }

namespace pelinor {
namespace {

QIcon IconFile(std::string_view name) {
  // The function-local static runs the registration only once, on the first icon asked for.
  static const bool registered = (RegisterIconResources(), true);
  (void)registered;
  return QIcon(QStringLiteral(":/icons/%1.svg")
                   .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
}

}  // namespace

QIcon ObjectIcon(int image_index) {
  static const std::array<const char*, kObjectImageCount> kFiles = {
      "note1",         "note2",         "note3",         "note4",
      "folder",        "folder-open",   "note1-deleted", "note2-deleted",
      "note3-deleted", "note4-deleted", "folder-deleted", "folder-open-deleted"};
  // -1 and any index of 12 or more give a null icon instead of reading outside the array.
  if (image_index < 0 || image_index >= kObjectImageCount) return {};
  return IconFile(kFiles[static_cast<std::size_t>(image_index)]);
}

QIcon GlyphIcon(std::string_view name) { return IconFile(name); }

QIcon ProgramIcon() { return IconFile("program"); }

}  // namespace pelinor
