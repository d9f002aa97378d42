// Result codes of the object store and their English and Russian texts.
// Operations of the object store report outcomes as 16-bit codes collected in
// a TError list (terror.h) instead of raising exceptions.
#pragma once

#include <cstdint>
#include <string>

namespace pelinor {

using TErrorCode = std::uint16_t;

// 0: failure of the store itself, 1: refused operation, 2: information.
int Severity(TErrorCode code);

// Process-wide language of the texts: 0 Russian, 1 English (the default).
// Any other value makes every lookup give the "not supported" text.
inline constexpr std::uint8_t kLanguageRussian = 0;
inline constexpr std::uint8_t kLanguageEnglish = 1;
void SetMessageLanguage(std::uint8_t language);
std::uint8_t MessageLanguage();

// The text of a code in the selected language, code page 1251.
std::string GetMessage(TErrorCode code);

}  // namespace pelinor
