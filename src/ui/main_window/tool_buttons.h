// The buttons of the vertical tool bar beside the editor.
#pragma once

#include "ui/main_window/commands.h"

namespace pelinor {

struct TToolButtonText {
  const char* name;
  const char* glyph;
  const char* hint;
  const char* action;
};

// The vertical tool bar, top to bottom, with the action each button runs.
inline constexpr TToolButtonText kToolButtons[] = {
    {"BtnHelp", "help", "Помощь по работе с программой", cmd::kHlpGeneral},
    {"BtnCalendar", "calendar", "Смотреть календарь", cmd::kCallCalendar},
    {"BtnNewNote", "note-new", "Новая заметка", cmd::kNewNote},
    {"BtnNewProgeny", "note-continue", "Продолжение заметки", cmd::kNewProgeny},
    {"BtnSaveNote", "note-save", "Сохранить заметку", cmd::kSaveNote},
    {"BtnPrevNote", "note-prev", "Предыдущая заметка", cmd::kPrevNote},
    {"BtnNextNote", "note-next", "Следующая заметка", cmd::kNextNote},
    {"BtnBuryResurrect", "bury-resurrect", "Удалить / восстановить", cmd::kBuryResurrect},
    {"BtnActivateList", "view-list", "Показать список заметок", cmd::kActivateList},
    {"BtnActivateTree", "view-tree", "Показать дерево заметок", cmd::kActivateTree},
    {"BtnChoose", "search", "Выбрать (искать) заметки", cmd::kChooseSelection},
    {"BtnExport", "export-base", "Хранилище заметок - на вынос !", cmd::kExportBase},
    {"BtnImport", "sync", "Синхронизировать с другой базой", cmd::kImportBase},
};

}  // namespace pelinor
