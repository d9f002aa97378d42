#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "crash_harness.h"
#include "storage/media_bank.h"
#include "storage/esf_bank.h"
#include "storage/qerno_db.h"

using namespace pelinor;
using CrashCase = pelinor::testing::CrashCase<TQernoDB>;
using CrashHarness = pelinor::testing::CrashHarness<TQernoDB>;
using pelinor::testing::Fault;

namespace {

using Path = std::vector<std::uint32_t>;

void Put(TQernoDB& db, Path path, const std::string& content) {
  TCellRef ref;
  db.WriteCell(path, ref, content.data(), static_cast<std::uint32_t>(content.size()));
}

std::string Get(TQernoDB& db, Path path) {
  TCellRef ref;
  std::vector<std::uint8_t> content;
  db.ReadCell(path, ref, content);
  return ref.Atom == 0 ? "<none>" : std::string(content.begin(), content.end());
}

const std::vector<Path> kCells = {{1, 1, 0, 0}, {1, 1, 0, 4}, {1, 2, 0, 0}, {2, 7, 0, 1}, {3, 3, 3, 3}};

std::string AllCells(TQernoDB& db) {
  std::string s;
  for (const Path& p : kCells) s += Get(db, p) + "|";
  return s;
}

void Lived(TQernoDB& db) {
  Put(db, kCells[0], "root table");
  Put(db, kCells[1], "note body of some length");
  Put(db, kCells[2], "other");
}

const CrashCase kCases[] = {
    {"first cell of an empty base", [](TQernoDB&) {}, [](TQernoDB& db) { Put(db, kCells[0], "hello"); },
     AllCells},
    {"new cell under new nodes", Lived, [](TQernoDB& db) { Put(db, kCells[3], "a new object"); }, AllCells},
    {"longer content moves the record", Lived,
     [](TQernoDB& db) { Put(db, kCells[1], std::string(3000, 'z')); }, AllCells},
    {"several cells in one transaction", Lived,
     [](TQernoDB& db) {
       db.BeginTransaction();
       Put(db, kCells[0], "changed");
       Put(db, kCells[4], "added");
       db.BeginTransaction();
       Put(db, kCells[2], "");
       db.Commit();
       db.Commit();
     },
     AllCells},
    {"rolled-back transaction with new nodes", Lived,
     [](TQernoDB& db) {
       db.BeginTransaction();
       Put(db, kCells[3], "gone again");
       Put(db, kCells[0], "gone too");
       db.Rollback();
     },
     AllCells, false},
};

std::unique_ptr<TQernoDB> OpenDb(platform::FileSystem& fs) {
  return std::make_unique<TQernoDB>(CrashHarness::kPath, "/crash", fs);
}

}  // namespace

TEST(CrashSafety, EveryCrashPointLeavesTheStateBeforeOrAfter) {
  for (const CrashCase& c : kCases) CrashHarness(OpenDb).Run(c, Fault::Crash);
}

TEST(CrashSafety, EveryFailedWriteIsReportedAndUndoneOrHarmless) {
  for (const CrashCase& c : kCases) CrashHarness(OpenDb).Run(c, Fault::Failure);
}

TEST(CrashSafety, PowerCutsWithWriteThroughLeaveTheStateBeforeOrAfter) {
  for (const CrashCase& c : kCases) CrashHarness(OpenDb).Run(c, Fault::PowerCut);
}

TEST(CrashSafety, EveryFailedSyncIsReportedAndUndone) {
  for (const CrashCase& c : kCases) {
    if (c.changes_state) CrashHarness(OpenDb).Run(c, Fault::SyncFailure);
  }
}

TEST(CrashSafety, ATornJournalIsDiscardedAndACompleteOneRolledBack) {
  platform::MemoryFileSystem fs;
  const std::string base = CrashHarness::kPath;
  {
    TQernoDB db(base, "", fs);
    Put(db, kCells[0], "committed");
  }
  const std::vector<std::uint8_t> committed = fs.bytes(base);
  fs.bytes(base + "-journal") = {'P', 'E', 'L', 'J'};  // torn
  {
    TQernoDB db(base, "", fs);
    EXPECT_EQ(Get(db, kCells[0]), "committed");
  }
  EXPECT_FALSE(fs.exists(base + "-journal"));
  EXPECT_EQ(fs.bytes(base), committed);
}

TEST(CrashSafety, AReadOnlyOpeningRefusesABaseWithAnInterruptedChange) {
  platform::MemoryFileSystem fs;
  platform::FaultFileSystem faults(fs);
  const std::string base = CrashHarness::kPath;
  {
    TQernoDB db(base, "", faults);
    Put(db, kCells[0], "one");
    faults.CrashAtWrite(faults.writes() + 3);  // journal written, base half-changed
    Put(db, kCells[0], std::string(500, 'x'));
  }
  ASSERT_TRUE(fs.exists(base + "-journal"));
  TESFBank bank(fs);
  bank.SetFileName(base);
  bank.SetReadOnly(true);
  EXPECT_THROW(bank.Open(), EBankError);
}

// With write-through on, a change is flushed to the disk at its commit and
// the base and journal end as without it.
TEST(CrashSafety, WriteThroughCommitsLeaveNoJournal) {
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_wt_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "base.esf").string();
  WriteThroughEnabled = true;
  {
    TQernoDB db(base, dir.string());
    Put(db, kCells[0], "durable");
    Put(db, kCells[1], std::string(4000, 'd'));
  }
  WriteThroughEnabled = false;
  EXPECT_FALSE(std::filesystem::exists(base + "-journal"));
  {
    TQernoDB db(base, dir.string());
    EXPECT_EQ(Get(db, kCells[0]), "durable");
  }
  EXPECT_TRUE(CheckEsfFile(base).sound());
  std::filesystem::remove_all(dir);
}
