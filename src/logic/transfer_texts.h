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
// The report of a run that did not bring everything over: the counts
// follow, then a line for each kind of loss, then the lines of the pocket
// and the folder as after a whole run.
inline constexpr std::string_view kImportPartTitle = "Импорт выполнен не полностью";
inline constexpr std::string_view kImportPartText =
    "Импорт заметок выполнен не полностью: не все\r\nзаметки другой (указанной для импорта) "
    "базы\r\nесть теперь в текущей базе.\r\n\r\nВ результате операции обновлено ";
inline constexpr std::string_view kImportOtherDamaged =
    "\r\nДругая база данных повреждена: список ее заметок\r\nпрочитать полностью не удалось.\r\n";
inline constexpr std::string_view kImportUnreadable = "\r\nНе удалось прочитать в другой базе заметок: ";
inline constexpr std::string_view kImportNotWritten = "\r\nНе удалось записать в текущую базу заметок: ";
inline constexpr std::string_view kImportCause = "\r\nПричина: ";
inline constexpr std::string_view kImportFolderFull =
    "папка для новых заметок переполнена (в одной\r\nпапке помещается не больше 8 384 512 заметок).\r\n"
    "Повторите импорт: оставшиеся заметки попадут\r\nв новую папку";
inline constexpr std::string_view kImportWriteRefused = "база данных отказалась принять заметку";
// Nothing was imported: the current base itself cannot be read whole.
inline constexpr TMessage kImportCurrentDamaged{
    "Импорт не выполнен",
    "Текущая база данных повреждена: список ее заметок\r\nпрочитать полностью не удалось, "
    "поэтому импорт\r\nне выполнен (заметки другой базы были бы\r\nдобавлены повторно). "
    "Восстановите базу из\r\nрезервной копии."};

inline constexpr TMessage kImportNoteEdited{"Заметка была изменена",
                                            "Вы произвели изменения в заметке,\r\nсохранить их ?"};

}  // namespace pelinor::msg
