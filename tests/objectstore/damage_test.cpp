// Damages a small base in many places, seeded, and runs every operation over
// every object: nothing may crash, no exception but the engine's may escape,
// and every call ends with its codes and a matching ErrorText.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"
#include "storage/errors.h"
#include "storage/esf_format.h"
#include "test_base.h"

namespace pelinor {
namespace {

using testing::ReadStored;
using testing::SectionOf;
using testing::WriteStored;

// A fixed seed makes every round reproducible; the second test starts from kSeed + 1.
constexpr std::uint32_t kSeed = 20261212;

// objects holds the root, three folders and six notes in the order they were made; file is the
// untouched base, which each round restores.
struct TSmallBase {
  std::vector<TZIP> objects;
  std::vector<std::uint8_t> file;
};

// A root with nested folders, notes with texts, attachments, schedules and
// a chain of continuations.
TSmallBase MakeSmallBase(testing::TMemoryBase& base) {
  auto p = base.OpenProjector();
  TSmallBase small;
  TZIP root, a, b, c;
  p->GetRootZIP(root);
  p->CreateFolder(root, "A", a);
  p->CreateFolder(root, "B", b);
  p->CreateFolder(a, "C", c);
  small.objects = {root, a, b, c};
  TZIP previous = _NoZIP;
  for (int i = 0; i < 6; ++i) {
    TZIP n;
    const TZIP folder = small.objects[i % 4];
    // The notes go round-robin into the four objects by i % 4, and notes 3 to 5 each continue the
    // note made before them.
    p->CreateNote(folder, i >= 3 ? previous : _NoZIP, "note " + std::to_string(i), n);
    p->SetTopic(n, "topic", "people");
    // Each text has its own length, 40, 50 and so on up to 90, and its own letter, so the sections
    // differ in size.
    p->SetNoteText(n, 1, std::string(40 + i * 10, 'a' + i));
    p->AddAttachment(n, {2, "data"});
    p->SetSchedule(n, {.Reminder = 45000.0 + i, .Category = static_cast<std::uint8_t>(1 + i % 4)});
    EXPECT_EQ(p->ErrorText(), "") << i;
    small.objects.push_back(n);
    previous = n;
  }
  // The projector is released before the bytes are copied, so the snapshot is taken after it has
  // closed.
  p.reset();
  small.file = base.FileBytes();
  return small;
}

// Checks that a call's codes and its ErrorText agree.
void ExpectReported(TProjector& p, const char* operation) {
  SCOPED_TRACE(operation);
  // The two must agree: an error text only when ProblemCount is above 0, and an empty one
  // otherwise.
  if (p.Errors().ProblemCount() > 0) {
    EXPECT_NE(p.ErrorText(), "");
  } else {
    EXPECT_EQ(p.ErrorText(), "");
  }
}

void ReadEverything(TProjector& p, const std::vector<TZIP>& objects) {
  TGUID guid;
  p.GetBaseGUID(guid);
  TZIP root;
  p.GetRootZIP(root);
  std::vector<TZIP> all = objects;
  // The no-ZIP value and a service object that was never made are added, so every call also meets
  // objects that do not exist.
  all.push_back(_NoZIP);
  all.push_back(MakeZIP(kCellService, 12345, 0));
  for (const TZIP& z : all) {
    std::string s1, s2;
    TDateTime d1, d2, d3;
    std::uint8_t byte;
    TZIP out;
    TObjectProperties props;
    std::vector<TAttachment> items;
    p.GetNames(z, s1, s2);
    ExpectReported(p, "GetNames");
    p.GetTopic(z, s1, s2);
    ExpectReported(p, "GetTopic");
    p.GetTimes(z, d1, d2, d3);
    ExpectReported(p, "GetTimes");
    p.GetProperties(z, props);
    ExpectReported(p, "GetProperties");
    TNoteSchedule schedule;
    p.GetSchedule(z, schedule);
    ExpectReported(p, "GetSchedule");
    p.GetNoteText(z, byte, s1);
    ExpectReported(p, "GetNoteText");
    p.GetAttachments(z, items);
    ExpectReported(p, "GetAttachments");
    p.GetAncestor(z, out);
    ExpectReported(p, "GetAncestor");
    p.GetParent(z, out);
    ExpectReported(p, "GetParent");
    for (bool recursive : {false, true}) {
      p.GetChildren(z, recursive, kCellFolder);
      ExpectReported(p, "GetChildren folders");
      p.GetChildren(z, recursive, kCellNote);
      ExpectReported(p, "GetChildren notes");
      p.GetProgeny(z, recursive);
      ExpectReported(p, "GetProgeny");
    }
    p.IsNameUnique(z, "note 1");
    ExpectReported(p, "IsNameUnique");
    p.ContainsLiveNotes(z);
    ExpectReported(p, "ContainsLiveNotes");
    p.ContainsUnforgettable(z);
    ExpectReported(p, "ContainsUnforgettable");
  }
}

// Changing calls may fail, and only the engine may raise.
void ChangeSomething(TProjector& p, const std::vector<TZIP>& objects, std::mt19937& random) {
  // a and b are drawn separately and may be the same object, so calls such as moving an object
  // into itself are tried too.
  const TZIP a = objects[random() % objects.size()];
  const TZIP b = objects[random() % objects.size()];
  TZIP made;
  try {
    switch (random() % 6) {
      case 0: p.SetNames(a, "renamed", ""); break;
      case 1: p.MoveObject(a, b); break;
      case 2: p.CreateNote(b, _NoZIP, "new", made); break;
      case 3: p.SetCategory(a, 3); break;
      case 4: p.Bury(a); break;
      default: p.SetAncestor(a, b); break;
    }
    // Reached only when the call returns; the three engine exception types are caught and ignored,
    // and any other type escapes and fails the test.
    ExpectReported(p, "change");
  } catch (const EBankError&) {
  } catch (const ExDBError&) {
  } catch (const EInvalidIndex&) {
  }
}

bool Meaningful(const TZIP& section) {
  // The root table only guides writing, so reading leaves it aside too; a
  // note's folder record holds nothing of the note.
  static constexpr std::uint8_t kFolderSections[] = {1, 2, 3};
  static constexpr std::uint8_t kNoteSections[] = {4, 5, 6, 7};
  auto contains = [&](const auto& list) {
    return std::find(std::begin(list), std::end(list), section.Secta) != std::end(list);
  };
  // Any ZIP that is not a folder is judged by the note sections 4 to 7; section 0 counts for
  // neither kind.
  return section.CellType == kCellFolder ? contains(kFolderSections) : contains(kNoteSections);
}

// The six kinds are picked by random() % 6 in the test below, so that count must match this list.
enum class TDamage { FlipByte, Truncate, Empty, RandomBytes, BigLength, OddZIPList };

// Damages one stored section; returns true when its checks can see it.
bool DamageSection(TCellStore& store, const TZIP& z, TDamage damage, std::mt19937& random) {
  auto bytes = ReadStored(store, z);
  // Cells shorter than the 23-byte header, including empty ones, are left alone and counted as not
  // visible.
  if (bytes.size() < 23) return false;
  bool visible = true;
  switch (damage) {
    case TDamage::FlipByte: {
      const std::size_t at = random() % bytes.size();
      // 1 + random() % 255 is never 0, so the XOR always changes the byte.
      bytes[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
      visible = at < 9 || at >= 23;  // the reserved header bytes are not checked
      break;
    }
    case TDamage::Truncate:
      // random() % size is below the size, so truncation drops at least one byte and may drop all
      // of them.
      bytes.resize(random() % bytes.size());
      break;
    case TDamage::Empty:
      bytes.clear();
      break;
    case TDamage::RandomBytes:
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      break;
    case TDamage::BigLength:
    case TDamage::OddZIPList: {
      // Wrong counts and lengths with a header that still checks out: only
      // the body parsers can catch these.
      std::vector<std::uint8_t> body(bytes.begin() + 23, bytes.end());
      if (damage == TDamage::OddZIPList) {
        // One extra byte leaves the body one byte off from any whole count of its entries.
        body.push_back(static_cast<std::uint8_t>(random()));
      } else if (body.size() >= 4) {
        // at is a multiple of 4 below the body length rounded down to 4, so the 32-bit write stays
        // inside; a 10-byte body gives 0 or 4.
        const std::size_t at = (random() % (body.size() / 4)) * 4;
        esf::PutU32(body.data() + at, static_cast<std::uint32_t>(random()));
      }
      TSectionHead head = DecodeHead(bytes.data());
      head.SectaLen = static_cast<std::uint16_t>(23 + body.size());
      // The length and checksum are rebuilt over the new body, so the header passes its checks.
      head.CheckSum = ComputeCheckSum(head, body);
      bytes.assign(23, 0);
      EncodeHead(head, bytes.data());
      bytes.insert(bytes.end(), body.begin(), body.end());
      visible = false;
      break;
    }
  }
  WriteStored(store, z, bytes);
  return visible;
}

class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    small = MakeSmallBase(base);
    // The hook counts damage notices. It is global, so TearDown removes it before the fixture and
    // its counter are destroyed.
    SetDamagedDataHook([this](const std::string&, const std::string&) { ++notices; });
  }
  void TearDown() override { SetDamagedDataHook(nullptr); }
  // Writes the snapshot back through FileBytes, undoing the last round's damage.
  void Restore() { base.FileBytes() = small.file; }

