/*
 * Builds the block of UTF-8 lines for one note: a long rule, its times and schedule, a long rule,
 * its name, topic and participants, the text between short rules, and then a trailing empty
 * element.
 */
#include "logic/note_layout.h"

#include "logic/note_dates.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

// The formatted time comes back in 1251 bytes and is turned to UTF-8, so every line of the block
// is UTF-8.
std::string Time(platform::TDateTime t) { return platform::cp1251_to_utf8(FormatNoteTime(t)); }

}  // namespace

std::vector<std::string> NoteLayoutLines(const TNotePrintFields& note) {
  const std::string long_rule(52, '-');
  const std::string short_rule(10, '-');
  const TNoteProperties& p = note.Props;
  std::vector<std::string> lines;
  lines.push_back(long_rule);
  lines.push_back("Время создания: " + Time(p.Created) + ", время изменения: " + Time(p.Modified));
  // The schedule line appears only when a reminder or an expiry is set, and a value of 0 means not
  // set.
  if (p.Reminder != 0 || p.Expiry != 0) {
    std::string schedule;
    if (p.Reminder != 0) schedule += "Напоминание назначено на: " + Time(p.Reminder);
    if (p.Expiry != 0) schedule += "Срок годности назначен до: " + Time(p.Expiry);
    lines.push_back(schedule);
  }
  lines.push_back(long_rule);
  lines.push_back("Название заметки: " + note.Name);
  lines.push_back("Тема: " + note.Topic);
  lines.push_back("Участники: " + note.Participants);
  lines.push_back(short_rule);
  lines.push_back(note.Text);
  lines.push_back(short_rule);
  if (p.Buried != 0) lines.emplace_back("Заметка помечена как УДАЛЕННАЯ");
  // The empty last element leaves a blank line between the blocks of successive notes.
  lines.emplace_back();
  return lines;
}

}  // namespace pelinor
