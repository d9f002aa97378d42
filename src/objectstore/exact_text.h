// The exact text of names, topics, participants and note texts that code
// page 1251 cannot hold. Such a value keeps its 1251 rendering ("?" for each
// character 1251 lacks) in its usual field, so every reader finds the field
// it knows; the exact text goes, in UTF-8, into a record of the object's own
// beside its eight sections. A value 1251 holds has no entry, so a base
// without such text is written byte for byte as before.
//
// The record is stored in cells that only a reader knowing it looks up, in
// two groups so that reading a name never reads a long text: the names,
// topic and participants at the keys CellType, Name, Vers of the object and
// kExactNamesKey, the note's text at kExactTextKey. Each group is a head
// and, when it is longer than one section, parts at ExactPartKey(head key,
// 1..Parts). Each cell is a stored section (the 23-byte header of every
// section, type 9, CompatVer and SectaVer 100). Head body:
//   OFFSET SIZE FIELD
//        0    1 Parts   u8, part cells after the head (0..kMaxExactParts)
//        1    . the first slice of the entries; each part's body is the next
// The slices together are the entries, back to back, in ascending Field:
//        0    1 Field            TExactField (any other value is kept as read)
//        1    4 RenderingLength  u32, length of the 1251 field it was rendered to
//        5    8 RenderingHash    u64, FNV-1a of those 1251 bytes
//       13    4 TextLength       u32
//       17    . Text             the exact text, valid UTF-8
//
// An entry counts only while its field still holds the rendering it names:
// a reader that knows only 1251 may change the field and leave the record
// alone, and then its edit wins; the stale entry goes at the next save.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "objectstore/section_bodies.h"

namespace pelinor {

enum class TExactField : std::uint8_t {
  FolderName = 1,
  FolderName2 = 2,
  NoteName = 3,
  NoteName2 = 4,
  Topic = 5,
  Participants = 6,
  Text = 7,
};

inline constexpr std::uint32_t kExactNamesKey = 8;
inline constexpr std::uint32_t kExactTextKey = 9;
inline constexpr std::uint8_t kExactTextType = 9;
// Enough for the fields of a group at four UTF-8 bytes per 1251 byte.
inline constexpr std::size_t kMaxExactParts = 16;
inline constexpr std::size_t kExactEntryFixedSize = 17;

// Parts are never a section number or a page of a ZIP list (whose keys
// carry the list's section number, 2, 3 or 5, in their top byte).
constexpr std::uint32_t ExactPartKey(std::uint32_t head_key, std::size_t part) {
  return head_key | static_cast<std::uint32_t>(part) << 8;
}
// The group a field is kept in.
constexpr std::uint32_t ExactHeadKeyOf(std::uint8_t field) {
  return field == static_cast<std::uint8_t>(TExactField::Text) ? kExactTextKey : kExactNamesKey;
}

struct TExactEntry {
  std::uint8_t Field = 0;  // a TExactField, or a value of a newer writer
  std::uint32_t RenderingLength = 0;
  std::uint64_t RenderingHash = 0;
  std::string Text;
  friend bool operator==(const TExactEntry&, const TExactEntry&) = default;
};

std::uint64_t RenderingHash(std::string_view cp1251);
// The entry for an exact text and the 1251 field it was rendered to.
TExactEntry MakeExactEntry(TExactField field, std::string text, std::string_view rendering);
// True while the 1251 field still holds the rendering the entry names.
bool EntryIsCurrent(const TExactEntry& entry, std::string_view field);
// Only a field holding '?' can be the rendering of an exact text (a
// rendering puts '?' for what 1251 lacks), so any other field is its own
// exact text and needs no look at the record.
inline bool MayHoldExactText(std::string_view field) { return field.find('?') != std::string_view::npos; }
// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The entries back to back; they must be in ascending Field.
TBytes EncodeExactEntries(const std::vector<TExactEntry>& entries);
// Ok when the entries fill the bytes exactly, in ascending distinct Field
// (never 0), each text valid UTF-8.
TBodyStatus DecodeExactEntries(TByteView bytes, std::vector<TExactEntry>& entries);

// The stored cells of a group: the head first, then the parts; empty for
// no entries. False when the entries need more than kMaxExactParts parts.
bool EncodeExactRecord(const std::vector<TExactEntry>& entries, std::vector<TBytes>& cells);

// Reads a whole group from its head's stored bytes and its parts through
// read_part (key -> stored bytes; none when the cell is missing). On
// anything but Ok, problem says what and entries is empty. UnknownFormat:
// a newer version's record. parts is what the head names (0 when the head
// itself cannot be read).
using TExactPartReader = std::function<void(std::uint32_t key, TBytes& stored)>;
TBodyStatus DecodeExactRecord(std::uint32_t head_key, TByteView head, const TExactPartReader& read_part,
                              std::vector<TExactEntry>& entries, std::size_t& parts,
                              std::string& problem);

}  // namespace pelinor