  testing::TMemoryBase base;
  TSmallBase small;
  int notices = 0;
};

TEST_F(DamageTest, DamagedSectionsNeverEscapeTheStore) {
  std::mt19937 random(kSeed);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Restore();
    bool visible = false;
    {
      // The store lives only inside this block, so it is closed before the projector opens the
      // damaged file.
      auto store = base.OpenStore();
      // One to three sections are damaged in each round; the same section may be hit twice.
      const int damaged = 1 + random() % 3;
      for (int i = 0; i < damaged; ++i) {
        TZIP z = small.objects[random() % small.objects.size()];
        z = SectionOf(z, static_cast<std::uint8_t>(random() % 8));
        const auto damage = static_cast<TDamage>(random() % 6);
        // Reads look only at the sections that mean something for the kind
        // of object; damage elsewhere is found by the store check.
        visible |= DamageSection(*store, z, damage, random) && Meaningful(z);
      }
    }
    // Only notices from the first read pass count. At least one is required only when some damage
    // was visible to the checks and lay in a section that this kind of object reads.
    notices = 0;
    auto p = base.OpenProjector();
    ASSERT_TRUE(p->Ready());
    ReadEverything(*p, small.objects);
    if (visible) {
      EXPECT_GT(notices, 0);
    }
    // Changes after damage may fail or throw engine errors; the second read pass checks that calls
    // still report consistently.
    for (int i = 0; i < 5; ++i) ChangeSomething(*p, small.objects, random);
    ReadEverything(*p, small.objects);
  }
}

