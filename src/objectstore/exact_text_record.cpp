#include "objectstore/exact_text_record.h"

#include <algorithm>

#include "objectstore/error_codes.h"

namespace pelinor {

void TExactTextRecord::Forget() {
  entries_.clear();
  stored_parts_ = 0;
  loaded_ = unreadable_ = changed_ = false;
  problem_.clear();
}

void TExactTextRecord::Load(TIOController& io, const TZIP& object) {
  Forget();
  loaded_ = true;
  io.Errors().Clear();
  TBytes head;
  io.ReadListPage(object, head_key_, head);
  if (io.Errors().ProblemCount() > 0) {
    unreadable_ = true;
    problem_ = "its head cannot be read";
    return;
  }
  if (head.empty()) return;
  bool read_failed = false;
  const auto read_part = [&](std::uint32_t key, TBytes& stored) {
    io.Errors().Clear();
    io.ReadListPage(object, key, stored);
    read_failed = read_failed || io.Errors().ProblemCount() > 0;
  };
  const TBodyStatus status = DecodeExactRecord(head_key_, head, read_part, entries_, stored_parts_, problem_);
  if (status == TBodyStatus::Ok) return;
  unreadable_ = true;
  entries_.clear();
  if (read_failed) {
    problem_ += " (a part cannot be read)";  // the failed read has told the user already
  } else if (status != TBodyStatus::UnknownFormat) {
    // The rendering stands in for the text, but the user learns that the
    // file is damaged, as for any other damaged section; a newer version's
    // record is not damage.
    io.NotifyDamagedData(object);
  }
}

const TExactEntry* TExactTextRecord::Find(TExactField field) const {
  for (const TExactEntry& e : entries_) {
    if (e.Field == static_cast<std::uint8_t>(field)) return &e;
  }
  return nullptr;
}

void TExactTextRecord::Erase(TExactField field) {
  const auto before = entries_.size();
  std::erase_if(entries_, [&](const TExactEntry& e) { return e.Field == static_cast<std::uint8_t>(field); });
  changed_ = changed_ || entries_.size() != before;
}

void TExactTextRecord::Set(TExactField field, std::string text, std::string_view rendering) {
  Erase(field);
  TExactEntry entry = MakeExactEntry(field, std::move(text), rendering);
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry.Field,
                                   [](const TExactEntry& e, std::uint8_t f) { return e.Field < f; });
  entries_.insert(at, std::move(entry));
  changed_ = true;
}

bool TExactTextRecord::Save(TIOController& io, const TZIP& object, const TKeep& keep) {
  if (!loaded_) Load(io, object);
  if (unreadable_ && !changed_) return true;
  std::vector<TExactEntry> kept;
  for (const TExactEntry& e : entries_) {
    if (keep(e)) kept.push_back(e);
  }
  if (!unreadable_ && !changed_ && kept.size() == entries_.size()) return true;
  std::vector<TBytes> cells;
  if (!EncodeExactRecord(kept, cells)) {
    // Past every field's longest rendering; only a wrong caller gets here.
    io.Errors().Add(err::kCannotFormBody);
    return false;
  }
  if (!WriteCells(io, object, cells)) return false;
  entries_ = std::move(kept);
  stored_parts_ = cells.empty() ? 0 : cells.size() - 1;
  unreadable_ = changed_ = false;
  problem_.clear();
  return true;
}

// The head, the parts, then the parts no longer used written empty. After
// a record that could not be read, any part that is there is freed.
bool TExactTextRecord::WriteCells(TIOController& io, const TZIP& object, const std::vector<TBytes>& cells) {
  io.Errors().Clear();
  io.WriteListPage(object, head_key_, cells.empty() ? TBytes() : cells.front());
  for (std::size_t part = 1; part < cells.size(); ++part) {
    io.WriteListPage(object, ExactPartKey(head_key_, part), cells[part]);
  }
  const std::size_t last = unreadable_ ? kMaxExactParts : stored_parts_;
  for (std::size_t part = std::max<std::size_t>(cells.size(), 1); part <= last; ++part) {
    if (unreadable_) {
      TBytes there;
      io.ReadListPage(object, ExactPartKey(head_key_, part), there);
      if (there.empty()) continue;
    }
    io.WriteListPage(object, ExactPartKey(head_key_, part), {});
  }
  return io.Errors().ProblemCount() == 0;
}

}  // namespace pelinor
