/*
 * Turns a paged list to and from stored bytes and plans how a changed list is written back in
 * pages. DecodePagedList decodes the directory with DecodeListDirectory, then asks its caller for
 * each page's cell and appends that page's items through DecodeListPage. EncodeListDirectory and
 * EncodeListPage produce the same layouts. PlanListPages compares the new items with those the old
 * pages held, keeps the pages that did not change and packs the rest into new pages. Keys for
 * those pages come from a TKeySource, which hands out the replaced pages' keys before fresh
 * serials.
 */
#include "objectstore/paged_list.h"

#include <algorithm>
#include <set>

#include "storage/esf_format.h"

namespace pelinor {
namespace {

// The largest serial: the low 24 bits of a page key.
constexpr std::uint32_t kMaxPageSerial = 0xFFFFFF;

// The index is zero-based and shown from 1: index 0 of 3 with key 7 gives "page 1 of 3 (key 7)".
std::string PageName(std::size_t index, std::size_t count, std::uint32_t key) {
  return "page " + std::to_string(index + 1) + " of " + std::to_string(count) + " (key " +
         std::to_string(key) + ")";
}

// Keys for new pages: first those of the pages they replace, then serials
// no page of the list uses.
class TKeySource {
 public:
  // The serials of every old and fixed-head page are marked used, so a fresh serial never repeats
  // a key that either list still names.
  TKeySource(std::uint8_t secta, std::span<const TListPage> old_pages, std::span<const TListPage> fixed_head,
             std::vector<std::uint32_t> reusable)
      : secta_(secta), reusable_(std::move(reusable)) {
    for (const TListPage& page : old_pages) used_.insert(PageSerial(page.Key));
    for (const TListPage& page : fixed_head) used_.insert(PageSerial(page.Key));
  }
  bool Next(std::uint32_t& key) {
    // Reusable keys go out first, in the order given.
    if (next_reused_ < reusable_.size()) {
      key = reusable_[next_reused_++];
      return true;
    }
    while (serial_ <= kMaxPageSerial && used_.count(serial_)) ++serial_;
    if (serial_ > kMaxPageSerial) return false;
    key = ListPageKey(secta_, serial_++);
    return true;
  }
  // The reusable keys Next has not handed out; the plan reports them as freed.
  std::vector<std::uint32_t> Unused() const {
    return {reusable_.begin() + static_cast<std::ptrdiff_t>(next_reused_), reusable_.end()};
  }

 private:
  std::uint8_t secta_;
  std::vector<std::uint32_t> reusable_;
  std::size_t next_reused_ = 0;
  std::set<std::uint32_t> used_;
  std::uint32_t serial_ = 1;
};

// Pages needed for the items, rounding up: 2049 items at 1024 per page need 3, and 0 items need
// none. page_items must not be zero.
std::size_t PagesFor(std::size_t items, std::size_t page_items) { return (items + page_items - 1) / page_items; }

}  // namespace

bool SameStoredZIP(const TZIP& a, const TZIP& b) {
  return a.Handle == b.Handle && a.CellType == b.CellType && a.Name == b.Name && a.Vers == b.Vers &&
         a.Secta == b.Secta && a.Reserved == b.Reserved;
}

// Writes Total and the page count, then one Key, Items pair per page in list order. Total is
// written as held, not summed from the pages.
TBytes EncodeListDirectory(const TListDirectory& directory) {
  TBytes body(kDirectoryFixedSize + kDirectoryEntrySize * directory.Pages.size());
  esf::PutU32(body.data(), directory.Total);
  esf::PutU32(body.data() + 4, static_cast<std::uint32_t>(directory.Pages.size()));
  std::uint8_t* at = body.data() + kDirectoryFixedSize;
  for (const TListPage& page : directory.Pages) {
    esf::PutU32(at, page.Key);
    esf::PutU32(at + 4, page.Items);
    at += kDirectoryEntrySize;
  }
  return body;
}

TBodyStatus DecodeListDirectory(TByteView body, std::uint8_t secta, TListDirectory& directory) {
  // The size is checked before any field is read, so every read stays inside the body.
  if (body.size() < kDirectoryFixedSize) return TBodyStatus::Corrupt;
  const std::uint32_t total = esf::GetU32(body.data());
  const std::uint32_t count = esf::GetU32(body.data() + 4);
  // The body must hold exactly count entries: three pages need 8 + 8 * 3 = 32 bytes. A directory
  // of no pages is refused.
  if (count == 0 || (body.size() - kDirectoryFixedSize) / kDirectoryEntrySize != count ||
      (body.size() - kDirectoryFixedSize) % kDirectoryEntrySize != 0) {
    return TBodyStatus::Corrupt;
  }
  TListDirectory read{total, {}};
  read.Pages.reserve(count);
  std::set<std::uint32_t> keys;
  // Summed in 64 bits so that many large pages cannot wrap before the comparison with Total.
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* at = body.data() + kDirectoryFixedSize + kDirectoryEntrySize * i;
    const TListPage page{esf::GetU32(at), esf::GetU32(at + 4)};
    // Each entry must carry this list's section number in its top byte, a serial other than 0, an
    // item count of 1..kMaxPlainListItems and a key not seen before.
    if (ListOfPageKey(page.Key) != secta || PageSerial(page.Key) == 0 || page.Items == 0 ||
        page.Items > kMaxPlainListItems || !keys.insert(page.Key).second) {
      return TBodyStatus::Corrupt;
    }
    sum += page.Items;
    read.Pages.push_back(page);
  }
  if (sum != total) return TBodyStatus::Corrupt;
  // The caller's directory is replaced only on success; on any failure it is left as it was.
  directory = std::move(read);
  return TBodyStatus::Ok;
}

