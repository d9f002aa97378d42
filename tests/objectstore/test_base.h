// A base in memory for the object store's tests, with helpers that reach the
// stored bytes of one section so tests can damage it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "objectstore/projector.h"
#include "objectstore/qerno_cell_store.h"
#include "platform/memory_file_system.h"

namespace pelinor::testing {

inline constexpr const char* kBaseFile = "/bases/test.esf";

class TMemoryBase {
 public:
  std::unique_ptr<TQernoCellStore> OpenStore() {
    return std::make_unique<TQernoCellStore>(kBaseFile, "/bases/", fs);
  }
  std::unique_ptr<TProjector> OpenProjector() {
    return std::make_unique<TProjector>(kBaseFile, "user", true, fs);
  }
  std::vector<std::uint8_t>& FileBytes() { return fs.bytes(kBaseFile); }

  platform::MemoryFileSystem fs;
};

inline std::array<std::uint32_t, 4> KeysOf(const TZIP& z) {
  return {z.CellType, z.Name, z.Vers, z.Secta};
}

// The stored bytes (header and body) of the section at z.
inline std::vector<std::uint8_t> ReadStored(TCellStore& store, const TZIP& z) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t ref = 0;
  store.ReadCell(KeysOf(z), ref, bytes);
  return bytes;
}

inline void WriteStored(TCellStore& store, const TZIP& z, const std::vector<std::uint8_t>& bytes) {
  std::uint32_t ref = 0;
  store.BeginTransaction();
  store.WriteCell(KeysOf(z), ref, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  store.Commit();
}

inline TZIP SectionOf(TZIP z, std::uint8_t secta) {
  z.Secta = secta;
  z.Handle = 0;
  return z;
}

}  // namespace pelinor::testing
