// Runs one operation on a base again and again, crashing (or failing) at
// every write it makes in turn, and checks after each run that the reopened
// base is sound and holds exactly the state before or after the operation;
// after a failed write, the state before it whenever the failure was
// reported. Base is whatever object opens a base file (the database object,
// the projector, ...).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "storage/integrity_check.h"

namespace pelinor::testing {

template <typename Base>
struct CrashCase {
  std::string name;
  std::function<void(Base&)> setup;            // makes the base before the operation
  std::function<void(Base&)> operation;        // the operation under test
  std::function<std::string(Base&)> state;     // everything the operation may change
  bool changes_state = true;                   // false: the operation undoes itself
};

template <typename Base>
class CrashHarness {
 public:
  static constexpr const char* kPath = "/crash/base.esf";
  using Opener = std::function<std::unique_ptr<Base>(platform::FileSystem&)>;

  explicit CrashHarness(Opener open) : open_(std::move(open)) {}

  // Returns the number of writes the operation makes.
  long Run(const CrashCase<Base>& c, bool crash) {
    platform::MemoryFileSystem pristine_fs;
    c.setup(*open_(pristine_fs));
    const std::vector<std::uint8_t> pristine = pristine_fs.bytes(kPath);
    std::string before, after;
    long writes = 0;
    {
      platform::MemoryFileSystem fs;
      fs.bytes(kPath) = pristine;
      platform::FaultFileSystem faults(fs);
      auto base = open_(faults);
      before = c.state(*base);
      const long w0 = faults.writes();
      c.operation(*base);
      writes = faults.writes() - w0;
      after = c.state(*base);
    }
    EXPECT_GT(writes, 0) << c.name;
    if (c.changes_state) {
      EXPECT_NE(before, after) << c.name << ": the operation changed nothing";
    }
    for (long n = 1; n <= writes; ++n) {
      SCOPED_TRACE(c.name + (crash ? ": crash at write " : ": failure of write ") + std::to_string(n));
      platform::MemoryFileSystem fs;
      fs.bytes(kPath) = pristine;
      platform::FaultFileSystem faults(fs);
      bool threw = false;
      try {
        auto base = open_(faults);
        const long w0 = faults.writes();
        if (crash) faults.CrashAtWrite(w0 + n);
        else faults.FailWriteAt(w0 + n);
        c.operation(*base);
      } catch (const std::exception&) {
        threw = true;
      }
      const std::string reopened = c.state(*open_(fs));  // the real disk: rolls back what it must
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

 private:
  Opener open_;
};

}  // namespace pelinor::testing
