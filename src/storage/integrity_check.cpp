/*
 * Checks a whole ESF file image held in memory against the format's invariants and collects
 * readable findings instead of raising. EsfChecker::Run goes in a fixed order: the header decides
 * whether anything else can be read, the two chains are walked into block lists and extents,
 * handle entries become record offsets, holes and records add extents, the sorted extents reveal
 * gaps and overlaps, links and the system atom's root entries are counted against each RefCount,
 * and the note database's cell tree is walked last. CheckEsfFile opens the file read-only and
 * checks either the image a pending journal rollback would leave, a mapped view, or a read copy.
 */
#include "storage/integrity_check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "storage/errors.h"
#include "storage/esf_format.h"
#include "storage/qerno_db.h"
#include "storage/rollback_journal.h"

namespace pelinor {
namespace {

using namespace esf;

// Folds any values that an output stream accepts into one string, in argument order.
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::ostringstream s;
  (s << ... << parts);
  return s.str();
}

// Collects findings up to kMaxIntegrityFindings and counts the rest.
class FindingList {
 public:
  explicit FindingList(std::vector<std::string>& out) : out_(out) {}

  // Past kMaxIntegrityFindings only a counter grows, so a badly damaged file cannot make the list
  // unbounded.
  void Add(std::string text) {
    if (out_.size() < kMaxIntegrityFindings) {
      out_.push_back(std::move(text));
    } else {
      ++suppressed_;
    }
  }

  void Finish() {
    // Adds one summary line, so the list can end one entry above the limit; the counter is reset
    // so a second call adds nothing.
    if (suppressed_ > 0) out_.push_back(Cat("... and ", suppressed_, " further findings not listed"));
    suppressed_ = 0;
  }

 private:
  std::vector<std::string>& out_;
  std::uint64_t suppressed_ = 0;
};

// A region of the file that something claims: a table block, an atom record
// or a recorded hole. Offsets fit 32 bits because the file size does.
enum class ExtentKind : std::uint8_t { HandleBlock, HoleBlock, Record, Hole };

struct Extent {
  std::uint32_t begin;
  std::uint32_t end;  // one past the last byte
  ExtentKind kind;
  std::uint32_t id;  // block number from 1, handle Index, or hole slot
};

std::string Describe(const Extent& e) {
  const char* what = "";
  switch (e.kind) {
    case ExtentKind::HandleBlock: what = "handle table block "; break;
    case ExtentKind::HoleBlock: what = "hole table block "; break;
    case ExtentKind::Record: what = "atom record of handle "; break;
    case ExtentKind::Hole: what = "hole of slot "; break;
  }
  // For example "hole of slot 3 at offset 4096 (512 bytes)".
  return Cat(what, e.id, " at offset ", e.begin, " (", e.end - e.begin, " bytes)");
}

// The two block chains differ only in these figures.
struct TableLayout {
  const char* name;
  std::uint32_t count_field;  // header offsets
  std::uint32_t first_field;
  std::uint32_t entries_per_unit;  // block n holds entries_per_unit * n
  std::uint32_t entry_size;
  ExtentKind kind;
};

constexpr TableLayout kHandleTable{"handle table", header::kHandleBlockCount,
                                   header::kFirstHandleBlock, kHandleEntriesPerBlockUnit,
                                   kHandleEntrySize, ExtentKind::HandleBlock};
constexpr TableLayout kHoleTable{"hole table", header::kHoleBlockCount, header::kFirstHoleBlock,
                                 kHoleEntriesPerBlockUnit, kHoleEntrySize, ExtentKind::HoleBlock};

struct ChainBlock {
  std::uint32_t offset;
  std::uint32_t count;
};

// A handle as stored in the file, already unpacked.
struct StoredHandle {
  std::uint32_t index = 0;
  std::uint32_t bank = 0;
  bool IsNull() const { return index == 0 && bank == 0; }
};

// The keys met among one node's children. Most lists are a few entries
// long: those are searched in place; only long ones get a hash set.
class TSiblingKeys {
 public:
  // False when the key was met before.
  bool Insert(std::uint32_t key) {
    // Once 32 keys are held, the array is copied into the set on the first further insert, and
    // from then on every key is looked up and stored in the set only.
    if (count_ == kFew) {
      if (many_.empty()) many_.insert(few_.begin(), few_.end());
      return many_.insert(key).second;
    }
    // Below 32 keys a linear search over the keys held so far is enough.
    if (std::find(few_.begin(), few_.begin() + count_, key) != few_.begin() + count_) return false;
    few_[count_++] = key;
    return true;
  }

