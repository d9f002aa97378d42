/*
 * Tests the ESF bank directly on an in-memory file system: the layout of a freshly created file,
 * the header checks and flags on opening, the root handle surviving a reopen, read-only and
 * second-writer refusals, misuse of closed or open banks, and batched writes that must read back
 * as one image. The fixture's Create and Open build banks on the shared fs_, and File exposes the
 * raw bytes so tests can alter them before an open and compare them afterwards.
 */
#include "storage/esf_bank.h"

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

using namespace pelinor;
using namespace pelinor::esf;

namespace {

constexpr const char* kPath = "/base.esf";

class EsfBankTest : public ::testing::Test {
 protected:
  // The bank is returned open, so tests can go on creating atoms in it.
  std::unique_ptr<TESFBank> Create(std::uint16_t kind = 16) {
    auto bank = std::make_unique<TESFBank>(fs_);
    bank->SetFileName(kPath);
    bank->CreateBank(kind);
    return bank;
  }
  // The read-only setting must be in place before Open, since it decides which header flags are
  // refused.
  std::unique_ptr<TESFBank> Open(bool read_only = false) {
    auto bank = std::make_unique<TESFBank>(fs_);
    bank->SetFileName(kPath);
    bank->SetReadOnly(read_only);
    bank->Open();
    return bank;
  }
  // A reference into fs_, so assigning to it replaces the file's contents.
  std::vector<std::uint8_t>& File() { return fs_.bytes(kPath); }

  platform::MemoryFileSystem fs_;
};

}  // namespace

TEST_F(EsfBankTest, NewFileHasTheStandardLayout) {
  auto bank = Create();
  // The size follows from the offsets checked below: the system atom's record starts at 18520, has
  // a 32-byte head and a 62-byte body, and 18520 + 32 + 62 = 18614.
  ASSERT_EQ(File().size(), 18614u);
  EXPECT_EQ(std::string(File().begin(), File().begin() + 14), "//VESKOR/ESF//");
  EXPECT_EQ(GetU16(&File()[header::kCreatorVersion]), 256);
  EXPECT_EQ(GetU16(&File()[header::kKind]), 16);
  EXPECT_EQ(GetU32(&File()[header::kFirstHandleBlock]), 72u);
  EXPECT_EQ(GetU32(&File()[header::kFirstHoleBlock]), 16464u);
  EXPECT_EQ(GetU32(&File()[header::kHandleBlockCount]), 1u);
  EXPECT_EQ(GetU32(&File()[header::kHoleBlockCount]), 1u);
  EXPECT_EQ(GetU32(&File()[header::kSystemAtom]), 1u);
  // Handle entries start 8 bytes into the handle block at 72, so entry 1 sits at 80.
  EXPECT_EQ(GetU32(&File()[72 + 8]), 18520u);          // handle 1 -> system atom
  EXPECT_EQ(GetU32(&File()[18520 + 28]), 62u);         // its body length
  EXPECT_EQ(GetU16(&File()[18520 + 32]), kSystemTag);  // and tag
  EXPECT_EQ(bank->GetKind(), 16);
  EXPECT_TRUE(bank->GetRoot().IsNull());
  EXPECT_EQ(bank->SpaceManager().Holes().Count(), 0);
  bank.reset();
  EXPECT_EQ(Open()->GetKind(), 16);
}

// Each case changes one 16-bit field of a pristine file. Busy and destroyed banks are refused even
// read-only, while locked or read-only-flagged ones open only read-only. A required version of 257
// is refused and 255 accepted.
TEST_F(EsfBankTest, OpenChecksHeaderInOrder) {
  struct Case {
    const char* name;
    std::uint32_t offset;
    std::uint16_t value;
    bool read_only;
    const char* error;  // nullptr = opens
  } cases[] = {
      {"signature", 0, 0x5858, false, "Incorrect ESF-file format"},
      {"required 257", header::kRequiredVersion, 257, false, "Unsupported ESF version"},
      {"required 255", header::kRequiredVersion, 255, false, nullptr},
      {"busy", header::kFlags, kFlagBusy, true, "Bank is busy"},
      {"destroyed", header::kFlags, kFlagDestroyed, true, "Bank is destroyed"},
      {"locked", header::kFlags, kFlagLocked, false, "Bank is locked"},
      {"locked, read-only", header::kFlags, kFlagLocked, true, nullptr},
      {"read-only flag", header::kFlags, kFlagReadOnly, false, "Bank is READ ONLY"},
      {"read-only flag, read-only", header::kFlags, kFlagReadOnly, true, nullptr},
  };
  Create().reset();
  const std::vector<std::uint8_t> pristine = File();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File() = pristine;
    PutU16(&File()[c.offset], c.value);
    const std::vector<std::uint8_t> before = File();
    auto bank = std::make_unique<TESFBank>(fs_);
    bank->SetFileName(kPath);
    bank->SetReadOnly(c.read_only);
    if (c.error) {
      try {
        bank->Open();
        ADD_FAILURE() << "opened";
      } catch (const EESFError& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      // A failed open leaves the bank inactive.
      EXPECT_FALSE(bank->GetActive());
    } else {
      EXPECT_NO_THROW(bank->Open());
      EXPECT_TRUE(bank->GetActive());
    }
    bank.reset();
    EXPECT_EQ(File(), before);  // a failed open never writes
  }
}

