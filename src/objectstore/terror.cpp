/*
 * Holds an object's result codes in an array inside the object, with one cursor: AddMessage
 * appends and points the cursor at the new code, the walks move it, and counts and lookups read
 * only the first count_ places.
 */
#include "objectstore/terror.h"

#include <algorithm>

#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"

namespace pelinor {

TErrorCode TError::First() {
  current_ = 0;
  return count_ > 0 ? codes_[0] : err::kNoItems;
}

TErrorCode TError::Last() {
  if (count_ == 0) return err::kNoItems;
  current_ = count_ - 1;
  return codes_[current_];
}

TErrorCode TError::Next() {
  // With count_ at 0 the test is 1 >= 0, so an empty list fails here too.
  if (current_ + 1 >= count_) return err::kNoItems;
  return codes_[++current_];
}

TErrorCode TError::Prior() {
  if (count_ == 0 || current_ <= 0) return err::kNoItems;
  return codes_[--current_];
}

TErrorCode TError::LastError() {
  for (int i = count_ - 1; i >= 0; --i) {
    // Severities 0 and 1 are what FatalCount and ErrorCount count; messages of severity 2 are
    // passed over.
    if (Severity(codes_[i]) < 2) return codes_[i];
  }
  return err::kNoItems;
}

void TError::AddMessage(TErrorCode code, const std::string& text) {
  ++count_;
  if (places_ < count_) {
    // Trace: the 21st code finds places_ at 20, so codes 17..19 move to 0..2, count_ becomes 4 and
    // the new code lands at 3 with places_ 24; later overflows copy 21..23.
    if (count_ > limit_) {
      // Keep the three newest old codes; the new one goes after them.
      const int kept = limit_ / 2 - 1;
      std::copy(codes_.begin() + places_ - (kept - 1), codes_.begin() + places_, codes_.begin());
      count_ = kept;
    }
    // Each refill leaves kSpare free places behind the codes, never more than kMostPlaces in all.
    places_ = count_ + kSpare;
  }
  current_ = count_ - 1;
  codes_[current_] = code;
  CallMessageHook(code, text.empty() ? GetMessage(code) : text);
}

void TError::Clear() {
  count_ = 0;
  current_ = 0;
  limit_ = kInitialLimit;
  places_ = kSpare;
}

bool TError::Contains(TErrorCode code) const {
  return std::find(codes_.begin(), codes_.begin() + count_, code) != codes_.begin() + count_;
}

std::vector<TErrorCode> TError::Codes() const {
  return std::vector<TErrorCode>(codes_.begin(), codes_.begin() + count_);
}

int TError::CountSeverity(int severity) const {
  return static_cast<int>(std::count_if(codes_.begin(), codes_.begin() + count_,
                                        [&](TErrorCode c) { return Severity(c) == severity; }));
}

}  // namespace pelinor
