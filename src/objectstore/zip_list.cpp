/*
 * Wraps a vector of ZIPs with one cursor index and its own error list: walks and index calls check
 * bounds and, on failure, record a code and return false, while Add, AddList and Clear cannot
 * fail.
 */
#include "objectstore/zip_list.h"

#include "objectstore/error_codes.h"

namespace pelinor {

// No bounds check: each caller has already put index_ inside the items.
bool TZIPList::ItemAtCursor(TZIP& z) {
  z = items_[index_];
  return true;
}

bool TZIPList::First(TZIP& z) {
  z = _NoZIP;
  index_ = 0;
  if (items_.empty()) {
    errors_.Add(err::kNoMoreZIPs);
    return false;
  }
  return ItemAtCursor(z);
}

bool TZIPList::Last(TZIP& z) {
  z = _NoZIP;
  if (items_.empty()) {
    errors_.Add(err::kNoMoreZIPs);
    return false;
  }
  index_ = Count() - 1;
  return ItemAtCursor(z);
}

bool TZIPList::Next(TZIP& z) {
  z = _NoZIP;
  // On an empty list Count() - 1 is -1, so the test fails at once.
  if (index_ >= Count() - 1) {
    errors_.Add(err::kNoMoreZIPs);
    return false;
  }
  ++index_;
  return ItemAtCursor(z);
}

bool TZIPList::Prior(TZIP& z) {
  z = _NoZIP;
  if (index_ <= 0 || items_.empty()) {
    errors_.Add(err::kNoMoreZIPs);
    return false;
  }
  --index_;
  return ItemAtCursor(z);
}

bool TZIPList::GetItem(int index, TZIP& z) {
  z = _NoZIP;
  if (index < 0 || index >= Count()) {
    errors_.Add(err::kWrongZIPIndex);
    return false;
  }
  z = items_[index];
  return true;
}

bool TZIPList::SetItem(int index, const TZIP& z) {
  if (index < 0 || index >= Count()) {
    errors_.Add(err::kWrongZIPIndex);
    return false;
  }
  items_[index] = z;
  return true;
}

// Matches by SameZIP, so Handle and Secta are ignored and any empty ZIP finds the first empty
// item.
int TZIPList::IndexOf(const TZIP& z) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameZIP(items_[i], z)) return i;
  }
  return -1;
}

bool TZIPList::Delete(int index) {
  if (index < 0 || index >= Count()) {
    errors_.Add(err::kWrongZIPIndex);
    return false;
  }
  // Shifts the tail down one place, then DeleteLast drops the now doubled last item and clamps the
  // cursor.
  for (int i = index; i + 1 < Count(); ++i) items_[i] = items_[i + 1];
  return DeleteLast();
}

bool TZIPList::DeleteLast() {
  if (items_.empty()) {
    errors_.Add(err::kZIPListEmpty);
    return false;
  }
  items_.pop_back();
  // Example: three items with the cursor at 2; after the pop Count is 2, so the cursor moves to 1.
  if (Count() <= index_) index_ = Count() - 1;
  if (items_.empty()) index_ = 0;
  return true;
}

void TZIPList::AddList(const TZIPList* list) {
  if (list == nullptr) return;
  // Copied first: inserting a vector's own range into itself could reallocate and leave the source
  // iterators dangling.
  const std::vector<TZIP> added = list->items_;  // the list may be this one
  items_.insert(items_.end(), added.begin(), added.end());
}

bool TZIPList::Insert(int index, const TZIP& z) {
  if (index < 0 || index > Count()) {
    errors_.Add(err::kWrongZIPIndex);
    return false;
  }
  items_.insert(items_.begin() + index, z);
  return true;
}

void TZIPList::Clear() {
  items_.clear();
  index_ = 0;
}

// TZIP is packed to 14 bytes, so the vector's storage is one block of size bytes.
void TZIPList::GetRawData(const void*& data, std::size_t& size) const {
  size = items_.size() * kZIPSize;
  data = size == 0 ? nullptr : static_cast<const void*>(items_.data());
}

}  // namespace pelinor
