#include "platform/large_table_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace pelinor::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a table fits the page table cache well enough on its own.
constexpr std::size_t kHugeFrom = 4 * kHugePage;

std::size_t RoundedToHugePages(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargeTable(std::size_t bytes) {
  if (bytes < kHugeFrom) return ::operator new(bytes);
  const std::size_t size = RoundedToHugePages(bytes);
  void* memory = std::aligned_alloc(kHugePage, size);
  if (memory == nullptr) throw std::bad_alloc();
  // Only advice: where it is refused the table keeps ordinary pages.
  madvise(memory, size, MADV_HUGEPAGE);
  return memory;
}

void FreeLargeTable(void* memory, std::size_t bytes) noexcept {
  if (bytes < kHugeFrom) return ::operator delete(memory);
  std::free(memory);
}

}  // namespace pelinor::platform