 private:
  static constexpr std::size_t kFew = 32;
  std::array<std::uint32_t, kFew> few_{};
  std::size_t count_ = 0;
  std::unordered_set<std::uint32_t> many_;
};

class EsfChecker {
 public:
  EsfChecker(std::span<const std::uint8_t> image, IntegrityReport& report)
      : image_(image), report_(report), findings_(report.findings) {}

  void Run() {
    report_.opened = true;
    report_.file_size = image_.size();
    if (CheckHeader()) {
      handle_blocks_ = WalkChain(kHandleTable);
      hole_blocks_ = WalkChain(kHoleTable);
      LoadHandleTable();
      CheckHoles();
      CheckRecords();
      CheckCoverage();
      CountLinks();
      CheckSystemAtom();
      CheckRefCounts();
      CheckCellIndex();
    }
    findings_.Finish();
  }

 private:
  // ---- reading, always after Fits()
  bool Fits(std::uint64_t offset, std::uint64_t length) const {
    // Tested as length <= size - offset after offset <= size, so no sum can overflow: offset 100
    // with length 2^64-1 fails instead of wrapping.
    return offset <= image_.size() && length <= image_.size() - offset;
  }
  std::uint16_t U16(std::uint64_t offset) const { return GetU16(image_.data() + offset); }
  std::uint32_t U32(std::uint64_t offset) const { return GetU32(image_.data() + offset); }
  StoredHandle PackedHandle(std::uint64_t offset) const {
    // Reads handle_size_ bytes, which CheckHeader fixes at 6 for the only widths it accepts: the
    // low 32 bits are the Index, the bits above the bank.
    const std::uint64_t v = GetUN(image_.data() + offset, handle_size_);
    return {static_cast<std::uint32_t>(v & 0xFFFFFFFFu), static_cast<std::uint32_t>(v >> 32)};
  }
  StoredHandle PlainHandle(std::uint64_t offset) const {  // u32 Index, u16 BankId
    return {U32(offset), U16(offset + 4)};
  }
  std::string FileEnd() const { return Cat("the end of the file (", image_.size(), " bytes)"); }

  // ---- header
  // Returns false when the rest of the file cannot be interpreted.
  bool CheckHeader() {
    if (image_.empty()) {
      findings_.Add("header: the file is empty");
      return false;
    }
    // An image longer than 32-bit signed offsets can reach is refused before any field is read.
    if (image_.size() > kMaxFileSize) {
      findings_.Add(Cat("header: the file is ", image_.size(), " bytes long, more than the ",
                        kMaxFileSize, " bytes an ESF file can address"));
      return false;
    }
    if (!Fits(0, kHeaderSize)) {
      findings_.Add(Cat("header: the file is ", image_.size(), " bytes long, shorter than the ",
                        kHeaderSize, "-byte header"));
      return false;
    }
    if (!SignatureMatches()) {
      findings_.Add(Cat("header: the file does not begin with the signature \"", kSignature,
                        "\"; it is not an ESF file"));
      return false;
    }
    const std::uint16_t creator = U16(header::kCreatorVersion);
    const std::uint16_t required = U16(header::kRequiredVersion);
    // A newer RequiredVersion may mean a layout this checker does not know, so checking stops; a
    // CreatorVersion below it is only noted.
    if (required > kVersion) {
      findings_.Add(Cat("header: RequiredVersion is ", required, ", newer than the known format version ",
                        kVersion));
      return false;
    }
    if (creator < required) {
      findings_.Add(Cat("header: CreatorVersion ", creator, " is below RequiredVersion ", required));
    }
    CheckFlags();
    const int bank_bits = image_[header::kBankIdBits];
    const int index_bits = image_[header::kIndexBits];
    // Only the standard 16 and 32 bits are accepted, so every later handle read can assume six
    // bytes.
    if (bank_bits != kStandardBankIdBits || index_bits != kStandardIndexBits) {
      findings_.Add(Cat("header: handle widths are ", bank_bits, " and ", index_bits,
                        " bits; only ", int{kStandardBankIdBits}, " and ", int{kStandardIndexBits},
                        " are known"));
      return false;
    }
    handle_size_ = (bank_bits + index_bits + 7) / 8;
    // Scans the 22 reserved bytes from offset 50 to 71 and reports only the first that is not
    // zero.
    for (std::uint32_t at = header::kCacheCapacity + 4; at < kHeaderSize; ++at) {
      if (image_[at] != 0) {
        findings_.Add(Cat("header: reserved byte at offset ", at, " is ", int{image_[at]}, ", not 0"));
        break;
      }
    }
    return true;
  }

