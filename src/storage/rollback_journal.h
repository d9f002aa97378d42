// The rollback journal that makes commits crash-safe. Before the engine
// changes a base, it writes beside it (BASE + "-journal") the old bytes of
// every range it is about to overwrite and the old length of the file, ended
// by a checksum. Only then does the base change; when the change is complete
// the journal is removed. A complete journal found beside a base therefore
// means a change was interrupted: the old bytes go back and the file is cut
// to its old length. A torn journal means the base was never touched.
//
// Journal layout (little-endian)
//   OFFSET SIZE FIELD
//        0    8 magic "PELJRNL1"
//        8    8 old length of the base
//       16    4 number of ranges R
//       20    . R ranges: u32 offset, u32 length L, L old bytes
//     last    8 FNV-1a 64 checksum of every byte before it
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelinor {

struct TJournalRange {
  std::uint32_t Offset = 0;
  std::vector<std::uint8_t> OldBytes;  // only the part that lay inside the old file
};

struct TJournal {
  std::uint64_t OldLength = 0;
  std::vector<TJournalRange> Ranges;
};

std::string JournalPath(const std::string& base_path);
std::vector<std::uint8_t> EncodeJournal(const TJournal& journal);
// False for a torn, truncated or foreign journal, and for one whose old
// length exceeds the largest base or whose old bytes reach past it.
bool DecodeJournal(const std::vector<std::uint8_t>& bytes, TJournal& journal);

// Puts the old bytes back into an open base and cuts it to its old length.
// Returns 0 or the system error.
int ApplyJournal(const TJournal& journal, platform::File& base);

enum class TRecovery { None, RolledBack, Discarded };

// Finishes what an interrupted commit left: rolls the base back from a
// complete journal, discards a torn one and one that says the base was
// longer than it is. `base` is the base, opened for
// writing by the caller, who so holds it against other writers. Throws
// EBankError when the base cannot be repaired.
TRecovery RecoverInterruptedCommit(platform::FileSystem& fs, const std::string& base_path,
                                   platform::File& base);
// The same for a base that is not open: opens it for the time of the repair.
TRecovery RecoverInterruptedCommit(platform::FileSystem& fs, const std::string& base_path);
// True when a complete journal waits beside the base.
bool HasInterruptedCommit(platform::FileSystem& fs, const std::string& base_path);

}  // namespace pelinor
