// TQernoDB: the storage engine as the object store sees it. One object per
// open database file; it serialises all access with one re-entrant lock,
// offers nested transactions and stores cells: byte strings addressed by a
// path of 32-bit keys, kept in a tree of index atoms inside the bank.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/atom_handle.h"
#include "storage/probe_table.h"

namespace pelinor {

class TESFBank;
class TCellIndex;

// The caller's record for one cell: the Index of the cell's atom, cached
// after the first lookup; 0 = not looked up yet.
struct TCellRef {
  std::uint32_t Atom = 0;
};

using TCellPath = std::span<const std::uint32_t>;
// One cell of a walk over the whole base: its path and its content.
using TCellVisitor = std::function<void(TCellPath path, const std::vector<std::uint8_t>& content)>;

class TQernoDB {
 public:
  static constexpr std::uint16_t kDatabaseKind = 16;

  // Opens the file, or creates it when it does not exist. Throws ExDBError
  // "Invalid data file - \"%s\"" for an ESF file of another kind, and the
  // engine's errors for files that cannot be opened or are damaged. A
  // reader (read_only) shares the file with other readers, never creates
  // nor writes it, and sees an interrupted change undone in memory.
  TQernoDB(const std::string& file_name, const std::string& cell_folder,
           platform::FileSystem& fs = platform::posix_file_system(), bool read_only = false);
  ~TQernoDB();
  TQernoDB(const TQernoDB&) = delete;
  TQernoDB& operator=(const TQernoDB&) = delete;

  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

  // Nested transactions: the file is written only when the outermost one
  // commits. Rollback undoes everything since the matching Begin. When the
  // outermost commit cannot be written, it raises the engine's error and
  // the database returns to the last committed state of the file, at once
  // or, while the cause lasts, at the next call, which raises until then.
  void BeginTransaction();
  void Commit();
  void Rollback();
  int TransactionDepth() const { return depth_; }

  // Whole content of a cell. A missing cell gives an empty content and
  // resets Ref.Atom to 0; an existing empty cell keeps Ref.Atom.
  void ReadCell(TCellPath path, TCellRef& ref, std::vector<std::uint8_t>& content);
  // Replaces the whole content of a cell, creating missing index nodes.
  void WriteCell(TCellPath path, TCellRef& ref, const void* buffer, std::uint32_t size);

  // External copies of cells beside the database file.
  std::string CellFileName(TCellPath path) const;
  std::vector<std::uint8_t> OpenCellFile(TCellPath path) const;  // throws EBankError
  void SaveCellFile(TCellPath path, const void* buffer, std::uint32_t size) const;

  // Lower-level access used by the cell stream, the checker and tests.
  TAtomHandle MakeHandle(std::uint32_t atom) const;
  TAtomHandle GetRootAtom();
  TAtomHandle GetIndexRoot();
  // A new node holds its key and room for content_size bytes of content.
  TAtomHandle InsertCellAtom(std::uint32_t key, TAtomHandle parent, TAtomHandle prev,
                             std::uint32_t content_size = 0);
  // With create_missing, the nodes missing on the path are made; the last
  // one with room for leaf_size bytes of content, which it is about to
  // receive, so that writing them does not move it.
  TAtomHandle FindCellAtom(TCellPath path, bool create_missing, std::uint32_t leaf_size = 0);
  // The caller is about to read most cells of the base.
  void PrepareToReadAll();
  // Hands every cell of the base to visit, parents before children and
  // siblings in the order they were made. A cell is a node with content or
  // without children (the nodes above a path's cell hold nothing); a key
  // that repeats among siblings is reached by no path and is left out, as
  // ReadCell finds only the first. Raises a damage error for a tree that
  // loops or a node without a key.
  void ForEachCell(const TCellVisitor& visit);

  TESFBank& Bank() { return *bank_; }
  const std::string& CellFolder() const { return cell_folder_; }

 private:
  void FinishTransaction(bool commit);
  void ReturnToLastCommit();
  void TryReturnToLastCommit() noexcept;
  TAtomHandle ResolveCell(TCellPath path, TCellRef& ref, bool create_missing,
                          std::uint32_t leaf_size = 0);
  TAtomHandle LinkNewCellAtom(std::uint32_t key, TAtomHandle parent, TAtomHandle prev,
                              std::uint32_t content_size);
  void WriteCellContent(TCellPath path, TCellRef& ref, const void* buffer, std::uint32_t size);
  TAtomHandle FindFromIndexRoot(bool create_missing);
  // Where a walk down the path may start: the node of the last parent
  // found when the path lies below it, else the index root; `from` is the
  // number of keys already resolved.
  TAtomHandle StartOfPath(TCellPath path, bool create_missing, std::size_t& from);
  void ForgetFoundParents();
  void KeepObjectNode(TCellPath above, std::uint32_t node);

  std::string cell_folder_;
  int depth_ = 0;
  std::uint32_t index_root_ = 0;  // atom of the index root once known, 0 = look it up
  // The node above the last cell found (its path without the last key), 0
  // = none. The sections of one object are read one after another: each
  // then costs one lookup instead of one per level of its path. Nodes are
  // never removed but by a rollback or a return to the last commit, which
  // forget it.
  std::vector<std::uint32_t> last_parent_path_;
  std::uint32_t last_parent_ = 0;
  // The nodes above the cells of four-key paths (an object's node above its
  // sections) by the first three keys, once such a node is looked up again:
  // reading the objects of a base over again then costs two lookups each,
  // not four. The objects made one after another (neighbouring second keys)
  // share cache lines. Forgotten with the last parent.
  struct ObjectKey {
    std::uint32_t first = 0, second = 0, third = 0;
    bool operator==(const ObjectKey&) const = default;
  };
  struct HashObjectKey {
    std::size_t operator()(const ObjectKey& k) const {
      return MixBits((std::uint64_t{k.first} << 48) ^ (std::uint64_t{k.third} << 32) ^ (k.second >> 3)) +
             (k.second & 7);
    }
  };
  TProbeTable<ObjectKey, std::uint32_t, HashObjectKey> objects_;
  std::recursive_mutex lock_;
  std::unique_ptr<TESFBank> bank_;
  std::unique_ptr<TCellIndex> index_;
};

}  // namespace pelinor
