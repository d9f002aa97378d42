// The texts the logic shows to the user and the texts it stores in the base.
// They are written here in UTF-8 and converted to code page 1251 where they
// are used (Cp), so the source stays readable.
#pragma once

#include <string>
#include <string_view>

#include "logic/user_dialogs.h"

namespace pelinor {

// One message box: title and text.
struct TMessage {
  // Views into string literals, so each constant below owns no storage; Show runs title and text
  // through Cp when the box is shown.
  std::string_view title;
  std::string_view text;
};

// UTF-8 source text to 1251.
std::string Cp(std::string_view utf8);

// Shows the message (converted to 1251) and returns the answer.
TMsgAnswer Show(TUserDialogs& dialogs, const TMessage& message, TMsgIcon icon,
                TMsgButtons buttons = TMsgButtons::Ok);

namespace msg {

// Opening and backups.
inline constexpr std::string_view kOpenFailed =
    "Ошибка открытия базы данных.Попробуйте сменить базу данных,при повторении ошибки обратитесь к "
    "разработчику";
// Plain ASCII, which Cp leaves unchanged, since 1251 and UTF-8 agree below 0x80.
inline constexpr std::string_view kAccessDenied = "Access denied !";
// Also the text of kBaseBusy, so changing it changes that message too.
inline constexpr std::string_view kBaseInUse =
    "База данных уже открыта в другой программе (возможно, во втором окне Pelinor).";
inline constexpr std::string_view kNotABaseFile =
    "Под этим именем лежит не файл базы данных (а папка, канал или устройство).";
inline constexpr std::string_view kBaseTooLarge =
    "Файл больше 2 ГиБ и не может быть базой данных Pelinor.";
// Show does not fill the %1 marker, and Cp keeps it intact because percent and digit are ASCII;
// unless the text is filled before it is shown, the marker appears literally.
inline constexpr TMessage kJournalSetAside{
    "Журнал изменения не применён",
    "Рядом с базой данных лежал журнал прерванного изменения, который к ней\r\nне подходит "
    "(он от другой базы или от другой копии этой базы).\r\nБаза оставлена как есть, журнал "
    "сохранён в файле\r\n%1"};
// A generic failure title over the shared busy text.
inline constexpr TMessage kBaseBusy{"Операция не выполнена", kBaseInUse};
// A bare text without a title; the embedded CR LF pairs decide where the box breaks its lines.
inline constexpr std::string_view kBaseReadOnly =
    "Файл базы данных доступен только для чтения (или нет права\r\nна запись в него): "
    "программа не может сохранять в нем\r\nзаметки. Разрешите запись в файл или откройте его копию.";
// One of several failure messages that share this title, so only the text tells them apart.
inline constexpr TMessage kBackupFailed{
    "Операция не выполнена",
    "Невозможно выполнить операцию.\r\nВозникла ошибка при создании\r\nрезервной копии базы."};
inline constexpr TMessage kWrongPassword{"Пароль неверен",
                                         "Доступ к базе запрещен.\r\nВы неверно ввели пароль."};
inline constexpr TMessage kPasswordNotSaved{
    "Операция не выполнена",
    "Невозможно выполнить операцию.\r\nВозникла ошибка при сохранении\r\nпароля в базу."};

// Encrypted bases.
inline constexpr TMessage kAskEncrypt{
    "Шифрование базы",
    "Зашифровать содержимое базы?\r\n\r\n"
    "Заметки зашифрованной базы читаются только с паролем: ни ее файл,\r\n"
    "ни резервные копии, ни журнал не покажут из них ни слова.\r\n"
    "Если пароль забыт, заметки потеряны: восстановить их не сможет\r\n"
    "никто, и разработчики тоже.\r\n"
    "Резервные копии прошлых открытий (файлы \".bak\" рядом с базой)\r\n"
    "остаются незашифрованными: удалите их, если они не нужны.\r\n\r\n"
    "\"Нет\" - пароль только спрашивается при открытии базы,\r\n"
    "а заметки в файле остаются незашифрованными."};
// Tells the user the base and its password are unchanged, so it fits only a failure that left the
// file as it was.
inline constexpr TMessage kProtectionFailed{
    "Операция не выполнена",
    "Невозможно выполнить операцию.\r\nВозникла ошибка при переписывании базы;\r\n"
    "база и ее пароль остались прежними."};
// Another %1 marker, standing where the path of the unsealed backup copy goes.
inline constexpr TMessage kBackupNotSealed{
    "Операция выполнена не полностью",
    "База зашифрована, но резервную копию, сделанную\r\n"
    "при ее открытии, зашифровать не удалось.\r\n"
    "Удалите эту копию, если она не нужна:\r\n%1"};
// A partial success: its title differs from the plain failures because the change did happen.
inline constexpr TMessage kProtectionUnsynced{
    "Операция выполнена не полностью",
    "Пароль изменен, но диск не подтвердил запись.\r\n"
    "При отключении питания база может вернуться\r\nк прежнему паролю."};
// Points the user to the .bak copies beside the base, the same files kAskEncrypt warns about.
inline constexpr std::string_view kSealHeaderDamaged =
    "Служебная запись шифрования базы нарушена:\r\nпароль проверить невозможно. "
    "Откройте резервную\r\nкопию базы (файл \".bak\" рядом с ней).";

// Error report of the object store.
inline constexpr std::string_view kWrongAction = "Неверное действие";
inline constexpr std::string_view kUnforgettableInFolder =
    "В папке присутствуют заметки с типом\r\n\"Незабываемая\", такую папку удалить\r\nнельзя.";
// Near twin of kIntoItself: this one covers a move into a descendant, and kIntoItself a move onto
// the folder itself.
inline constexpr std::string_view kIntoOwnSubfolder = "Невозможно переместить папку внутрь ее самой.";
inline constexpr std::string_view kRootFolderAction =
    "Операция неприменима к корневой папке\r\nхранилища заметок.";
inline constexpr std::string_view kNoContinuation =
    "По некоторым причинам к выбранному объекту\r\nневозможно написать продолжение.";
inline constexpr std::string_view kIntoItself = "Невозможно переместить папку в саму себя.";
inline constexpr TMessage kNameCodesExhausted{
    "Переполнение базы",
    "Служебные записи базы данных переполнены.\r\nПопробуйте очистить базу, а при повторении\r\nошибки "
    "- обратитесь к разработчику."};
// Our own: a folder holds at most kMaxFolderEntries notes and as many folders.
inline constexpr TMessage kFolderFull{
    "Папка переполнена",
    "В одной папке помещается не больше 8 384 512\r\nзаметок и столько же вложенных папок, и эта\r\n"
    "папка уже полна.\r\nСоздайте другую папку и поместите объект в нее."};
inline constexpr std::string_view kKernelTitle = "Ошибка ядра программы";
// Ends with a heading and a line break, so text appended to it starts on a new line.
inline constexpr std::string_view kKernelError =
    "Ошибка в ядре программы !\r\nВ случае повторения обратитесь к разработчику\r\n\r\nТЕКСТ ОШИБКИ "
    "ЯДРА:\n\r";
inline constexpr std::string_view kNoDatabase =
    "Ошибка в ядре программы !\r\nОбъект базы данных не инициализирован";

// A change of the base (or its reading) that the file system refused. "%1"
// stands for the file; the cause and the advice follow (FileFailureCause).
inline constexpr TMessage kWriteFailed{
    "Изменения не сохранены",
    "Не удалось записать изменения в файл\r\n\"%1\":\r\n"};
// Begins with its own line break so it can follow the advice directly, and closes the write
// message by saying the base was left as before.
inline constexpr std::string_view kWriteFailedTail =
    "\r\nБаза данных осталась такой, какой была до этой операции.";
// Same layout as kWriteFailed: %1 for the file, then a colon and line break for the cause to
// follow.
inline constexpr TMessage kReadFailed{"Ошибка чтения базы данных",
                                      "Не удалось прочитать файл\r\n\"%1\":\r\n"};

// Why a file could not be written or read, and what the user can do.
struct TFileFailureCause {
  // A lower-case fragment with no final period, so it reads inside a longer sentence; the import's
  // failure report uses it alone, without the advice.
  std::string_view cause;
  // Whole sentences with their own CR LF breaks, meant to stand after the cause.
  std::string_view advice;
  // Only the default branch of FileFailureCause sets it; the import then appends the errno in
  // parentheses after the cause.
  bool name_code = false;  // a general cause: the errno value is to be shown too
};
// By errno; 0 is a refusal of the engine itself.
TFileFailureCause FileFailureCause(int os_error);

// Search.
inline constexpr TMessage kSearchIncomplete{
    "Поиск заметок",
    "Часть заметок базы прочитать не удалось,\r\nв поиске они не участвовали."};

// Squeeze.
inline constexpr TMessage kTooManyBackups{
    "Операция не выполнена",
    "Невозможно выполнить операцию.\r\nВ каталоге с базой данных существует\r\nмножество резервных "
    "копий, которые не\r\nмогут быть удалены. Новую резервную\r\nкопию расположить негде."};
// Same text as kSqueezeIncomplete; only the title tells a failed run from one that ran partly.
inline constexpr TMessage kSqueezeFailed{
    "Операция не выполнена",
    "Возникла неизвестная ошибка\r\nв ходе выполнения операции.\r\nОбратитесь к системе помощи."};
inline constexpr TMessage kSqueezeIncomplete{
    "Операция выполнена не полностью",
    "Возникла неизвестная ошибка\r\nв ходе выполнения операции.\r\nОбратитесь к системе помощи."};

// Notes.
inline constexpr TMessage kUnknownFormat{
    "Ошибка формата заметки",
    "Текст заметки имеет неизвестный тип,\r\nон будет недоступен, а при любой мо-\r\nдификации "
    "заметки - потерян."};
// Ends in a question, so it needs buttons beyond Show's default Ok to let the user refuse.
inline constexpr TMessage kSaveToRoot{
    "Сохранение заметки",
    "Программа не может определить, куда следует\r\nсохранить созданную заметку. Предлагается "
    "со-\r\nхранить ее в корневой каталог - подтвердите это.\r\nЕсли вы отмените операцию - "
    "заметка будет\r\nпотеряна.\r\n\r\nСохранить заметку в корень ?"};
// A title only, with no text here.
inline constexpr std::string_view kNoteTooLongTitle = "Заметка не сохранена";
// This message and the next form a pair (the expiry may not precede the reminder), each phrased
// from the side the user just changed.
inline constexpr TMessage kExpiryBeforeReminder{
    "Неверный срок годности",
    "Срок годности заметки не может быть меньше,\r\nчем время напоминания о ней. Установка "
    "срока\r\nгодности выполнена быть не может. Измените\r\nвремя напоминания."};
inline constexpr TMessage kReminderAfterExpiry{
    "Неверное время напоминания",
    "Время напоминания заметки не может быть позже,\r\nчем ее срок годности. Установка времени "
    "напо-\r\nминания выполнена быть не может. Измените сперва\r\nсрок годности."};
// Another pair: an unforgettable note has no limited expiry, refused from either side.
inline constexpr TMessage kUnforgettableWithExpiry{
    "Неверное действие",
    "Невозможно придать тип \"Незабываемая\" заметке,\r\nу которой установлен ограниченный "
    "срок годности."};
inline constexpr TMessage kExpiryOfUnforgettable{
    "Неверное действие",
    "Невозможно установить срока годности для заметки,\r\nимеющей тип \"Незабываемая\"."};
// Unlike the pairs above, this message and the next report a value the program changed itself
// rather than a refusal.
inline constexpr TMessage kExpiryMovedToReminder{
    "Неверный срок годности",
    "Срок годности заметки не может истекать раньше\r\nее времени напоминания. Срок годности "
    "перенесен\r\nна время напоминания."};
inline constexpr TMessage kUnforgettableNoExpiry{
    "Неверный срок годности",
    "Заметка не может иметь срок годности, если у нее\r\nстатус \"Незабываемая\". Срок годности "
    "отменен."};

// The pocket.
inline constexpr TMessage kCannotPocket{"Неверная операция",
                                        "Данный объект невозможно вставить в карман."};
inline constexpr TMessage kAlreadyInPocket{"Неверная операция",
                                           "Данный объект уже присутствует в кармане."};
inline constexpr TMessage kPocketEmpty{"Неверная операция", "Карман пуст."};
// Names the three virtual folders that are not store folders and so cannot take the pocket.
inline constexpr TMessage kInsertOnlyIntoStore{
    "Неверная операция",
    "Содержимое кармана можно вставить только в\r\nодну из папок ХРАНИЛИЩА. Виртуальные "
    "папки\r\nтакие как \"Напоминания\", \"Очередь удаления\",\r\n\"Карман\" - не подходят"};
// The text tells the user the whole insert is cancelled, not just part of it.
inline constexpr TMessage kPocketHoldsTarget{
    "Содержимое кармана не может быть вставлено",
    "В кармане присутствуют папки, в которых содержится\r\nпапка, выбранная местом вставки. "
    "Это делает невоз-\r\nможной заказанную операцию. Операция вставки цели-\r\nком отменена."};

// Texts stored in the base or compared with stored text.
inline constexpr std::string_view kUnnamed = "<безымянная>";
// These texts are stored or compared with stored text, so a changed literal would no longer match
// what a base already holds.
inline constexpr std::string_view kNone = "<нет>";
// Starts with a space and ends with an opening quote, so whatever is appended to it is quoted.
inline constexpr std::string_view kContinuationPrefix = " Продолжение к заметке \"";
// Begins with a comma and a space, to be appended after an existing topic.
inline constexpr std::string_view kContinuationTopic = ", продолжение";

// Location texts.
inline constexpr std::string_view kOutsideFolder = "< вне папки >";
// Location texts in lower case, unlike the bracketed kOutsideFolder above.
inline constexpr std::string_view kRootLocation = "корневая папка";
inline constexpr std::string_view kRemindersLocation = "список напоминаний";
inline constexpr std::string_view kRecycleLocation = "очередь на удаление";
inline constexpr std::string_view kPocketLocation = "карман";
inline constexpr std::string_view kTopLocation = "список разделов";

}  // namespace msg
}  // namespace pelinor
