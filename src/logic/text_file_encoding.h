// The encodings a text file of notes is written in, and telling which of
// them an existing file already uses, so that more text appended to it
// stays readable as one file.
#pragma once

#include <optional>
#include <string_view>

namespace pelinor {

enum class TTextEncoding {
  Utf8,    // every script; no byte-order mark is written
  Cp1251,  // the 8-bit Cyrillic code page; what it lacks becomes '?'
};

// Reads a file's bytes piece by piece and tells its encoding: UTF-8 when
// every byte belongs to a well-formed UTF-8 character and some character
// is not ASCII (a byte-order mark counts as such), 1251 when some byte does
// not fit UTF-8 (1251 text almost never does: its letters are bytes 0xC0 to
// 0xFF, which UTF-8 never puts side by side). Text of ASCII alone fits both
// and tells nothing. A character cut short at the very end (a write that
// failed half-way) does not change the verdict.
class TTextEncodingSniffer {
 public:
  void Feed(std::string_view bytes);
  // False once a byte has shown the file is not UTF-8: nothing more to read.
  bool Undecided() const { return !not_utf8_; }
  std::optional<TTextEncoding> Verdict() const;

 private:
  int pending_ = 0;                  // continuation bytes still expected
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next one
  bool not_utf8_ = false;
  bool saw_multibyte_ = false;
};

}  // namespace pelinor
