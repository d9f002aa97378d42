/*
 * Checks the section body decoders and the section header. The first byte, taken modulo the count
 * of kSectionDecoders, picks one of eight checks, and the rest of the input is the body. RoundTrip
 * decodes the body, encodes the record, compares the bytes, then decodes the encoding again and
 * compares the two records with a predicate for each type. Those predicates compare times by their
 * bytes and ZIPs by their full encoded form, so differences hidden from == still count.
 */
#include "section_decoding.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "objectstore/section_bodies.h"
#include "objectstore/section_head.h"

namespace pelinor::fuzz {
namespace {

// Decode, encode, decode again: the bytes and the records must agree.
template <typename Record, typename Decode, typename Encode, typename Same>
std::string RoundTrip(TByteView body, Decode decode, Encode encode, Same same, bool prefix_only = false) {
  Record first;
  // A refused body passes; only accepted bodies are held to the round trip.
  if (decode(body, first) != TBodyStatus::Ok) return {};
  const TBytes encoded = encode(first);
  // With prefix_only, the encoding may be shorter than the body and must match its start;
  // otherwise both the lengths and the bytes must be equal.
  const bool bytes_agree = prefix_only ? encoded.size() <= body.size() && std::equal(encoded.begin(), encoded.end(), body.begin())
                                       : std::equal(encoded.begin(), encoded.end(), body.begin(), body.end());
  if (!bytes_agree) return "an accepted body does not encode back to its bytes";
  Record second;
  if (decode(encoded, second) != TBodyStatus::Ok || !same(first, second)) return "a re-encoded body decodes differently";
  return {};
}

// Compares raw bytes: values that are equal by == but stored differently count as different, and
// identical bytes match even where == would not.
bool SameBits(TDateTime a, TDateTime b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every field, not only the ones that name the object.
bool SameZIPFields(const TZIP& a, const TZIP& b) {
  // Both ZIPs are encoded into kZIPSize bytes and compared, so EncodeZIP's layout decides which
  // fields take part.
  std::uint8_t x[kZIPSize], y[kZIPSize];
  EncodeZIP(a, x);
  EncodeZIP(b, y);
  return std::memcmp(x, y, kZIPSize) == 0;
}

bool SameFolder(const TFolderRecord& a, const TFolderRecord& b) {
  return SameZIPFields(a.ParentZIP, b.ParentZIP) && SameBits(a.Created, b.Created) && SameBits(a.Modified, b.Modified) &&
         SameBits(a.Buried, b.Buried) && a.Reserved1 == b.Reserved1 && a.Reserved2 == b.Reserved2 &&
         a.Name == b.Name && a.Name2 == b.Name2;
}

bool SameNote(const TNoteRecord& a, const TNoteRecord& b) {
  return SameZIPFields(a.FolderZIP, b.FolderZIP) && SameZIPFields(a.AncestorZIP, b.AncestorZIP) &&
         SameBits(a.Created, b.Created) && SameBits(a.Modified, b.Modified) && SameBits(a.Buried, b.Buried) &&
         SameBits(a.Expiry, b.Expiry) && SameBits(a.Reminder, b.Reminder) && a.Category == b.Category &&
         a.Reserved == b.Reserved && a.Name == b.Name && a.Name2 == b.Name2 && a.Topic == b.Topic &&
         a.Participants == b.Participants;
}

bool SameZIPs(const std::vector<TZIP>& a, const std::vector<TZIP>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameZIPFields);
}

std::string Header(TByteView bytes) {
  // Input shorter than a head passes unchecked; in longer input, the bytes after the head go to
  // the checksum.
  if (bytes.size() < kSectionHeadSize) return {};
  const TSectionHead head = DecodeHead(bytes.data());
  std::uint8_t encoded[kSectionHeadSize];
  EncodeHead(head, encoded);
  if (!std::equal(encoded, encoded + kSectionHeadSize, bytes.begin())) return "a header does not encode back to its bytes";
  // The checksum over the bytes after the head is computed only to exercise it; its result is not
  // compared.
  ComputeCheckSum(head, bytes.subspan(kSectionHeadSize));
  return {};
}

}  // namespace

std::string DecodeSection(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  const TByteView body(data + 1, size - 1);
  // Cases 0 to 6 follow the order of kSectionDecoders, and the eighth entry, the header, falls to
  // default. A selector byte of 9 gives 9 % 8 = 1, the ZIP list.
  switch (data[0] % std::size(kSectionDecoders)) {
    case 0:
      return RoundTrip<TRootTable>(body, DecodeRootTable, EncodeRootTable, [](const TRootTable& a, const TRootTable& b) {
        // Root tables are compared on Count and Handles only.
        return a.Count == b.Count && a.Handles == b.Handles;
      });
    case 1: return RoundTrip<std::vector<TZIP>>(body, DecodeZIPList, EncodeZIPList, SameZIPs);
    case 2: return RoundTrip<TFolderRecord>(body, DecodeFolder, EncodeFolder, SameFolder);
    case 3: return RoundTrip<TNoteRecord>(body, DecodeNote, EncodeNote, SameNote);
    case 4:
      return RoundTrip<TNoteTextBody>(body, DecodeNoteText, EncodeNoteText, [](const TNoteTextBody& a, const TNoteTextBody& b) {
        return a.Format == b.Format && a.Text == b.Text;
      });
    case 5:
      // Attachments is the only body checked against a prefix of its bytes.
      return RoundTrip<TAttachmentsBody>(
          body, DecodeAttachments, EncodeAttachments,
          [](const TAttachmentsBody& a, const TAttachmentsBody& b) { return a.Kinds == b.Kinds && a.Datas == b.Datas; },
          true);
    case 6:
      return RoundTrip<TGlobalRecord>(body, DecodeGlobal, EncodeGlobal, [](const TGlobalRecord& a, const TGlobalRecord& b) {
        return SameZIPFields(a.RootZIP, b.RootZIP) && a.NameCounter == b.NameCounter && a.BaseGUID == b.BaseGUID;
      });
    default: return Header(body);
  }
}

}  // namespace pelinor::fuzz
