/*
 * Encodes and decodes the fixed binary bodies of sections: the root table, ZIP lists, folders,
 * notes, note text, attachments and the global record. TBodyWriter appends little-endian fields;
 * TBodyReader reads them in the same order without bounds checks. Each decoder therefore checks
 * the body's length against its fixed part, and then against the lengths it reads, before reading
 * strings. Decoders return Corrupt for a length that does not add up and UnknownFormat for an
 * unknown format or kind. Except for DecodeNoteText, they write out only on Ok.
 */
#include "objectstore/section_bodies.h"

#include <bit>
#include <cstring>

#include "storage/esf_format.h"

namespace pelinor {
namespace {

// Appends little-endian fields to a body.
class TBodyWriter {
 public:
  // The size is only a hint for reserve; bodies may grow past it.
  explicit TBodyWriter(std::size_t reserve) { bytes_.reserve(reserve); }
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) { Put(v, 2); }
  void U32(std::uint32_t v) { Put(v, 4); }
  // The TDateTime is stored as its raw 64 bits.
  void Date(TDateTime v) { Put(std::bit_cast<std::uint64_t>(v), 8); }
  void ZIP(const TZIP& z) {
    std::uint8_t raw[kZIPSize];
    EncodeZIP(z, raw);
    bytes_.insert(bytes_.end(), raw, raw + kZIPSize);
  }
  template <typename Range>
  void Bytes(const Range& r) {
    bytes_.insert(bytes_.end(), r.begin(), r.end());
  }
  // Moves the bytes out; the writer is not used after this.
  TBytes Take() { return std::move(bytes_); }

 private:
  // Low byte first: U16(0x1234) appends 34 12.
  void Put(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  TBytes bytes_;
};

// Reads fields in order from a body whose length the caller has checked.
class TBodyReader {
 public:
  // Reads past the end are not checked here; the decoders check lengths first.
  explicit TBodyReader(TByteView body) : body_(body) {}
  std::uint8_t U8() { return body_[pos_++]; }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Get(4)); }
  TDateTime Date() { return std::bit_cast<TDateTime>(Get(8)); }
  TZIP ZIP() {
    TZIP z = DecodeZIP(body_.data() + pos_);
    pos_ += kZIPSize;
    return z;
  }
  template <std::size_t N>
  void Bytes(std::array<std::uint8_t, N>& out) {
    std::memcpy(out.data(), body_.data() + pos_, N);
    pos_ += N;
  }
  std::string String(std::size_t length) {
    std::string s(reinterpret_cast<const char*>(body_.data() + pos_), length);
    pos_ += length;
    return s;
  }
  std::size_t Position() const { return pos_; }

 private:
  std::uint64_t Get(int size) {
    const std::uint64_t v = esf::GetUN(body_.data() + pos_, size);
    pos_ += size;
    return v;
  }
  TByteView body_;
  std::size_t pos_ = 0;
};

}  // namespace

// The handle is 0 when Secta lies beyond Count or beyond kRootSlots. With Count 3, Secta 5 gives 0
// even if slot 5 holds a value.
void LookupHandle(TZIP& z, const TRootTable& table) {
  z.Handle = 0;
  if (z.Secta < table.Count && z.Secta < kRootSlots) z.Handle = table.Handles[z.Secta];
}

// A Secta beyond kRootSlots is ignored, and Count is left as it is.
void StoreHandle(const TZIP& z, TRootTable& table) {
  if (z.Secta < kRootSlots) table.Handles[z.Secta] = z.Handle;
}

// All kRootSlots handles are written whatever Count says, so the body has one fixed size.
TBytes EncodeRootTable(const TRootTable& table) {
  TBodyWriter w(kRootTableSize);
  w.U16(table.Count);
  for (std::uint32_t h : table.Handles) w.U32(h);
  return w.Take();
}

TBodyStatus DecodeRootTable(TByteView body, TRootTable& table) {
  if (body.size() != kRootTableSize) return TBodyStatus::Corrupt;
  table.Count = esf::GetU16(body.data());
  // Handle i lies at 2 + 4i. Count is not compared with kRootSlots here; LookupHandle checks both
  // bounds.
  for (int i = 0; i < kRootSlots; ++i) table.Handles[i] = esf::GetU32(body.data() + 2 + 4 * i);
  return TBodyStatus::Ok;
}

