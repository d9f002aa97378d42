// TExactTextRecord: a group of an object's exact-text record (exact_text.h)
// as a cell holds it: read when first needed, written back only when what is kept
// differs from what is stored, so saving an object whose texts all fit 1251
// writes nothing more than before.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "objectstore/exact_text.h"
#include "objectstore/io_controller.h"
#include "objectstore/zip.h"

namespace pelinor {

class TExactTextRecord {
 public:
  // The group whose head is at head_key.
  explicit TExactTextRecord(std::uint32_t head_key) : head_key_(head_key) {}

  // Another object, or the stored one may have changed: read again when needed.
  void Forget();
  bool Loaded() const { return loaded_; }
  // Reads the record of the object at zip. A missing one is empty; one that
  // cannot be read is empty too, with Problem telling why.
  void Load(TIOController& io, const TZIP& object);

  const TExactEntry* Find(TExactField field) const;
  void Set(TExactField field, std::string text, std::string_view rendering);
  void Erase(TExactField field);
  const std::vector<TExactEntry>& Entries() const { return entries_; }

  // What was wrong with the stored record at the last Load; empty when
  // nothing was.
  const std::string& Problem() const { return problem_; }

  // Writes the entries keep answers true for, when an entry was set or
  // erased, or keep drops one. A record that could not be read is left as it is unless an
  // entry was set since. False when the controller recorded an error.
  using TKeep = std::function<bool(const TExactEntry&)>;
  bool Save(TIOController& io, const TZIP& object, const TKeep& keep);

 private:
  bool WriteCells(TIOController& io, const TZIP& object, const std::vector<TBytes>& cells);

  std::uint32_t head_key_;
  std::vector<TExactEntry> entries_;  // ascending Field; as stored unless changed_
  std::size_t stored_parts_ = 0;
  bool loaded_ = false;
  bool unreadable_ = false;
  bool changed_ = false;  // an entry was set or erased since loading
  std::string problem_;
};

}  // namespace pelinor
