// Where a UTF-8 text may be cut without harm: between the characters a
// reader sees (grapheme clusters), so that no byte sequence, accent, skin
// tone or emoji joined by ZWJ is ever split. ICU knows the rules.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace pelinor {

class TGraphemeBreaks {
 public:
  TGraphemeBreaks();
  ~TGraphemeBreaks();
  TGraphemeBreaks(const TGraphemeBreaks&) = delete;
  TGraphemeBreaks& operator=(const TGraphemeBreaks&) = delete;

  // The byte offsets at which utf8 may be cut, in order: 0, the start of
  // every further character a reader sees, and the size of the text (an
  // empty text gives {0}). Malformed bytes are characters of their own.
  std::vector<std::size_t> Boundaries(std::string_view utf8);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace pelinor
