/*
 * Turns the UTF-8 source texts into 1251 for display and maps the errno of a failed file operation
 * to a pair of cause and advice. Show runs both parts of a TMessage through Cp and hands them to
 * the dialogs with no other change.
 */
#include "logic/logic_texts.h"

#include <cerrno>

#include "platform/cp1251.h"
#include "platform/file_system.h"

namespace pelinor {

std::string Cp(std::string_view utf8) { return platform::utf8_to_cp1251(utf8); }

TMsgAnswer Show(TUserDialogs& dialogs, const TMessage& message, TMsgIcon icon,
                TMsgButtons buttons) {
  return dialogs.MessageBox(Cp(message.title), Cp(message.text), icon, buttons);
}

msg::TFileFailureCause msg::FileFailureCause(int os_error) {
  switch (os_error) {
    case ENOSPC:
    case EDQUOT:
      return {"на диске нет свободного места", "Освободите место на диске и повторите операцию."};
    case EROFS:
      return {"диск доступен только для чтения",
              "Сделайте диск доступным для записи и повторите операцию."};
    case EACCES:
    case EPERM:
      return {"нет права на запись в файл или в его папку",
              "Разрешите запись в файл и в папку базы данных\r\nи повторите операцию."};
    case ENOENT:
    case ENOTDIR:
    case ESTALE:
      return {"папки с базой данных больше нет (ее удалили,\r\nпереименовали или отключили диск)",
              "Верните папку на место (подключите диск)\r\nи повторите операцию."};
    // As a case label it must differ from every errno listed here and from 0, or the switch would
    // not compile.
    case platform::kErrFileReplaced:
      return {"файл базы данных заменила или удалила другая программа",
              "Откройте базу данных заново (\"Сменить базу данных\");\r\nизменения, сохраненные до этого, "
              "остались в прежнем файле."};
    case EFBIG:
      return {"база данных достигла наибольшего размера",
              "Удалите ненужные заметки, очистите хранилище\r\nзаметок и повторите операцию."};
    // Zero is no OS error: the refusal came from the engine.
    case 0:
      return {"ошибка в данных базы",
              "Проверьте базу данных; при повторении ошибки\r\nобратитесь к разработчику."};
    // Only this branch sets name_code, so the errno number is shown only for causes not named
    // above.
    default:
      return {"ошибка ввода-вывода", "Проверьте диск и повторите операцию.", true};
  }
}

}  // namespace pelinor