  bool SignatureMatches() const {
    std::size_t length = 0;
    while (length < header::kSignatureSize && image_[header::kSignature + length] != 0) ++length;
    const auto* first = reinterpret_cast<const char*>(image_.data() + header::kSignature);
    return std::string_view(first, length) == kSignature;
  }

  void CheckFlags() {
    const std::uint16_t flags = U16(header::kFlags);
    if (flags & kFlagBusy) findings_.Add("header: the busy flag (0x0001) is set");
    if (flags & kFlagDestroyed) findings_.Add("header: the destroyed flag (0x0002) is set");
    constexpr std::uint16_t kKnown =
        kFlagBusy | kFlagDestroyed | kFlagReadOnly | kFlagLocked | kFlagWriteBack;
    // Catches any bit outside the five known flags.
    if (flags & ~kKnown) {
      findings_.Add(Cat("header: Flags 0x", std::hex, flags, std::dec, " has reserved bits set"));
    }
  }

  // ---- table chains
  std::vector<ChainBlock> WalkChain(const TableLayout& t) {
    const std::uint32_t header_count = U32(t.count_field);
    std::vector<ChainBlock> blocks;
    std::unordered_set<std::uint32_t> seen;
    // Room that the blocks of a sound chain of this length need; the walk
    // stops once that exceeds the file, which also bounds a garbled chain.
    std::uint64_t needed = 0;
    std::uint64_t entries = 0;
    std::uint32_t next = U32(t.first_field);
    // n numbers the blocks from 1; a next offset of 0 ends the chain.
    for (std::uint32_t n = 1; next != 0; ++n) {
      const std::uint32_t at = next;
      const std::string block = Cat(t.name, " block ", n, " at offset ", at);
      // needed sums the sizes a sound chain's blocks would have: for the handle table 16392 bytes
      // for block 1, then 16392 + 32776 = 49168 after block 2.
      needed += kBlockHeaderSize + std::uint64_t{t.entries_per_unit} * n * t.entry_size;
      if (at < kHeaderSize) {
        findings_.Add(Cat(block, ": lies inside the ", kHeaderSize, "-byte header"));
        break;
      }
      // A block offset met twice means the chain loops back on itself.
      if (!seen.insert(at).second) {
        findings_.Add(Cat(t.name, ": the chain is cyclic, block ", n, " is again the block at offset ", at));
        break;
      }
      if (!Fits(at, kBlockHeaderSize)) {
        findings_.Add(Cat(block, ": lies beyond ", FileEnd()));
        break;
      }
      // Checked before the count is read, so a garbled chain stops after a number of blocks
      // bounded by the file size.
      if (needed > image_.size()) {
        findings_.Add(Cat(block, ": the chain is longer than a file of ", image_.size(),
                          " bytes can hold"));
        break;
      }
      const std::uint32_t count = U32(at);
      const std::uint64_t expected = std::uint64_t{t.entries_per_unit} * n;
      // A wrong count is reported, but the block is still used with its own count as long as it
      // fits in the file.
      if (count != expected) {
        findings_.Add(Cat(block, ": holds ", count, " entries, expected ", expected));
      }
      const std::uint64_t bytes = kBlockHeaderSize + std::uint64_t{count} * t.entry_size;
      if (!Fits(at, bytes)) {
        findings_.Add(Cat(block, " (", bytes, " bytes): reaches beyond ", FileEnd()));
        break;
      }
      entries += count;
      // No entry is smaller than entry_size bytes, so a chain claiming more entries than the file
      // could hold is garbled.
      if (entries > image_.size() / t.entry_size) {
        findings_.Add(Cat(block, ": the chain holds more entries than the file has room for"));
        break;
      }
      blocks.push_back({at, count});
      // at + bytes passed Fits, so it lies within the image and its 32-bit range.
      extents_.push_back({at, static_cast<std::uint32_t>(at + bytes), t.kind, n});
      next = U32(at + 4);
    }
    // The block count is compared only when the walk reached the chain's end; a walk cut short
    // already has its finding.
    if (next == 0 && blocks.size() != header_count) {
      findings_.Add(Cat(t.name, ": the chain has ", blocks.size(), " blocks, the header says ",
                        header_count));
    }
    return blocks;
  }

