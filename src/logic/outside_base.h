// Characters that code page 1251 cannot hold: the base keeps each as "?".
// The editor, the match dialog of a synchronisation and the import from
// other programs all name them with the one text made here.
#pragma once

#include <string>
#include <string_view>

namespace pelinor {

struct TOutsideBase {
  int Count = 0;          // how many "?" the conversion makes
  std::u32string Distinct;  // each character once, in order of first appearance
};

// The characters of the UTF-8 text that become "?" in the base.
TOutsideBase CharactersOutsideBase(std::string_view utf8);

// The characters by their numbers, "U+1F600, U+4E2D": a message box may lack
// the font to show them.
std::string CodePoints(std::u32string_view characters);

// The one wording (UTF-8, one line) that names such characters.
std::string OutsideBaseText(std::u32string_view characters);

}  // namespace pelinor