// No count is stored; the body's length gives it.
TBytes EncodeZIPList(const std::vector<TZIP>& items) {
  TBodyWriter w(items.size() * kZIPSize);
  for (const TZIP& z : items) w.ZIP(z);
  return w.Take();
}

TBodyStatus DecodeZIPList(TByteView body, std::vector<TZIP>& items) {
  // An empty body decodes to an empty list.
  if (body.size() % kZIPSize != 0) return TBodyStatus::Corrupt;
  items.clear();
  items.reserve(body.size() / kZIPSize);
  for (std::size_t at = 0; at < body.size(); at += kZIPSize) {
    items.push_back(DecodeZIP(body.data() + at));
  }
  return TBodyStatus::Ok;
}

TBytes EncodeFolder(const TFolderRecord& f) {
  // The fixed part comes first and then both names, whose lengths sit in the fixed part.
  TBodyWriter w(kFolderFixedSize + f.Name.size() + f.Name2.size());
  w.ZIP(f.ParentZIP);
  w.Date(f.Created);
  w.Date(f.Modified);
  w.Date(f.Buried);
  w.Bytes(f.Reserved1);
  w.U32(static_cast<std::uint32_t>(f.Name.size()));
  w.U32(static_cast<std::uint32_t>(f.Name2.size()));
  w.Bytes(f.Reserved2);
  w.Bytes(f.Name);
  w.Bytes(f.Name2);
  return w.Take();
}

TBodyStatus DecodeFolder(TByteView body, TFolderRecord& out) {
  if (body.size() < kFolderFixedSize) return TBodyStatus::Corrupt;
  TBodyReader r(body);
  TFolderRecord f;
  f.ParentZIP = r.ZIP();
  f.Created = r.Date();
  f.Modified = r.Date();
  f.Buried = r.Date();
  r.Bytes(f.Reserved1);
  // Read into 64-bit values so the sum below cannot wrap.
  const std::uint64_t name_length = r.U32();
  const std::uint64_t name2_length = r.U32();
  r.Bytes(f.Reserved2);
  // The body must be exactly the fixed part plus both names, so trailing bytes are refused too.
  if (body.size() != kFolderFixedSize + name_length + name2_length) return TBodyStatus::Corrupt;
  f.Name = r.String(name_length);
  f.Name2 = r.String(name2_length);
  out = std::move(f);
  return TBodyStatus::Ok;
}

TBytes EncodeNote(const TNoteRecord& n) {
  TBodyWriter w(kNoteFixedSize + n.Name.size() + n.Name2.size() + n.Topic.size() +
                n.Participants.size());
  w.ZIP(n.FolderZIP);
  w.ZIP(n.AncestorZIP);
  w.Date(n.Created);
  w.Date(n.Modified);
  w.Date(n.Buried);
  w.Date(n.Expiry);
  w.Date(n.Reminder);
  w.U8(n.Category);
  // All four lengths come before Reserved, and the strings follow in the same order, which
  // DecodeNote relies on.
  for (const std::string* s : {&n.Name, &n.Name2, &n.Topic, &n.Participants}) {
    w.U32(static_cast<std::uint32_t>(s->size()));
  }
  w.Bytes(n.Reserved);
  for (const std::string* s : {&n.Name, &n.Name2, &n.Topic, &n.Participants}) w.Bytes(*s);
  return w.Take();
}

TBodyStatus DecodeNote(TByteView body, TNoteRecord& out) {
  if (body.size() < kNoteFixedSize) return TBodyStatus::Corrupt;
  TBodyReader r(body);
  TNoteRecord n;
  n.FolderZIP = r.ZIP();
  n.AncestorZIP = r.ZIP();
  n.Created = r.Date();
  n.Modified = r.Date();
  n.Buried = r.Date();
  n.Expiry = r.Date();
  n.Reminder = r.Date();
  n.Category = r.U8();
  std::uint64_t lengths[4];
  std::uint64_t total = kNoteFixedSize;
  // Four 32-bit lengths summed in 64 bits cannot overflow.
  for (std::uint64_t& length : lengths) total += (length = r.U32());
  r.Bytes(n.Reserved);
  // An exact match is required. Strings are read only after it, so none reaches past the body.
  if (body.size() != total) return TBodyStatus::Corrupt;
  n.Name = r.String(lengths[0]);
  n.Name2 = r.String(lengths[1]);
  n.Topic = r.String(lengths[2]);
  n.Participants = r.String(lengths[3]);
  out = std::move(n);
  return TBodyStatus::Ok;
}

