/*
 * Tests the ESF integrity checker against byte images and against files the engine writes.
 * EsfImage starts as the fresh file that creating a kind-16 database leaves. Its growth helpers
 * keep entry counts, links, reference counts and tables consistent, so a test can add atoms, a
 * cell tree, holes and a second handle block before applying one piece of damage. Each damage case
 * runs on its own image and must produce a finding that contains an expected phrase, while
 * undamaged images must be reported sound. Further tests feed garbage and random byte changes to
 * check that the report stays bounded, and run TQernoDB sessions on the in-memory file system
 * before checking the result.
 */
#include "storage/integrity_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "storage/esf_format.h"
#include "storage/qerno_db.h"

namespace pelinor {
namespace {

using namespace esf;

// Where the creation of a kind-16 file puts everything.
constexpr std::uint32_t kFirstHandleBlock = kHeaderSize;                                // 72
// Handle block 1 has 8 bytes of entry count and next-block offset plus 4096 four-byte entries,
// 16392 bytes in all, so the hole block follows at 72 + 16392.
constexpr std::uint32_t kFirstHoleBlock = kFirstHandleBlock + HandleBlockBytes(1);      // 16464
// The hole block has 8 bytes of count and next offset plus 256 eight-byte slots, 2056 bytes in
// all, which puts the system record at 16464 + 2056.
constexpr std::uint32_t kSystemRecord = kFirstHoleBlock + HoleBlockBytes(1);            // 18520
constexpr std::uint32_t kRecordHeader = 32;
// The fresh size of 18614 leaves 18614 - 18520 - 32 = 62 bytes for the system body.
constexpr std::uint32_t kFreshSize = kSystemRecord + kRecordHeader + kSystemBodySize;  // 18614
// In the 32-byte record header, four 6-byte links fill offsets 0 to 23, followed by the 32-bit
// RefCount and the 32-bit body length.
constexpr std::uint32_t kRefCountAt = 24;
constexpr std::uint32_t kLengthAt = 28;

// An ESF file built byte by byte: starts as the fresh file that creating a
// kind-16 database leaves, grows through helpers that keep it sound, and
// takes damage through the others.
class EsfImage {
 public:
  // The whole file image. Every offset passed to the helpers is an index into it, and tables and
  // records are written straight into these bytes.
  std::vector<std::uint8_t> bytes;

  // Zero filling leaves flags, RefCounts, links, root entries and unused hole slots at zero, the
  // state FreshFileIsSound expects to pass.
  EsfImage() : bytes(kFreshSize, 0) {
    std::copy(kSignature.begin(), kSignature.end(), bytes.begin());
    SetU16(header::kCreatorVersion, kVersion);
    SetU16(header::kRequiredVersion, kVersion);
    SetU16(header::kKind, 16);
    SetU32(header::kHandleBlockCount, 1);
    SetU32(header::kHoleBlockCount, 1);
    SetU32(header::kFirstHandleBlock, kFirstHandleBlock);
    SetU32(header::kFirstHoleBlock, kFirstHoleBlock);
    bytes[header::kBankIdBits] = kStandardBankIdBits;
    bytes[header::kIndexBits] = kStandardIndexBits;
    SetU32(header::kSystemAtom, 1);
    // The first u32 of each table block is its entry count, and block 1 of each table holds one
    // block unit.
    SetU32(kFirstHandleBlock, kHandleEntriesPerBlockUnit);
    SetU32(kFirstHoleBlock, kHoleEntriesPerBlockUnit);
    // Handle 1, which the header's SystemAtom names, points at the system record, whose body
    // starts with the system tag.
    SetU32(HandleEntry(1), kSystemRecord);
    SetU32(kSystemRecord + kLengthAt, kSystemBodySize);
    SetU16(kSystemRecord + kRecordHeader, kSystemTag);
  }

  // ---- damage
  void Corrupt(std::uint32_t offset, std::vector<std::uint8_t> with) {
    // The bytes written must fit inside the image, because Corrupt never grows it.
    std::copy(with.begin(), with.end(), bytes.begin() + offset);
  }
  void Truncate(std::size_t size) { bytes.resize(size); }
  // Appended bytes are zero, so a new record starts with null links, RefCount 0 and a zeroed body.
  void Append(std::size_t count) { bytes.resize(bytes.size() + count, 0); }
  void SetU32(std::uint32_t offset, std::uint32_t v) { PutU32(bytes.data() + offset, v); }
  void SetU16(std::uint32_t offset, std::uint16_t v) { PutU16(bytes.data() + offset, v); }
  std::uint32_t U32(std::uint32_t offset) const { return GetU32(bytes.data() + offset); }