TBytes EncodeListPage(std::span<const TZIP> items) {
  // Items are encoded after room left for the header, whose fields and checksum are filled in
  // afterwards.
  TBytes stored(kSectionHeadSize + items.size() * kZIPSize);
  for (std::size_t i = 0; i < items.size(); ++i) {
    EncodeZIP(items[i], stored.data() + kSectionHeadSize + i * kZIPSize);
  }
  TSectionHead head;
  head.SectaType = kListPageType;
  head.CompatVer = kPagedListVersion;
  head.SectaVer = kPagedListVersion;
  head.SectaLen = static_cast<std::uint16_t>(stored.size());
  // The checksum covers only the body but takes in the header fields set above, so those must be
  // set first.
  head.CheckSum = ComputeCheckSum(head, TByteView(stored).subspan(kSectionHeadSize));
  EncodeHead(head, stored.data());
  return stored;
}

TBodyStatus DecodeListPage(TByteView stored, std::uint32_t items, std::vector<TZIP>& out) {
  if (stored.size() < kSectionHeadSize) return TBodyStatus::Corrupt;
  const TSectionHead head = DecodeHead(stored.data());
  const TByteView body = stored.subspan(kSectionHeadSize);
  // Length, type, checksum and item count are checked before the version, so a damaged page reads
  // as Corrupt even when its version is newer.
  if (head.SectaLen != stored.size() || head.SectaType != kListPageType ||
      head.CheckSum != ComputeCheckSum(head, body) || body.size() != std::size_t{items} * kZIPSize) {
    return TBodyStatus::Corrupt;
  }
  if (head.CompatVer > kPagedListVersion) return TBodyStatus::UnknownFormat;
  // Items are appended, not assigned, so DecodePagedList can gather all pages into one vector.
  for (std::size_t at = 0; at < body.size(); at += kZIPSize) out.push_back(DecodeZIP(body.data() + at));
  return TBodyStatus::Ok;
}

TBodyStatus DecodePagedList(TByteView directory_body, std::uint8_t secta, const TPageReader& read_page,
                            std::vector<TZIP>& items, std::vector<TListPage>& pages,
                            std::string& problem, bool last_only) {
  items.clear();
  pages.clear();
  TListDirectory directory;
  if (DecodeListDirectory(directory_body, secta, directory) != TBodyStatus::Ok) {
    problem = "the directory of its pages does not agree with itself";
    return TBodyStatus::Corrupt;
  }
  const std::size_t count = directory.Pages.size();
  // DecodeListDirectory guarantees at least one page, so count - 1 is a valid start for last_only.
  for (std::size_t i = last_only ? count - 1 : 0; i < count; ++i) {
    const TListPage& page = directory.Pages[i];
    TBytes stored;
    read_page(page.Key, stored);
    // Starts as Corrupt, so a missing cell, which skips the decode, fails as damage.
    TBodyStatus status = TBodyStatus::Corrupt;
    if (stored.empty()) {
      problem = PageName(i, count, page.Key) + " is missing";
    } else if ((status = DecodeListPage(stored, page.Items, items)) != TBodyStatus::Ok) {
      problem = PageName(i, count, page.Key) +
                (status == TBodyStatus::UnknownFormat ? " is of a newer version" : " is damaged");
    }
    if (status != TBodyStatus::Ok) {
      // Items from the pages read before the failing one are dropped, and pages stays empty.
      items.clear();
      return status;
    }
  }
  // The whole directory is returned even with last_only, so the caller knows every page.
  pages = std::move(directory.Pages);
  return TBodyStatus::Ok;
}

