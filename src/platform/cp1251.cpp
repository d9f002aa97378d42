#include "platform/cp1251.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace pelinor::platform {
namespace {

// Characters of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
// 0x98 has no character in 1251 and maps to U+0098 so that it round-trips.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char32_t char_of(unsigned char b) {
  if (b < 0x80) return b;
  if (b < 0xC0) return kHigh[b - 0x80];
  return 0x0410 + (b - 0xC0);
}

const std::unordered_map<char32_t, char>& reverse_table() {
  static const auto table = [] {
    std::unordered_map<char32_t, char> t;
    for (int b = 0x80; b <= 0xFF; ++b) t[char_of(static_cast<unsigned char>(b))] = static_cast<char>(b);
    return t;
  }();
  return table;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at text[i] and advances i past it. A malformed
// sequence gives U+FFFD and skips one byte.
char32_t next_utf8(std::string_view text, std::size_t& i) {
  auto b = static_cast<unsigned char>(text[i]);
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return extra == 0 ? b : 0xFFFD;
  }
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto cb = static_cast<unsigned char>(text[i + k]);
    if ((cb & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

// The capital of a lower-case letter that 1251 holds, else c itself.
char32_t capital_of(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0x0430 && c <= 0x044F) return c - 0x20;  // а..я
  if (c >= 0x0450 && c <= 0x045F) return c - 0x50;  // ѐ..џ (ё, ђ, ў, ...)
  if (c == 0x0491) return 0x0490;  // ґ
  return c;
}

// Byte to upper-case byte, built once from the character table.
const std::array<char, 256>& upper_table() {
  static const auto table = [] {
    std::array<char, 256> t{};
    const auto& reverse = reverse_table();
    for (int b = 0; b < 256; ++b) {
      const char32_t capital = capital_of(char_of(static_cast<unsigned char>(b)));
      t[b] = static_cast<char>(b);
      if (capital < 0x80) {
        t[b] = static_cast<char>(capital);
      } else if (auto it = reverse.find(capital); it != reverse.end()) {
        t[b] = it->second;
      }
    }
    return t;
  }();
  return table;
}

// The UTF-8 bytes of each 1251 byte, built once: the conversion is on the path
// of every name and text the windows show, so it copies bytes, not code points.
struct TUtf8Of {
  std::array<char, 3> bytes;
  unsigned char size;
};

const std::array<TUtf8Of, 256>& utf8_table() {
  static const auto table = [] {
    std::array<TUtf8Of, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      append_utf8(utf8, char_of(static_cast<unsigned char>(b)));
      utf8.copy(t[b].bytes.data(), utf8.size());
      t[b].size = static_cast<unsigned char>(utf8.size());
    }
    return t;
  }();
  return table;
}

}  // namespace

std::u16string cp1251_to_utf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[i] = static_cast<char16_t>(char_of(static_cast<unsigned char>(text[i])));
  }
  return out;
}

std::string cp1251_to_utf8(std::string_view text) {
  const auto& table = utf8_table();
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const TUtf8Of& utf8 = table[static_cast<unsigned char>(ch)];
    out.append(utf8.bytes.data(), utf8.size);
  }
  return out;
}

std::string utf8_to_cp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto& table = reverse_table();
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = next_utf8(text, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0x0410 && c <= 0x044F) {  // А..я, most of any Russian text
      out += static_cast<char>(0xC0 + (c - 0x0410));
    } else {
      auto it = table.find(c);
      out += it == table.end() ? '?' : it->second;
    }
  }
  return out;
}

bool fits_cp1251(std::string_view utf8) { return outside_cp1251(utf8).empty(); }

bool fits_cp1251(char32_t c) { return c < 0x80 || reverse_table().count(c) != 0; }

std::u32string outside_cp1251(std::string_view utf8) {
  std::u32string outside;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = next_utf8(utf8, i);
    if (!fits_cp1251(c)) outside += c;
  }
  return outside;
}

char cp1251_upper(char c) { return upper_table()[static_cast<unsigned char>(c)]; }

std::string cp1251_upper(std::string_view text) {
  const auto& table = upper_table();
  std::string out(text);
  for (char& c : out) c = table[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace pelinor::platform
