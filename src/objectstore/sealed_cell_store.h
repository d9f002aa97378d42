// TSealedCellStore: the cell store of an encrypted base. It stands between
// the object store and the engine's store and seals every cell's content
// (sealed_record.h) with the base's key as it is written, and opens it as it
// is read, with the cell's path as associated data, so that no cell can
// pass for another. The engine keeps, journals and copies only sealed
// bytes: the base, its journal, its backups, a squeezed file and a
// whole-base copy show no word of the notes, and the engine never learns
// what a cell holds.
//
// A cell that fails its check (a changed byte, a cell moved, a key that
// does not fit) raises ESealDamaged from ReadCell, which the object store
// reports as damaged data like any other unreadable section.
//
// A base is encrypted when it has the seal header: one plain cell at
// kSealHeaderPath, a path of one key, outside the object store's paths
// (theirs have four). A base without it is read and written as it always
// was, byte for byte.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

#include "objectstore/cell_store.h"
#include "objectstore/sealed_record.h"

namespace pelinor {

// "SEAL" as a little-endian key.
inline constexpr std::array<std::uint32_t, 1> kSealHeaderPath{0x4C414553};

// Sealed content that does not open: the base is damaged (or was changed
// by someone without its key).
class ESealDamaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The seal header of the base behind a plain store; nullopt for a base
// that is not encrypted. Raises ESealDamaged for a header that is there
// but not sound.
std::optional<TSealHeader> ReadSealHeader(TCellStore& plain);
// Writes the header, making the base behind plain an encrypted one; meant
// for a new, empty base, before anything else is written to it.
void WriteSealHeader(TCellStore& plain, const TSealHeader& header);

class TSealedCellStore final : public TCellStore {
 public:
  // plain: the engine's store of an encrypted base; key: its key, checked
  // by the caller against the base's header.
  TSealedCellStore(std::unique_ptr<TCellStore> plain, std::shared_ptr<const TSealKey> key);

  void BeginTransaction() override { plain_->BeginTransaction(); }
  void Commit() override { plain_->Commit(); }
  void Rollback() override { plain_->Rollback(); }
  void ReadCell(TCellKeys keys, std::uint32_t& ref, std::vector<std::uint8_t>& content) override;
  // Content equal to what the cell holds is not written again (sealing it
  // anew would change every byte), as the engine does for plain cells.
  void WriteCell(TCellKeys keys, std::uint32_t& ref, const void* buffer, std::uint32_t size) override;
  void PrepareToReadAll() override { plain_->PrepareToReadAll(); }
  // Every cell opened; the seal header is not one of them.
  void ForEachCell(const TCellVisitor& visit) override;
  std::vector<std::uint8_t> OpenCellFile(TCellKeys keys) override;
  void SaveCellFile(TCellKeys keys, const void* buffer, std::uint32_t size) override;

  const std::shared_ptr<const TSealKey>& Key() const { return key_; }
  TCellStore& Plain() { return *plain_; }

 private:
  std::unique_ptr<TCellStore> plain_;
  std::shared_ptr<const TSealKey> key_;
  // Buffers reused by every call: a walk over the base opens each cell.
  std::vector<std::uint8_t> sealed_;  // the last sealed content read
  std::vector<std::uint8_t> place_;   // the associated data of the last cell
};

// What a cell's or a body file's sealed content is bound to: its kind and
// its path. Exposed for the tests and the fuzz check.
enum class TSealedPlace : std::uint8_t { Cell = 1, BodyFile = 2 };
std::vector<std::uint8_t> SealPlace(TSealedPlace kind, TCellKeys keys);
// The same into place, whose memory is reused.
void SealPlaceInto(TSealedPlace kind, TCellKeys keys, std::vector<std::uint8_t>& place);

}  // namespace pelinor