bool PlanListPages(std::uint8_t secta, std::span<const TListPage> old_pages,
                   std::span<const TZIP> old_items, std::span<const TZIP> items, TPagePlan& plan,
                   const TPageLimits& limits, std::span<const TListPage> fixed_head) {
  plan = {};
  const std::size_t page_items = limits.PageItems;
  const std::size_t n = items.size(), old_n = old_items.size(), old_count = old_pages.size();
  std::size_t head_items = 0;
  for (const TListPage& page : fixed_head) head_items += page.Items;
  // Pages left for the rest after the fixed head. The min keeps the subtraction from wrapping when
  // the head alone fills the limit.
  const std::size_t max_pages = limits.MaxPages - std::min(limits.MaxPages, fixed_head.size());
  // Fully packed, the whole list with its head must fit MaxPages, and the rest must fit the room
  // the head leaves.
  if (PagesFor(head_items + n, page_items) > limits.MaxPages || PagesFor(n, page_items) > max_pages) return false;

  // Where each old page starts in the old items; the end is old_start.back().
  std::vector<std::size_t> old_start(old_count + 1, 0);
  // old_start[i] is the index of the first item of old page i: pages of 1024, 1024 and 500 give 0,
  // 1024, 2048, 2548.
  for (std::size_t i = 0; i < old_count; ++i) old_start[i + 1] = old_start[i] + old_pages[i].Items;
  // When the old pages do not account for exactly the old items, nothing can be matched and the
  // whole list is packed again.
  const bool old_agrees = old_start.back() == old_n;

  std::size_t lead = 0, trail_from = old_count;  // pages [0, lead) and [trail_from, end) stay
  if (old_agrees) {
    const std::size_t shorter = std::min(n, old_n);
    std::size_t prefix = 0;
    while (prefix < shorter && SameStoredZIP(items[prefix], old_items[prefix])) ++prefix;
    // The unchanged suffix is measured only over items the prefix did not take, so the two never
    // overlap. Then lead counts the old pages that end within the prefix, and trail_from steps
    // back over the pages that start within the suffix.
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && SameStoredZIP(items[n - 1 - suffix], old_items[old_n - 1 - suffix])) ++suffix;
    while (lead < old_count && old_start[lead + 1] <= prefix) ++lead;
    while (trail_from > lead && old_start[trail_from - 1] >= old_n - suffix) --trail_from;
    // Items of the kept trailing pages, which are the same items at the end of the new list.
    const std::size_t tail_items = old_n - old_start[trail_from];
    // Appending fills the last page before the change instead of starting one.
    if (n - tail_items > old_start[lead] && lead > 0 && old_pages[lead - 1].Items < page_items) --lead;
    const std::size_t kept = lead + (old_count - trail_from);
    const std::size_t middle = n - tail_items - old_start[lead];
    const std::size_t pages = fixed_head.size() + kept + PagesFor(middle, page_items);
    // Too many part-filled pages means more than twice the fully packed count plus 2: with 3 pages
    // needed, more than 8.
    if (pages > std::min(limits.MaxPages, 2 * PagesFor(head_items + n, page_items) + 2)) {
      lead = 0, trail_from = old_count;  // too many part-filled pages: pack them all again
    }
  } else {
    lead = 0, trail_from = old_count;
  }
  const std::size_t tail_items = old_agrees ? old_n - old_start[trail_from] : 0;
  const std::size_t middle_begin = old_agrees ? old_start[lead] : 0;
  const std::size_t middle_end = n - tail_items;

  std::vector<std::uint32_t> replaced;
  // Keys of the pages the middle replaces, offered in list order, so the first new page takes the
  // first old key.
  for (std::size_t i = lead; i < trail_from; ++i) replaced.push_back(old_pages[i].Key);
  TKeySource keys(secta, old_pages, fixed_head, std::move(replaced));

  std::size_t at = 0;
  // Write records the index the page is about to take. Starts counts items from the start of the
  // rest, so the fixed head's items are not included.
  auto add = [&](const TListPage& page, bool write) {
    if (write) plan.Write.push_back(plan.Pages.size());
    plan.Pages.push_back(page);
    plan.Starts.push_back(at);
    at += page.Items;
  };
  for (std::size_t i = 0; i < lead; ++i) add(old_pages[i], false);
  // The middle is cut into full pages with the remainder in the last: 2500 items give pages of
  // 1024, 1024 and 452. An empty middle writes no page and frees every replaced key.
  for (std::size_t from = middle_begin; from < middle_end; from += page_items) {
    std::uint32_t key = 0;
    // Fails when no serial is left for a new key.
    if (!keys.Next(key)) return false;
    add({key, static_cast<std::uint32_t>(std::min(page_items, middle_end - from))}, true);
  }
  for (std::size_t i = trail_from; i < old_count; ++i) add(old_pages[i], false);
  plan.Freed = keys.Unused();
  // Kept pages can make the plan longer than the packed count checked above, so the final size is
  // checked against the room after the head.
  return plan.Pages.size() <= max_pages;
}

}  // namespace pelinor
