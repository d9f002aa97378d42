// Runs one operation on a base again and again, crashing (or failing, or
// cutting the power) at every write it makes in turn, and checks after each
// run that the reopened base is sound and holds exactly the state before or
// after the operation; after a failed write, the state before it whenever
// the failure was reported. Base is whatever object opens a base file (the
// database object, the projector, ...).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "storage/integrity_check.h"
#include "storage/media_bank.h"

namespace pelinor::testing {

template <typename Base>
struct CrashCase {
  std::string name;
  std::function<void(Base&)> setup;            // makes the base before the operation
  std::function<void(Base&)> operation;        // the operation under test
  std::function<std::string(Base&)> state;     // everything the operation may change
  bool changes_state = true;                   // false: the operation undoes itself
  // A reported failure of a sync may still leave the state after: the
  // operation renamed its result into place and the folder's sync failed.
  bool failed_sync_may_finish = false;
  // An operation made of several changes (one per note, say) may also be
  // cut off between them: the states it accepts between before and after.
  std::function<bool(const std::string& state, const std::string& before, const std::string& after)> between = {};
};

enum class Fault {
  Crash,        // the process dies at each write in turn
  Failure,      // each write in turn fails
  PowerCut,     // the power goes off at each write in turn and after the last one
  SyncFailure,  // each sync in turn fails; then the power goes off
};

// Where the power cuts of a case left the base: the state before or after
// the operation, a sound file holding neither (part of the change), or a
// file the checker finds damaged.
struct PowerCutOutcomes {
  int before = 0, after = 0, partial = 0, damaged = 0;
};

// Seeds of every power cut: the four harsh ones and mixed ones.
inline constexpr std::uint64_t kPowerCutSeeds = 10;

// Sets the write-through option for the banks made while it lives.
class WriteThroughScope {
 public:
  explicit WriteThroughScope(bool on) : saved_(WriteThroughEnabled) { WriteThroughEnabled = on; }
  ~WriteThroughScope() { WriteThroughEnabled = saved_; }

 private:
  bool saved_;
};

// The state before or after the operation, or one it accepts between them.
template <typename Base>
bool BeforeOrAfter(const CrashCase<Base>& c, const std::string& state, const std::string& before,
                   const std::string& after) {
  return state == before || state == after || (c.between && c.between(state, before, after));
}

template <typename Base>
class CrashHarness {
 public:
  static constexpr const char* kPath = "/crash/base.esf";
  using Opener = std::function<std::unique_ptr<Base>(platform::FileSystem&)>;

  explicit CrashHarness(Opener open) : open_(std::move(open)) {}

  // Power cuts and failed syncs run with write-through on unless told
  // otherwise here: operations that make their result durable whatever the
  // option says are run with it off.
  CrashHarness& WriteThrough(bool on) {
    write_through_ = on;
    return *this;
  }

  // Returns the number of writes the operation makes. After a power cut
  // the operation that finished before it must have survived.
  long Run(const CrashCase<Base>& c, Fault fault) {
    const bool power = fault == Fault::PowerCut || fault == Fault::SyncFailure;
    WriteThroughScope write_through(power && write_through_);
    const Reference ref = Measure(c);
    if (fault == Fault::PowerCut) {
      ForEachCut(c, ref, [&](long n, std::uint64_t seed, bool, const std::string& reopened, bool sound) {
        SCOPED_TRACE(c.name + ": power cut at write " + std::to_string(n) + ", seed " + std::to_string(seed));
        EXPECT_TRUE(sound);
        if (n > ref.writes) EXPECT_EQ(reopened, ref.after) << "a finished operation was lost";
        else EXPECT_TRUE(BeforeOrAfter(c, reopened, ref.before, ref.after)) << reopened;
      });
      return ref.writes;
    }
    if (fault == Fault::SyncFailure) {
      RunFailedSyncs(c, ref);
      return ref.writes;
    }
    for (long n = 1; n <= ref.writes; ++n) {
      SCOPED_TRACE(c.name + (fault == Fault::Crash ? ": crash at write " : ": failure of write ") + std::to_string(n));
      platform::MemoryFileSystem fs;
      fs.bytes(kPath) = ref.pristine;
      platform::FaultFileSystem faults(fs);
      const bool threw = Operate(c, faults, [&](long w0) {
        if (fault == Fault::Crash) faults.CrashAtWrite(w0 + n);
        else faults.FailWriteAt(w0 + n);
      });
      const std::string reopened = Reopen(c, fs);
      if (fault == Fault::Crash) {
        EXPECT_TRUE(BeforeOrAfter(c, reopened, ref.before, ref.after)) << reopened;
      } else if (!threw) {
        // A write that fails after the change is complete (removing the
        // journal) is mended by emptying the journal instead.
        EXPECT_EQ(reopened, ref.after) << "a failure was not reported";
      } else {
        // A reported failure undid the change it met.
        EXPECT_TRUE(reopened == ref.before || (c.between && c.between(reopened, ref.before, ref.after))) << reopened;
      }
      if (::testing::Test::HasFailure()) break;
    }
    return ref.writes;
  }

  // Power cuts at every write and after the last one with write-through
  // off: counts what they leave (a damaged base included) instead of
  // requiring before or after.
  PowerCutOutcomes Survey(const CrashCase<Base>& c) {
    WriteThroughScope write_through(false);
    const Reference ref = Measure(c);
    PowerCutOutcomes outcomes;
    ForEachCut(c, ref, [&](long, std::uint64_t, bool, const std::string& reopened, bool sound) {
      if (!sound) ++outcomes.damaged;
      else if (reopened == ref.before) ++outcomes.before;
      else if (reopened == ref.after) ++outcomes.after;
      else ++outcomes.partial;
    });
    return outcomes;
  }

