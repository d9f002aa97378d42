// A damaged or hostile file ends in an engine exception with a message that
// says what is wrong; it never crashes, hangs or is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bank_fixture.h"
#include "storage/qerno_db.h"

using namespace pelinor;
using namespace pelinor::esf;

namespace {

class DamagedFile : public ::testing::Test, public pelinor::testing::BankFixture {
 protected:
  void SetUp() override {
    Create();
    a_ = NewAtom(10);
    b_ = NewAtom(20);
    bank_->SetLink(a_, 1, b_);
    bank_->DeleteAtom(NewAtom(5));  // leaves one hole
    Close();
    pristine_ = File();
  }
  std::uint32_t RecordOffset(TAtomHandle h) { return GetU32(&pristine_[72 + 8 + 4 * (h.Index - 1)]); }

  // Opens the damaged file and reads every atom; returns the first error.
  std::string OpenAndReadAll() {
    try {
      TESFBank bank(fs_);
      bank.SetFileName(kPath);
      bank.Open();
      for (std::uint32_t i = 1; i <= 4; ++i) TAtom(bank, {i, 0});
      return "";
    } catch (const EBankError& e) {
      return e.what();
    }
  }

  TAtomHandle a_, b_;
  std::vector<std::uint8_t> pristine_;
};

}  // namespace

TEST_F(DamagedFile, EachDamageEndsInAClearError) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* message_part;
  };
  const std::uint32_t a_at = RecordOffset(a_);
  const Case cases[] = {
      {"handle block beyond the end", [](auto& f) { PutU32(&f[header::kFirstHandleBlock], 0x7FFF0000); },
       "handle table block 1 lies outside the file"},
      {"hole chain loops", [](auto& f) {
         PutU32(&f[header::kHoleBlockCount], 2);
         PutU32(&f[16464 + 4], 16464);
       }, "hole table block chain loops"},
      {"hole table moved into the handle table", [](auto& f) { PutU32(&f[header::kFirstHoleBlock], 72 + 8); },
       "hole table block 1 has a wrong entry count"},
      {"chain longer than the header says", [](auto& f) { PutU32(&f[header::kHandleBlockCount], 0); },
       "more blocks than the header says"},
      {"wrong block entry count", [](auto& f) { PutU32(&f[72], 17); }, "wrong entry count"},
      {"atom length beyond the file", [a_at](auto& f) { PutU32(&f[a_at + 28], 0x10000000); },
       "runs past the end of the file"},
      {"handle into the header", [](auto& f) { PutU32(&f[72 + 8 + 4], 10); }, "points into the header"},
      {"handle into a table block", [](auto& f) { PutU32(&f[72 + 8 + 4], 16464 + 40); },
       "points into a table block"},
      {"hole beyond the end", [](auto& f) { PutU32(&f[16464 + 8 + 4], 0x70000000); },
       "lies outside the file"},
      {"truncated file", [](auto& f) { f.resize(18000); }, "lies outside the file"},
      {"empty file", [](auto& f) { f.clear(); }, "Incorrect ESF-file format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File() = pristine_;
    c.damage(File());
    const std::vector<std::uint8_t> damaged = File();
    const std::string error = OpenAndReadAll();
    EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
    EXPECT_EQ(File(), damaged);  // never written
  }
}

