// TESFBank: the bank that implements an ESF file. It owns the header, the
// handle table, the hole table and the record I/O, and creates, opens,
// validates and closes the file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "storage/atom_manager.h"
#include "storage/esf_header.h"
#include "storage/handle_manager.h"
#include "storage/media_bank.h"
#include "storage/space_manager.h"

namespace pelinor {

// The system atom in memory: four system links (in the order link 2, 3, 1,
// 4 of the atom), then the 62 body bytes.
struct TSystemRecord {
  std::array<TAtomHandle, 4> SysLinks{};
  std::array<std::uint8_t, esf::kSystemBodySize> Body{};

  TAtomHandle Handle(int i) const;
  void SetHandle(int i, TAtomHandle h);
};

// An atom as a reader of the cell tree needs it.
struct TAtomView {
  std::array<TAtomHandle, 4> Links{};  // link 1 .. link 4
  std::uint32_t Length = 0;
  std::uint32_t Key = 0;  // the first four body bytes; 0 when the body is shorter
};

class TESFBank : public TMediaBank {
 public:
  using TBankEvent = std::function<void(TESFBank&)>;

  explicit TESFBank(platform::FileSystem& fs = platform::posix_file_system());
  ~TESFBank() override;

  // Creates (or replaces) the file as a new, empty ESF file of this kind.
  void CreateBank(std::uint16_t kind);

  std::uint16_t GetKind() override { return header_.Kind(); }
  TAtomHandle GetRoot() override;
  void SetRoot(TAtomHandle h) override;
  std::uint16_t GetVersion() const { return esf::kVersion; }
  std::string GetSignature() const { return std::string(esf::kSignature); }

  TAtomHandle CreateAtomRecord(std::uint32_t length) override;
  void DeleteAtomRecord(TAtomHandle h) override;
  void LoadAtom(TAtomRec& rec) override;
  void SaveAtom(TAtomRec& rec) override;

  // Reading without taking the atom into the cache, for walks over a whole
  // base that would otherwise fill and purge it: the newest version when
  // the cache holds one, else the record in the file, which is then the
  // same. Raise as GetAtom does for a null, foreign, free or deleted handle.
  TAtomView PeekAtom(TAtomHandle h);
  // The body from byte `from` on into out (empty when the body is not
  // longer); returns the whole body's length.
  std::uint32_t ReadAtomBody(TAtomHandle h, std::uint32_t from, std::vector<std::uint8_t>& out);
  // The Index of a link into this bank (0 for the null link); raises
  // EInvalidHandle for another bank's handle.
  std::uint32_t OwnIndex(TAtomHandle link) const;
  TAtomHandle OwnHandle(std::uint32_t index) const {
    return index == 0 ? NullHandle : TAtomHandle{index, GetBankId()};
  }

  TSystemRecord ReadSystemRecord();
  void WriteSystemRecord(const TSystemRecord& rec);

  // Raises a damage error when the record range overlaps the header or a
  // table block, or does not lie inside the file.
  void CheckRecordRange(std::uint32_t offset, std::uint64_t size, TAtomHandle h);

  // After a change that could not be written (Broken() not empty): the
  // file goes back to its last committed state and the header, the tables
  // and the atom cache are read afresh from it, so the bank works again.
  // Raises, and stays broken, when that cannot be done yet (the cause of
  // the failure is still there) or a user still holds an atom.
  void ReturnToLastCommit();

  TESFHeader& Header() { return header_; }
  THandleManager& HandleManager() { return handles_; }
  TSpaceManager& SpaceManager() { return space_; }
  TAtomManager& AtomManager() { return atoms_; }

  TBankEvent OnBeforeCreate, OnBeforeOpen, OnBeforeClose;
  TBankEvent OnAfterCreate, OnAfterOpen, OnAfterClose;

 protected:
  void OpenBank() override;
  void CloseBank() override;
  bool ImageIsSound(std::span<const std::uint8_t> image) override;

 private:
  struct TByteRange {
    std::uint64_t begin, end;
  };
  static constexpr std::size_t kNoRanges = ~std::size_t{0};
  const std::vector<TByteRange>& TableBlockRanges();

  void CheckHeader();
  void CheckTableLayout();
  void ClearTables();
  void CloseAfterFailure() noexcept;
  static void Fire(const TBankEvent& event, TESFBank& bank) {
    if (event) event(bank);
  }

  TESFHeader header_;
  THandleManager handles_;
  TSpaceManager space_;
  TAtomManager atoms_;
  std::vector<TByteRange> table_ranges_;
  std::size_t table_ranges_count_ = kNoRanges;  // blocks in table_ranges_
  // The stretch between two table blocks that held the last record checked:
  // records read one after another mostly lie in the same one, and a record
  // inside it needs no search among the blocks. Empty when the blocks change.
  TByteRange clear_stretch_{0, 0};
};

}  // namespace pelinor
