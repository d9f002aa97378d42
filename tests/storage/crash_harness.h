// Runs one operation on a base again and again, crashing (or failing) at
// every write it makes in turn, and checks after each run that the reopened
// base is sound and holds exactly the state before or after the operation;
// after a failed write, the state before it whenever the failure was
// reported.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "storage/integrity_check.h"
#include "storage/qerno_db.h"

namespace pelinor::testing {

struct CrashCase {
  std::string name;
  std::function<void(TQernoDB&)> setup;      // makes the base before the operation
  std::function<void(TQernoDB&)> operation;  // the operation under test
  std::function<std::string(TQernoDB&)> state;  // everything the operation may change
};

class CrashHarness {
 public:
  static constexpr const char* kPath = "/crash/base.esf";

  // Returns the number of writes the operation makes.
  long Run(const CrashCase& c, bool crash) {
    platform::MemoryFileSystem pristine_fs;
    {
      TQernoDB db(kPath, "/crash", pristine_fs);
      c.setup(db);
    }
    const std::vector<std::uint8_t> pristine = pristine_fs.bytes(kPath);
    std::string before, after;
    long writes = 0;
    {
      platform::MemoryFileSystem fs;
      fs.bytes(kPath) = pristine;
      platform::FaultFileSystem faults(fs);
      {
        TQernoDB db(kPath, "/crash", faults);
        before = c.state(db);
        const long w0 = faults.writes();
        c.operation(db);
        writes = faults.writes() - w0;
        after = c.state(db);
      }
    }
    EXPECT_GT(writes, 0) << c.name;
    for (long n = 1; n <= writes; ++n) {
      SCOPED_TRACE(c.name + (crash ? ": crash at write " : ": failure of write ") + std::to_string(n));
      platform::MemoryFileSystem fs;
      fs.bytes(kPath) = pristine;
      platform::FaultFileSystem faults(fs);
      bool threw = false;
      try {
        TQernoDB db(kPath, "/crash", faults);
        const long w0 = faults.writes();
        if (crash) faults.CrashAtWrite(w0 + n);
        else faults.FailWriteAt(w0 + n);
        c.operation(db);
      } catch (const std::exception&) {
        threw = true;
      }
      std::string reopened;
      {
        TQernoDB db(kPath, "/crash", fs);  // the real disk: rolls back what it must
        reopened = c.state(db);
      }
      IntegrityReport report = CheckEsfImage(fs.bytes(kPath));
      for (const auto& f : report.findings) ADD_FAILURE() << f;
      if (crash) {
        EXPECT_TRUE(reopened == before || reopened == after) << reopened;
      } else {
        // A failure is reported exactly when the operation did not happen: a
        // write that fails after the change is complete (removing the
        // journal) is mended by emptying the journal instead.
        EXPECT_EQ(reopened, threw ? before : after);
      }
      EXPECT_FALSE(fs.exists(std::string(kPath) + "-journal"));
      if (::testing::Test::HasFailure()) break;
    }
    return writes;
  }
};

}  // namespace pelinor::testing
