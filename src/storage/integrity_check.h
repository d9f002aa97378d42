// The integrity checker of ESF database files: reads a file without the
// engine and lists every way in which it breaks the format's invariants
// (see storage/esf_format.h). It never trusts the file: every offset is
// checked before it is read, every loop is bounded by the file size, and
// memory stays within a small multiple of the file size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelinor {

// At most this many findings are listed; a last line counts the rest, so a
// hostile file cannot make the report grow without bound.
inline constexpr std::size_t kMaxIntegrityFindings = 1000;

struct IntegrityReport {
  // False when the file could not be read at all; open_error says why.
  bool opened = false;
  std::string open_error;
  // One plain English line per problem, naming offsets and handle numbers.
  std::vector<std::string> findings;
  // What a journal beside the file means for it, or empty; with a journal
  // of an interrupted change the file is checked as its undoing will leave
  // it, and nothing is written.
  std::string journal_note;

  // Figures of the file, as far as it could be read.
  std::uint64_t file_size = 0;
  std::uint32_t handle_count = 0;  // entries of the handle table
  std::uint32_t atom_count = 0;    // handles naming a readable atom record
  std::uint32_t hole_count = 0;
  std::uint64_t hole_bytes = 0;

  bool sound() const { return opened && findings.empty(); }
};

// Checks the bytes of a whole ESF file held in memory.
IntegrityReport CheckEsfImage(std::span<const std::uint8_t> image);

// Opens the file read-only, reads it whole and checks it. A file that cannot
// be opened or read gives opened = false; a file larger than an ESF file can
// address is reported as a finding without being read. A change left
// interrupted beside the file is laid over it in memory first.
IntegrityReport CheckEsfFile(const std::string& path,
                             platform::FileSystem& fs = platform::posix_file_system());

}  // namespace pelinor