// A hole table damaged into recording live bytes as free: the file opens
// and reads, but the first change that would take space is refused before
// it writes over them.
TEST_F(DamagedFile, AHoleOverALiveRecordIsRefusedBeforeItIsReused) {
  const std::uint32_t a_at = RecordOffset(a_);
  constexpr std::uint32_t kRecordA = 32 + 10;
  constexpr std::uint32_t kHoleSlot0 = 16464 + 8;
  const struct {
    const char* name;
    std::uint32_t offset, size;
  } cases[] = {
      {"the whole record", a_at, kRecordA},
      {"the record's tail and on", a_at + 20, 64},
      {"free bytes before the record and its head", a_at - 8, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    File() = pristine_;
    PutU32(&File()[kHoleSlot0], c.size);
    PutU32(&File()[kHoleSlot0 + 4], c.offset);
    const std::vector<std::uint8_t> damaged = File();
    TESFBank& bank = Reopen();
    EXPECT_EQ(TAtom(bank, a_).Rec().Length(), 10u);
    try {
      bank.CreateAtom(8);
      ADD_FAILURE() << "the damaged hole was used";
    } catch (const EESFError& e) {
      EXPECT_NE(std::string(e.what()).find("overlaps the record of atom"), std::string::npos) << e.what();
    }
    Close();
    EXPECT_EQ(File(), damaged);
  }
}

// Links of the cell tree that loop back or cross into another list are
// reported when a lookup meets them, never walked forever or taken for the
// cells they lead to (a crossed link made a folder read as empty): in the
// long lists the index walks and in an object's own short ones, which are
// read straight from the file.
TEST_F(DamagedFile, CyclicOrCrossedCellLinksAreReported) {
  struct Nodes {
    TAtomHandle parent, first, last, elsewhere;
  };
  struct Case {
    const char* name;
    TAtomHandle Nodes::*from;
    TAtomHandle Nodes::*to;
  };
  const Case cases[] = {
      {"the last child's next sibling is the first", &Nodes::last, &Nodes::first},
      {"the first child's next sibling is in another list", &Nodes::first, &Nodes::elsewhere},
  };
  // The keys between the top key (1 or 2) and the list's own keys.
  const std::vector<std::vector<std::uint32_t>> depths = {{}, {5, 0}};
  for (const std::vector<std::uint32_t>& between : depths) {
    SCOPED_TRACE(between.size());
    const auto cell_path = [&between](std::uint32_t top, std::uint32_t key) {
      std::vector<std::uint32_t> keys{top};
      keys.insert(keys.end(), between.begin(), between.end());
      keys.push_back(key);
      return keys;
    };
    const std::string path = kPath + std::to_string(between.size()) + ".db";
    Nodes nodes;
    {
      TQernoDB db(path, "", fs_);
      for (std::uint32_t i = 0; i < 3; ++i) {
        TCellRef ref;
        db.WriteCell(cell_path(1, i), ref, "x", 1);
        db.WriteCell(cell_path(2, i), ref, "y", 1);
      }
      TESFBank& bank = db.Bank();
      const auto parent_below = [&](TAtomHandle top) {
        for (std::size_t level = 0; level < between.size(); ++level) top = bank.GetLink(top, 1);
        return top;
      };
      const TAtomHandle top = bank.GetLink(db.GetIndexRoot(), 1);
      nodes.parent = parent_below(top);
      nodes.first = bank.GetLink(nodes.parent, 1);
      nodes.last = nodes.first;
      while (!bank.GetLink(nodes.last, 4).IsNull()) nodes.last = bank.GetLink(nodes.last, 4);
      nodes.elsewhere = bank.GetLink(parent_below(bank.GetLink(top, 4)), 1);  // a child below key 2
    }
    const std::vector<std::uint8_t> sound = fs_.bytes(path);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The damage goes into the file, as the engine never writes such a link:
      // link 4 of one node gets the packed handle of another.
      std::vector<std::uint8_t>& file = fs_.bytes(path);
      file = sound;
      const auto record = [&file](TAtomHandle h) { return GetU32(&file[72 + 8 + 4 * (h.Index - 1)]); };
      constexpr int kHandleSize = 6;
      PutU32(&file[record(nodes.*c.from) + 3 * kHandleSize], (nodes.*c.to).Index);

      TQernoDB db(path, "", fs_);
      TCellRef ref;
      std::vector<std::uint8_t> content;
      try {
        db.ReadCell(cell_path(1, 99), ref, content);
        ADD_FAILURE();
      } catch (const EESFError& e) {
        EXPECT_NE(std::string(e.what()).find("names another parent or predecessor"), std::string::npos)
            << e.what();
      }
    }
  }
}

// Random byte damage anywhere in a lived-in base: opening and reading every
// cell either works or raises an engine exception.
TEST_F(DamagedFile, RandomDamageOnlyRaisesEngineErrors) {
  const std::string base = "/lived.esf";
  {
    TQernoDB db(base, "", fs_);
    for (std::uint32_t i = 0; i < 60; ++i) {
      TCellRef ref;
      std::string content(i * 7 % 300, static_cast<char>('a' + i % 26));
      db.WriteCell(std::vector<std::uint32_t>{1 + i % 3, i, 0, i % 5}, ref, content.data(),
                   static_cast<std::uint32_t>(content.size()));
    }
  }
  const std::vector<std::uint8_t> lived = fs_.bytes(base);
  std::mt19937 rng(20261212);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t>& f = fs_.bytes(base);
    f = lived;
    const int flips = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < flips; ++k) f[rng() % f.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    try {
      TQernoDB db(base, "", fs_);
      for (std::uint32_t i = 0; i < 60; ++i) {
        TCellRef ref;
        std::vector<std::uint8_t> content;
        try {
          db.ReadCell(std::vector<std::uint32_t>{1 + i % 3, i, 0, i % 5}, ref, content);
        } catch (const EBankError&) {
        }
      }
    } catch (const EBankError&) {
    } catch (const ExDBError&) {
    }
  }
}