TBytes EncodeNoteText(const TNoteTextBody& t) {
  // One format byte, four length bytes, then the text: "hi" takes 7 bytes.
  TBodyWriter w(5 + t.Text.size());
  w.U8(t.Format);
  w.U32(static_cast<std::uint32_t>(t.Text.size()));
  w.Bytes(t.Text);
  return w.Take();
}

TBodyStatus DecodeNoteText(TByteView body, TNoteTextBody& out) {
  if (body.size() < 5) return TBodyStatus::Corrupt;
  TBodyReader r(body);
  const std::uint8_t format = r.U8();
  const std::uint64_t length = r.U32();
  // Length is checked before format, so a body of the wrong length is Corrupt even when its format
  // is also unknown.
  if (body.size() != length + 5) return TBodyStatus::Corrupt;
  if (format != kPlainTextFormat) return TBodyStatus::UnknownFormat;
  out.Format = format;
  out.Text = r.String(length);
  return TBodyStatus::Ok;
}

TBytes EncodeAttachments(const TAttachmentsBody& a) {
  std::size_t data_size = 0;
  for (const std::string& d : a.Datas) data_size += d.size();
  // Count comes from Kinds, lengths and data from Datas, paired by index. The layout is: count,
  // one length per entry, one kind byte per entry, then the data.
  TBodyWriter w(4 + 5 * a.Kinds.size() + data_size);
  w.U32(static_cast<std::uint32_t>(a.Kinds.size()));
  for (const std::string& d : a.Datas) w.U32(static_cast<std::uint32_t>(d.size()));
  w.Bytes(a.Kinds);
  for (const std::string& d : a.Datas) w.Bytes(d);
  return w.Take();
}

TBodyStatus DecodeAttachments(TByteView body, TAttachmentsBody& out) {
  if (body.size() < 4) return TBodyStatus::Corrupt;
  TBodyReader r(body);
  // Read as signed 32-bit, so a count with the top bit set turns negative and is refused:
  // 0xFFFFFFFF becomes -1.
  const std::int64_t count = static_cast<std::int32_t>(r.U32());
  // The lengths and kinds must lie inside the body before they are read.
  if (count < 0 || body.size() < 4 + 5 * static_cast<std::uint64_t>(count)) {
    return TBodyStatus::Corrupt;
  }
  std::vector<std::uint64_t> lengths(count);
  std::uint64_t total = 4 + 5 * static_cast<std::uint64_t>(count);
  for (std::uint64_t& length : lengths) total += (length = r.U32());
  TAttachmentsBody a;
  a.Kinds.resize(count);
  for (std::uint8_t& kind : a.Kinds) {
    kind = r.U8();
    // A kind other than 2 or 3 ends decoding before data lengths are compared with the body.
    if (kind != 2 && kind != 3) return TBodyStatus::UnknownFormat;
  }
  // Only a body too short is refused; bytes after the last data are accepted.
  if (body.size() < total) return TBodyStatus::Corrupt;
  a.Datas.reserve(count);
  for (std::uint64_t length : lengths) a.Datas.push_back(r.String(length));
  out = std::move(a);
  return TBodyStatus::Ok;
}

TBytes EncodeGlobal(const TGlobalRecord& g) {
  TBodyWriter w(kGlobalRecordSize);
  w.ZIP(g.RootZIP);
  // NameCounter passes through as 32 bits and DecodeGlobal reads it back as signed.
  w.U32(static_cast<std::uint32_t>(g.NameCounter));
  w.Bytes(g.BaseGUID);
  return w.Take();
}

TBodyStatus DecodeGlobal(TByteView body, TGlobalRecord& out) {
  // Fixed layout: the ZIP, the counter, then the GUID, in exactly kGlobalRecordSize bytes.
  if (body.size() != kGlobalRecordSize) return TBodyStatus::Corrupt;
  TBodyReader r(body);
  TGlobalRecord g;
  g.RootZIP = r.ZIP();
  g.NameCounter = static_cast<std::int32_t>(r.U32());
  r.Bytes(g.BaseGUID);
  out = g;
  return TBodyStatus::Ok;
}

}  // namespace pelinor
