// A ZIP list too long for one section (a folder of more than 4,679 notes, or
// of as many sub-folders) is kept in pages. The list's own section then holds
// a directory of the pages instead of the items, and each page is a cell of
// its own beside the object's sections. A list that fits one section is
// always written in the plain form, byte for byte as before, so bases whose
// folders stay small are unchanged and readable by older programs; a paged
// list is marked so that an older program refuses it as a newer version's
// data instead of taking it for damage or overwriting it.
//
// Directory: the body of the list's section, whose header carries CompatVer
// and SectaVer 101 (a plain list carries 100):
//   OFFSET SIZE FIELD
//        0    4 Total   u32, items in all pages
//        4    4 Count   u32, pages (n)
//        8   8n Pages   per page in list order: u32 Key, u32 Items
//
// Page: the cell at the keys CellType, Name, Vers of the object and Key,
// holding a stored section (the 23-byte header of every section, type 8,
// CompatVer and SectaVer 101) whose body is the page's items, 14 bytes each.
// Key = section number << 24 | serial, serial 1..0xFFFFFF: never a section
// number, and the pages of the sub-folder and note lists of one folder never
// share a key. Every page holds at least one item and at most as many as a
// section can; a page no longer used is written empty.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "objectstore/section_bodies.h"
#include "objectstore/section_head.h"
#include "objectstore/zip.h"

namespace pelinor {

// The data version a reader needs for a paged list (its directory and pages).
inline constexpr std::uint16_t kPagedListVersion = 101;
inline constexpr std::uint8_t kListPageType = 8;
// Items one plain section holds: the most a list keeps in the plain form.
inline constexpr std::size_t kMaxPlainListItems = kMaxSectionBody / kZIPSize;
inline constexpr std::size_t kDirectoryFixedSize = 8;
inline constexpr std::size_t kDirectoryEntrySize = 8;
// Pages one directory can name.
inline constexpr std::size_t kMaxListPages = (kMaxSectionBody - kDirectoryFixedSize) / kDirectoryEntrySize;
// Items a writer puts in one page: appending rewrites at most this many.
inline constexpr std::size_t kListPageItems = 1024;
// The longest list: every page full. More than a base of 2 GiB can hold.
inline constexpr std::size_t kMaxListItems = kMaxListPages * kListPageItems;

struct TListPage {
  std::uint32_t Key = 0;
  std::uint32_t Items = 0;
  friend bool operator==(const TListPage&, const TListPage&) = default;
};

struct TListDirectory {
  std::uint32_t Total = 0;
  std::vector<TListPage> Pages;
};

// The key of a list's page, and the list a key belongs to.
constexpr std::uint32_t ListPageKey(std::uint8_t secta, std::uint32_t serial) {
  return (std::uint32_t{secta} << 24) | serial;
}
constexpr std::uint8_t ListOfPageKey(std::uint32_t key) { return static_cast<std::uint8_t>(key >> 24); }
constexpr std::uint32_t PageSerial(std::uint32_t key) { return key & 0xFFFFFF; }

TBytes EncodeListDirectory(const TListDirectory& directory);
// Ok only for a directory of the list in section secta whose lengths agree:
// at least one page, each of 1..kMaxPlainListItems items, keys of that list
// and distinct, the items adding up to Total.
TBodyStatus DecodeListDirectory(TByteView body, std::uint8_t secta, TListDirectory& directory);

// The stored bytes (header and body) of a page of the given items.
TBytes EncodeListPage(std::span<const TZIP> items);
// Appends the page's items when its header is sound (length, checksum, type,
// a version this reader knows) and it holds exactly `items` of them.
TBodyStatus DecodeListPage(TByteView stored, std::uint32_t items, std::vector<TZIP>& out);

// Reads a whole paged list: the directory, then each page through
// read_page (key -> stored bytes; none when the cell is missing). On
// anything but Ok, problem says what and items is empty.
// With last_only, only the last page is read and items holds its items.
using TPageReader = std::function<void(std::uint32_t key, TBytes& stored)>;
TBodyStatus DecodePagedList(TByteView directory_body, std::uint8_t secta, const TPageReader& read_page,
                            std::vector<TZIP>& items, std::vector<TListPage>& pages,
                            std::string& problem, bool last_only = false);

// Where the items of a list go when it is written in pages, given the pages
// it was read from (empty for a list that was plain or new) and their items.
// Pages wholly inside the unchanged beginning or end of the list are kept as
// they are; the changed middle (with the last kept page before it when that
// is not full, so that appending fills it) is packed into full pages that
// take the keys of the pages they replace first. When the pages grow too
// many for their items the whole list is packed again.
struct TPagePlan {
  std::vector<TListPage> Pages;      // the new directory (after the fixed head), in list order
  std::vector<std::size_t> Write;    // the pages (indexes into Pages) whose cells are written
  std::vector<std::size_t> Starts;   // the first item of each page
  std::vector<std::uint32_t> Freed;  // keys of the old pages no longer used
};
struct TPageLimits {
  std::size_t PageItems = kListPageItems;
  std::size_t MaxPages = kMaxListPages;
};
// False when the items cannot be written in pages within the limits. With
// a fixed head, the plan is for the rest of the list only: the head's pages
// come first and stay as they are (their items unread, so neither given
// nor packed again), and new pages take keys none of them uses.
bool PlanListPages(std::uint8_t secta, std::span<const TListPage> old_pages,
                   std::span<const TZIP> old_items, std::span<const TZIP> items, TPagePlan& plan,
                   const TPageLimits& limits = {}, std::span<const TListPage> fixed_head = {});

// Every field of two ZIPs (the stored bytes), the cell reference included.
bool SameStoredZIP(const TZIP& a, const TZIP& b);

}  // namespace pelinor
