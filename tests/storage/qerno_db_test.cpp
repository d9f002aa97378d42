#include "storage/qerno_db.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "cell_damage.h"
#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "storage/esf_bank.h"
#include "storage/integrity_check.h"

using namespace pelinor;

namespace {

constexpr const char* kPath = "/notes/base.esf";

class QernoDbTest : public ::testing::Test {
 protected:
  TQernoDB& Open() {
    db_.reset();
    db_ = std::make_unique<TQernoDB>(kPath, "/notes", fs_);
    return *db_;
  }
  void Write(std::vector<std::uint32_t> path, const std::string& content) {
    TCellRef ref;
    db_->WriteCell(path, ref, content.data(), static_cast<std::uint32_t>(content.size()));
  }
  std::string Read(std::vector<std::uint32_t> path, TCellRef* ref_out = nullptr) {
    TCellRef ref;
    if (ref_out) ref = *ref_out;
    std::vector<std::uint8_t> content;
    db_->ReadCell(path, ref, content);
    if (ref_out) *ref_out = ref;
    return std::string(content.begin(), content.end());
  }
  int UsedHandles() {
    THandleManager& h = db_->Bank().HandleManager();
    int used = 0;
    for (std::uint32_t i = 1; i <= h.EntryCount(); ++i) used += h.GetOffset({i, 0}) != 0;
    return used;
  }
  bool Sound() {
    db_.reset();
    IntegrityReport report = CheckEsfImage(fs_.bytes(kPath));
    for (const auto& f : report.findings) ADD_FAILURE() << f;
    return report.sound();
  }

  platform::MemoryFileSystem fs_;
  std::unique_ptr<TQernoDB> db_;
};

}  // namespace

TEST_F(QernoDbTest, NewFileIsKind16AndOtherKindsAreRefused) {
  Open();
  EXPECT_EQ(db_->Bank().GetKind(), 16);
  db_.reset();
  {
    TESFBank other(fs_);
    other.SetFileName("/other.esf");
    other.CreateBank(3);
  }
  try {
    TQernoDB db("/other.esf", "", fs_);
    ADD_FAILURE();
  } catch (const ExDBError& e) {
    EXPECT_STREQ(e.what(), "Invalid data file - \"/other.esf\"");
  }
  int err = 0;
  EXPECT_TRUE(fs_.open("/other.esf", platform::OpenMode::ReadWrite, false, err));  // closed again
}

TEST_F(QernoDbTest, FirstWriteBuildsTheIndexAndLaterWritesReuseIt) {
  Open();
  EXPECT_EQ(UsedHandles(), 1);  // the system atom
  Write({1, 2, 3}, "abc");
  EXPECT_EQ(UsedHandles(), 1 + 2 + 3);  // bank root, index root, three nodes
  Write({1, 2, 3}, "abcdef");
  Write({1, 2, 4}, "x");
  EXPECT_EQ(UsedHandles(), 7);
  EXPECT_EQ(Read({1, 2, 3}), "abcdef");
  EXPECT_TRUE(Sound());
  Open();
  EXPECT_EQ(Read({1, 2, 3}), "abcdef");
  EXPECT_EQ(Read({1, 2, 4}), "x");
}

// A new cell is made with room for its content: writing many fresh cells
// leaves no hole behind, so a base written from scratch (a squeeze) is
// as compact as its records; content of zero bytes is stored as well.
TEST_F(QernoDbTest, NewCellsAreMadeAtTheirSizeAndLeaveNoHoles) {
  Open();
  for (std::uint32_t i = 1; i <= 50; ++i) Write({i, 2}, std::string(i * 3, 'a' + i % 26));
  Write({51, 2}, std::string(8, '\0'));
  EXPECT_EQ(db_->Bank().SpaceManager().Holes().Count(), 0);
  EXPECT_EQ(Read({7, 2}), std::string(21, 'h'));
  EXPECT_EQ(Read({51, 2}), std::string(8, '\0'));
  EXPECT_TRUE(Sound());
}

TEST_F(QernoDbTest, ShorterContentTruncatesAndEmptyCellsExist) {
  Open();
  Write({5}, "0123456789");
  Write({5}, "abcd");
  EXPECT_EQ(Read({5}), "abcd");
  Write({6}, "");
  TCellRef ref;
  EXPECT_EQ(Read({6}, &ref), "");
  EXPECT_NE(ref.Atom, 0u);  // exists
  TCellRef missing{77};
  EXPECT_EQ(Read({9, 9}, &missing), "");
  EXPECT_EQ(missing.Atom, 0u);
}

