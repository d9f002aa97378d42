// The body formats of the stored sections, as pure functions over bytes so
// they can be checked without a base. Offsets are within the body (after the
// 23-byte header), numbers little-endian, strings raw 1251 bytes without a
// terminator, their lengths given in the fixed part.
//
// Root table (section 0), 34 bytes
//    0  2 Count         always 8
//    2 32 Handles[0..7] u32 cell reference of section 0..7; 0 = not looked up
//
// ZIP list (sections 2, 3, 5): 14-byte ZIP records back to back.
//
// Folder record (section 1)
//    0 14 ParentZIP     _NoZIP for the ROOT folder
//   14  8 Created       date-time (double)
//   22  8 Modified
//   30  8 Buried        0 = not deleted
//   38  4 reserved      kept on rewrite
//   42  4 NameLength
//   46  4 Name2Length
//   50  8 reserved      kept on rewrite
//   58  . Name, Name2
//
// Note record (section 4)
//    0 14 FolderZIP
//   14 14 AncestorZIP   _NoZIP when the note continues nothing
//   28  8 Created
//   36  8 Modified
//   44  8 Buried
//   52  8 Expiry        0 = none
//   60  8 Reminder      0 = none
//   68  1 Category      1..4
//   69 16 NameLength, Name2Length, TopicLength, ParticipantsLength (u32 each)
//   85  8 reserved      kept on rewrite
//   93  . Name, Name2, Topic, Participants
//
// Note text (section 6)
//    0  1 Format        1 = plain 8-bit text, the only format accepted
//    1  4 TextLength
//    5  . Text
//
// Attachments (section 7), Count = n
//    0      4  Count    signed, >= 0
//    4      4n Lengths  u32 each
//    4+4n   n  Kinds    2 or 3 each
//    4+5n   .  data of attachment 0, 1, ... back to back (extra bytes ignored)
//
// Global record (section 200 of _GlobalZIP), 34 bytes
//    0 14 RootZIP       the project's ROOT folder; _NoZIP until created
//   14  4 NameCounter   signed, the last name code given out
//   18 16 BaseGUID
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objectstore/zip.h"
#include "platform/date_time.h"

namespace pelinor {

using TDateTime = platform::TDateTime;
using TBytes = std::vector<std::uint8_t>;
using TByteView = std::span<const std::uint8_t>;

enum class TBodyStatus {
  Ok,
  Corrupt,        // lengths do not fit the body (30029)
  UnknownFormat,  // a format or kind this reader does not know (30038)
};

inline constexpr int kRootSlots = 8;
inline constexpr std::size_t kRootTableSize = 34;
inline constexpr std::size_t kFolderFixedSize = 58;
inline constexpr std::size_t kNoteFixedSize = 93;
inline constexpr std::size_t kGlobalRecordSize = 34;
inline constexpr std::uint8_t kPlainTextFormat = 1;

struct TRootTable {
  std::uint16_t Count = kRootSlots;
  std::array<std::uint32_t, kRootSlots> Handles{};
};

struct TFolderRecord {
  TZIP ParentZIP;
  TDateTime Created = 0;
  TDateTime Modified = 0;
  TDateTime Buried = 0;
  std::array<std::uint8_t, 4> Reserved1{};
  std::array<std::uint8_t, 8> Reserved2{};
  std::string Name;
  std::string Name2;
};

struct TNoteRecord {
  TZIP FolderZIP;
  TZIP AncestorZIP;
  TDateTime Created = 0;
  TDateTime Modified = 0;
  TDateTime Buried = 0;
  TDateTime Expiry = 0;
  TDateTime Reminder = 0;
  std::uint8_t Category = 2;
  std::array<std::uint8_t, 8> Reserved{};
  std::string Name;
  std::string Name2;
  std::string Topic;
  std::string Participants;
};

struct TNoteTextBody {
  std::uint8_t Format = kPlainTextFormat;
  std::string Text;
};

struct TAttachmentsBody {
  std::vector<std::uint8_t> Kinds;
  std::vector<std::string> Datas;
};

struct TGlobalRecord {
  TZIP RootZIP;
  std::int32_t NameCounter = 0;
  std::array<std::uint8_t, 16> BaseGUID{};
};

// Root table: the slot of a section, and storing a reference into it.
void LookupHandle(TZIP& z, const TRootTable& table);
void StoreHandle(const TZIP& z, TRootTable& table);

// Each Decode fills its output only when it answers Ok.
TBytes EncodeRootTable(const TRootTable& table);
TBodyStatus DecodeRootTable(TByteView body, TRootTable& table);
TBytes EncodeZIPList(const std::vector<TZIP>& items);
TBodyStatus DecodeZIPList(TByteView body, std::vector<TZIP>& items);
TBytes EncodeFolder(const TFolderRecord& folder);
TBodyStatus DecodeFolder(TByteView body, TFolderRecord& folder);
TBytes EncodeNote(const TNoteRecord& note);
TBodyStatus DecodeNote(TByteView body, TNoteRecord& note);
TBytes EncodeNoteText(const TNoteTextBody& text);
TBodyStatus DecodeNoteText(TByteView body, TNoteTextBody& text);
// Kinds and Datas must have equal length.
TBytes EncodeAttachments(const TAttachmentsBody& attachments);
TBodyStatus DecodeAttachments(TByteView body, TAttachmentsBody& attachments);
TBytes EncodeGlobal(const TGlobalRecord& global);
TBodyStatus DecodeGlobal(TByteView body, TGlobalRecord& global);

}  // namespace pelinor
