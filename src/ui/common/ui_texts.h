// The windows' own texts: the captions of the places, the titles shared by
// several windows and the messages, in UTF-8 (messages go through the
// logic's Show, which converts them).
#pragma once

#include <string_view>

#include "logic/logic_texts.h"

namespace pelinor {

// The four places at the top of the tree and of the list's top level.
inline constexpr char kRemindersPlace[] = "Напоминания";
// Caption of the store of notes; the pocket texts below send the user to its tree or list to
// choose what goes into the pocket.
inline constexpr char kStorePlace[] = "Хранилище заметок";
// Caption of the pocket; by the texts below, objects taken from the store wait in it until they
// are moved into a chosen folder.
inline constexpr char kPocketPlace[] = "Карман";
// Caption of the deletion queue, the place whose emptiness kRecycleEmpty reports.
inline constexpr char kRecyclePlace[] = "Очередь удаления";

// The title of every dialog that chooses a base file.
inline constexpr char kChooseBaseTitle[] = "Выбор базы данных";

namespace ui_msg {

// Tells the user the note was not changed, so there is nothing to save.
inline constexpr TMessage kNothingToSave{"Сохранение заметки",
                                         "Заметка не изменялась, сохранять нечего."};
// Message texts are broken by hand with \r\n into lines of under about fifty characters; keep that
// width when editing any of them.
inline constexpr TMessage kRequireNote{
    "Неверное действие",
    "Для данной операции требуется выбрать заметку\r\nв окне редактирования заметки."};
// Words split at a line end carry a hand-written hyphen (за-\r\nметку), so changing the wording
// means rewrapping and rehyphenating by hand.
inline constexpr TMessage kCannotCreateNoteHere{
    "Невозможно создать заметку",
    "Когда вы просматриваете напоминания, список\r\nудалений или карман,  нельзя создать новую "
    "за-\r\nметку, потому что ее место назначения не опре-\r\nделено. Вызовите просмотр "
    "какой-либо папки и\r\nтогда станет возможно создание новой заметки."};
// Refuses a continuation written for a note that was never saved, and asks the user to pick an
// existing note or save the new one first.
inline constexpr TMessage kProgenyOfUnsaved{
    "Невозможно создать заметку",
    "Вы пытаетесь написать продолжение для несоздан-\r\nной заметки. Выберите существующую "
    "заметку, либо\r\nсоздайте и сохраните новую - тогда сможете напи-\r\nсать продолжение к "
    "ней."};
// Title shared with several refusals below; only the text tells them apart.
inline constexpr TMessage kCannotBuryThisFolder{"Неверная операция",
                                                "Данную папку удалить невозможно."};
// Covers both burying and restoring, and the case of a note that is still being created.
inline constexpr TMessage kCannotBuryNothing{
    "Неверная операция",
    "Невозможно удалить/восстановить несуществующую\r\nзаметку или заметку в момент ее "
    "создания."};
// Points to the list or the tree as the ways of choosing a folder.
inline constexpr TMessage kRequireFolder{
    "Неверное действие",
    "Для данной операции требуется выбрать папку.\r\nВоспользуйтесь списком или деревом."};
// Unlike kRequireFolder, this asks for the folder that will hold the new one.
inline constexpr TMessage kRequireParentFolder{
    "Неверное действие",
    "Для данной операции требуется выбрать папку,\r\nв которой будет создана новая. "
    "Воспользовавшись\r\nсписком, зайдите в нужную папку, либо укажите\r\nее на дереве."};
// Short refusal for a place where no folder may be created.
inline constexpr TMessage kCannotCreateFolderHere{"Неверная операция",
                                                  "Невозможно создать папку в выбранном месте."};
// Refusal to rename a folder that may not be renamed.
inline constexpr TMessage kCannotRenameFolder{"Неверная операция",
                                              "Данную папку переименовать невозможно."};
// Asks for a note without naming the editor, unlike kRequireNote.
inline constexpr TMessage kRequireNoteObject{"Неверное действие",
                                             "Для данной операции требуется выбрать заметку."};
// Explains that subfolders inside the pocket are not entered, to keep navigation unambiguous.
inline constexpr TMessage kPocketEnterRefused{
    "Неверная операция",
    "Внутри кармана переход в подкаталоги, содер-\r\nжащиеся в нем, не осуществляется во "
    "избежание\r\nнеоднозначности и затруднений в навигации."};
// The only English title here; the text says the function is not implemented yet.
inline constexpr TMessage kNotImplemented{"No implementation",
                                          "Данная функция пока не реализована."};
// A plain string pair rather than a TMessage, so it does not go through the logic's Show.
inline constexpr std::string_view kAttachmentsTitle = "Функция будет реализована позже";
// Ends with a colon and a line break, so whatever is appended after it starts on its own line.
inline constexpr std::string_view kAttachmentsText =
    "Извините, но функция поддержки файлов-приложений\r\nк заметкам будет реализована в "
    "следующих версиях\r\nпрограммы.\r\n\r\nСамую свежую бесплатно распространяемую "
    "версию\r\nпрограммы Вы всегда можете получить по Internet :\r\n";
// Title of the message shown when the help files are missing.
inline constexpr std::string_view kHelpMissingTitle = "Отсутствуют файлы помощи";
// Says the help belongs in a HELP folder beside the program; the sentence is left open after the
// word for site.
inline constexpr std::string_view kHelpMissingText =
    "Файлы помощи удалены, либо перемещены !\r\nПомощь должна располагаться в "
    "каталоге\r\nHELP рядом с программой. Если это не так,\r\nобратитесь на сайт ";
// Opens with a comma that continues the sentence left open at the end of kHelpMissingText, so
// something goes between the two halves.
inline constexpr std::string_view kHelpMissingTail =
    ",\r\nна котором располагается бесплатная вер-\r\nсия программы \"Pelinor!\"";
// Only the web site needs the desktop's opener: the help pages then open
// in the program's own window.
inline constexpr TMessage kHelpFailed{
    "Ошибка вызова помощи",
    "Не удается открыть сайт программы. Возможная\r\nпричина - на компьютере не установлен "
    "веб-браузер\r\nили программа, которой рабочий стол открывает\r\nадреса "
    "(xdg-open из пакета xdg-utils)."};

// Asks the user to pick the object to print explicitly, and notes that the pocket always prints
// unambiguously.
inline constexpr TMessage kPrintAmbiguous{
    "Объект печати определен неоднозначно",
    "Вы заказали печать объекта, но маркер находится\r\nв месте, где невозможно однозначно "
    "определить\r\nпредмет печати. Выберите объект явно: переместитесь\r\nв поле "
    "редактирования заметки, дважды щелкните\r\nмышью на дереве, либо воспользуйтесь списком "
    "заме-\r\nток. Можете также использовать карман, содержимое\r\nкоторого однозначно "
    "печатается всегда."};
// Same wording and line breaks as kPrintAmbiguous, with export in place of print.
inline constexpr TMessage kExportAmbiguous{
    "Объект экспорта определен неоднозначно",
    "Вы заказали экспорт объекта, но маркер находится\r\nв месте, где невозможно однозначно "
    "определить\r\nпредмет экспорта. Выберите объект явно: переместитесь\r\nв поле "
    "редактирования заметки, дважды щелкните\r\nмышью на дереве, либо воспользуйтесь списком "
    "заме-\r\nток. Можете также использовать карман, содержимое\r\nкоторого однозначно "
    "экспортируется всегда."};
// A yes/no question: a chosen file that already exists will have the export appended to its end.
inline constexpr TMessage kExportAppend{
    "Подтвердите операцию",
    "Вы выбрали для экспорта существующий файл.\r\nОперация экспорта в этом случае "
    "произведет\r\nдобавление экспортируемых данных в конец\r\nфайла. Подтвердите "
    "это.\r\n\r\nДобавить экспортируемый данные в конец файла ?"};

// Reports that no note has a reminder due today.
inline constexpr TMessage kNoReminders{
    "Список напоминаний пуст",
    "Не обнаружено ни одной заметки, о которой\r\nсегодня следует напомнить."};
// Reports that no note is queued for deletion today.
inline constexpr TMessage kRecycleEmpty{"Очередь удаления пуста",
                                        "В очереди удаления сегодня не стоит\r\nни одной заметки."};
// The pocket.
inline constexpr TMessage kChooseForPocket{
    "Неверное действие",
    "Выберите сперва объект для вставки в карман,\r\nдля этого используйте дерево или список "
    "Хра-\r\nнилища заметок"};
// Asks for an object that is in the pocket.
inline constexpr TMessage kRequirePocketObject{
    "Неверное действие",
    "Для данной операции требуется выбрать объект,\r\nнаходящийся в кармане."};
// Asks for the folder that is to receive the pocket's contents, chosen in the list or the tree.
inline constexpr TMessage kRequireInsertFolder{
    "Неверное действие",
    "Для данной операции требуется выбрать папку,\r\nв которую следует вставить содержимое "
    "кармана.\r\nВоспользовавшись списком, зайдите в эту папку,\r\nлибо укажите эту папку на "
    "дереве."};
// Warns that the pocket's contents are moved, vanishing from where they were taken, and asks to
// confirm.
inline constexpr TMessage kConfirmInsert{
    "Подтвердите операцию",
    "Все содержимое кармана будет перемещено в\r\nвыбранную папку. При этом оно исчезнет "
    "в\r\nстаром месте - там, откуда было взято в карман.\r\nПодтвердите эту "
    "операцию.\r\n\r\nПереместить содержимое кармана ?"};
// Asked after an insertion: whether to empty the pocket.
inline constexpr TMessage kInsertDone{"Операция выполнена",
                                      "Операция вставки выполнена, очистить карман ?"};

// Search.
inline constexpr TMessage kNothingFound{"Поиск завершен",
                                        "Заметок с требуемыми параметрами не обнаружено."};
// One found note: asks whether to add it to the pocket.
inline constexpr TMessage kOneFound{
    "Поиск завершен",
    "Обнаружена одна заметка с требуемыми параметрами.\r\nДобавить ее в карман ?"};
// Ends with a colon and a space, so the count of found notes follows it directly.
inline constexpr std::string_view kSeveralFoundTitle = "Обнаружено заметок: ";
// After the count of found notes and of those listed.
inline constexpr std::string_view kHiddenFoundText =
    "Остальные найденные заметки помечены удаленными,\r\nа удаленные заметки сейчас не "
    "показываются.\r\nПоказать их: \"Настройки\" - \"Вид и сортировка ...\" -\r\n"
    "\"Показывать удаленные заметки\".";
// Several found notes all go to the pocket; asks whether to clear the pocket's other contents
// first.
inline constexpr std::string_view kSeveralFoundText =
    "Обнаружено несколько заметок с требуемыми\r\nпараметрами, все они будут добавлены в "
    "карман.\r\nВ данный момент в кармане присутствует другое\r\nсодержимое, очистить карман от "
    "него ?";

// Start-up.
inline constexpr TMessage kCannotStart{
    ":(",
    "Программе не удается открыть базу данных.\r\nВозможно, введен неверный путь, имя или "
    "пароль."};
// When the cause is known (another program holds the base, or it may not
// be written), the cause follows this line in place of the guess.
inline constexpr std::string_view kCannotStartLine = "Программе не удается открыть базу данных.\r\n";

// Whole bases.
inline constexpr TMessage kBaseOpenHere{
    "База данных уже открыта",
    "Выбранная база данных уже открыта в этом окне.\r\nВыберите другой файл."};
// Differs from kCannotOpenOther only by the final full stop.
inline constexpr TMessage kCannotOpenBase{
    "Открыть файл невозможно",
    "Файл открыт другой программой, либо не\r\nявляется базой данных или разрушен"};
// Says the file is open in another program, is not a base, or is damaged.
inline constexpr TMessage kCannotOpenOther{
    "Открыть файл невозможно",
    "Файл открыт другой программой, либо не\r\nявляется базой данных или разрушен."};
// Refuses to create a new base over an existing file.
inline constexpr TMessage kFileExists{
    "Файл уже существует",
    "Файл уже существует, невозможно\r\nсоздать новую базу поверх сущест-\r\nвующего файла. "
    "Сперва удалите файл"};
// Broader than kFileExists: an existing file, a bad name or another error.
inline constexpr TMessage kCannotCreateBase{
    "Создать базу невозможно",
    "Файл уже существует, либо неверное имя\r\nфайла, либо иная неустранимая ошибка."};
// Warns that the base is closed for a while, marked objects are removed physically and the base is
// reopened; asks to start.
inline constexpr TMessage kConfirmSqueeze{
    "Очистка хранилища заметок",
    "Сейчас база данных будет временно закрыта,\r\nпроизойдет физическое удаление заметок "
    "и\r\nпапок, помеченных удаленными. После выпол-\r\nнения операции программа снова откроет "
    "базу.\r\n\r\nПриступить к очистке ?"};
// Says a copy of the old base is kept in a file with a .BAK extension and a date, and may be
// deleted to save space.
inline constexpr TMessage kSqueezed{
    "Операция выполнена успешно",
    "Все заметки и папки, которые были помечены\r\nудаленными, сейчас устранены и "
    "восстановлению\r\nболее не подлежат. Старый вариант базы данных\r\nоставлен в файле с "
    "расширением \".BAK.дата\" - вы\r\nсможете вернуться к нему, если обнаружите,\r\nчто "
    "случайно удалили ценные заметки. Если\r\nвы желаете съэкономить место на диске - "
    "можете\r\nудалять и этот файл."};
// The password confirmation did not match, so no password was set.
inline constexpr TMessage kPasswordMismatch{
    "Операция не выполнена",
    "Пароль подтвержден неверно.\r\nУстановка пароля не выполнена."};
// An empty password removes the password.
inline constexpr TMessage kEmptyPasswordRemoves{"Пароль снят",
                                                "Ввод пустого пароля приводит\r\nк снятию пароля."};
// Asks to confirm removing the password, which leaves the base open to anyone.
inline constexpr TMessage kConfirmRemovePassword{
    "Подтвердите операцию",
    "Пароль с базы будет снят и доступ к ней\r\nбудет свободным.\r\n\r\nВы уверены ?"};

// The title ends with an exclamation mark, unlike kBigBaseTitle, marking the stronger of the two
// warnings.
inline constexpr std::string_view kHugeBaseTitle = "Обновите программу !";
// Ends with a line break and three spaces, so anything appended after it starts indented on a new
// line.
inline constexpr std::string_view kHugeBaseText =
    "Размер базы данных очень большой,\r\nданная версия программы будет ра-\r\nботать с ней "
    "очень медленно. Об-\r\nратитесь за новой версией на сайт\r\n   ";
// Title of the milder warning about a base that is growing large.
inline constexpr std::string_view kBigBaseTitle = "Обновите программу";
// Ends like kHugeBaseText, with a line break and three spaces of indent.
inline constexpr std::string_view kBigBaseText =
    "Размер базы данных становится большим,\r\nпрограмма может недостаточно быстро ра-\r\nботать "
    "с ней. Вы можете обратиться за\r\nновой версией на сайт\r\n   ";

// Texts of our own where the window must say more than the design did.
inline constexpr TMessage kNoteKeptOpen{
    "Заметка не сохранена",
    "Изменения заметки сохранить не удалось. Если закрыть\r\nпрограмму сейчас, набранный "
    "текст пропадет.\r\n\r\nОстаться в программе, чтобы исправить заметку\r\nили "
    "сохранить ее позже ?"};
inline constexpr TMessage kUnexpectedError{"Ошибка программы", ""};
// A reminder that came due while the program was running.
inline constexpr std::string_view kReminderComingDue = "Напоминание";

}  // namespace ui_msg
}  // namespace pelinor
