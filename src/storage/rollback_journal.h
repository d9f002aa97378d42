// The rollback journal that makes commits crash-safe. Before the engine
// changes a base, it writes beside it (BASE + "-journal") the old bytes of
// every range it is about to overwrite, the bytes it will put there, and
// the file's length before and after the change, ended by a checksum. Only
// then does the base change; when the change is complete the journal is
// removed. A complete journal found beside a base therefore means a change
// was interrupted: the old bytes go back and the file is cut to its old
// length. A torn journal means the base was never touched.
//
// A journal is applied only to the base it was written for, in a state
// the interrupted change can have left: a length between the old and the
// new one, and in every overwritten range each byte either old or new. A
// journal beside a base it does not fit (another base's, or one written
// for a copy that was later restored over) is set aside unapplied, for the
// user to see, and the base stays as it is; so is a journal in the layout
// before this one ("PELJRNL1", without the new bytes to check).
//
// Journal layout (little-endian)
//   OFFSET SIZE FIELD
//        0    8 magic "PELJRNL2"
//        8    8 old length of the base
//       16    8 new length of the base (the change complete)
//       24    4 number of ranges R
//       28    . R ranges: u32 offset, u32 length L, L old bytes, L new bytes
//     last    8 FNV-1a 64 checksum of every byte before it
// A range's L bytes are the part of the change's write at its offset that
// lay inside the old file; what the change appends past the old length is
// cut off by the rollback and needs no record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelinor {

struct TJournalRange {
  std::uint32_t Offset = 0;
  std::vector<std::uint8_t> OldBytes;  // only the part that lay inside the old file
  std::vector<std::uint8_t> NewBytes;  // what the change writes over them, as many
};

struct TJournal {
  std::uint64_t OldLength = 0;
  std::uint64_t NewLength = 0;
  std::vector<TJournalRange> Ranges;
};

std::string JournalPath(const std::string& base_path);
std::vector<std::uint8_t> EncodeJournal(const TJournal& journal);
// False for a torn, truncated or foreign journal, and for one whose lengths
// exceed the largest base, shrink it, or whose old bytes reach past it.
bool DecodeJournal(const std::vector<std::uint8_t>& bytes, TJournal& journal);

// Whether a base of `length` bytes, read through `base`, is in a state the
// journal's change can have left (the journal fits it).
bool JournalFits(const TJournal& journal, platform::File& base, std::uint64_t length);

// Puts the old bytes back into an open base and cuts it to its old length.
// Returns 0 or the system error.
int ApplyJournal(const TJournal& journal, platform::File& base);

enum class TRecovery {
  None,        // no journal
  RolledBack,  // an interrupted change was undone
  Discarded,   // a torn journal: the base was never touched
  SetAside,    // a journal that does not fit the base, renamed unapplied
};

// What RecoverInterruptedCommit would do, without changing anything; the
// journal to lay over the base when it is RolledBack.
TRecovery InspectInterruptedCommit(platform::FileSystem& fs, const std::string& base_path,
                                   platform::File& base, TJournal& journal);

// Finishes what an interrupted commit left: rolls the base back from a
// journal that fits it, discards a torn one, sets aside one that does not
// fit (its new name in `set_aside`). `base` is the base, opened for
// writing by the caller, who so holds it against other writers. Throws
// EBankError when the base cannot be repaired.
TRecovery RecoverInterruptedCommit(platform::FileSystem& fs, const std::string& base_path,
                                   platform::File& base, std::string* set_aside = nullptr);
// The same for a base that is not open: opens it for the time of the repair.
TRecovery RecoverInterruptedCommit(platform::FileSystem& fs, const std::string& base_path,
                                   std::string* set_aside = nullptr);

}  // namespace pelinor
