// Sorting a list of notes (and folders). The order is defined by an exchange
// rule for neighbours: a pair is exchanged when the rule says so, and passes
// repeat until nothing moves. The rule is a strict weak ordering, so that
// result is exactly the stable sort by it, which std::stable_sort gives in
// O(n log n). Names and topics sort by the collation of the Russian locale
// (Cyrillic first) of their exact texts.
#include <algorithm>
#include <unordered_map>

#include "logic/gui_logix.h"
#include "objectstore/exact_text.h"
#include "logic/text_compare.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

// The name's and the topic's collation keys in f.Keys.
std::string_view NameKey(const TSortFacts& f) {
  return std::string_view(f.Keys).substr(0, f.NameKeySize);
}
std::string_view TopicKey(const TSortFacts& f) {
  return std::string_view(f.Keys).substr(std::min(f.NameKeySize + 1, f.Keys.size()));
}

// The order of the chosen text keys, negative when i's come first; deleted
// objects after the others. Keys compare as unsigned bytes (a key holds no
// zero byte, so comparing the topic first and then the name is comparing
// the topic and the name joined by a zero byte).
int CompareKeys(const TSortFacts& i, const TSortFacts& j, std::uint8_t sort_by) {
  if ((i.Buried == 0) != (j.Buried == 0)) return i.Buried == 0 ? -1 : 1;
  switch (sort_by) {
    case kSortCategoryName:
      // The higher category first, by the byte 90 - category.
      if (const std::uint8_t a = 90 - i.Category, b = 90 - j.Category; a != b) return a < b ? -1 : 1;
      return NameKey(i).compare(NameKey(j));
    case kSortNameTopic:
      return i.Keys.compare(j.Keys);
    case kSortTopicName:
      if (const int order = TopicKey(i).compare(TopicKey(j)); order != 0) return order;
      return NameKey(i).compare(NameKey(j));
    default:
      return 0;
  }
}

// Whether the neighbours i (first) and j (second) are to be exchanged.
bool Exchange(const TZIP& i, const TSortFacts* fi, const TZIP& j, const TSortFacts* fj,
              std::uint8_t sort_by, bool descending) {
  const bool i_folder = i.CellType == kCellFolder;
  const bool j_folder = j.CellType == kCellFolder;
  // Folders come before notes in either direction.
  if (i_folder != j_folder) return j_folder;
  if (descending) std::swap(fi, fj);
  const TSortFacts& a = *fi;
  const TSortFacts& b = *fj;
  switch (sort_by) {
    case kSortCreated:
      return a.Created < b.Created;  // newest first
    case kSortReminder:
      return a.Reminder > b.Reminder;  // earliest first, none (0) before all
    default: {
      const int order = CompareKeys(a, b, sort_by);
      if (order != 0) return order > 0;
      return a.Modified < b.Modified;  // most recently modified first
    }
  }
}

// The collator of the sorting thread, made once.
const TTextCollator& Collator() {
  thread_local const TTextCollator collator;
  return collator;
}

// The collation key of a 1251 field's exact text: read only when it may
// differ, else the field's own characters.
template <typename Read>
std::string KeyOfExact(const std::string& cp1251, Read read) {
  if (MayHoldExactText(cp1251)) return Collator().SortKey(read());
  return Collator().SortKey(platform::cp1251_to_utf16(cp1251));
}

bool SortsByText(std::uint8_t sort_by) {
  return sort_by == kSortCategoryName || sort_by == kSortNameTopic || sort_by == kSortTopicName;
}

// What the sort compares of one object: its kept facts, read in place.
struct TSortEntry {
  TZIP ZIP;
  const TSortFacts* Facts;
};

}  // namespace

bool SortsBefore(const TZIP& a, const TSortFacts& fa, const TZIP& b, const TSortFacts& fb,
                 std::uint8_t sort_by, bool descending) {
  return Exchange(b, &fb, a, &fa, sort_by, descending);
}

bool TGUILogix::MakeSortKeys(const TZIP& z, TSortFacts& f,
                             std::unordered_map<std::string, std::string>& topic_keys) {
  if (!f.Keys.empty()) return true;
  std::string name2, participants;
  std::string name_key = KeyOfExact(f.Name, [&] {
    std::string exact;
    FProjector->GetNamesUtf8(z, exact, name2);
    return exact;
  });
  if (!FProjector->ErrorText().empty()) return false;
  f.Keys = std::move(name_key);
  f.NameKeySize = f.Keys.size();
  f.Keys += '\0';
  if (!MayHoldExactText(f.Topic)) {
    auto [kept, added] = topic_keys.try_emplace(f.Topic);
    if (added) kept->second = Collator().SortKey(platform::cp1251_to_utf16(f.Topic));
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

void TGUILogix::SortNoteList(TZIPList& list, std::uint8_t sort_by, bool descending,
                             bool keep_buried) {
  if (list.Count() == 0 || !FProjector) return;
  const bool sorting = sort_by != kSortNone && list.Count() >= 2;
  if (keep_buried && !sorting) return;

  std::vector<TSortEntry> entries;
  entries.reserve(list.Count());
  std::unordered_map<std::string, std::string> topic_keys;
  for (const TZIP& z : list.GetZIPs()) {
    TSortFacts* f = SortFactsOf(z);
    if (f == nullptr || (sorting && SortsByText(sort_by) && !MakeSortKeys(z, *f, topic_keys))) {
      CheckError();
      return;  // the list stays as it was
    }
    if (!keep_buried && f->Buried != 0) continue;
    entries.push_back({z, f});
  }
  if (sorting) {
    std::stable_sort(entries.begin(), entries.end(), [&](const TSortEntry& a, const TSortEntry& b) {
      return SortsBefore(a.ZIP, *a.Facts, b.ZIP, *b.Facts, sort_by, descending);
    });
  }
  std::vector<TZIP>& items = list.GetZIPs();
  items.clear();
  for (const TSortEntry& e : entries) items.push_back(e.ZIP);
}

}  // namespace pelinor
