/*
 * Compares and searches UTF-8 text through ICU. Folded turns a text into the case-free form used
 * by FoldCase and TCaseFreeSearch: decompose, fold case, recompose. TCaseFreeSearch folds its
 * needle once and keeps it as UTF-16, then folds each text it is asked about. TTextCollator holds
 * one Russian collator with Cyrillic reordered first. Compare goes straight to the collator, while
 * both SortKey overloads go through KeyOf, which grows its buffer until the key fits.
 */
#include "logic/text_compare.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace pelinor {
namespace {

icu::UnicodeString Unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

// Both normaliser instances are owned by ICU, so a reference is returned. A missing instance
// throws instead of handing back a null.
const icu::Normalizer2& Normalizer(bool composed) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n =
      composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || n == nullptr) throw std::runtime_error("ICU has no normalisation data");
  return *n;
}

// Folding a decomposed text keeps canonically equal texts equal; composing
// the result keeps a precomposed letter whole, so "e" is not found in "é".
icu::UnicodeString Folded(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  // One status serves all three steps, and ICU calls do nothing once it holds a failure. An error
  // in the first step therefore surfaces at the check below.
  icu::UnicodeString text = Normalizer(false).normalize(Unicode(utf8), status);
  text.foldCase(U_FOLD_CASE_DEFAULT);
  text = Normalizer(true).normalize(text, status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU could not normalise a text");
  return text;
}

std::string KeyOf(const icu::Collator* collator, const icu::UnicodeString& s) {
  // The first guess is 4 bytes per UTF-16 unit plus 16, so "ab" gets 24 bytes. getSortKey returns
  // the full length it needs, counting the closing zero, and the loop tries once more with exactly
  // that size when the guess was short.
  std::string key(static_cast<std::size_t>(s.length()) * 4 + 16, '\0');
  for (;;) {
    const std::int32_t size =
        collator->getSortKey(s, reinterpret_cast<std::uint8_t*>(key.data()), static_cast<std::int32_t>(key.size()));
    if (size <= static_cast<std::int32_t>(key.size())) {
      // A result of 0 gives an empty key rather than wrapping below zero.
      key.resize(size > 0 ? static_cast<std::size_t>(size) - 1 : 0);  // without the closing zero
      return key;
    }
    key.resize(static_cast<std::size_t>(size));
  }
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
  std::string out;
  Folded(utf8).toUTF8String(out);
  return out;
}

TCaseFreeSearch::TCaseFreeSearch(std::string_view needle) {
  const icu::UnicodeString folded = Folded(needle);
  // The folded text is copied out as UTF-16 units, so the needle is kept in the form indexOf
  // searches.
  needle_.assign(folded.getBuffer(), static_cast<std::size_t>(folded.length()));
}

bool TCaseFreeSearch::FoundIn(std::string_view text) const {
  if (needle_.empty()) return true;
  // This builds a read-only alias of needle_ rather than a copy; it is valid only while this
  // object lives.
  const icu::UnicodeString needle(false, needle_.data(), static_cast<std::int32_t>(needle_.size()));
  // The text is folded on every call, so each search costs a full normalisation of that text.
  return Folded(text).indexOf(needle) >= 0;
}

struct TTextCollator::TImpl {
  std::unique_ptr<icu::Collator> collator;
};

TTextCollator::TTextCollator() : impl_(std::make_unique<TImpl>()) {
  UErrorCode status = U_ZERO_ERROR;
  // Both calls report through status, and the reordering runs only if creation succeeded. The
  // check below throws if either step failed or no collator came back.
  impl_->collator.reset(icu::Collator::createInstance(icu::Locale("ru"), status));
  // Cyrillic first whatever the locale data of the machine says.
  const std::int32_t cyrillic_first[] = {USCRIPT_CYRILLIC};
  if (U_SUCCESS(status)) impl_->collator->setReorderCodes(cyrillic_first, 1, status);
  if (U_FAILURE(status) || !impl_->collator) throw std::runtime_error("ICU has no collation for Russian");
}

TTextCollator::~TTextCollator() = default;

int TTextCollator::Compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = impl_->collator->compareUTF8(
      icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
  // If ICU fails, plain byte order is used so callers still get a consistent sign. Otherwise the
  // result is -1, 0 or 1.
  return U_FAILURE(status) ? a.compare(b) : static_cast<int>(r);
}

std::string TTextCollator::SortKey(std::string_view text) const {
  return KeyOf(impl_->collator.get(), Unicode(text));
}

std::string TTextCollator::SortKey(std::u16string_view utf16) const {
  // Read in place, not copied.
  const icu::UnicodeString s(false, utf16.data(), static_cast<std::int32_t>(utf16.size()));
  return KeyOf(impl_->collator.get(), s);
}

}  // namespace pelinor