TEST_F(QernoDbTest, ReadingAnEmptyDatabaseWritesNothing) {
  Open();
  db_.reset();
  const std::vector<std::uint8_t> before = fs_.bytes(kPath);
  Open();
  EXPECT_EQ(Read({1, 2}), "");
  db_.reset();
  EXPECT_EQ(fs_.bytes(kPath), before);
}

TEST_F(QernoDbTest, AWrongCachedReferenceIsNotWrittenThrough) {
  Open();
  Write({1, 1}, "first");
  TCellRef ref;
  Read({1, 1}, &ref);
  // The reference of cell (1, 1) offered for cell (2, 2), as a damaged or
  // stale stored reference would be: the write goes to (2, 2) all the same.
  db_->WriteCell(std::vector<std::uint32_t>{2, 2}, ref, "second", 6);
  EXPECT_EQ(Read({1, 1}), "first");
  EXPECT_EQ(Read({2, 2}), "second");
  EXPECT_TRUE(Sound());
}

TEST_F(QernoDbTest, RolledBackCellsAreForgotten) {
  Open();
  Write({1}, "kept");
  db_->BeginTransaction();
  Write({1, 5}, "gone");
  Write({2}, "gone");
  db_->BeginTransaction();
  Write({3}, "gone");
  db_->Commit();
  db_->Rollback();
  EXPECT_EQ(db_->TransactionDepth(), 0);
  EXPECT_EQ(Read({1, 5}), "");
  EXPECT_EQ(Read({2}), "");
  EXPECT_EQ(Read({3}), "");
  Write({2}, "new");  // the index must not remember the rolled-back node
  EXPECT_EQ(Read({2}), "new");
  EXPECT_EQ(Read({1}), "kept");
  EXPECT_TRUE(Sound());
}

// Reads and writes that follow each other along paths that share their
// parent or not, longer, shorter or the same: each finds the cell its own
// path names, never one below the parent of the path before.
TEST_F(QernoDbTest, EachPathFindsItsOwnCellWhateverCameBefore) {
  Open();
  const std::vector<std::pair<std::vector<std::uint32_t>, std::string>> cells = {
      {{1, 2, 0, 0}, "a"}, {{1, 2, 0, 4}, "b"}, {{1, 3, 0, 4}, "c"}, {{1, 2, 0}, "d"},
      {{2, 2, 0, 4}, "e"}, {{1, 2, 1, 4}, "f"}, {{1, 2, 0, 4, 9}, "g"}, {{4}, "h"},
      {{0, 0, 0, 4}, "i"}, {{0, 0, 0, 5}, "j"}, {{1, 10, 0, 4}, "k"}};
  for (const auto& [path, content] : cells) Write(path, content);
  for (int round = 0; round < 3; ++round) {
    for (const auto& [path, content] : cells) EXPECT_EQ(Read(path), content);
  }
  for (const auto& [path, content] : cells) {
    std::vector<std::uint32_t> sibling = path;
    sibling.back() += 100;
    EXPECT_EQ(Read(path), content);
    EXPECT_EQ(Read(sibling), "");
  }
  EXPECT_TRUE(Sound());
}

// A parent found inside a transaction that rolls back is gone with it: a
// later cell at a path below it is made anew, not below the freed node.
TEST_F(QernoDbTest, AParentOfARolledBackTransactionIsNotReused) {
  Open();
  Write({7, 1}, "kept");
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested);
    if (nested) db_->BeginTransaction();
    const std::uint32_t top = nested ? 2 : 1;
    db_->BeginTransaction();
    Write({top, 2, 0, 0}, "gone");
    for (int again = 0; again < 2; ++again) {  // the object's node is known and kept
      EXPECT_EQ(Read({top, 2, 0, 0}), "gone");
      EXPECT_EQ(Read({7, 1}), "kept");
    }
    db_->Rollback();
    EXPECT_EQ(Read({top, 2, 0, 1}), "");
    Write({top, 2, 0, 1}, "new");
    EXPECT_EQ(Read({top, 2, 0, 1}), "new");
    EXPECT_EQ(Read({top, 2, 0, 0}), "");
    if (nested) db_->Rollback();
  }
  EXPECT_EQ(Read({7, 1}), "kept");
  EXPECT_TRUE(Sound());
}

