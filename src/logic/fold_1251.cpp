#include "logic/fold_1251.h"

#include <unicode/unistr.h>

#include <array>
#include <map>
#include <stdexcept>

#include "logic/text_compare.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

struct TFoldTables {
  std::array<char, 256> byte_of_byte{};  // a 1251 byte -> the byte of its folded character
  std::map<UChar32, char> byte_of_char;  // a folded character -> its byte
};

// The only character of a folded text; none when it has more or fewer.
std::optional<UChar32> OnlyChar(const std::string& utf8) {
  const icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
  if (s.countChar32() != 1) return std::nullopt;
  return s.char32At(0);
}

// Built once with ICU. A folded character is stood for by the byte of that
// very character when 1251 has it (so folded Latin and Cyrillic read as
// lower case), else by the first byte folding to it.
TFoldTables BuildTables() {
  TFoldTables t;
  std::array<UChar32, 256> folded{};
  for (int b = 0; b < 256; ++b) {
    const auto c = OnlyChar(FoldCase(platform::cp1251_to_utf8(std::string(1, static_cast<char>(b)))));
    if (!c) throw std::runtime_error("a 1251 character folds to more than one character");
    folded[b] = *c;
    t.byte_of_char.emplace(*c, static_cast<char>(b));
  }
  for (int b = 0; b < 256; ++b) {
    const auto own = OnlyChar(platform::cp1251_to_utf8(std::string(1, static_cast<char>(b))));
    if (own && *own == folded[b]) t.byte_of_char[folded[b]] = static_cast<char>(b);
  }
  for (int b = 0; b < 256; ++b) t.byte_of_byte[b] = t.byte_of_char.at(folded[b]);
  return t;
}

const TFoldTables& Tables() {
  static const TFoldTables tables = BuildTables();
  return tables;
}

}  // namespace

void Fold1251(std::string_view cp1251, std::string& out) {
  const std::array<char, 256>& table = Tables().byte_of_byte;
  out.resize(cp1251.size());
  for (std::size_t i = 0; i < cp1251.size(); ++i) out[i] = table[static_cast<unsigned char>(cp1251[i])];
}

std::string Fold1251(std::string_view cp1251) {
  std::string out;
  Fold1251(cp1251, out);
  return out;
}

std::optional<std::string> FoldedAs1251(std::string_view folded_utf8) {
  const auto& byte_of_char = Tables().byte_of_char;
  const icu::UnicodeString s =
      icu::UnicodeString::fromUTF8(icu::StringPiece(folded_utf8.data(), static_cast<std::int32_t>(folded_utf8.size())));
  std::string out;
  for (std::int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    const auto found = byte_of_char.find(s.char32At(i));
    if (found == byte_of_char.end()) return std::nullopt;
    out += found->second;
  }
  return out;
}

}  // namespace pelinor
