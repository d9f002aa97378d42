// The case-free comparison of FoldCase for text that code page 1251 holds,
// done on its bytes. Every 1251 character folds to a single character, so a
// 1251 text folds character by character: each byte maps to one byte that
// stands for its folded character, and a folded needle maps to the same
// bytes. A substring or equality test on those bytes gives exactly the
// answer of folding the UTF-8 texts, at the cost of a table lookup a byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelinor {

// The 1251 text folded into out (replaced), a byte for a byte.
void Fold1251(std::string_view cp1251, std::string& out);
std::string Fold1251(std::string_view cp1251);

// A folded UTF-8 text (FoldCase's result) in the bytes Fold1251 gives;
// nothing when it holds a character no 1251 text folds to: such a text is
// found in no 1251 text and equals none.
std::optional<std::string> FoldedAs1251(std::string_view folded_utf8);

}  // namespace pelinor