  // ---- sound growth
  std::uint32_t HandleEntry(std::uint32_t index) const {
    // Block n of the chain holds 4096 * n handles, numbered on from the previous block, and
    // numbering starts at 1. For example, handle 4097 is the first entry of block 2, at that
    // block's offset + 8.
    std::uint32_t first = 1;
    for (std::size_t n = 1; n <= handle_blocks_.size(); ++n) {
      const std::uint32_t count = kHandleEntriesPerBlockUnit * n;
      if (index < first + count) return handle_blocks_[n - 1] + 8 + (index - first) * 4;
      first += count;
    }
    // This is reached when the index lies past every block grown so far, for example handle 4097
    // before GrowHandleTable.
    ADD_FAILURE() << "handle " << index << " lies beyond the table";
    return 0;
  }
  // These helpers read the record offset from the current handle entry, so damage written to that
  // entry changes where they point.
  std::uint32_t Record(std::uint32_t index) const { return U32(HandleEntry(index)); }
  std::uint32_t Body(std::uint32_t index) const { return Record(index) + kRecordHeader; }
  // Links are numbered from 1 and lie 6 bytes apart at the start of the record, so link 3 is at
  // the record offset + 12.
  std::uint32_t LinkAt(std::uint32_t index, int k) const { return Record(index) + 6 * (k - 1); }

  // Appends an atom record of `length` zero body bytes under the next handle.
  std::uint32_t AddAtom(std::uint32_t length) {
    // Handles are handed out in order from 2, since handle 1 is the system atom, and a deleted
    // handle is never reused.
    const std::uint32_t index = next_index_++;
    // Records go at the current end of the file, so the image stays covered by tables and records
    // with no gap.
    const auto at = static_cast<std::uint32_t>(bytes.size());
    Append(kRecordHeader + length);
    SetU32(at + kLengthAt, length);
    // RefCount stays 0 here; only Link and SetRootEntry count references.
    SetU32(HandleEntry(index), at);
    return index;
  }

  // Sets a link that was null and counts the reference at its target.
  void Link(std::uint32_t from, int k, std::uint32_t to) {
    // Overwriting a link that already names an atom would leave that atom's RefCount one too high.
    SetU32(LinkAt(from, k), to);
    AddRef(to);
  }
  void SetRootEntry(int r, std::uint32_t to) {
    // Root entries follow the 2-byte system tag in the system body, 6 bytes apart, so root entry 0
    // is at Body(1) + 2.
    SetU32(Body(1) + 2 + 6 * r, to);
    AddRef(to);
  }
  void AddRef(std::uint32_t index) {
    // The checker compares RefCount with the number of links and root entries that name the atom,
    // so every naming step adds one.
    SetU32(Record(index) + kRefCountAt, U32(Record(index) + kRefCountAt) + 1);
  }

  // Deletes an atom that nothing names: its record becomes a hole.
  void DeleteAtom(std::uint32_t index) {
    // The whole record, its 32-byte header included, becomes the hole.
    const std::uint32_t at = Record(index);
    RecordHole(at, kRecordHeader + U32(at + kLengthAt));
    // Zeroing the entry frees the handle, and the recorded hole accounts for the bytes no record
    // now covers.
    SetU32(HandleEntry(index), 0);
  }
  void RecordHole(std::uint32_t offset, std::uint32_t size) {
    // Slots are filled in order in the first hole block only, 8 bytes each holding size then
    // offset, so at most 256 calls fit.
    const std::uint32_t slot = kFirstHoleBlock + 8 + 8 * next_hole_slot_++;
    SetU32(slot, size);
    SetU32(slot + 4, offset);
  }

