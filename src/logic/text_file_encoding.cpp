#include "logic/text_file_encoding.h"

namespace pelinor {

// The well-formed sequences of UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF; the second byte's range depends on the first.
void TTextEncodingSniffer::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (not_utf8_) return;
    const auto b = static_cast<unsigned char>(c);
    if (pending_ > 0) {
      if (b < low_ || b > high_) {
        not_utf8_ = true;
        return;
      }
      low_ = 0x80;
      high_ = 0xBF;
      if (--pending_ == 0) saw_multibyte_ = true;
      continue;
    }
    if (b < 0x80) continue;
    if (b >= 0xC2 && b <= 0xDF) {
      pending_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      pending_ = 2;
      low_ = b == 0xE0 ? 0xA0 : 0x80;
      high_ = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
      pending_ = 3;
      low_ = b == 0xF0 ? 0x90 : 0x80;
      high_ = b == 0xF4 ? 0x8F : 0xBF;
    } else {
      not_utf8_ = true;
    }
  }
}

std::optional<TTextEncoding> TTextEncodingSniffer::Verdict() const {
  if (not_utf8_) return TTextEncoding::Cp1251;
  if (saw_multibyte_) return TTextEncoding::Utf8;
  return std::nullopt;
}

}  // namespace pelinor
