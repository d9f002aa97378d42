/*
 * Runs crash-safety checks on the cell store. Each entry of a table seeds a base, makes one change
 * and reads the five cells back as a single string, and a fresh harness runs it under crashes,
 * failed writes, power cuts and failed syncs, on plain and on encrypted stores. The standalone
 * tests build journal situations by hand on an in-memory file system: a torn journal, a base left
 * half-changed by a crash (built by Interrupted), journals that do not fit their base,
 * write-through on real files, and a symbolic link planted at the journal's path.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "crash_harness.h"
#include "objectstore/qerno_cell_store.h"
#include "objectstore/sealed_testing.h"
#include "storage/media_bank.h"
#include "storage/esf_bank.h"
#include "storage/qerno_db.h"
#include "storage/rollback_journal.h"

using namespace pelinor;
using CrashCase = pelinor::testing::CrashCase<TCellStore>;
using CrashHarness = pelinor::testing::CrashHarness<TCellStore>;
using pelinor::testing::Fault;
using pelinor::testing::TSealing;

namespace {

using Path = std::vector<std::uint32_t>;

// The ref is only an output. A fresh one goes in each time, and what WriteCell leaves in it is
// dropped.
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

// Same helpers for the bare cell store, whose ref is a plain number and is zero when no cell is
// found.
void Put(TCellStore& store, Path path, const std::string& content) {
  std::uint32_t ref = 0;
  store.WriteCell(path, ref, content.data(), static_cast<std::uint32_t>(content.size()));
}

std::string Get(TCellStore& store, Path path) {
  std::uint32_t ref = 0;
  std::vector<std::uint8_t> content;
  store.ReadCell(path, ref, content);
  return ref == 0 ? "<none>" : std::string(content.begin(), content.end());
}

// Lived fills the first three paths. The last two start empty, and the fourth sits under top key
// 2, which Lived never uses.
const std::vector<Path> kCells = {{1, 1, 0, 0}, {1, 1, 0, 4}, {1, 2, 0, 0}, {2, 7, 0, 1}, {3, 3, 3, 3}};

std::string AllCells(TCellStore& store) {
  std::string s;
  for (const Path& p : kCells) s += Get(store, p) + "|";
  return s;
}

void Lived(TCellStore& store) {
  Put(store, kCells[0], "root table");
  Put(store, kCells[1], "note body of some length");
  Put(store, kCells[2], "other");
}

// Each case gives a name, a setup, the change under test, the probe and an optional flag. Only the
// last case passes false, and the sync-failure test skips any case whose changes_state is unset.
const CrashCase kCases[] = {
    {"first cell of an empty base", [](TCellStore&) {}, [](TCellStore& db) { Put(db, kCells[0], "hello"); },
     AllCells},
    {"new cell under new nodes", Lived, [](TCellStore& db) { Put(db, kCells[3], "a new object"); }, AllCells},
    {"longer content moves the record", Lived,
     [](TCellStore& db) { Put(db, kCells[1], std::string(3000, 'z')); }, AllCells},
    {"several cells in one transaction", Lived,
     [](TCellStore& db) {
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
     [](TCellStore& db) {
       // The Rollback discards both puts, so the probe ends as it began. That is why this case is
       // flagged false.
       db.BeginTransaction();
       Put(db, kCells[3], "gone again");
       Put(db, kCells[0], "gone too");
       db.Rollback();
     },
     AllCells, false},
};

// The table runs on the engine's cells as they are and as an encrypted
// base seals them: the engine journals whatever bytes it is given.
class CrashSafetyTable : public ::testing::TestWithParam<TSealing> {
 protected:
  // The factory opens the store on whatever file system the harness hands it. Plain bases open a
  // TQernoCellStore at kPath with "/crash" as its second argument, and encrypted ones go through
  // OpenSealedStore.
  CrashHarness Harness() {
    if (GetParam() == TSealing::Plain) {
      return CrashHarness([](platform::FileSystem& fs) -> std::unique_ptr<TCellStore> {
        return std::make_unique<TQernoCellStore>(CrashHarness::kPath, "/crash", fs);
      });
    }
    // The key is captured by value once, so every reopen within one run seals and unseals with the
    // same key.
    return CrashHarness([key = pelinor::testing::TestKey()](platform::FileSystem& fs) {
      return pelinor::testing::OpenSealedStore(CrashHarness::kPath, fs, key);
    });
  }
};

INSTANTIATE_TEST_SUITE_P(Bases, CrashSafetyTable, ::testing::Values(TSealing::Plain, TSealing::Encrypted),
                         [](const auto& info) { return pelinor::testing::SealingName(info.param); });

}  // namespace

TEST_P(CrashSafetyTable, EveryCrashPointLeavesTheStateBeforeOrAfter) {
  // A new harness for each case, so nothing from one case's file system carries into the next.
  for (const CrashCase& c : kCases) Harness().Run(c, Fault::Crash);
}

TEST_P(CrashSafetyTable, EveryFailedWriteIsReportedAndUndoneOrHarmless) {
  for (const CrashCase& c : kCases) Harness().Run(c, Fault::Failure);
}

TEST_P(CrashSafetyTable, PowerCutsWithWriteThroughLeaveTheStateBeforeOrAfter) {
  for (const CrashCase& c : kCases) Harness().Run(c, Fault::PowerCut);
}

TEST_P(CrashSafetyTable, EveryFailedSyncIsReportedAndUndone) {
  for (const CrashCase& c : kCases) {
    if (c.changes_state) Harness().Run(c, Fault::SyncFailure);
  }
}

TEST(CrashSafety, ATornJournalIsDiscardedAndACompleteOneRolledBack) {
  platform::MemoryFileSystem fs;
  const std::string base = CrashHarness::kPath;
  {
    TQernoDB db(base, "", fs);
    Put(db, kCells[0], "committed");
  }
  // The committed bytes are kept so the reopen can be shown to leave the base byte-for-byte as it
  // was.
  const std::vector<std::uint8_t> committed = fs.bytes(base);
  fs.bytes(base + "-journal") = {'P', 'E', 'L', 'J'};  // torn
  {
    TQernoDB db(base, "", fs);
    EXPECT_EQ(Get(db, kCells[0]), "committed");
  }
  // Opening removes the torn journal and applies none of it.
  EXPECT_FALSE(fs.exists(base + "-journal"));
  EXPECT_EQ(fs.bytes(base), committed);
}

// A base left half-changed beside its journal, the change making the first
// cell longer.
struct Interrupted {
  // After construction, fs holds what the crash left, and half_changed and journal are copies of
  // the base and journal taken then.
  platform::MemoryFileSystem fs;
  std::vector<std::uint8_t> half_changed, journal;

  explicit Interrupted(const std::string& base) {
    // Writes go through the fault layer so the crash can stop the third write of the next put,
    // while the bytes land in fs.
    platform::FaultFileSystem faults(fs);
    {
      TQernoDB db(base, "", faults);
      Put(db, kCells[0], "one");
      Put(db, kCells[1], std::string(700, 'b'));
      faults.CrashAtWrite(faults.writes() + 3);  // journal written, base half-changed
      Put(db, kCells[0], std::string(500, 'x'));
    }
    // The copies are taken after the db is destroyed, so they include anything its teardown did on
    // the crashed file system.
    half_changed = fs.bytes(base);
    journal = fs.bytes(base + "-journal");
  }
};

TEST(CrashSafety, AReaderSeesAnInterruptedChangeUndoneAndWritesNothing) {
  const std::string base = CrashHarness::kPath;
  Interrupted crashed(base);
  {
    // A read-only open reports the rollback and reads the old value, but the checks below show it
    // writes neither file. Only the writable open afterwards rolls back on disk and removes the
    // journal.
    TQernoDB db(base, "", crashed.fs, /*read_only=*/true);
    EXPECT_EQ(db.Bank().Recovery(), TRecovery::RolledBack);
    EXPECT_EQ(Get(db, kCells[0]), "one");
  }
  EXPECT_EQ(crashed.fs.bytes(base), crashed.half_changed);
  EXPECT_EQ(crashed.fs.bytes(base + "-journal"), crashed.journal);
  TQernoDB db(base, "", crashed.fs);
  EXPECT_EQ(Get(db, kCells[0]), "one");
  EXPECT_FALSE(crashed.fs.exists(base + "-journal"));
}