// The disk fills up at each write of a commit in turn and stays full: the
// commit raises with the cause, and while the disk is full the database may
// refuse work with the same cause; once space is freed the same object
// works again from the last committed state (where it used to refuse every
// call until the file was opened again), and a new cell the failed commit
// made is gone from the index as well as from the file.
TEST_F(QernoDbTest, AFailedCommitReturnsToTheLastCommittedState) {
  Open();
  Write({1}, "kept");
  db_.reset();
  const std::vector<std::uint8_t> committed = fs_.bytes(kPath);
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    fs_.bytes(kPath) = committed;
    platform::FaultFileSystem faulty(fs_);
    db_ = std::make_unique<TQernoDB>(kPath, "/notes", faulty);
    faulty.FailWritesFrom(faulty.writes() + n, ENOSPC);
    bool failed = false;
    try {
      db_->BeginTransaction();
      Write({1}, "changed");
      Write({2, 7}, "new");
      db_->Commit();
    } catch (const EBankError& e) {
      failed = true;
      EXPECT_EQ(e.OsError(), ENOSPC) << e.what();
    }
    if (failed) {
      try {
        Read({1});  // may be refused while the disk is full
      } catch (const EBankError& e) {
        EXPECT_EQ(e.OsError(), ENOSPC) << e.what();
      }
      faulty.FailWritesFrom(0);
      EXPECT_EQ(Read({1}), "kept");
      EXPECT_EQ(Read({2, 7}), "");
      Write({2, 7}, "again");
      EXPECT_EQ(Read({2, 7}), "again");
    }
    EXPECT_TRUE(Sound());
    if (!failed) break;
    ASSERT_LT(n, 100);
  }
}

TEST_F(QernoDbTest, ManySiblingsKeepTheirOrderInTheFile) {
  Open();
  for (std::uint32_t i = 0; i < 300; ++i) Write({1, i}, std::to_string(i));
  Open();  // a fresh index walks the list again
  for (std::uint32_t i = 0; i < 300; i += 37) EXPECT_EQ(Read({1, i}), std::to_string(i));
  Write({1, 1000}, "last");
  EXPECT_EQ(Read({1, 1000}), "last");
  EXPECT_TRUE(Sound());
}

// Reading walks a sibling list only as far as the key asked for and takes
// nothing into the atom cache, yet sees what a transaction changed.
TEST_F(QernoDbTest, ReadsPassTheCacheAndSeeChangesInFlight) {
  Open();
  for (std::uint32_t i = 0; i < 50; ++i) Write({1, i}, "v" + std::to_string(i));
  Open();
  EXPECT_EQ(Read({1, 20}), "v20");
  for (std::uint32_t i = 0; i < 50; ++i) EXPECT_EQ(Read({1, i}), "v" + std::to_string(i));
  EXPECT_LT(db_->Bank().Cache().GetCount(), 5);

  Open();
  EXPECT_EQ(Read({1, 20}), "v20");
  db_->BeginTransaction();
  Write({1, 10}, "changed");
  Write({1, 60}, "new");  // walks on to the end of the list and appends
  EXPECT_EQ(Read({1, 10}), "changed");
  EXPECT_EQ(Read({1, 60}), "new");
  db_->Rollback();
  EXPECT_EQ(Read({1, 10}), "v10");
  EXPECT_EQ(Read({1, 60}), "");
  EXPECT_EQ(Read({1, 49}), "v49");
  Write({1, 60}, "again");
  EXPECT_EQ(Read({1, 60}), "again");
  EXPECT_TRUE(Sound());
}

