// The texts of the export, printing, whole-base copy and import (UTF-8,
// converted to 1251 where they are shown; see logic_texts.h).
#pragma once

#include <string_view>

#include "logic/logic_texts.h"

namespace pelinor::msg {

inline constexpr TMessage kNothingToExport{"экспортировать нечего",
                                           "Вы заказали экспорт пустого списка."};
inline constexpr TMessage kExportFailed{"Операция не выполнена", "Ошибка при попытке экспорта."};
inline constexpr TMessage kNothingToPrint{"Печатать нечего", "Вы заказали печать пустого списка."};

inline constexpr TMessage kExportBaseName{"Экспорт базы",
                                          "Подтвердите экспорт по указанному пути или измените путь"};
inline constexpr TMessage kNoBaseToExport{
    "Ошибка !", "По неизвестной причине экспортировать\r\nбазу данных невозможно."};
inline constexpr TMessage kCopyFailed{
    "Ошибка !", "Неизвестная ошибка в процессе файловой операции.\r\nЭкспорт не выполнен."};

inline constexpr TMessage kCopyTargetInUse{
    "Ошибка !", "Файл, который должна заменить копия, открыт в другой программе.\r\nЭкспорт не выполнен."};

inline constexpr std::string_view kImportFolderPrefix = "Импорт от: ";
inline constexpr std::string_view kImportDoneTitle = "Импорт выполнен успешно";
inline constexpr std::string_view kImportDoneText =
    "Импорт заметок выполнен, теперь в текущей\r\nоткрытой базе гарантированно "
    "присутствует\r\nвся полезная информация из другой (указан-\r\nной для импорта) "
    "базы.\r\n\r\nВ результате операции обновлено ";
inline constexpr std::string_view kImportUpdatedInPocket =
    "\r\nСписок обновленных заметок находится в кармане.\r\n";
inline constexpr std::string_view kImportAddedIn =
    "\r\nДобавленные (новые) заметки находятся в\r\nкаталоге \"";
inline constexpr TMessage kImportNoteEdited{"Заметка была изменена",
                                            "Вы произвели изменения в заметке,\r\nсохранить их ?"};

}  // namespace pelinor::msg
