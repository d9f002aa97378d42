// Conversion between code page 1251 (the text of the base, the object store
// and the logic) and UTF-8 (the text of the user interface and the terminal).
#pragma once

#include <string>
#include <string_view>

namespace pelinor::platform {

// Every byte of 1251 has a character, so this never loses anything.
std::string cp1251_to_utf8(std::string_view text);
// The same as UTF-16, for a library that works on UTF-16 (the collator).
std::u16string cp1251_to_utf16(std::string_view text);

// Characters that 1251 cannot hold become '?', one per character; malformed
// UTF-8 bytes become '?' too. The result is always valid 1251.
std::string utf8_to_cp1251(std::string_view text);

// True when every character of the UTF-8 text has a place in 1251.
bool fits_cp1251(std::string_view utf8);
// True when the character has a place in 1251.
bool fits_cp1251(char32_t c);
// The characters of the UTF-8 text that 1251 cannot hold, in order, one per
// '?' that utf8_to_cp1251 makes of them (a malformed byte gives U+FFFD).
std::u32string outside_cp1251(std::string_view utf8);

// Upper case of one 1251 byte: Latin and every Cyrillic letter of the code
// page (ё, ў, ґ, the Serbian and Macedonian letters included); other bytes
// stay as they are.
char cp1251_upper(char c);
std::string cp1251_upper(std::string_view text);

}  // namespace pelinor::platform
