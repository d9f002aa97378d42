/*
 * Line ends and control characters are handled on the UTF-8 bytes first, and only then does the
 * platform conversion to or from 1251 run, so each 1251 form is its exact form converted. Scanning
 * byte by byte is sound on UTF-8 because CR, LF and other bytes below 0x80 never occur inside a
 * multibyte sequence.
 */
#include "logic/import_text.h"

#include <algorithm>

#include "platform/cp1251.h"

namespace pelinor {
namespace {

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the count of continuation bytes; 0xC0, 0xC1 and bytes from 0xF5 up get
    // the sentinel 9 and fail.
    const std::size_t extra = b < 0x80                 ? 0
                              : b >= 0xC2 && b <= 0xDF ? 1
                              : (b & 0xF0) == 0xE0     ? 2
                              : b >= 0xF0 && b <= 0xF4 ? 3
                                                       : 9;
    // i is below size, so the subtraction cannot wrap: a lone 0xD0 at the end gives 1 - 0 - 1 = 0
    // < 1 and fails.
    if (extra == 9 || s.size() - i - 1 < extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += 1 + extra;
  }
  return true;
}

}  // namespace

std::string ToBaseText(std::string_view utf8) { return platform::utf8_to_cp1251(ToExactBaseText(utf8)); }

std::string ToBaseLine(std::string_view utf8) { return platform::utf8_to_cp1251(ToExactBaseLine(utf8)); }

std::string ToExactBaseText(std::string_view utf8) {
  std::string crlf;
  crlf.reserve(utf8.size() + utf8.size() / 16);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r') {
      // CR then LF gives one CR LF, and a lone CR gives one too: a, CR, b, CR, LF becomes a, CR
      // LF, b, CR LF.
      crlf += "\r\n";
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      crlf += "\r\n";
    } else {
      crlf += c;
    }
  }
  return crlf;
}

std::string ToExactBaseLine(std::string_view utf8) {
  std::string line(utf8);
  std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
  return ToExactBaseText(line);
}

// CR LF is an ASCII pair, found alike in 1251 and in UTF-8.
std::string FromExactBaseText(std::string_view text) {
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

std::string FromBaseText(std::string_view cp1251) { return platform::cp1251_to_utf8(FromExactBaseText(cp1251)); }

std::string FileText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Pure ASCII counts as valid UTF-8 and is returned as is; the check covers the whole text, so a
  // single bad byte makes all of it read as 1251.
  if (ValidUtf8(bytes)) return std::string(bytes);
  return platform::cp1251_to_utf8(bytes);
}

bool LooksBinary(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

}  // namespace pelinor
