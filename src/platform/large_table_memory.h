// An allocator for the large flat tables of the engine's in-memory indexes,
// which are read at random: a table of many megabytes is asked to live on
// huge pages, so that a lookup does not also miss the processor's page
// table cache (a base of a million notes has tables of hundreds of MB).
// Small tables and systems that refuse get ordinary pages.
#pragma once

#include <cstddef>
#include <new>

namespace pelinor::platform {

void* AllocateLargeTable(std::size_t bytes);
void FreeLargeTable(void* memory, std::size_t bytes) noexcept;

template <typename T>
struct TLargeTableAllocator {
  using value_type = T;
  TLargeTableAllocator() = default;
  template <typename U>
  TLargeTableAllocator(const TLargeTableAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeTable(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeLargeTable(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const TLargeTableAllocator<U>&) const {
    return true;
  }
};

}  // namespace pelinor::platform
