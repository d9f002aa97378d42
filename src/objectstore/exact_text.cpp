/*
 * Turns the exact-text entries of one group into stored section cells and back again. Writing runs
 * EncodeExactRecord, EncodeExactEntries, then StoredSection: entries are packed back to back,
 * split into a head slice and part slices, and each slice is wrapped in a section header with its
 * length, type and checksum. Reading runs the other way in DecodeExactRecord: the head and each
 * part are checked by SectionBody, their bodies joined, and the stream decoded and validated by
 * DecodeExactEntries. RenderingHash and EntryIsCurrent tie an entry to the 1251 field it was
 * rendered to.
 */
#include "objectstore/exact_text.h"

#include <algorithm>

#include "objectstore/section_head.h"
#include "storage/esf_format.h"

namespace pelinor {
namespace {

// The head body spends one byte on the part count before its slice of entries.
constexpr std::size_t kHeadFixedSize = 1;

TBytes StoredSection(TByteView body) {
  // SectaLen counts the header as well as the body and is narrowed to 16 bits; callers pass at
  // most kMaxSectionBody bytes of body.
  TBytes stored(kSectionHeadSize + body.size());
  std::copy(body.begin(), body.end(), stored.begin() + kSectionHeadSize);
  TSectionHead head;
  head.SectaType = kExactTextType;
  head.SectaLen = static_cast<std::uint16_t>(stored.size());
  // The checksum is computed after the type and length are set, since ComputeCheckSum reads the
  // head too.
  head.CheckSum = ComputeCheckSum(head, body);
  EncodeHead(head, stored.data());
  return stored;
}

// The body of a stored record cell when its header is sound.
TBodyStatus SectionBody(TByteView stored, TByteView& body) {
  if (stored.size() < kSectionHeadSize) return TBodyStatus::Corrupt;
  const TSectionHead head = DecodeHead(stored.data());
  body = stored.subspan(kSectionHeadSize);
  // The stored length must equal the bytes read, the type must be 9, and the checksum must match.
  // Only a sound section is then judged by version, a CompatVer above kDataVersion meaning a newer
  // writer.
  if (head.SectaLen != stored.size() || head.SectaType != kExactTextType ||
      head.CheckSum != ComputeCheckSum(head, body)) {
    return TBodyStatus::Corrupt;
  }
  return head.CompatVer > kDataVersion ? TBodyStatus::UnknownFormat : TBodyStatus::Ok;
}

}  // namespace

std::uint64_t RenderingHash(std::string_view cp1251) {
  // This is 64-bit FNV-1a: start from the offset basis, then for each byte xor it in and multiply
  // by the FNV prime. Bytes go through unsigned char, so 1251 letters above 0x7F are not
  // sign-extended.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : cp1251) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

TExactEntry MakeExactEntry(TExactField field, std::string text, std::string_view rendering) {
  return {static_cast<std::uint8_t>(field), static_cast<std::uint32_t>(rendering.size()),
          RenderingHash(rendering), std::move(text)};
}

bool EntryIsCurrent(const TExactEntry& entry, std::string_view field) {
  // Both length and hash must match; the cheap length check rules out many edits before hashing.
  return field.size() == entry.RenderingLength && RenderingHash(field) == entry.RenderingHash;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte sets how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one, 1110xxxx
    // two, 11110xxx three. Anything else, including a stray continuation byte, is invalid.
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // Fails when fewer than extra bytes remain after the lead byte.
    if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) return false;
    // 0x3F >> extra keeps the lead byte's payload bits, 5, 4 or 3 of them. Example: C3 A9 gives 3,
    // then (3 << 6) | 0x29 = 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(text[i + k]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms fall below the minimum for their length; for example, C0 80 decodes to 0,
    // which is below 0x80.
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

TBytes EncodeExactEntries(const std::vector<TExactEntry>& entries) {
  std::size_t size = 0;
  // Sizes are summed first so the buffer is allocated once.
  for (const TExactEntry& e : entries) size += kExactEntryFixedSize + e.Text.size();
  TBytes bytes(size);
  std::uint8_t* at = bytes.data();
  for (const TExactEntry& e : entries) {
    // Each entry uses a fixed layout: field at 0, rendering length at 1, hash at 5 (8 bytes), text
    // length at 13, text from 17.
    at[0] = e.Field;
    esf::PutU32(at + 1, e.RenderingLength);
    esf::PutUN(at + 5, e.RenderingHash, 8);
    esf::PutU32(at + 13, static_cast<std::uint32_t>(e.Text.size()));
    std::copy(e.Text.begin(), e.Text.end(), at + kExactEntryFixedSize);
    at += kExactEntryFixedSize + e.Text.size();
  }
  return bytes;
}

TBodyStatus DecodeExactEntries(TByteView bytes, std::vector<TExactEntry>& entries) {
  std::vector<TExactEntry> read;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Fewer than 17 bytes left cannot hold an entry header, so the stream is damaged.
    if (bytes.size() - at < kExactEntryFixedSize) return TBodyStatus::Corrupt;
    const std::uint8_t* p = bytes.data() + at;
    TExactEntry e{p[0], esf::GetU32(p + 1), esf::GetUN(p + 5, 8), {}};
    const std::uint32_t length = esf::GetU32(p + 13);
    // Field 0 is rejected, and each field must exceed the previous one, so duplicates fail. The
    // text length must fit what remains; the subtraction cannot wrap because 17 bytes were checked
    // to remain.
    if (e.Field == 0 || (!read.empty() && e.Field <= read.back().Field) ||
        bytes.size() - at - kExactEntryFixedSize < length) {
      return TBodyStatus::Corrupt;
    }
    e.Text.assign(reinterpret_cast<const char*>(p + kExactEntryFixedSize), length);
    if (!IsValidUtf8(e.Text)) return TBodyStatus::Corrupt;
    read.push_back(std::move(e));
    at += kExactEntryFixedSize + length;
  }
  // entries is replaced only after the whole stream passed, so a failure leaves the caller's
  // vector untouched.
  entries = std::move(read);
  return TBodyStatus::Ok;
}

bool EncodeExactRecord(const std::vector<TExactEntry>& entries, std::vector<TBytes>& cells) {
  cells.clear();
  // No entries means no cells at all, so an object without exact text stores nothing extra.
  if (entries.empty()) return true;
  const TBytes stream = EncodeExactEntries(entries);
  // The head slice takes up to kMaxSectionBody minus the count byte, and the rest is cut into
  // full-size parts, rounded up. Example: a stream of 2 × kMaxSectionBody bytes gives a head slice
  // of kMaxSectionBody − 1 with kMaxSectionBody + 1 bytes left, so two parts.
  const std::size_t first = std::min(stream.size(), kMaxSectionBody - kHeadFixedSize);
  const std::size_t parts = (stream.size() - first + kMaxSectionBody - 1) / kMaxSectionBody;
  // More than 16 parts fails with cells left empty; otherwise the count fits the u8 at head byte
  // 0.
  if (parts > kMaxExactParts) return false;
  TBytes head_body(kHeadFixedSize + first);
  head_body[0] = static_cast<std::uint8_t>(parts);
  std::copy(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(first), head_body.begin() + 1);
  cells.push_back(StoredSection(head_body));
  for (std::size_t at = first; at < stream.size(); at += kMaxSectionBody) {
    const std::size_t n = std::min(kMaxSectionBody, stream.size() - at);
    cells.push_back(StoredSection(TByteView(stream).subspan(at, n)));
  }
  return true;
}

TBodyStatus DecodeExactRecord(std::uint32_t head_key, TByteView head, const TExactPartReader& read_part,
                              std::vector<TExactEntry>& entries, std::size_t& parts,
                              std::string& problem) {
  entries.clear();
  parts = 0;
  TByteView body;
  TBodyStatus status = SectionBody(head, body);
  // A sound head must still hold its count byte and name at most kMaxExactParts parts.
  if (status == TBodyStatus::Ok && (body.size() < kHeadFixedSize || body[0] > kMaxExactParts)) {
    status = TBodyStatus::Corrupt;
  }
  if (status != TBodyStatus::Ok) {
    problem = status == TBodyStatus::UnknownFormat ? "its head is of a newer version" : "its head is damaged";
    return status;
  }
  // parts is set before the parts are read, so the caller learns how many the head names even when
  // one of them fails.
  parts = body[0];
  TBytes stream(body.begin() + kHeadFixedSize, body.end());
  for (std::size_t part = 1; part <= parts; ++part) {
    TBytes stored;
    // Part k is read from ExactPartKey(head_key, k); an empty result means the cell is missing.
    read_part(ExactPartKey(head_key, part), stored);
    TByteView slice;
    const std::string name = "part " + std::to_string(part) + " of " + std::to_string(parts);
    if (stored.empty()) {
      problem = name + " is missing";
      return TBodyStatus::Corrupt;
    }
    if ((status = SectionBody(stored, slice)) != TBodyStatus::Ok) {
      problem = name + (status == TBodyStatus::UnknownFormat ? " is of a newer version" : " is damaged");
      return status;
    }
    stream.insert(stream.end(), slice.begin(), slice.end());
  }
  // The joined slices are decoded as one stream; entries stay empty on failure because they were
  // cleared at the start.
  if (DecodeExactEntries(stream, entries) != TBodyStatus::Ok) {
    problem = "its texts do not agree with their lengths, order or UTF-8";
    return TBodyStatus::Corrupt;
  }
  return TBodyStatus::Ok;
}

}  // namespace pelinor