 private:
  struct Reference {
    std::vector<std::uint8_t> pristine;
    std::string before, after;
    long writes = 0, syncs = 0;
  };
  using CutCheck = std::function<void(long n, std::uint64_t seed, bool threw, const std::string& reopened, bool sound)>;

  // The base before the operation, both states and what the operation costs.
  Reference Measure(const CrashCase<Base>& c) {
    Reference ref;
    {
      platform::MemoryFileSystem pristine_fs;
      c.setup(*open_(pristine_fs));
      ref.pristine = pristine_fs.bytes(kPath);
    }
    platform::MemoryFileSystem fs;
    fs.bytes(kPath) = ref.pristine;
    platform::FaultFileSystem faults(fs);
    {
      auto base = open_(faults);
      ref.before = c.state(*base);
      const long w0 = faults.writes(), s0 = faults.syncs();
      c.operation(*base);
      ref.writes = faults.writes() - w0;
      ref.syncs = faults.syncs() - s0;
      ref.after = c.state(*base);
    }
    EXPECT_GT(ref.writes, 0) << c.name;
    if (c.changes_state) {
      EXPECT_NE(ref.before, ref.after) << c.name << ": the operation changed nothing";
    }
    return ref;
  }

  // Opens the base through faults, reads its state as Measure does (so the
  // operation makes the same writes), lets arm set the fault (given the
  // count of writes so far) and runs the operation; true when it raised, or
  // (a projector, which does not raise) reported a failure of the engine.
  bool Operate(const CrashCase<Base>& c, platform::FaultFileSystem& faults, const std::function<void(long)>& arm) {
    try {
      auto base = open_(faults);
      c.state(*base);
      arm(faults.writes());
      c.operation(*base);
      // A projector reports a failure of the engine instead of raising it.
      if constexpr (requires { base->EngineFailure(); }) return base->EngineFailure().Failed;
    } catch (const std::exception&) {
      return true;
    }
    return false;
  }

  // Opens the base on the real disk, which rolls back what it must, and
  // checks the file and the journal.
  std::string Reopen(const CrashCase<Base>& c, platform::MemoryFileSystem& fs, bool* sound = nullptr) {
    std::string reopened;
    try {
      reopened = c.state(*open_(fs));
    } catch (const std::exception& e) {
      reopened = std::string("cannot open: ") + e.what();
    }
    IntegrityReport report = fs.exists(kPath) ? CheckEsfImage(fs.bytes(kPath)) : IntegrityReport{};
    if (sound) {
      *sound = report.sound();
    } else {
      for (const auto& f : report.findings) ADD_FAILURE() << f;
    }
    EXPECT_FALSE(fs.exists(std::string(kPath) + "-journal"));
    return reopened;
  }

  // The power goes off at each write (n = 1 .. writes) and after the last
  // one (n = writes + 1), with each seed.
  void ForEachCut(const CrashCase<Base>& c, const Reference& ref, const CutCheck& check) {
    for (long n = 1; n <= ref.writes + 1; ++n) {
      for (std::uint64_t seed = 0; seed < kPowerCutSeeds; ++seed) {
        platform::MemoryFileSystem fs;
        fs.bytes(kPath) = ref.pristine;
        platform::FaultFileSystem faults(fs);
        faults.EnablePowerCut();
        const bool threw = Operate(c, faults, [&](long w0) {
          if (n <= ref.writes) faults.CrashAtWrite(w0 + n);
        });
        faults.CutPower(seed);
        bool sound = false;
        const std::string reopened = Reopen(c, fs, &sound);
        check(n, seed, threw, reopened, sound);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }

  // Each sync of the operation fails in turn, then the power goes off: the
  // base is sound, before when the failure was reported (see
  // failed_sync_may_finish) and after when not.
  void RunFailedSyncs(const CrashCase<Base>& c, const Reference& ref) {
    EXPECT_GT(ref.syncs, 0) << c.name;
    for (long n = 1; n <= ref.syncs; ++n) {
      for (std::uint64_t seed = 0; seed < kPowerCutSeeds; ++seed) {
        SCOPED_TRACE(c.name + ": failure of sync " + std::to_string(n) + ", seed " + std::to_string(seed));
        platform::MemoryFileSystem fs;
        fs.bytes(kPath) = ref.pristine;
        platform::FaultFileSystem faults(fs);
        faults.EnablePowerCut();
        const bool threw = Operate(c, faults, [&](long) { faults.FailSyncAt(faults.syncs() + n); });
        faults.CutPower(seed);
        const std::string reopened = Reopen(c, fs);
        if (!threw) EXPECT_EQ(reopened, ref.after) << "a change reported done was lost";
        else if (c.failed_sync_may_finish) EXPECT_TRUE(BeforeOrAfter(c, reopened, ref.before, ref.after)) << reopened;
        else EXPECT_TRUE(reopened == ref.before || (c.between && c.between(reopened, ref.before, ref.after)))
            << "a failed change was kept";
        if (::testing::Test::HasFailure()) return;
      }
    }
  }

  Opener open_;
  bool write_through_ = true;
};

}  // namespace pelinor::testing