  // Appends the second handle table block (8192 entries).
  void GrowHandleTable() {
    // The new block goes at the end of the file, after the records. It has two block units, 8192
    // entries, 8 + 8192 * 4 = 32776 bytes.
    const auto at = static_cast<std::uint32_t>(bytes.size());
    Append(HandleBlockBytes(2));
    SetU32(at, 2 * kHandleEntriesPerBlockUnit);
    // The checker compares the chain length with the header count, so both the next offset and the
    // count are updated.
    SetU32(handle_blocks_.back() + 4, at);
    handle_blocks_.push_back(at);
    SetU32(header::kHandleBlockCount, 2);
  }
  // at() throws if GrowHandleTable has not run.
  std::uint32_t SecondHandleBlock() const { return handle_blocks_.at(1); }

  // The cell index tree of the note database: bank root (root entry 0),
  // index root (its link 1), nodes keyed by the first 4 body bytes.
  std::uint32_t MakeIndexRoot() {
    // In a new image these are handles 2 and 3, so the nodes added next start at handle 4.
    const std::uint32_t root = AddAtom(0);
    SetRootEntry(0, root);
    const std::uint32_t index_root = AddAtom(0);
    Link(root, 1, index_root);
    return index_root;
  }
  // Children are appended to the end of the parent's list. The first child is named by the
  // parent's link 1. Each node names its previous sibling by link 2 and its parent by link 3, and
  // the previous last child names the new node by link 4.
  std::uint32_t AddNode(std::uint32_t parent, std::uint32_t key) {
    const std::uint32_t node = AddAtom(4);
    SetU32(Body(node), key);
    // last_child_ gives 0 for a parent not seen before, which marks an empty child list.
    const std::uint32_t prev = last_child_[parent];
    if (prev != 0) {
      Link(node, 2, prev);
      Link(prev, 4, node);
    } else {
      Link(parent, 1, node);
    }
    // Every child counts a reference on its parent. For example, node 4 of the lived-in image ends
    // with RefCount 4: link 1 of handle 3, link 2 of node 5, and link 3 of each of its two
    // children.
    Link(node, 3, parent);
    last_child_[parent] = node;
    return node;
  }

