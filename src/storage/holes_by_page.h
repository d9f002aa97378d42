// THolesByPage: the holes of a file in the order of their positions, with
// a table from every 4 KiB page of the file to the first hole that ends
// after the page begins, so that "the first hole that ends after position
// p" costs a lookup and a step or two instead of a search. Built in time
// linear in the holes and the pages (a counting sort by page), for a check
// that asks it once for every atom record of a large base.
#pragma once

#include <cstdint>
#include <vector>

namespace pelinor {

class THolesByPage {
 public:
  // Ends fit 32 bits: a hole lies inside the file, which is at most 2 GiB.
  struct THole {
    std::uint32_t start;
    std::uint32_t end;
  };

  // Holes never overlap; file_size bounds every end.
  THolesByPage(std::vector<THole> holes, std::uint64_t file_size);

  const std::vector<THole>& Holes() const { return holes_; }
  // The position in Holes() of the first hole that ends after `at` (any
  // position, also one past the file's end); Holes().size() when there is
  // none.
  std::size_t FirstEndingAfter(std::uint32_t at) const {
    const std::size_t page = at >> kPageBits;
    if (page >= first_by_page_.size()) return holes_.size();  // past the file: past every hole
    std::size_t i = first_by_page_[page];
    while (i < holes_.size() && holes_[i].end <= at) ++i;
    return i;
  }

 private:
  static constexpr int kPageBits = 12;
  std::vector<THole> holes_;                  // by start
  std::vector<std::uint32_t> first_by_page_;  // page -> first hole ending after its start
};

}  // namespace pelinor