TEST_F(EsfBankTest, RootHandleUsesBankIdZeroInTheFile) {
  auto bank = Create();
  TAtomHandle a = bank->CreateAtom(3);
  bank->SetRoot(a);
  EXPECT_EQ(bank->GetRoot(), a);
  TAtomRec* rec = bank->GetAtom(a);
  // The reopen below finds the same root, so the root is stored in the file rather than held only
  // in memory.
  EXPECT_EQ(rec->RefCount, 1u);  // a root entry counts as a reference
  bank->ReleaseAtom(rec, 0);
  bank.reset();
  auto again = Open();
  EXPECT_EQ(again->GetRoot(), a);
}

TEST_F(EsfBankTest, ReadOnlyBankRefusesWrites) {
  Create().reset();
  const std::vector<std::uint8_t> before = File();
  auto bank = Open(true);
  try {
    bank->CreateAtom(10);
    ADD_FAILURE();
  } catch (const EBankError& e) {
    EXPECT_STREQ(e.what(), "Bank is opened in ReadOnly mode");
  }
  bank.reset();
  // The refused create leaves the file's bytes as they were.
  EXPECT_EQ(File(), before);
}

TEST_F(EsfBankTest, SecondWriterIsRefused) {
  auto first = Create();
  auto second = std::make_unique<TESFBank>(fs_);
  second->SetFileName(kPath);
  try {
    second->Open();
    ADD_FAILURE();
  } catch (const EBankError& e) {
    // The first bank still holds the file open, so the second one's open fails with an error
    // naming the path.
    EXPECT_NE(std::string(e.what()).find("Error opening file \"/base.esf\"; error code - "), std::string::npos);
  }
  EXPECT_FALSE(second->GetActive());
  first->Open();  // already open: nothing happens
  EXPECT_TRUE(first->GetActive());
}

TEST_F(EsfBankTest, OperationsOnClosedOrOpenBankFail) {
  TESFBank bank(fs_);
  // There is no file yet to take a size from, and once the bank is created its name and CreateBank
  // are both refused.
  EXPECT_THROW(bank.GetFileSize(), EBankError);
  bank.SetFileName(kPath);
  bank.CreateBank(16);
  EXPECT_THROW(bank.SetFileName("/other"), EBankError);
  EXPECT_THROW(bank.CreateBank(16), EBankError);
}

// Writes held back for a batch read as one image with what is on disk:
// appended after each other, written inside earlier ones, bridging two of
// them or running into the next. A failed batch leaves the file as it was.
TEST_F(EsfBankTest, PendingWritesReadBackAsOneImage) {
  auto bank = Create();
  const std::vector<std::uint8_t> on_disk = File();
  // Every read-back covers the range from 512 bytes before the old end up to the current end of
  // the image.
  const std::size_t low = on_disk.size() - 512;
  std::vector<std::uint8_t> image = on_disk;
  std::uint32_t seed = 12345;
  // A linear congruential generator, so every run makes the same writes. Each call yields 16 bits
  // taken from the seed shifted right by 8.
  const auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 8) & 0xFFFF; };
  // Makes the same write into the bank and into the image, growing the image when the write runs
  // past its end, then compares the bank's read of the range from low to the end with the image.
  const auto write = [&](std::size_t offset, std::size_t count) {
    std::vector<std::uint8_t> data(count);
    for (auto& b : data) b = static_cast<std::uint8_t>(next());
    bank->WriteAt(static_cast<std::uint32_t>(offset), data.data(), static_cast<std::uint32_t>(count));
    if (image.size() < offset + count) image.resize(offset + count);
    std::copy(data.begin(), data.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    std::vector<std::uint8_t> read(image.size() - low);
    bank->ReadAt(static_cast<std::uint32_t>(low), read.data(), static_cast<std::uint32_t>(read.size()));
    return std::equal(read.begin(), read.end(), image.begin() + static_cast<std::ptrdiff_t>(low));
  };
  // Writes from here on are held back until EndWriteBatch.
  bank->BeginWriteBatch();
  const std::size_t end = on_disk.size();
  // Appended; a gap filled so that it touches both sides; a write that
  // continues one range and runs into the next.
  for (const auto& [offset, count] : std::vector<std::pair<std::size_t, std::size_t>>{
           {end, 10}, {end + 10, 10}, {end + 30, 10}, {end + 20, 10}, {end + 40, 10},
           {end + 60, 10}, {end + 50, 15}, {low, 8}, {low + 8, 8}}) {
    // Traced: 0–10 and 10–20 append; 30–40 leaves a gap that 20–30 fills, touching both sides;
    // 40–50 and 60–70 follow; 50–65 continues 40–50 and runs into 60–70; the last two land inside
    // the old file.
    ASSERT_TRUE(write(offset, count)) << offset - end << " " << count;
  }
  for (int step = 0; step < 400; ++step) {
    // Around the old end of the file and up to the new one, never past it.
    const std::size_t offset = low + next() % (image.size() - low + 1);
    ASSERT_TRUE(write(offset, 1 + next() % 48)) << "step " << step;
  }
  // The reported size includes the writes still held back.
  EXPECT_EQ(bank->GetFileSize(), image.size());
  // Passing false ends the batch as failed, so none of the held writes reach the file.
  bank->EndWriteBatch(false);
  EXPECT_EQ(File(), on_disk);
}
