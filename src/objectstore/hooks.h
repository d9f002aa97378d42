// Process-wide hooks through which the object store tells the user interface
// about things it cannot decide or show itself. Each has a silent default;
// the user interface installs its own while a base is open. Passing an empty
// function restores the default.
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

void SetMessageHook(TMessageHook hook);
void SetDamagedDataHook(TDamagedDataHook hook);
void SetConfirmCreateHook(TConfirmCreateHook hook);

void CallMessageHook(std::uint16_t code, const std::string& text);
void CallDamagedDataHook(const std::string& text, const std::string& caption);
bool CallConfirmCreateHook(const std::string& file_name);

}  // namespace pelinor