 private:
  // Offsets of the handle table blocks in chain order. Block 1 is always right after the header.
  std::vector<std::uint32_t> handle_blocks_{kFirstHandleBlock};
  std::uint32_t next_index_ = 2;
  // Slots are never given back, even if a hole is overwritten.
  std::uint32_t next_hole_slot_ = 0;
  // Last child per parent handle, so AddNode can append without walking the sibling list in the
  // bytes.
  std::map<std::uint32_t, std::uint32_t> last_child_;
};

std::string Listing(const IntegrityReport& r) {
  // The open error comes first and each finding follows on its own indented line, to make failure
  // messages readable.
  std::string s = r.open_error;
  for (const auto& f : r.findings) s += "\n  " + f;
  return s;
}

// A substring match, so a case need name only the telling part of a finding.
bool HasFinding(const IntegrityReport& r, const std::string& part) {
  for (const auto& f : r.findings) {
    if (f.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(IntegrityCheck, FreshFileIsSound) {
  EsfImage image;
  ASSERT_EQ(image.bytes.size(), 18614u);
  const IntegrityReport r = CheckEsfImage(image.bytes);
  EXPECT_TRUE(r.sound()) << Listing(r);
  // One block unit gives 4096 handles, of which only handle 1 is used.
  EXPECT_EQ(r.handle_count, 4096u);
  EXPECT_EQ(r.atom_count, 1u);
  EXPECT_EQ(r.hole_count, 0u);
}

// A file that has lived a little: linked atoms, a root, a cell tree, holes
// left by deleted atoms and a second handle table block.
EsfImage LivedInImage() {
  EsfImage image;
  // Handles end up as follows: 2 is the bank root and 3 the index root; 4 and 5 are its children
  // with keys 7 and 8; 6 and 7 sit below node 4 with keys 1 and 2; 8 is deleted and 9 kept. The
  // later damage cases address them by these numbers.
  const std::uint32_t index_root = image.MakeIndexRoot();
  const std::uint32_t a = image.AddNode(index_root, 7);
  image.AddNode(index_root, 8);
  image.AddNode(a, 1);
  image.AddNode(a, 2);
  const std::uint32_t doomed = image.AddAtom(10);
  const std::uint32_t kept = image.AddAtom(3);
  image.Link(kept, 2, kept);  // an atom may name itself
  // Atom 8 is named by nothing, so deleting it keeps every RefCount right, and its 32 + 10 bytes
  // make the 42-byte hole checked below.
  image.DeleteAtom(doomed);
  // Grown last, so the new block lies after every record and the handle count becomes 4096 + 8192.
  image.GrowHandleTable();
  return image;
}

TEST(IntegrityCheck, LivedInFileIsSound) {
  const EsfImage image = LivedInImage();
  const IntegrityReport r = CheckEsfImage(image.bytes);
  EXPECT_TRUE(r.sound()) << Listing(r);
  EXPECT_EQ(r.handle_count, 4096u + 8192u);
  EXPECT_EQ(r.hole_count, 1u);
  EXPECT_EQ(r.hole_bytes, 42u);
}

struct DamageCase {
  const char* name;
  std::function<void(EsfImage&)> damage;
  const char* expected;  // part of one finding
};

// The expected texts carry numbers of the fresh layout, such as 16464 for the hole block, 18520
// for the system record and the 18614-byte size.
const DamageCase kDamageCases[] = {
    {"bad signature", [](EsfImage& f) { f.Corrupt(2, {'X'}); }, "signature"},
    {"signature cut short", [](EsfImage& f) { f.Corrupt(13, {0}); }, "signature"},
    {"newer required version", [](EsfImage& f) { f.SetU16(header::kRequiredVersion, 257); },
     "RequiredVersion is 257"},
    {"creator older than required",
     [](EsfImage& f) { f.SetU16(header::kCreatorVersion, 255); }, "below RequiredVersion"},
    {"busy flag", [](EsfImage& f) { f.SetU16(header::kFlags, kFlagBusy); }, "busy flag"},
    {"destroyed flag", [](EsfImage& f) { f.SetU16(header::kFlags, kFlagDestroyed); }, "destroyed flag"},
    {"reserved flag", [](EsfImage& f) { f.SetU16(header::kFlags, 0x0200); }, "reserved bits"},
    {"odd handle widths", [](EsfImage& f) { f.Corrupt(header::kBankIdBits, {8}); }, "handle widths"},
    {"reserved header byte", [](EsfImage& f) { f.Corrupt(60, {1}); }, "reserved byte at offset 60"},
    {"no system atom", [](EsfImage& f) { f.SetU32(header::kSystemAtom, 0); }, "SystemAtom is null"},
    {"system atom free", [](EsfImage& f) { f.SetU32(header::kSystemAtom, 2); },
     "names handle 2, which names no atom record"},
    {"system atom tag", [](EsfImage& f) { f.SetU16(kSystemRecord + kRecordHeader, 0x1234); },
     "the tag is 0x1234"},
    {"handle block count", [](EsfImage& f) { f.SetU32(header::kHandleBlockCount, 2); },
     "handle table: the chain has 1 blocks, the header says 2"},
    {"no hole table", [](EsfImage& f) { f.SetU32(header::kFirstHoleBlock, 0); },
     "hole table: the chain has 0 blocks, the header says 1"},
    {"chain beyond the file", [](EsfImage& f) { f.SetU32(kFirstHoleBlock + 4, 1'000'000); },
     "hole table block 2 at offset 1000000: lies beyond the end of the file"},
    {"chain too long for the file", [](EsfImage& f) { f.SetU32(kFirstHandleBlock + 4, kSystemRecord); },
     "handle table block 2 at offset 18520: the chain is longer than a file of 18614 bytes can hold"},
    {"block in the header", [](EsfImage& f) { f.SetU32(header::kFirstHoleBlock, 8); },
     "inside the 72-byte header"},
    {"cyclic chain", [](EsfImage& f) { f.SetU32(kFirstHandleBlock + 4, kFirstHandleBlock); },
     "cyclic"},
    {"block of the wrong size", [](EsfImage& f) { f.SetU32(kFirstHoleBlock, 255); },
     "holds 255 entries, expected 256"},
    {"block larger than the file", [](EsfImage& f) { f.SetU32(kFirstHoleBlock, 0x10000000); },
     "hole table block 1 at offset 16464 (2147483656 bytes): reaches beyond"},
    {"overlapping blocks",
     [](EsfImage& f) {  // the hole block moved 8 bytes down into the handle block
       // At 16456, the first 8 bytes of the 2056-byte hole block fall inside the handle block,
       // which ends at 16464. Next offset 0 ends the hole chain after this block.
       const std::uint32_t moved = kFirstHoleBlock - 8;
       f.SetU32(moved, kHoleEntriesPerBlockUnit);
       f.SetU32(moved + 4, 0);
       f.SetU32(header::kFirstHoleBlock, moved);
     },
     "hole table block 1 at offset 16456 (2056 bytes) overlaps handle table block 1"},
    {"handle into the header", [](EsfImage& f) { f.SetU32(f.HandleEntry(2), 40); },
     "handle 2: points at offset 40, inside the 72-byte header"},
    {"handle into a table block", [](EsfImage& f) { f.SetU32(f.HandleEntry(2), kFirstHoleBlock + 100); },
     "handle 2: points at offset 16564, inside hole table block 1"},
    {"handle beyond the file", [](EsfImage& f) { f.SetU32(f.HandleEntry(2), kFreshSize - 10); },
     "too close to the end of the file"},
    {"two handles, one record", [](EsfImage& f) { f.SetU32(f.HandleEntry(2), kSystemRecord); },
     "atom record of handle 2 at offset 18520 (94 bytes) overlaps atom record of handle 1"},
    {"length beyond the file", [](EsfImage& f) { f.SetU32(kSystemRecord + kLengthAt, 63); },
     "has a body of 63 bytes and reaches beyond the end of the file (18614 bytes)"},
    {"wrong RefCount", [](EsfImage& f) { f.SetU32(kSystemRecord + kRefCountAt, 3); },
     "handle 1: RefCount is 3 but 0 links and root entries name the atom"},
    {"link to a free handle", [](EsfImage& f) { f.SetU32(kSystemRecord + 6, 9); },
     "handle 1: link 2 names handle 9, which is free"},
    {"link beyond the table", [](EsfImage& f) { f.SetU32(kSystemRecord, 5000); },
     "names handle 5000, beyond the handle table (4096 handles)"},
    {"link to another bank", [](EsfImage& f) { f.Corrupt(kSystemRecord, {1, 0, 0, 0, 3, 0}); },
     "names handle 1 of bank 3"},
    {"root entry to a free handle", [](EsfImage& f) { f.SetU32(kSystemRecord + kRecordHeader + 2, 4); },
     "root entry 0 names handle 4, which is free"},
    {"gap at the end", [](EsfImage& f) { f.Append(10); },
     "10 bytes at offset 18614 belong to no table block, atom record or hole"},
    {"hole over a record", [](EsfImage& f) { f.RecordHole(kSystemRecord + 10, 50); },
     "overlaps atom record of handle 1"},
    {"hole beyond the file", [](EsfImage& f) { f.RecordHole(kFreshSize, 8); }, "reaches beyond"},
    {"hole in the header", [](EsfImage& f) { f.RecordHole(10, 8); }, "inside the 72-byte header"},
    {"empty slot with a size", [](EsfImage& f) { f.SetU32(kFirstHoleBlock + 8, 5); },
     "empty slot 0 records a size of 5"},
    {"truncated record", [](EsfImage& f) { f.Truncate(kFreshSize - 1); }, "reaches beyond the end"},
    {"truncated tables", [](EsfImage& f) { f.Truncate(kFirstHoleBlock + 100); }, "reaches beyond"},
    {"truncated header", [](EsfImage& f) { f.Truncate(50); }, "shorter than the 72-byte header"},
    {"empty file", [](EsfImage& f) { f.Truncate(0); }, "the file is empty"},
};

TEST(IntegrityCheck, EachDamageIsFound) {
  // Every case starts from a fresh image, so one case's damage cannot mask or add to another's.
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    EsfImage image;
    c.damage(image);
    const IntegrityReport r = CheckEsfImage(image.bytes);
    // Damage is reported as findings, not as a failure to open: opened stays true even for an
    // empty image.
    EXPECT_TRUE(r.opened);
    EXPECT_FALSE(r.sound());
    EXPECT_TRUE(HasFinding(r, c.expected)) << "expected \"" << c.expected << "\" in" << Listing(r);
  }
}

// Damage that needs the lived-in file: chains of two blocks and the tree.
TEST(IntegrityCheck, DamageToLongerChainsAndTheCellTreeIsFound) {
  struct Case {
    const char* name;
    std::function<void(EsfImage&)> damage;
    const char* expected;
  };
  // These cases use LivedInImage's handles: node 4 (key 7) is the first child of index root 3, and
  // node 5 (key 8) is its last.
  const Case cases[] = {
      {"second block leads back to the first",
       [](EsfImage& f) { f.SetU32(f.SecondHandleBlock() + 4, kFirstHandleBlock); },
       "handle table: the chain is cyclic, block 3 is again the block at offset 72"},
      {"second block of first-block size",
       [](EsfImage& f) { f.SetU32(f.SecondHandleBlock(), kHandleEntriesPerBlockUnit); },
       "holds 4096 entries, expected 8192"},
      {"node with the wrong parent", [](EsfImage& f) { f.SetU32(f.LinkAt(5, 3), 6); },
       "link 3 names 6, not its parent"},
      {"sibling list loops back",
       [](EsfImage& f) {  // node 5's next sibling becomes the first child again
         // Node 5 ends the list, so its new link 4 closes the loop 4, 5, 4. AddRef keeps atom 4's
         // RefCount matching its names, so the RefCount check does not fire for atom 4.
         f.SetU32(f.LinkAt(5, 4), 4);
         f.AddRef(4);
       },
       "is reached a second time"},
      {"duplicate key", [](EsfImage& f) { f.SetU32(f.Body(5), 7); }, "key 7 appears twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EsfImage image = LivedInImage();
    c.damage(image);
    const IntegrityReport r = CheckEsfImage(image.bytes);
    EXPECT_TRUE(HasFinding(r, c.expected)) << "expected \"" << c.expected << "\" in" << Listing(r);
  }
}

// A file full of garbage must not make the checker crash, hang or report
// without end.
TEST(IntegrityCheck, HostileFilesGiveABoundedReport) {
  EsfImage image;
  // Every handle entry names the same bad place; every hole slot overlaps.
  for (std::uint32_t i = 2; i <= kHandleEntriesPerBlockUnit; ++i) image.SetU32(image.HandleEntry(i), 20);
  // The 256 calls fill every slot of the only hole block.
  for (std::uint32_t s = 0; s < kHoleEntriesPerBlockUnit; ++s) image.RecordHole(kHeaderSize, 16);
  const IntegrityReport r = CheckEsfImage(image.bytes);
  // The list stops at kMaxIntegrityFindings, and one extra line says that more were left out.
  ASSERT_EQ(r.findings.size(), kMaxIntegrityFindings + 1);
  EXPECT_NE(r.findings.back().find("further findings not listed"), std::string::npos);

  // A linear congruential generator with a fixed seed gives the same noise on each run, using the
  // bits from 16 upward.
  std::vector<std::uint8_t> noise(100000);
  std::uint32_t x = 12345;
  for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
  // Copying the header in front of the noise keeps the signature and table offsets, so it is the
  // tables and records that are garbage.
  std::copy(image.bytes.begin(), image.bytes.begin() + kHeaderSize, noise.begin());
  EXPECT_FALSE(CheckEsfImage(noise).sound());
}

// Random damage anywhere in a lived-in file: the checker reads only inside
// the image (the sanitizer builds watch that) and keeps its report bounded.
TEST(IntegrityCheck, SurvivesRandomDamage) {
  const EsfImage pristine = LivedInImage();
  std::uint32_t x = 2024;
  // The fixed seed makes all 300 rounds repeat exactly; the low 8 bits of each step are dropped.
  auto random = [&x] { return (x = x * 1664525 + 1013904223) >> 8; };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes = pristine.bytes;
    // One to eight bytes change per round.
    const std::uint32_t changes = 1 + random() % 8;
    for (std::uint32_t i = 0; i < changes; ++i) {
      // Aim at the places that steer the reading: header, table entries, records.
      const std::uint32_t where = random() % 4;
      // Targets are a header byte, the first 64 bytes of handle block 1 (count, next offset and
      // handles 1 to 14), the system record and the records after it, or any byte of the file.
      const std::uint32_t at = where == 0   ? random() % kHeaderSize
                               : where == 1 ? kFirstHandleBlock + random() % 64
                               : where == 2 ? kSystemRecord + random() % 200
                                            : random() % static_cast<std::uint32_t>(bytes.size());
      bytes[at] = static_cast<std::uint8_t>(random());
    }
    // One round in four also cuts the file to a random shorter size, possibly 0.
    if (random() % 4 == 0) bytes.resize(random() % bytes.size());
    const IntegrityReport r = CheckEsfImage(bytes);
    // Only the bound is checked, because a random change can leave the file sound.
    EXPECT_LE(r.findings.size(), kMaxIntegrityFindings + 1);
  }
}

TEST(IntegrityCheck, ReadsTheFileThroughTheFileSystem) {
  platform::MemoryFileSystem fs;
  // The image is placed in the in-memory file system under this name, and the checker reads it
  // from there.
  fs.bytes("base.esf") = EsfImage().bytes;
  EXPECT_TRUE(CheckEsfFile("base.esf", fs).sound());

  // Dropping the last byte leaves the system record short: the file opens but is not sound.
  fs.bytes("base.esf").resize(kFreshSize - 1);
  const IntegrityReport damaged = CheckEsfFile("base.esf", fs);
  EXPECT_TRUE(damaged.opened);
  EXPECT_FALSE(damaged.sound());

  // A missing file is the case where opened is false, and the error names the path.
  const IntegrityReport missing = CheckEsfFile("missing.esf", fs);
  EXPECT_FALSE(missing.opened);
  EXPECT_FALSE(missing.sound());
  EXPECT_NE(missing.open_error.find("missing.esf"), std::string::npos) << missing.open_error;
}

// Files the engine writes must pass: cells written and rewritten with other
// lengths (records move and leave holes), nested transactions committed and
// rolled back, the base closed and reopened between rounds.
TEST(IntegrityCheck, FilesWrittenByTheEngineAreSound) {
  platform::MemoryFileSystem fs;
  const std::string path = "/notes.esf";
  // Each check labels its moment through SCOPED_TRACE and returns the report, so the last one can
  // be inspected.
  auto expect_sound = [&](const std::string& when) {
    SCOPED_TRACE(when);
    const IntegrityReport r = CheckEsfFile(path, fs);
    EXPECT_TRUE(r.sound()) << Listing(r);
    return r;
  };
  { TQernoDB db(path, "/", fs); }
  expect_sound("created");

  // Enough cells for more than 4096 atoms, so the handle table (and with
  // the rewrites the hole table) grows a second block.
  constexpr std::uint32_t kCells = 5000;
  // Each round reopens the base, rewrites every cell with a new length and closes the base before
  // the check.
  for (std::uint32_t round = 0; round < 4; ++round) {
    {
      TQernoDB db(path, "/", fs);
      for (std::uint32_t key = 1; key <= kCells; ++key) {
        // Top keys take 7 values and second keys 5, giving 35 parent pairs, and the last key is
        // the key itself, so each key names its own cell.
        const std::uint32_t cell[] = {key % 7 + 1, key % 5 + 1, key};
        // The length (key * 37 + round * 101) % 300 differs between rounds and can be 0, as for
        // key 300 in round 0.
        const std::vector<std::uint8_t> content((key * 37 + round * 101) % 300,
                                                static_cast<std::uint8_t>(key + round));
        TCellRef ref;
        db.BeginTransaction();
        db.WriteCell(cell, ref, content.data(), static_cast<std::uint32_t>(content.size()));
        // The inner transaction writes a cell under top key 99 and overwrites this cell with one
        // byte, then rolls both back.
        if (key % 10 == 0) {  // an inner transaction that is undone
          const std::uint32_t other[] = {99, key, round};
          TCellRef other_ref;
          db.BeginTransaction();
          db.WriteCell(other, other_ref, content.data(), static_cast<std::uint32_t>(content.size()));
          db.WriteCell(cell, ref, "x", 1);
          db.Rollback();
        }
        // Every ninth key is rolled back as a whole, including an inner transaction, as happens at
        // key 90.
        if (key % 9 == 0) {
          db.Rollback();
        } else {
          db.Commit();
        }
      }
      // The check runs while db still holds the base open in this scope.
      const IntegrityReport busy = CheckEsfFile(path, fs);
      EXPECT_FALSE(busy.opened) << "a base open for writing is not read beside it";
      EXPECT_NE(busy.open_error.find("in use by another program"), std::string::npos) << busy.open_error;
    }
    expect_sound("after round " + std::to_string(round));
  }
  const IntegrityReport r = expect_sound("at the end");
  // More than 4096 handles means the checker read a chain of two handle blocks.
  EXPECT_GT(r.handle_count, kHandleEntriesPerBlockUnit) << "the handle table grew a second block";
  EXPECT_GT(r.hole_count, 0u);
}

}  // namespace
}  // namespace pelinor
