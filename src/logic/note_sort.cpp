// Sorting a list of notes (and folders). The order is defined by an exchange
// rule for neighbours: a pair is exchanged when the rule says so, and passes
// repeat until nothing moves. The rule is a strict weak ordering, so that
// result is exactly the stable sort by it, which std::stable_sort gives in
// O(n log n). Names and topics sort by the collation of the Russian locale
// (Cyrillic first) of their exact texts.
#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "logic/gui_logix.h"
#include "objectstore/exact_text.h"
#include "logic/text_compare.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

// Whether the neighbours i (first) and j (second) are to be exchanged.
bool Exchange(const TAttr* i, const TAttr* j, std::uint8_t sort_by, bool descending) {
  const bool i_folder = i->ZIP.CellType == kCellFolder;
  const bool j_folder = j->ZIP.CellType == kCellFolder;
  // Folders come before notes in either direction.
  if (i_folder != j_folder) return j_folder;
  if (descending) std::swap(i, j);
  switch (sort_by) {
    case kSortCreated:
      return i->Created < j->Created;  // newest first
    case kSortReminder:
      return i->Reminder > j->Reminder;  // earliest first, none (0) before all
    default: {
      // Keys compare as unsigned bytes.
      const int order = i->Key.compare(j->Key);
      if (order != 0) return order > 0;
      return i->Modified < j->Modified;  // most recently modified first
    }
  }
}

// The collator of the sorting thread, made once.
const TTextCollator& Collator() {
  thread_local const TTextCollator collator;
  return collator;
}

// The exact text of a 1251 field: read only when it may differ, else
// converted.
template <typename Read>
std::string ExactOrConverted(const std::string& cp1251, Read read) {
  return MayHoldExactText(cp1251) ? read() : platform::cp1251_to_utf8(cp1251);
}

bool SortsByText(std::uint8_t sort_by) {
  return sort_by == kSortCategoryName || sort_by == kSortNameTopic || sort_by == kSortTopicName;
}

// Deleted objects after the others, then the chosen keys; compared as
// unsigned bytes.
std::string SortKey(std::string_view keys, std::uint8_t category, TDateTime buried, std::uint8_t sort_by) {
  std::string key = buried == 0 ? "A" : "B";
  const std::size_t split = keys.find('\0');
  const std::string_view name = keys.substr(0, split);
  const std::string_view topic = split == std::string_view::npos ? std::string_view() : keys.substr(split + 1);
  switch (sort_by) {
    case kSortCategoryName:
      key += static_cast<char>(static_cast<std::uint8_t>(90 - category));
      key += name;
      break;
    case kSortNameTopic:
      key += keys;
      break;
    case kSortTopicName:
      key.append(topic).append(1, '\0').append(name);
      break;
    default:
      break;
  }
  return key;
}

}  // namespace

bool TGUILogix::MakeSortKeys(const TZIP& z, TSortFacts& f,
                             std::unordered_map<std::string, std::string>& topic_keys) {
  if (!f.Keys.empty()) return true;
  std::string name2, participants;
  const std::string name = ExactOrConverted(f.Name, [&] {
    std::string exact;
    FProjector->GetNamesUtf8(z, exact, name2);
    return exact;
  });
  if (!FProjector->ErrorText().empty()) return false;
  f.Keys = Collator().SortKey(name);
  f.Keys += '\0';
  if (!MayHoldExactText(f.Topic)) {
    auto [kept, added] = topic_keys.try_emplace(f.Topic);
    if (added) kept->second = Collator().SortKey(platform::cp1251_to_utf8(f.Topic));
    f.Keys += kept->second;
    return true;
  }
  std::string topic;
  FProjector->GetTopicUtf8(z, topic, participants);
  if (!FProjector->ErrorText().empty()) {
    f.Keys.clear();
    return false;
  }
  f.Keys += Collator().SortKey(topic);
  return true;
}

bool SortsBefore(const TAttr& a, const TAttr& b, std::uint8_t sort_by, bool descending) {
  return Exchange(&b, &a, sort_by, descending);
}

void TGUILogix::SortNoteList(TZIPList& list, std::uint8_t sort_by, bool descending,
                             bool keep_buried) {
  if (list.Count() == 0 || !FProjector) return;
  const bool sorting = sort_by != kSortNone && list.Count() >= 2;
  if (keep_buried && !sorting) return;

  std::vector<TAttr> attrs;
  attrs.reserve(list.Count());
  std::unordered_map<std::string, std::string> topic_keys;
  for (const TZIP& z : list.GetZIPs()) {
    TSortFacts* f = SortFactsOf(z);
    if (f == nullptr || (sorting && SortsByText(sort_by) && !MakeSortKeys(z, *f, topic_keys))) {
      CheckError();
      return;  // the list stays as it was
    }
    if (!keep_buried && f->Buried != 0) continue;
    TAttr& a = attrs.emplace_back();
    a.ZIP = z;
    a.Created = f->Created;
    a.Modified = f->Modified;
    a.Buried = f->Buried;
    a.Reminder = f->Reminder;
    a.Category = f->Category;
    if (sorting) a.Key = SortKey(f->Keys, f->Category, f->Buried, sort_by);
  }
  // The positions are sorted, not the records: a folder of many notes
  // would move each record many times.
  std::vector<std::uint32_t> order(attrs.size());
  std::iota(order.begin(), order.end(), 0u);
  if (sorting) {
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return SortsBefore(attrs[a], attrs[b], sort_by, descending);
    });
  }
  std::vector<TZIP>& items = list.GetZIPs();
  items.clear();
  for (const std::uint32_t i : order) items.push_back(attrs[i].ZIP);
}

}  // namespace pelinor