  template <class Visit>  // Visit(slot, entry offset)
  static void ForEachEntry(const std::vector<ChainBlock>& blocks, std::uint32_t entry_size,
                           Visit visit) {
    // slot runs on across blocks, so hole slot k and handle Index k + 1 name the same position in
    // the concatenated entries.
    std::uint32_t slot = 0;
    for (const ChainBlock& b : blocks) {
      for (std::uint32_t i = 0; i < b.count; ++i, ++slot) {
        visit(slot, std::uint64_t{b.offset} + kBlockHeaderSize + std::uint64_t{i} * entry_size);
      }
    }
  }

  void LoadHandleTable() {
    // Every entry is kept, free ones as 0, so record_offsets_[Index - 1] holds that Index's
    // offset.
    ForEachEntry(handle_blocks_, kHandleEntrySize, [&](std::uint32_t, std::uint64_t entry) {
      record_offsets_.push_back(U32(entry));
    });
    report_.handle_count = static_cast<std::uint32_t>(record_offsets_.size());
  }

  // ---- holes
  void CheckHoles() {
    ForEachEntry(hole_blocks_, kHoleEntrySize, [&](std::uint32_t slot, std::uint64_t entry) {
      const std::uint32_t size = U32(entry);
      const std::uint32_t offset = U32(entry + 4);
      auto hole = [&] { return Cat("hole table: slot ", slot, " (offset ", offset, ", ", size, " bytes)"); };
      // An offset of 0 marks an empty slot, which must also record size 0.
      if (offset == 0) {
        if (size != 0) findings_.Add(Cat("hole table: empty slot ", slot, " records a size of ", size));
      } else if (size == 0) {
        findings_.Add(Cat(hole(), ": a hole of no bytes"));
      } else if (offset < kHeaderSize) {
        findings_.Add(Cat(hole(), ": lies inside the ", kHeaderSize, "-byte header"));
      } else if (!Fits(offset, size)) {
        findings_.Add(Cat(hole(), ": reaches beyond ", FileEnd()));
      } else {
        extents_.push_back({offset, offset + size, ExtentKind::Hole, slot});
        ++report_.hole_count;
        report_.hole_bytes += size;
      }
    });
  }

  // ---- atom records
  std::uint32_t RecordHeaderSize() const { return 4 * handle_size_ + 8; }
  // Callers must pass an Index from 1 to the handle count.
  std::uint64_t RecordOffset(std::uint32_t index) const { return record_offsets_[index - 1]; }
  std::uint64_t RefCountAt(std::uint32_t index) const { return RecordOffset(index) + 4 * handle_size_; }
  std::uint32_t BodyLength(std::uint32_t index) const { return U32(RefCountAt(index) + 4); }
  std::uint64_t BodyAt(std::uint32_t index) const { return RecordOffset(index) + RecordHeaderSize(); }
  bool IsAtom(std::uint32_t index) const {
    return index >= 1 && index <= valid_.size() && valid_[index - 1];
  }