TEST_F(DamageTest, DamagedOrLostGlobalRecordLeavesTheProjectorUnready) {
  struct Case {
    const char* what;
    bool lost;
  } cases[] = {{"damaged", false}, {"lost", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restore();
    {
      auto store = base.OpenStore();
      auto bytes = ReadStored(*store, _GlobalZIP);
      if (c.lost) {
        bytes.clear();  // a new project must not be made over the old objects
      } else {
        // Flips one bit at offset 30, inside the body past the 23-byte header.
        bytes[30] ^= 0x40;
      }
      WriteStored(*store, _GlobalZIP, bytes);
    }
    // Kept so the test can show that an unready projector leaves the file as it was, even when it
    // closes.
    const auto damaged = base.FileBytes();
    auto p = base.OpenProjector();
    EXPECT_FALSE(p->Ready());
    EXPECT_EQ(p->ErrorText(), GetMessage(err::kNotReady));
    TZIP root;
    p->GetRootZIP(root);
    // Later calls report the same message with the code prefix shown; the message recorded at
    // opening has no prefix.
    EXPECT_EQ(p->ErrorText(), "E30036 " + GetMessage(err::kNotReady));
    TZIP made;
    p->CreateFolder(small.objects[0], "x", made);
    EXPECT_EQ(p->ErrorText(), "E30036 " + GetMessage(err::kNotReady));
    p.reset();
    EXPECT_EQ(base.FileBytes(), damaged);
  }
}

TEST_F(DamageTest, DamagedFileBytesNeverEscapeAsForeignExceptions) {
  std::mt19937 random(kSeed + 1);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    Restore();
    auto& file = base.FileBytes();
    const int flips = 1 + random() % 4;
    for (int i = 0; i < flips; ++i) {
      // Flips land only after esf::kHeaderSize, so the file header stays intact and the base still
      // opens; any cell's bytes may be hit.
      file[esf::kHeaderSize + random() % (file.size() - esf::kHeaderSize)] ^=
          static_cast<std::uint8_t>(1 + random() % 255);
    }
    try {
      // Opening is inside the try, since damaged bytes may already make it throw.
      auto p = base.OpenProjector();
      ReadEverything(*p, small.objects);
      for (int i = 0; i < 3; ++i) ChangeSomething(*p, small.objects, random);
    } catch (const EBankError&) {
    } catch (const ExDBError&) {
    } catch (const EInvalidIndex&) {
    }
  }
}

}  // namespace
}  // namespace pelinor
