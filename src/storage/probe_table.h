// TProbeTable: a hash table in one flat array (open addressing, linear
// probing), for the engine's indexes that hold hundreds of thousands of
// small entries: no allocation per entry, and freeing it is one free.
// A key equal to Key{} marks an empty slot and cannot be stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/large_table_memory.h"

namespace pelinor {

template <typename Key, typename Value, typename Hash>
class TProbeTable {
 public:
  Value* Find(const Key& key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == key) return &s.value;
      if (s.key == Key{}) return nullptr;
    }
  }

  // Adds the entry unless the key is there already; the stored value and
  // whether it was added.
  std::pair<Value*, bool> Insert(const Key& key, const Value& value) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == key) return {&s.value, false};
      if (s.key == Key{}) {
        s.key = key;
        s.value = value;
        ++count_;
        return {&s.value, true};
      }
    }
  }

  // Removes the key; the entries after it in its run move back, so no
  // slot is ever marked as deleted.
  void Erase(const Key& key) {
    if (slots_.empty()) return;
    std::size_t hole = Home(key);
    while (!(slots_[hole].key == key)) {
      if (slots_[hole].key == Key{}) return;
      hole = (hole + 1) & mask_;
    }
    for (std::size_t i = (hole + 1) & mask_; !(slots_[i].key == Key{}); i = (i + 1) & mask_) {
      const std::size_t home = Home(slots_[i].key);
      // The entry may fill the hole when its home does not lie in (hole, i].
      if (((i - home) & mask_) >= ((i - hole) & mask_)) {
        slots_[hole] = slots_[i];
        hole = i;
      }
    }
    slots_[hole] = Slot{};
    --count_;
  }

  void Clear() {
    Slots().swap(slots_);
    count_ = 0;
    mask_ = 0;
  }

  std::size_t Size() const { return count_; }

  // Makes room for n entries at once, so that filling the table to n never
  // moves what it holds.
  void Reserve(std::size_t n) {
    std::size_t size = 16;
    while (size * 3 < n * 4) size *= 2;
    if (size > slots_.size()) Rehash(size);
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
  };

  std::size_t Home(const Key& key) const { return Hash{}(key) & mask_; }

  void Grow() { Rehash(slots_.empty() ? 16 : slots_.size() * 2); }

  void Rehash(std::size_t size) {
    Slots old = std::move(slots_);
    slots_.assign(size, Slot{});
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (const Slot& s : old) {
      if (!(s.key == Key{})) Insert(s.key, s.value);
    }
  }

  using Slots = std::vector<Slot, platform::TLargeTableAllocator<Slot>>;
  Slots slots_;  // size a power of two, at most three quarters full
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
};

// Spreads integer keys over the table (Fibonacci hashing).
inline std::size_t MixBits(std::uint64_t x) {
  x *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(x ^ (x >> 29));
}

}  // namespace pelinor