  void CheckRecords() {
    valid_.assign(record_offsets_.size(), 0);
    // At this point extents_ holds only table blocks and holes, and just the blocks are taken.
    const std::vector<Extent> blocks = SortedBlockExtents();
    for (std::uint32_t index = 1; index <= record_offsets_.size(); ++index) {
      const std::uint32_t offset = record_offsets_[index - 1];
      if (offset == 0) continue;
      auto handle = [index] { return Cat("handle ", index, ": "); };
      if (offset < kHeaderSize) {
        findings_.Add(Cat(handle(), "points at offset ", offset, ", inside the ", kHeaderSize, "-byte header"));
      } else if (const Extent* block = BlockContaining(blocks, offset)) {
        findings_.Add(Cat(handle(), "points at offset ", offset, ", inside ", Describe(*block)));
      } else if (!Fits(offset, RecordHeaderSize())) {
        findings_.Add(Cat(handle(), "points at offset ", offset, ", too close to ", FileEnd(),
                          " for an atom record"));
      } else if (const std::uint64_t size = std::uint64_t{RecordHeaderSize()} + BodyLength(index);
                 !Fits(offset, size)) {
        findings_.Add(Cat(handle(), "the atom record at offset ", offset, " has a body of ",
                          BodyLength(index), " bytes and reaches beyond ", FileEnd()));
      } else {
        // valid_ marks records whose header and body lie in the file; every later read of links,
        // RefCount or body goes through IsAtom first.
        valid_[index - 1] = 1;
        extents_.push_back(
            {offset, static_cast<std::uint32_t>(offset + size), ExtentKind::Record, index});
        ++report_.atom_count;
      }
    }
  }