// An object's own nodes (its versions, their sections) are found by
// reading their first few children from the file, longer lists through the
// index. Around that limit, in a fresh index or one that read the list
// before, after the list grew or while it grows in a transaction that rolls
// back, each path finds its own cell and a missing key none.
TEST_F(QernoDbTest, AnObjectsListsOfAnyLengthFindTheirCells) {
  for (const std::uint32_t count : {1u, 7u, 8u, 9u, 20u}) {
    SCOPED_TRACE(count);
    Open();
    const std::uint32_t object = 100 + count;
    const auto path = [object](std::uint32_t version, std::uint32_t key) {
      return std::vector<std::uint32_t>{3, object, version, key};
    };
    // Keys made from the highest down: the list's order is not the keys'.
    for (std::uint32_t i = 0; i < count; ++i) {
      Write(path(0, count - i), "s" + std::to_string(count - i));
      Write(path(count - i, 0), "v" + std::to_string(count - i));
    }
    for (int fresh = 0; fresh < 2; ++fresh) {
      Open();
      for (int round = 0; round < 2; ++round) {
        for (std::uint32_t key = count; key >= 1; --key) {
          EXPECT_EQ(Read(path(0, key)), "s" + std::to_string(key));
          EXPECT_EQ(Read(path(key, 0)), "v" + std::to_string(key));
        }
        EXPECT_EQ(Read(path(0, 1000)), "");
        EXPECT_EQ(Read(path(1000, 0)), "");
      }
    }
    // A node of a path, found or not (an existing node without content
    // reads as empty too).
    const auto exists = [this](std::vector<std::uint32_t> keys) {
      TCellRef ref;
      Read(std::move(keys), &ref);
      return ref.Atom != 0;
    };
    const std::vector<std::uint32_t> new_version{3, object, 1000};
    db_->BeginTransaction();
    Write(path(0, 1000), "new");
    Write(path(1000, 0), "new");
    EXPECT_EQ(Read(path(0, 1000)), "new");
    EXPECT_EQ(Read(path(1000, 0)), "new");
    EXPECT_EQ(Read(path(0, count)), "s" + std::to_string(count));
    EXPECT_TRUE(exists(new_version));  // the last lookup before the rollback
    db_->Rollback();
    EXPECT_FALSE(exists(new_version));
    EXPECT_EQ(Read(path(0, 1000)), "");
    EXPECT_EQ(Read(path(1000, 0)), "");
    Write(path(0, 1000), "again");
    EXPECT_EQ(Read(path(0, 1000)), "again");
    EXPECT_EQ(Read(path(0, 1)), "s1");
  }
  EXPECT_TRUE(Sound());
}

TEST_F(QernoDbTest, CellFileNames) {
  Open();
  std::vector<std::uint32_t> path{1, 255, 4096};
  EXPECT_EQ(db_->CellFileName(path), "/notes/001_0FF_1000.body");
  db_->SaveCellFile(path, "body", 4);
  std::vector<std::uint8_t> back = db_->OpenCellFile(path);
  EXPECT_EQ(std::string(back.begin(), back.end()), "body");
  EXPECT_THROW(db_->OpenCellFile(std::vector<std::uint32_t>{2}), EBankError);
}

// A walk over the whole base hands out every cell once, parents before
// children and siblings as made, with an empty cell too; the nodes above a
// path's cell are no cells.
TEST_F(QernoDbTest, AWalkHandsOutEveryCellOnceInTreeOrder) {
  Open();
  Write({2, 7, 0, 1}, "seven");
  Write({1, 5, 0, 0}, "five");
  Write({1, 5, 0, 4}, "");
  Write({2, 3}, "short path");
  Write({2, 7, 0, 0}, "seven root");
  std::vector<std::string> seen;
  db_->ForEachCell([&](TCellPath path, const std::vector<std::uint8_t>& content) {
    std::string line;
    for (std::uint32_t key : path) line += std::to_string(key) + ".";
    seen.push_back(line + "=" + std::string(content.begin(), content.end()));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"2.7.0.1.=seven", "2.7.0.0.=seven root", "2.3.=short path",
                                            "1.5.0.0.=five", "1.5.0.4.="}));
}

TEST_F(QernoDbTest, AWalkOverATreeThatLoopsIsDamageNotEndless) {
  Open();
  Write({1, 1, 0, 0}, "one");
  Write({1, 2, 0, 0}, "two");
  const std::uint32_t first[] = {1, 1};
  const std::uint32_t notes[] = {1};
  const TAtomHandle first_object = db_->FindCellAtom(first, false);
  const TAtomHandle notes_node = db_->FindCellAtom(notes, false);
  db_.reset();
  // The first object's next sibling made to lead back up to its parent.
  pelinor::testing::CrossSiblingLink(fs_.bytes(kPath), first_object, notes_node);
  Open();
  EXPECT_THROW(db_->ForEachCell([](TCellPath, const std::vector<std::uint8_t>&) {}), EESFError);
}
