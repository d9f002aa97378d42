// Process-wide hooks through which the object store tells the user interface
// about things it cannot decide or show itself. Each has a silent default;
// the user interface installs its own while a base is open. Passing an empty
// function restores the default. Each setter returns the hook it replaced, so
// that whoever installs a hook for a while can put the previous one back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pelinor {

// Called with every code added to any error list, with its detail text (1251).
using TMessageHook = std::function<void(std::uint16_t code, const std::string& text)>;
// Shows that the base holds damaged data: text and caption (1251).
using TDamagedDataHook = std::function<void(const std::string& text, const std::string& caption)>;
// Asks whether a missing base file shall be created; default answers true.
using TConfirmCreateHook = std::function<bool(const std::string& file_name)>;

TMessageHook SetMessageHook(TMessageHook hook);
TDamagedDataHook SetDamagedDataHook(TDamagedDataHook hook);
TConfirmCreateHook SetConfirmCreateHook(TConfirmCreateHook hook);

void CallMessageHook(std::uint16_t code, const std::string& text);
void CallDamagedDataHook(const std::string& text, const std::string& caption);
bool CallConfirmCreateHook(const std::string& file_name);

}  // namespace pelinor