  std::vector<Extent> SortedBlockExtents() const {
    std::vector<Extent> blocks;
    for (const Extent& e : extents_) {
      if (e.kind == ExtentKind::HandleBlock || e.kind == ExtentKind::HoleBlock) blocks.push_back(e);
    }
    std::sort(blocks.begin(), blocks.end(),
              [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
    return blocks;
  }

  // Blocks may overlap each other in a damaged file; any block holding the
  // offset will do, so looking at the nearest start is not enough.
  static const Extent* BlockContaining(const std::vector<Extent>& sorted, std::uint32_t offset) {
    // upper_bound finds the first block starting after offset; the loop then walks back over every
    // earlier block.
    auto it = std::upper_bound(sorted.begin(), sorted.end(), offset,
                               [](std::uint32_t o, const Extent& e) { return o < e.begin; });
    while (it != sorted.begin()) {
      --it;
      if (offset < it->end) return &*it;
    }
    return nullptr;
  }

  // ---- every byte owned exactly once
  void CheckCoverage() {
    // Sorted by begin, then by end, so covered_to only ever moves forward.
    std::sort(extents_.begin(), extents_.end(), [](const Extent& a, const Extent& b) {
      return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    // Coverage is counted from the end of the header, which belongs to no extent.
    std::uint64_t covered_to = kHeaderSize;
    const Extent* furthest = nullptr;  // the extent that reaches covered_to
    for (const Extent& e : extents_) {
      // For example, coverage reaching 100 and the next extent beginning at 120 reports a gap of
      // 20 bytes at offset 100.
      if (e.begin > covered_to) {
        ReportGap(covered_to, e.begin);
      } else if (furthest != nullptr && e.begin < covered_to) {
        findings_.Add(Cat("space: ", Describe(e), " overlaps ", Describe(*furthest)));
      }
      // An extent that ends inside current coverage leaves covered_to and furthest as they are.
      if (e.end > covered_to) {
        covered_to = e.end;
        furthest = &e;
      }
    }
    // Bytes after the last extent up to the file's end are a gap too.
    if (covered_to < image_.size()) ReportGap(covered_to, image_.size());
    extents_ = {};  // not needed any more; give the memory back early
  }

  void ReportGap(std::uint64_t begin, std::uint64_t end) {
    findings_.Add(Cat("space: ", end - begin, " bytes at offset ", begin,
                      " belong to no table block, atom record or hole"));
  }

  // ---- references
  // Counts one reference for the atom a link or root entry names; names of
  // free or missing handles and of other banks are findings.
  template <class Where>  // Where() names the link or entry, built only for a finding
  void CountReference(const StoredHandle& h, Where where) {
    if (h.IsNull()) return;
    // A stored bank of 0 means this file; any other bank is a finding.
    if (h.bank != 0) {
      findings_.Add(Cat(where(), " names handle ", h.index, " of bank ", h.bank,
                        "; this file refers to no other bank"));
    } else if (h.index > record_offsets_.size()) {
      findings_.Add(Cat(where(), " names handle ", h.index, ", beyond the handle table (",
                        record_offsets_.size(), " handles)"));
    } else if (record_offsets_[h.index - 1] == 0) {
      findings_.Add(Cat(where(), " names handle ", h.index, ", which is free"));
    } else {
      // References are counted even for handles whose record failed CheckRecords; CheckRefCounts
      // compares only readable records.
      ++references_[h.index - 1];
    }
  }

  StoredHandle Link(std::uint32_t index, int k) const {  // k = 1..4
    // With six-byte handles, links 1 to 4 lie at record offsets 0, 6, 12 and 18.
    return PackedHandle(RecordOffset(index) + (k - 1) * handle_size_);
  }

  void CountLinks() {
    references_.assign(record_offsets_.size(), 0);
    for (std::uint32_t index = 1; index <= valid_.size(); ++index) {
      // Only readable records have their links read.
      if (!IsAtom(index)) continue;
      for (int k = 1; k <= 4; ++k) {
        const StoredHandle link = Link(index, k);
        CountReference(link, [&] { return Cat("handle ", index, ": link ", k); });
      }
    }
  }

  void CheckSystemAtom() {
    const StoredHandle sys = PlainHandle(header::kSystemAtom);
    const char* where = "header: SystemAtom";
    if (sys.IsNull()) {
      findings_.Add(Cat(where, " is null; the file was not created completely"));
      return;
    }
    if (sys.bank != 0) {
      findings_.Add(Cat(where, " names handle ", sys.index, " of bank ", sys.bank, ", not of this file"));
      return;
    }
    // This test and the ones after it end the check, so root entries are counted only for a system
    // atom that passes them all.
    if (sys.index > record_offsets_.size() || record_offsets_[sys.index - 1] == 0) {
      findings_.Add(Cat(where, " names handle ", sys.index, ", which names no atom record"));
      return;
    }
    if (!IsAtom(sys.index)) return;  // its record is already reported
    const std::string atom = Cat("system atom (handle ", sys.index, "): ");
    if (BodyLength(sys.index) != kSystemBodySize) {
      findings_.Add(Cat(atom, "the body is ", BodyLength(sys.index), " bytes, expected ", kSystemBodySize));
      // A longer body is still read for its tag and entries; a shorter one may not hold all ten.
      if (BodyLength(sys.index) < kSystemBodySize) return;
    }
    const std::uint16_t tag = U16(BodyAt(sys.index));
    if (tag != kSystemTag) {
      findings_.Add(Cat(atom, "the tag is 0x", std::hex, tag, ", expected 0x", kSystemTag));
      return;
    }
    // Set only after the tag matched; CheckCellIndex runs only when it is not 0.
    system_index_ = sys.index;
    for (int r = 0; r < kSystemHandleCount; ++r) {
      // Each entry is a plain six-byte handle at body offset 2 + 6r: entry 3 at body offset 20.
      CountReference(RootEntry(r), [&] { return Cat(atom, "root entry ", r); });
    }
  }

  StoredHandle RootEntry(int r) const {
    return PlainHandle(BodyAt(system_index_) + 2 + 6 * r);
  }

  void CheckRefCounts() {
    for (std::uint32_t index = 1; index <= valid_.size(); ++index) {
      if (!IsAtom(index)) continue;
      // The stored RefCount must equal the links and root entries counted for this atom.
      const std::uint32_t stored = U32(RefCountAt(index));
      const std::uint32_t counted = references_[index - 1];
      if (stored != counted) {
        findings_.Add(Cat("handle ", index, ": RefCount is ", stored, " but ", counted,
                          counted == 1 ? " link or root entry names" : " links and root entries name",
                          " the atom (record at offset ", RecordOffset(index), ")"));
      }
    }
  }

  // ---- cell index tree of the note database
  // Root entry 0 is the bank root; its link 1 the index root. Below it every
  // node's body begins with its u32 key; links: 1 first child, 2 previous
  // sibling, 3 parent, 4 next sibling.
  void CheckCellIndex() {
    // The cell tree exists only in files of the note database's kind, and only a proven system
    // atom gives its root.
    if (system_index_ == 0 || U16(header::kKind) != TQernoDB::kDatabaseKind) return;
    const StoredHandle root = RootEntry(0);
    if (root.IsNull() || root.bank != 0 || !IsAtom(root.index)) return;
    const StoredHandle index_root = Link(root.index, 1);
    if (index_root.IsNull() || index_root.bank != 0 || !IsAtom(index_root.index)) return;

    // The index root is marked visited before the walk, so a child pointing back to it is a
    // finding.
    std::vector<std::uint8_t> visited(valid_.size(), 0);
    visited[index_root.index - 1] = 1;
    // An explicit stack of parents walks the tree depth first without recursion, so a deep tree
    // does not deepen the call stack.
    std::vector<std::uint32_t> parents{index_root.index};
    while (!parents.empty()) {
      const std::uint32_t parent = parents.back();
      parents.pop_back();
      CheckChildren(parent, visited, parents);
    }
  }

  void CheckChildren(std::uint32_t parent, std::vector<std::uint8_t>& visited,
                     std::vector<std::uint32_t>& parents) {
    TSiblingKeys keys;
    std::uint32_t prev = 0;
    // Siblings follow link 4 from the previous child; prev starts at 0, so the first child's link
    // 2 must be null.
    for (StoredHandle child = Link(parent, 1); !child.IsNull(); child = Link(prev, 4)) {
      auto node = [&] { return Cat("cell index: node ", child.index, " (child of ", parent, ")"); };
      if (child.bank != 0 || !IsAtom(child.index)) {
        findings_.Add(Cat(node(), " names no atom record"));
        // Returning ends only this sibling list; parents already pushed are still walked.
        return;
      }
      // The visited test also stops a sibling list that loops back on itself.
      if (visited[child.index - 1]) {
        findings_.Add(Cat(node(), " is reached a second time; the tree has a cycle or a shared node"));
        return;
      }
      visited[child.index - 1] = 1;
      const StoredHandle up = Link(child.index, 3);
      const StoredHandle back = Link(child.index, 2);
      if (up.index != parent || up.bank != 0) {
        findings_.Add(Cat(node(), ": link 3 names ", up.index, ", not its parent"));
      }
      if (back.index != prev || back.bank != 0) {
        findings_.Add(Cat(node(), ": link 2 names ", back.index, ", not its previous sibling ", prev));
      }
      // A body of fewer than 4 bytes has no key to compare among siblings.
      if (BodyLength(child.index) < 4) {
        findings_.Add(Cat(node(), ": the body of ", BodyLength(child.index), " bytes holds no key"));
      } else if (!keys.Insert(U32(BodyAt(child.index)))) {
        findings_.Add(Cat(node(), ": key ", U32(BodyAt(child.index)), " appears twice among its siblings"));
      }
      // Each child becomes a parent whose children are checked later.
      parents.push_back(child.index);
      prev = child.index;
    }
  }

  std::span<const std::uint8_t> image_;
  IntegrityReport& report_;
  FindingList findings_;
  int handle_size_ = 0;
  std::vector<ChainBlock> handle_blocks_;
  std::vector<ChainBlock> hole_blocks_;
  std::vector<Extent> extents_;
  std::vector<std::uint32_t> record_offsets_;  // by Index - 1; 0 = free handle
  std::vector<std::uint8_t> valid_;            // by Index - 1; 1 = readable atom record
  std::vector<std::uint32_t> references_;      // by Index - 1; links and root entries counted
  std::uint32_t system_index_ = 0;             // set once the system atom proved readable
};

}  // namespace

IntegrityReport CheckEsfImage(std::span<const std::uint8_t> image) {
  // The checker fills the report in place; it is returned by value.
  IntegrityReport report;
  EsfChecker(image, report).Run();
  return report;
}

namespace {

// The file as the undoing of an interrupted change will leave it.
std::vector<std::uint8_t> RolledBackImage(platform::File& file, std::uint64_t size, const TJournal& journal) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
  // The buffer is cut to the bytes the read returned.
  image.resize(file.read_at(0, image.data(), image.size()).bytes);
  for (const TJournalRange& r : journal.Ranges) {
    // Each journal range's old bytes are copied back over the current ones.
    std::copy(r.OldBytes.begin(), r.OldBytes.end(), image.begin() + r.Offset);
  }
  // The image is then cut, or zero-extended, to the length the file had before the change.
  image.resize(static_cast<std::size_t>(journal.OldLength));
  return image;
}

std::string JournalNote(TRecovery recovery, const std::string& path) {
  switch (recovery) {
    case TRecovery::None: return {};
    case TRecovery::RolledBack:
      return "a change was interrupted: the next opening undoes it (" + JournalPath(path) +
             "); the file is checked as that leaves it";
    case TRecovery::Discarded:
      return "a torn journal lies beside the file (the change never began); the next opening removes it";
    case TRecovery::SetAside:
      return "the journal " + JournalPath(path) +
             " does not belong to this file as it is; the next opening sets it aside unapplied";
  }
  return {};
}

}  // namespace

IntegrityReport CheckEsfFile(const std::string& path, platform::FileSystem& fs) {
  IntegrityReport report;
  // Turns an error number into text, with the one platform code for a path that is not a regular
  // file.
  auto reason = [](int error) {
    return error == platform::kErrNotRegularFile ? std::string("it is not a regular file")
                                                 : std::generic_category().message(error);
  };
  int error = 0;
  const auto file = fs.open(path, platform::OpenMode::ReadOnly, false, error);
  if (!file) {
    // A base open for writing holds its file exclusively.
    report.open_error = Cat("cannot open \"", path, "\": ",
                            error == EWOULDBLOCK ? "the file is in use by another program" : reason(error));
    return report;
  }
  const std::int64_t size = file->size();
  // A negative size carries the negated error number.
  if (size < 0) {
    report.open_error = Cat("cannot find the size of \"", path, "\": ", reason(static_cast<int>(-size)));
    return report;
  }
  // An oversized file counts as opened, with one finding and its size, and is not read at all.
  if (static_cast<std::uint64_t>(size) > kMaxFileSize) {
    report.opened = true;
    report.file_size = static_cast<std::uint64_t>(size);
    report.findings.push_back(Cat("header: the file is ", size, " bytes long, more than the ",
                                  kMaxFileSize, " bytes an ESF file can address"));
    return report;
  }
  try {
    TJournal journal;
    const TRecovery recovery = InspectInterruptedCommit(fs, path, *file, journal);
    // An interrupted change is checked as the next opening's rollback would leave it, not as the
    // file lies.
    if (recovery == TRecovery::RolledBack) {
      IntegrityReport rolled_back = CheckEsfImage(RolledBackImage(*file, static_cast<std::uint64_t>(size), journal));
      rolled_back.journal_note = JournalNote(recovery, path);
      return rolled_back;
    }
    report.journal_note = JournalNote(recovery, path);
    // The mapped file spares the copy of a large base into memory.
    if (const std::uint8_t* view = file->map_for_reading(static_cast<std::uint64_t>(size))) {
      IntegrityReport mapped = CheckEsfImage({view, static_cast<std::size_t>(size)});
      mapped.journal_note = std::move(report.journal_note);
      return mapped;
    }
    std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
    const platform::IoStatus read = file->read_at(0, image.data(), image.size());
    if (read.error != 0) {
      report.open_error = Cat("cannot read \"", path, "\": ", reason(read.error));
      return report;
    }
    image.resize(read.bytes);  // the file may have shrunk since size() was asked
    IntegrityReport whole = CheckEsfImage(image);
    whole.journal_note = std::move(report.journal_note);
    return whole;
  } catch (const std::bad_alloc&) {
    report.open_error = Cat("not enough memory to check \"", path, "\" (", size, " bytes)");
    return report;
  } catch (const EBankError& e) {
    report.open_error = Cat("cannot read \"", path, "\": ", e.what());
    return report;
  }
}

}  // namespace pelinor