// A journal applies only to the state of the base it was written for: one
// found beside another base, or beside an older copy of its own base put
// back over the crashed one, is set aside and the base stays as it is.
TEST(CrashSafety, AJournalThatDoesNotFitTheBaseIsSetAsideUnapplied) {
  const std::string base = CrashHarness::kPath;
  Interrupted crashed(base);
  platform::MemoryFileSystem older_fs;
  {
    // A separate base holding only "one", so it lacks the 700-byte cell the crashed base has: an
    // older copy of the same base.
    TQernoDB db(base, "", older_fs);
    Put(db, kCells[0], "one");
  }
  const std::vector<std::uint8_t> older_copy = older_fs.bytes(base);
  std::vector<std::uint8_t> other_base;
  {
    platform::MemoryFileSystem other_fs;
    {
      TQernoDB db(base, "", other_fs);
      // Forty 300-byte cells under top key 9 give a base whose layout differs from the crashed
      // one.
      for (std::uint32_t i = 0; i < 40; ++i) Put(db, {9, i, 0, 0}, std::string(300, 'o'));
    }
    other_base = other_fs.bytes(base);
  }
  // The crashed base with one byte the journal overwrites neither old nor new.
  std::vector<std::uint8_t> changed_under_journal = crashed.half_changed;
  {
    TJournal journal;
    ASSERT_TRUE(DecodeJournal(crashed.journal, journal));
    const TJournalRange& range = journal.Ranges.front();
    ASSERT_FALSE(range.OldBytes.empty());
    // The byte is set apart from both old and new content. For example, old 0x12 and new 0x34 give
    // OR 0x36, whose complement 0xC9 matches neither.
    changed_under_journal[range.Offset] =
        static_cast<std::uint8_t>(~(range.OldBytes[0] | range.NewBytes[0]));
  }
  // A journal of the layout before, with nothing to check the base against.
  std::vector<std::uint8_t> older_journal = crashed.journal;
  // Only this byte differs from the crashed journal; every range in it is unchanged.
  older_journal[7] = '1';
  // The cases hold references to the vectors above, which outlive the loop.
  const struct {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    const std::vector<std::uint8_t>& journal;
  } cases[] = {{"another base", other_base, crashed.journal},
               {"an older copy of the same base", older_copy, crashed.journal},
               {"the same base changed where the journal writes", changed_under_journal, crashed.journal},
               {"a journal of the layout before", crashed.half_changed, older_journal}};
  // Each case starts from a fresh file system holding just its base and journal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryFileSystem fs;
    fs.bytes(base) = c.bytes;
    fs.bytes(base + "-journal") = c.journal;
    {
      TQernoDB db(base, "", fs);
      EXPECT_EQ(db.Bank().Recovery(), TRecovery::SetAside);
      EXPECT_EQ(db.Bank().SetAsideJournal(), base + "-journal.unmatched");
    }
    // The base keeps its bytes, and the journal survives unchanged under the ".unmatched" name
    // only.
    EXPECT_EQ(fs.bytes(base), c.bytes);
    EXPECT_FALSE(fs.exists(base + "-journal"));
    EXPECT_EQ(fs.bytes(base + "-journal.unmatched"), c.journal);
  }
}

