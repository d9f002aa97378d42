#include "logic/text_graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <stdexcept>

namespace pelinor {

struct TGraphemeBreaks::TImpl {
  std::unique_ptr<icu::BreakIterator> characters;
};

TGraphemeBreaks::TGraphemeBreaks() : impl_(std::make_unique<TImpl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->characters.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !impl_->characters) {
    throw std::runtime_error("ICU has no character break rules");
  }
}

TGraphemeBreaks::~TGraphemeBreaks() = default;

// The iterator walks the UTF-8 bytes in place: its indexes are byte offsets.
std::vector<std::size_t> TGraphemeBreaks::Boundaries(std::string_view utf8) {
  std::vector<std::size_t> offsets{0};
  if (utf8.empty()) return offsets;
  UErrorCode status = U_ZERO_ERROR;
  UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<std::int64_t>(utf8.size()), &status);
  impl_->characters->setText(text, status);
  if (U_FAILURE(status)) {
    utext_close(text);
    throw std::runtime_error("ICU could not take a text apart");
  }
  for (std::int32_t at = impl_->characters->next(); at != icu::BreakIterator::DONE;
       at = impl_->characters->next()) {
    offsets.push_back(static_cast<std::size_t>(at));
  }
  // The iterator took a clone of the text object; the bytes are not read
  // again before the next call sets new ones.
  utext_close(text);
  return offsets;
}

}  // namespace pelinor
