#include "logic/logic_texts.h"

#include "platform/cp1251.h"

namespace pelinor {

std::string Cp(std::string_view utf8) { return platform::utf8_to_cp1251(utf8); }

TMsgAnswer Show(TUserDialogs& dialogs, const TMessage& message, TMsgIcon icon,
                TMsgButtons buttons) {
  return dialogs.MessageBox(Cp(message.title), Cp(message.text), icon, buttons);
}

}  // namespace pelinor
