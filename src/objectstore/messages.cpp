/*
 * Turns a numeric error or message code into its text in the selected language, and ranks codes by
 * their numeric range. The texts sit in one constant table of rows, each row holding an English
 * and a Russian text. On the first lookup they are copied into one hash table per language, with
 * the Russian texts converted from UTF-8 to code page 1251, and the fallback texts are converted
 * at the same time. The language is a process-wide atomic read once per lookup, so changing it
 * affects later calls without any locking. A code with no text in the chosen language gets that
 * language's unknown-code text.
 */
#include "objectstore/messages.h"

#include <atomic>
#include <unordered_map>

#include "platform/cp1251.h"

namespace pelinor {
namespace {

// The tables assign rather than insert, so if a code were repeated, the later row's text would be
// the one kept.
struct TMessageRow {
  TErrorCode code;
  // A null here keeps the code out of the English map, so in English the lookup falls back to the
  // unknown-code text; 20049 is such a row.
  const char* english;  // nullptr: no text in that language
  const char* russian;  // UTF-8 here, converted to 1251 once
};

// clang-format off
constexpr TMessageRow kMessages[] = {
    {0, "Ok",
     "Оки"},
    {10001, "There are no err/msg items :)",
     "Ошибок и сообщений нет :)"},
    {10002, "Access denial raised by GLOBAL lock",
     "Действует глобальная блокировка"},
    {10003, "Access denial raised by resource lock",
     "Действует блокировка ресурса"},
    {10004, "No (more) items in ZIP list",
     "В списке ZIP (более) нет элементов"},
    {10005, "ZIP list already empty",
     "Список ZIP уже пуст"},
    {10006, "No (more) items in CROWN list",
     "В списке CROWN (более) нет элементов"},
    {10007, "By the death of the calling locks client its sins were released",
     "В связи со смертью клиента, заказавшего блокировки, произведено отпущение грехов"},
    {10008, "Time out reached waiting for resource lock",
     "Время ожидания блокировки истекло"},
    {10009, "Family section already loaded, it can not be reloaded",
     "Родовая секция уже была загружена, повторная загрузка не выполняется"},
    {10010, "Global context contains more than one project, GetProjectID function may result wrong value",
     "В глобальном контексте существует более одного проекта, функция GetProjectID неоднозначна"},
    {10011, "Main ZIP list of the CELL is empty or contains less than 3 items",
     "Список Main ZIP у CELL пуст или содержит менее трех элементов"},
    {10012, "Empty ZIP list or its section, may be not created or already released",
     "Список ZIP или его секция отсутствует (не создана или освобождена)"},
    {10013, "Request for unexisting ZIP list item",
     "Запрос несуществующего элемента списка ZIP"},
    {20001, "Invalid resource handle or double unlock",
     "Неверный описатель ресурса или повторное разблокирование"},
    {20002, "Double attempt of GLOBAL unlock",
     "Попытка повторно снять глобальную блокировку"},
    {20003, "Invalid handle for resource dispatcher",
     "Неверный описатель для диспетчера ресурсов"},
    {20004, "Wrong ZIP number or empty list",
     "Неверный номер элемента ZIP или список пуст"},
    {20005, "ZIP list has no allocation",
     "Под список ZIP не выделена память"},
    {20006, "Attemt to read a crown by wrong or empty handle",
     "Попытка читать CROWN с неверным или нулевым описателем"},
    {20007, "Attemt to write a crown by wrong or empty handle",
     "Попытка записать CROWN с неверным или нулевым описателем"},
    {20008, "There some logical error (invalid data) on the section body",
     "В теле секции обнаружено логическое нарушение данных (неверные записи)"},
    {20009, "There some error while SECTION has been writing",
     "При записи секции возникла некоторая ошибка"},
    {20010, "There some error while SECTION has been reading",
     "При чтении секции возникла некоторая ошибка"},
    {20011, "Stranger client tries unlock resource, lock and unlock clients should be the same",
     "Посторонний клиент пытается разблокировать ресурс, блокировку и разблокировку должен выполнять один и тот же клиент"},
    {20012, "Some error appeared when CELL has called its child to Settle",
     "Неизвестная ошибка возникла при попытке CELL поселить свою подопечную секцию"},
    {20013, "Some error appeared when CELL has called its child to Load",
     "Неизвестная ошибка возникла при попытке CELL прочесть свою подопечную секцию"},
    {20014, "Some error appeared when CELL has called its child to Save",
     "Неизвестная ошибка возникла при попытке CELL сохранить свою подопечную секцию"},
    {20015, "Can not create Project onto existing project",
     "Невозможно создать проект в рамках существующего проекта"},
    {20016, "Crytical inheritance error: can not create successor into itself or ancestor",
     "Недопустимое нарушение наследования: попытка отнаследовать объект в себя или предка"},
    {20017, "Unknown error raised on the cell generator",
     "Возникла неизвестная ошибка при генерации CELL"},
    {20018, "Unknown error raised when cell generator tried to create inherited-list for new cell",
     "Неизвестная ошибка при формировании списка inherited нового CELL"},
    {20019, "Function \"InheriteForProgeny\" was terminated with unknown error",
     "Функция \"InheriteForProgeny\" прекратила работу с неизвестной ошибкой"},
    {20020, "Unknown error raised when API function tried to read CELL",
     "При чтении CELL функцией API возникла неизвестная ошибка"},
    {20021, "Wrong, missing or incorrect address to reload CELL",
     "Неверный, неподходящий или отсутствующий адрес для перезагрузки CELL"},
    {20022, "Wrong ZIP list request: there is no section for used number",
     "Ошибочный запрос к секции списка ZIP : секции с переданным номером не существует"},
    {20023, "Unknown error raised by trying to unlock resource",
     "Неизвестная ошибка при попытке разблокирования ресурса"},
    {20024, "Can not made new object with no context (_NoZIP)",
     "Невозможно создать объект без явного указания контекста (передан _NoZIP)"},
    {20025, "Ancestor has other type than type ordered for new object",
     "Предок имеет не тот тип, который заказан для нового объекта"},
    {20026, "Ancestor has Deleted or Locked status",
     "Предок имеет статус удаленного (Deleted) или закрытого (Locked) обекта"},
    {20027, "Ancestor still on change, use ApplyModify first",
     "Предок до сих пор в процессе изменений, примените сперва ApplyModify"},
    {20028, "Inheritance rules violation",
     "Нарушение правил наследования"},
    {20029, "Destination context must have \"OnChange\" mode",
     "Контекст назначения должен находиться в режиме формирования"},
    {20030, "Unknown error raised by operation of creating subfolder system",
     "Неизвестная ошибка при наследовании системы подкаталогов"},
    {20031, "Unknown error, can not modify some data in the base",
     "Неизвестная ошибка, невозможно изменить некоторые данные в базе"},
    {20032, "Material creation (or update) raised unknown error",
     "Неизвестная ошибка при создании (обновлении) материала"},
    {20033, "To inherite (update, open to modify) any material needed its previous version",
     "Для того, чтобы наследовать (обновить, открыть на изменение) материал, необходима его предыдущая версия"},
    {20034, "File body write error",
     "Ошибка при записи тела файла"},
    {20035, "Incorrect material type (incorrect ZIP) for this operation",
     "Неверный тип материала (неверный ZIP) для выполнения операции"},
    {20036, "Specified name is not unique on the used context",
     "Заданное имя материала не является уникальным в указанном контексте"},
    {20037, "Function can not create object on the global context because project placed there",
     "Невозможно создать объект в глобальном контексте, поскольку там расположен проект"},
    {20038, "Can not apply modify for global context",
     "Невозможно завершить формирование глобального контекста"},
    {20039, "Module version not specified and module can not be closed",
     "Версия модуля не задана и модуль не может быть сформирован"},
    {20040, "ZIP not specified, operation impossible",
     "Адрес объекта (ZIP) не задан для выполнения операции"},
    {20041, "Specified object must be on change to set its parameters",
     "Указанный объект должен быть открыт на изменения чтобы задавать его параметры"},
    {20042, "Attempt to finish transaction that has not been ordered",
     "Попытка завершить транзакцию, которая не была заказана"},
    {20043, "Stranger client tries finish transaction, \"order\" and \"end\" clients should be the same",
     "Посторонний клиент пытается завершить транзакцию, начало и завершение должен выполнять один и тот же клиент"},
    {20044, "Something on the module still \"OnChange\" and module can not be closed",
     "Некоторые материалы в модуле не сформированы и модуль в целом сформирован быть не может"},
    {20045, "User version amongst the family must be unique",
     "Пользовательская версия должна быть уникальной в рамках фамилии объектов"},
    {20046, "Incorrect object type (note/folder) for called function",
     "Неверный тип объекта (каталог/заметка) для выполнения операции"},
    {20047, "This function can not use root folder to operate",
     "В данной функции невозможно использовать корневую директорию"},
    {20048, "Folder can not be moved into its subfolder",
     "Каталог не может быть перемещен в его подкаталог"},
    {20049, nullptr,
     "Заметки класса \"Unavoid\" не могут быть удалены"},
    {20050, "Impossible note property (incorrect time or rank)",
     "Неверное свойство заметки (некорректное время или несоответствующий ранг)"},
    {20051, "Folder can not be moved into itself",
     "Невозможно переместить папку в саму себя"},
    {20052, "The Note already has an ancestor, there is no way to set another one",
     "У заметки уже есть предок, второй установлен быть не может"},
    {20053, "The folder is full, it can not take another object",
     "Папка переполнена, поместить в нее еще один объект невозможно"},
    {30001, "This feature has no implementation",
     "Данная функция пока не реализована"},
    {30002, "Object TXProjectDB not created or not specified",
     "Не создан или не указан объект TXProjectDB"},
    {30003, "Project resources dispatcher not ready",
     "Диспетчер ресурсов проекта не готов"},
    {30004, "CROWN was not well locked and read is impossible",
     "CROWN не была заблокирована и чтению не подлежит"},
    {30005, "CROWN was not well locked and write is impossible",
     "CROWN не была заблокирована и записи не подлежит"},
    {30006, "CELL was not well locked and read is impossible",
     "CELL не был заблокирован и чтению не подлежит"},
    {30007, "CELL was not well locked and write is impossible",
     "CELL не был заблокирован и записи не подлежит"},
    {30008, "Unknown exception raised by crown seek operation",
     "При операции блуждания по списку CROWN возник неизвестный exception"},
    {30009, "Unknown exception raised by crown read operation",
     "При операции чтения CROWN возник неизвестный exception"},
    {30010, "Unknown exception raised by crown write operation",
     "При операции записи CROWN возник неизвестный exception"},
    {30011, "Unknown failure while called insert operation for crown",
     "Нетзвестный сбой при операции вставки CROWN"},
    {30012, "Unknown exception raised by crown insert operation",
     "При операции вставки CROWN возник неизвестный exception"},
    {30013, "Unknown failure while called append operation for crown",
     "Нетзвестный сбой при операции добавления CROWN"},
    {30014, "Unknown exception raised by crown append operation",
     "При операции добавления CROWN возник неизвестный exception"},
    {30015, "Unknown exception raised by crown reset operation",
     "При операции сброса CROWN возник неизвестный exception"},
    {30016, "Unknown exception raised by file write operation",
     "При операции записи файла возник неизвестный exception"},
    {30017, "FILE write operation denied by Dispatcher-xBD controle",
     "Операция записи ФАЙЛА отвергнута по решению контроля Dispatcher-xBD"},
    {30018, "CROWN write operation denied by Dispatcher-xBD controle",
     "Операция записи CROWN отвергнута по решению контроля Dispatcher-xBD"},
    {30019, "CROWN read operation denied by Dispatcher-xBD controle",
     "Операция чтения CROWN отвергнута по решению контроля Dispatcher-xBD"},
    {30020, "FILE read operation denied by Dispatcher-xBD controle",
     "Операция чтения ФАЙЛА отвергнута по решению контроля Dispatcher-xBD"},
    {30021, "Unknown exception raised by file read operation",
     "При операции чтения файла возник неизвестный exception"},
    {30022, "CELL read operation denied by Dispatcher-xBD controle",
     "Операция чтения СЕКЦИИ CELL отвергнута по решению контроля Dispatcher-xBD"},
    {30023, "CELL write operation denied by Dispatcher-xBD controle",
     "Операция записи СЕКЦИИ CELL отвергнута по решению контроля Dispatcher-xBD"},
    {30024, "Unknown exception raised by CELL read operation",
     "При операции чтения СЕКЦИИ CELL возник неизвестный exception"},
    {30025, "Unknown exception raised by CELL write operation",
     "При операции записи СЕКЦИИ CELL возник неизвестный exception"},
    {30026, "Empty TIOController can not be used here",
     "Пустой TIOController не может быть использован в данном месте"},
    {30027, "Empty Dispatcher Handle will not allow read/write operations",
     "Пустой Dispatcher Handle не позволит производить операции чтения/записи"},
    {30028, "Unremovable error raised while Section Body has been forming",
     "Возникла неустранимая ошибка при формировании тела секции"},
    {30029, "SECTION data corrupt, read failure or wrong address read",
     "Данные Секции нарушены, ошибка при чтении, или чтение по неверному адресу"},
    {30030, "Incompatible version of data found, may be this server is out of date",
     "Несовместимая версия данных в базе, возможно используется сервер устаревшей версии"},
    {30031, "Invalid ZIP-address for this Section type",
     "Неверный ZIP-адрес для секции данного типа"},
    {30032, "Invalid ROOT section items count or section corrupt",
     "Неправильное количество элементов в секции ROOT или нарушение в данных"},
    {30033, "Can not save this data because some errors was found by reading it",
     "Запрещено сохранять данные, которые были прочитаны с обнаружением сбоя"},
    {30034, "PROJECTOR can not work without TxProjectDB class",
     "Projector не в состоянии работать без заданного класса TxProjectDB"},
    {30035, "Unknown error raised while new project root sections has been created",
     "Неизвестная ошибка при создании корневых записей нового проекта"},
    {30036, "Project object was not well initialised and can not be used",
     "Объект проекта не был удачно инициализирован и потому использоваться не может"},
    {30037, "There is error in the system of order/release transactions. May be this project became unusable",
     "Ошибка в системе заказов/отмен транзакций. Дальнейшая работа с проектом может стать невозможной"},
    {30038, "Section content has unknown (incompatible) format",
     "Содержимое секции имеет неизвестный (несовместимый) формат"},
    {30039, "Function unable to form data body and the disk operation can not be proceed well",
     "Функция не в состоянии сформировать тело данных и дисковая операция не будет успешно завершена"},
    {30040, "Unknown exception raised by DB CREATE operation",
     "При операции создания объекта базы данных возник неизвестный exception"},
    {30041, "Not enough internal name codes and new folders/notes can not be created anyway",
     "Возможности по выделению внутренних кодовых имен объектов исчерпаны, более ни одной папки/заметки создано быть не может"},
};
// clang-format on

constexpr const char* kUnknownEnglish = "UNKNOWN ERROR/MESSAGE CODE";
// The Russian fallback, converted with the table rows.
constexpr const char* kUnknownRussian = "НЕИЗВЕСТНЫЙ КОД ОШИБКИ ИЛИ СООБЩЕНИЯ";
// Returned for any code when the language is neither English nor Russian. It is written in both
// languages because neither of them can be chosen. Code page 1251 leaves ASCII unchanged, so the
// conversion alters only the Russian half.
constexpr const char* kUnsupportedLanguage =
    "Not supported messages language ! Не поддерживаемый язык сообщений !";

// Starts as English. SetMessageLanguage stores any byte without a check, and the check happens in
// GetMessage.
std::atomic<std::uint8_t> g_language{kLanguageEnglish};

using TTextTable = std::unordered_map<TErrorCode, std::string>;

// Holds every string GetMessage can return, so a lookup only copies a ready string and never
// converts.
struct TTables {
  TTextTable english, russian;
  std::string unknown_english, unknown_russian, unsupported;
};

// A function-local static is built on the first call, under the thread-safe initialisation the
// language guarantees, and never rebuilt. As a result, every Russian row is converted on the first
// GetMessage call, whichever language is selected.
const TTables& Tables() {
  static const TTables tables = [] {
    TTables t;
    for (const TMessageRow& row : kMessages) {
      // Skipping null English texts here is what sends such codes to the unknown-code text at
      // lookup.
      if (row.english) t.english[row.code] = row.english;
      if (row.russian) t.russian[row.code] = platform::utf8_to_cp1251(row.russian);
    }
    t.unknown_english = kUnknownEnglish;
    t.unknown_russian = platform::utf8_to_cp1251(kUnknownRussian);
    t.unsupported = platform::utf8_to_cp1251(kUnsupportedLanguage);
    return t;
  }();
  // A reference to the static stays valid for the rest of the program.
  return tables;
}

}  // namespace

// The number alone decides, whether or not the code is in the table. 30001–40000 gives 0 and
// 20001–30000 gives 1. All other codes give 2. For example, 30024 gives 0, 20010 gives 1, 10004
// gives 2, and so do 0 and anything above 40000.
int Severity(TErrorCode code) {
  if (code >= 30001 && code <= 40000) return 0;
  if (code >= 20001 && code <= 30000) return 1;
  return 2;
}

// Only stores the value; an unsupported one is accepted here and turns every later GetMessage into
// the unsupported text.
void SetMessageLanguage(std::uint8_t language) { g_language = language; }
std::uint8_t MessageLanguage() { return g_language; }

// Every path returns some text, so callers can concatenate the result directly, as the I/O
// controller does with ZIP fields.
std::string GetMessage(TErrorCode code) {
  const TTables& t = Tables();
  // Read once into a local so that a concurrent SetMessageLanguage cannot make the
  // supported-language check and the table choice disagree.
  const std::uint8_t language = g_language;
  // Checked before any table is consulted: with any value other than the two languages, even code
  // 0 gives the unsupported text.
  if (language != kLanguageRussian && language != kLanguageEnglish) return t.unsupported;
  const TTextTable& table = language == kLanguageEnglish ? t.english : t.russian;
  auto it = table.find(code);
  // Returns a copy of the stored string, so the caller may append to it freely.
  if (it != table.end()) return it->second;
  // For example, 20049 gives the English unknown-code text in English but finds its own row in
  // Russian.
  return language == kLanguageEnglish ? t.unknown_english : t.unknown_russian;
}

}  // namespace pelinor
