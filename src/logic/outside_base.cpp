/*
 * Finds the characters of UTF-8 text that code page 1251 cannot hold and turns them into one
 * message. CharactersOutsideBase counts every occurrence and keeps each character once, and
 * CodePoints and OutsideBaseText turn such a list into text.
 */
#include "logic/outside_base.h"

#include <cstdio>

#include "platform/cp1251.h"

namespace pelinor {

TOutsideBase CharactersOutsideBase(std::string_view utf8) {
  TOutsideBase outside;
  for (const char32_t c : platform::outside_cp1251(utf8)) {
    ++outside.Count;
    if (outside.Distinct.find(c) == std::u32string::npos) outside.Distinct += c;
  }
  return outside;
}

std::string CodePoints(std::u32string_view characters) {
  std::string numbers;
  for (const char32_t c : characters) {
    char number[16];
    // %04X pads to at least four hex digits, and longer values keep all their digits: 0x4E2D gives
    // U+4E2D and 0x1F600 gives U+1F600.
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
    if (!numbers.empty()) numbers += ", ";
    numbers += number;
  }
  return numbers;
}

std::string OutsideBaseText(std::u32string_view characters) {
  return "Знаки, которых нет в кодировке базы (1251), сохраняются как «?»: " + CodePoints(characters) + ".";
}

}  // namespace pelinor
