/*
 * Checks the exact-text record reader and writer against each other on fuzzed cells. The input is
 * split into cells and read through DecodeExactRecord, whose part reader hands out the cells in
 * order and notes any request for a wrong key. A refused record is checked for leftovers and a
 * reason. An accepted one is checked, written again with EncodeExactRecord and read back through
 * the same reader, which must give the same entries and name exactly the parts that were written.
 */
#include "exact_text_decoding.h"

#include <algorithm>
#include <vector>

#include "cell_chunks.h"
#include "objectstore/exact_text.h"
#include "storage/esf_format.h"

namespace pelinor::fuzz {
namespace {

// Reads a record from cells: the head, then the parts at their keys.
TBodyStatus ReadRecord(const std::vector<TBytes>& cells, std::vector<TExactEntry>& entries,
                       std::size_t& parts, std::string& problem, std::string& broken) {
  // Cell 0 is the head, so parts start at 1. A request past the last cell gets empty bytes instead
  // of stopping. A wrong key is only noted, so the decoder still reaches its own verdict.
  std::size_t next = 1;
  const auto read_part = [&](std::uint32_t key, TBytes& stored) {
    stored.clear();
    if (key != ExactPartKey(kExactNamesKey, next)) broken = "a part asked for out of order or with a wrong key";
    if (next < cells.size()) stored = cells[next];
    ++next;
  };
  return DecodeExactRecord(kExactNamesKey, cells.empty() ? TBytes() : cells[0], read_part, entries, parts, problem);
}

}  // namespace

std::string DecodeExactTextInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<TBytes> chunks = CellChunks(data, size);
  std::vector<TExactEntry> entries;
  std::size_t parts = 0;
  std::string problem, broken;
  const TBodyStatus status = ReadRecord(chunks, entries, parts, problem, broken);
  if (!broken.empty()) return broken;
  if (status != TBodyStatus::Ok) {
    if (!entries.empty()) return "a refused record left entries";
    return problem.empty() ? "a refused record without a reason" : std::string();
  }
  // A field of 0 fails here, and so does a field equal to or below the one before it: fields 1, 3,
  // 3 fail at the third entry.
  if (parts > kMaxExactParts) return "more parts than a record may have";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Field == 0 || (i > 0 && entries[i].Field <= entries[i - 1].Field)) {
      return "entries out of order, twice or of field 0";
    }
    if (!IsValidUtf8(entries[i].Text)) return "an entry whose text is not UTF-8";
  }
  std::vector<TBytes> cells;
  if (!EncodeExactRecord(entries, cells)) return "an accepted record that cannot be written again";
  for (const TBytes& cell : cells) {
    if (cell.size() > 0xFFFF) return "a written cell longer than a section";
  }
  if (entries.empty()) return cells.empty() ? std::string() : "no entries written as cells";
  std::vector<TExactEntry> again;
  std::size_t parts_again = 0;
  if (ReadRecord(cells, again, parts_again, problem, broken) != TBodyStatus::Ok || !broken.empty()) {
    return "a record written again does not read back: " + problem + broken;
  }
  if (again != entries) return "a record written again reads back other entries";
  // The written cells are the head plus one cell per part, so three written cells must read back
  // as two parts.
  if (parts_again + 1 != cells.size()) return "a record written again names other parts";
  return {};
}

}  // namespace pelinor::fuzz
