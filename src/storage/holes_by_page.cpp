#include "storage/holes_by_page.h"

#include <algorithm>

namespace pelinor {

THolesByPage::THolesByPage(std::vector<THole> holes, std::uint64_t file_size) {
  const std::size_t pages = static_cast<std::size_t>(file_size >> kPageBits) + 1;
  // Counting sort by the page of the start, then by start within a page.
  std::vector<std::uint32_t> first_of_page(pages + 1, 0);
  for (const THole& h : holes) ++first_of_page[(h.start >> kPageBits) + 1];
  for (std::size_t p = 0; p < pages; ++p) first_of_page[p + 1] += first_of_page[p];
  holes_.resize(holes.size());
  std::vector<std::uint32_t> next(first_of_page.begin(), first_of_page.end() - 1);
  for (const THole& h : holes) holes_[next[h.start >> kPageBits]++] = h;
  for (std::size_t p = 0; p < pages; ++p) {
    std::sort(holes_.begin() + first_of_page[p], holes_.begin() + first_of_page[p + 1],
              [](const THole& a, const THole& b) { return a.start < b.start; });
  }
  // Holes do not overlap, so their ends rise with their starts.
  first_by_page_.resize(pages);
  std::size_t i = 0;
  for (std::size_t p = 0; p < pages; ++p) {
    while (i < holes_.size() && holes_[i].end <= (std::uint64_t{p} << kPageBits)) ++i;
    first_by_page_[p] = static_cast<std::uint32_t>(i);
  }
}

}  // namespace pelinor
