#include "logic/note_layout.h"

#include "logic/logic_texts.h"
#include "logic/note_dates.h"

namespace pelinor {

std::vector<std::string> NoteLayoutLines(const TNotePrintFields& note) {
  const std::string long_rule(52, '-');
  const std::string short_rule(10, '-');
  const TNoteProperties& p = note.Props;
  std::vector<std::string> lines;
  lines.push_back(long_rule);
  lines.push_back(Cp("Время создания: ") + FormatNoteTime(p.Created) +
                  Cp(", время изменения: ") + FormatNoteTime(p.Modified));
  if (p.Reminder != 0 || p.Expiry != 0) {
    std::string schedule;
    if (p.Reminder != 0) schedule += Cp("Напоминание назначено на: ") + FormatNoteTime(p.Reminder);
    if (p.Expiry != 0) schedule += Cp("Срок годности назначен до: ") + FormatNoteTime(p.Expiry);
    lines.push_back(schedule);
  }
  lines.push_back(long_rule);
  lines.push_back(Cp("Название заметки: ") + note.Name);
  lines.push_back(Cp("Тема: ") + note.Topic);
  lines.push_back(Cp("Участники: ") + note.Participants);
  lines.push_back(short_rule);
  lines.push_back(note.Text);
  lines.push_back(short_rule);
  if (p.Buried != 0) lines.push_back(Cp("Заметка помечена как УДАЛЕННАЯ"));
  lines.emplace_back();
  return lines;
}

}  // namespace pelinor