// With write-through on, a change is flushed to the disk at its commit and
// the base and journal end as without it.
TEST(CrashSafety, WriteThroughCommitsLeaveNoJournal) {
  // A real temporary directory, named with the process id so runs in parallel processes do not
  // share files.
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_wt_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "base.esf").string();
  // A global switch. It is turned off again once the db is closed, so the tests that follow run
  // without write-through.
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
  // After the reopen, the file still passes the ESF consistency check.
  EXPECT_TRUE(CheckEsfFile(base).sound());
  std::filesystem::remove_all(dir);
}

// A link planted under the journal's name while the base is open: the
// next change replaces the link with its own journal, never writing where
// the link leads.
TEST(CrashSafety, AJournalNeverFollowsALinkPlantedUnderItsName) {
  // Real files are needed here, as the test depends on a symbolic link on disk.
  const auto dir = std::filesystem::temp_directory_path() / ("pelinor_link_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "base.esf").string();
  const std::string victim = (dir / "victim").string();
  {
    TQernoDB db(base, dir.string());
    Put(db, kCells[0], "one");
    std::ofstream(victim) << "precious";
    // The link appears after the first change, while the base is still open, so it takes the
    // journal's name just before the next change.
    std::filesystem::create_symlink(victim, base + "-journal");
    Put(db, kCells[0], std::string(900, 't'));
    EXPECT_EQ(Get(db, kCells[0]), std::string(900, 't'));
  }
  std::ifstream in(victim);
  // The link's target still holds its own text, so no journal bytes went through the link.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "precious");
  EXPECT_FALSE(std::filesystem::exists(base + "-journal"));
  std::filesystem::remove_all(dir);
}
