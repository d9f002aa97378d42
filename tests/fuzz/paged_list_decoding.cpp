/*
 * Checks the paged list reader and the page planner. The input's first byte picks the list's
 * section; the rest splits into chunks, the first being the directory and the others the stored
 * pages. DecodePagedList pulls pages through a reader callback that hands out chunks in the order
 * asked. An accepted list is re-encoded, directory and each page, and must give back the same
 * bytes and items. CheckPlan then checks plans for three lists against the old pages: one with an
 * item appended and one taken out, the unchanged list, and one appending after all pages but the
 * last.
 */
#include "paged_list_decoding.h"

#include <algorithm>
#include <set>
#include <vector>

#include "cell_chunks.h"
#include "objectstore/paged_list.h"
#include "storage/esf_format.h"

namespace pelinor::fuzz {
namespace {

// head: pages before the planned part that stay unread and unchanged.
std::string CheckPlan(std::uint8_t secta, std::span<const TListPage> head, std::span<const TListPage> old_pages,
                      std::span<const TZIP> old_items, const std::vector<TZIP>& items) {
  // PlanListPages may refuse; that counts as a broken rule only when the list is within
  // kMaxListItems and no head pages are given.
  TPagePlan plan;
  if (!PlanListPages(secta, old_pages, old_items, items, plan, {}, head)) {
    return items.size() <= kMaxListItems && head.empty() ? "a list within the limit was not planned" : std::string();
  }
  if (plan.Starts.size() != plan.Pages.size()) return "a plan without a start for every page";
  // The head keys go into the set first, so a planned page that reuses one is caught as a
  // duplicate.
  std::set<std::uint32_t> keys;
  for (const TListPage& page : head) keys.insert(page.Key);
  std::size_t at = 0;
  for (std::size_t i = 0; i < plan.Pages.size(); ++i) {
    const TListPage& page = plan.Pages[i];
    // Starts must be running sums of the page sizes: pages of 3 and 5 items start at 0 and 3 and
    // cover 8.
    if (plan.Starts[i] != at) return "a plan whose pages do not follow each other";
    if (page.Items == 0 || page.Items > kMaxPlainListItems) return "a planned page empty or longer than a section";
    // A planned key must belong to secta by ListOfPageKey, have a nonzero PageSerial, and appear
    // only once across the head and the plan.
    if (ListOfPageKey(page.Key) != secta || PageSerial(page.Key) == 0 || !keys.insert(page.Key).second) {
      return "a planned page key of another list, of a section, or twice";
    }
    at += page.Items;
  }
  if (at != items.size()) return "a plan that does not cover the list";
  for (std::size_t w : plan.Write) {
    if (w >= plan.Pages.size()) return "a plan writing a page it does not have";
  }
  // A kept page holds the same items as before, where it was.
  for (std::size_t i = 0; i < plan.Pages.size(); ++i) {
    // Pages listed in Write are rewritten and may hold anything. Every other page must match the
    // old page of the same key, both in item count and in items, compared from the old page's
    // offset in old_items and the new page's Starts.
    if (std::find(plan.Write.begin(), plan.Write.end(), i) != plan.Write.end()) continue;
    std::size_t old_at = 0;
    bool found = false;
    for (const TListPage& old : old_pages) {
      if (old.Key == plan.Pages[i].Key) {
        found = old.Items == plan.Pages[i].Items &&
                std::equal(items.begin() + plan.Starts[i], items.begin() + plan.Starts[i] + old.Items,
                           old_items.begin() + old_at, SameStoredZIP);
      }
      // old_at advances over every old page, so it is always the offset in old_items of the next
      // old page's first item.
      old_at += old.Items;
    }
    if (!found) return "a page kept that does not hold its old items";
  }
  // By now keys holds every head and planned key, so freeing any of them is flagged.
  for (std::uint32_t freed : plan.Freed) {
    if (keys.count(freed)) return "a key freed that a page still uses";
  }
  return {};
}

}  // namespace

std::string DecodePagedListInput(const std::uint8_t* data, std::size_t size) {
  // An empty input, or one that yields no chunks, tests nothing and passes.
  if (size == 0) return {};
  const std::uint8_t secta = data[0];
  const std::vector<TBytes> chunks = CellChunks(data + 1, size - 1);
  if (chunks.empty()) return {};
  // chunks[0] is the directory, so page reads start at chunk 1. Past the last chunk the reader
  // hands out empty bytes while next keeps counting.
  std::size_t next = 1;
  const TPageReader read = [&](std::uint32_t, TBytes& stored) {
    stored = next < chunks.size() ? chunks[next] : TBytes();
    ++next;
  };
  std::vector<TZIP> items;
  std::vector<TListPage> pages;
  std::string problem;
  if (DecodePagedList(chunks[0], secta, read, items, pages, problem) != TBodyStatus::Ok) {
    if (problem.empty()) return "a refused list without a word of why";
    // A refused list must give a reason and leave items empty.
    return items.empty() ? std::string() : "a refused list left items behind";
  }
  std::uint32_t total = 0;
  for (const TListPage& page : pages) total += page.Items;
  if (items.size() != total) return "an accepted list without the items its directory counts";
  // Encoding the total and the pages must reproduce the directory chunk byte for byte.
  if (EncodeListDirectory({total, pages}) != chunks[0]) return "an accepted directory does not encode back to its bytes";
  std::size_t at = 0;
  for (const TListPage& page : pages) {
    const std::span<const TZIP> slice(items.data() + at, page.Items);
    std::vector<TZIP> again;
    if (DecodeListPage(EncodeListPage(slice), page.Items, again) != TBodyStatus::Ok ||
        !std::equal(again.begin(), again.end(), slice.begin(), slice.end(), SameStoredZIP)) {
      return "a re-encoded page decodes differently";
    }
    at += page.Items;
  }
  std::vector<TZIP> changed = items;
  // Appending and then erasing the middle item keeps the count but shifts items: a b c d plus X
  // gives five items; erasing index 5/2 = 2 leaves a b d X.
  changed.push_back(MakeZIP(kCellNote, 0xFFFFFFFF, 0));
  if (!changed.empty()) changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(changed.size() / 2));
  std::string broken = CheckPlan(secta, {}, pages, items, changed);
  // The unchanged list is planned only when the changed one passed.
  if (broken.empty()) broken = CheckPlan(secta, {}, pages, items, items);
  // Appending after the pages left unread (all but the last).
  if (broken.empty()) {
    // last is the last page's items, the tail of items. The head is every page before it, which
    // the plan must neither read nor change.
    const std::span<const TZIP> last(items.data() + items.size() - pages.back().Items, pages.back().Items);
    std::vector<TZIP> appended(last.begin(), last.end());
    appended.push_back(MakeZIP(kCellNote, 0xFFFFFFFE, 0));
    broken = CheckPlan(secta, std::span(pages).first(pages.size() - 1), std::span(pages).last(1), last, appended);
  }
  return broken;
}

}  // namespace pelinor::fuzz
