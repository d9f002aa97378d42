#include "storage/qerno_db.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "storage/cell_index.h"
#include "storage/esf_bank.h"

namespace pelinor {

using Guard = std::lock_guard<std::recursive_mutex>;

TQernoDB::TQernoDB(const std::string& file_name, const std::string& cell_folder,
                   platform::FileSystem& fs, bool read_only)
    : cell_folder_(cell_folder),
      bank_(std::make_unique<TESFBank>(fs)),
      index_(std::make_unique<TCellIndex>()) {
  if (!cell_folder_.empty() && cell_folder_.back() != '/') cell_folder_ += '/';
  bank_->SetFileName(file_name);
  bank_->SetReadOnly(read_only);
  if (fs.exists(file_name) || read_only) bank_->Open();
  else bank_->CreateBank(kDatabaseKind);
  if (bank_->GetKind() != kDatabaseKind)
    throw ExDBError("Invalid data file - \"" + file_name + "\"");  // bank_ closes the file
}

TQernoDB::~TQernoDB() {
  try {
    bank_->Close();
  } catch (...) {
    // Closing only releases memory and the file handle; nothing to report.
  }
}

// A change that could not be written leaves the bank broken; outside every
// transaction the bank goes back to the file's last committed state, and
// the index forgets what it learnt since (cells of the failed change too).
void TQernoDB::ReturnToLastCommit() {
  if (depth_ > 0 || bank_->Broken().empty()) return;
  index_ = std::make_unique<TCellIndex>();
  index_root_ = 0;
  ForgetFoundParents();
  bank_->ReturnToLastCommit();
}

// Right after the failure the cause may still be there (a full disk); the
// next call then tries again.
void TQernoDB::TryReturnToLastCommit() noexcept {
  try {
    ReturnToLastCommit();
  } catch (...) {
  }
}

void TQernoDB::BeginTransaction() {
  lock_.lock();
  try {
    ReturnToLastCommit();
    bank_->BeginUpdate();
  } catch (...) {
    lock_.unlock();
    throw;
  }
  index_->BeginTransaction();
  ++depth_;
}

void TQernoDB::Commit() { FinishTransaction(true); }

void TQernoDB::Rollback() { FinishTransaction(false); }

void TQernoDB::FinishTransaction(bool commit) {
  Guard guard(lock_);
  if (depth_ == 0) return;
  --depth_;
  // The transaction's lock is released even when writing the commit fails.
  struct Unlock {
    std::recursive_mutex& m;
    ~Unlock() { m.unlock(); }
  } unlock{lock_};
  try {
    if (commit) {
      index_->Commit();
      bank_->EndUpdate(true);
    } else {
      index_->Rollback();
      index_root_ = 0;  // it may have been made inside the rolled-back transaction
      ForgetFoundParents();
      bank_->CancelUpdate(false);
    }
  } catch (...) {
    TryReturnToLastCommit();
    throw;
  }
}

TAtomHandle TQernoDB::MakeHandle(std::uint32_t atom) const {
  if (atom == 0) return NullHandle;
  return {atom, bank_->GetBankId()};
}

TAtomHandle TQernoDB::GetRootAtom() {
  Guard guard(lock_);
  ReturnToLastCommit();
  TAtomHandle root = bank_->GetRoot();
  if (root.IsNull()) {
    root = bank_->CreateAtom(0);
    bank_->SetRoot(root);
  }
  return root;
}

TAtomHandle TQernoDB::GetIndexRoot() {
  Guard guard(lock_);
  ReturnToLastCommit();
  if (index_root_ != 0) return MakeHandle(index_root_);
  TAtomHandle root = GetRootAtom();
  TAtomHandle index = bank_->GetLink(root, 1);
  if (index.IsNull()) {
    index = bank_->CreateAtom(0);
    bank_->SetLink(root, 1, index);
  }
  index_root_ = index.Index;
  return index;
}

// The new node and its links are one change: its own transaction, or the
// caller's, which rolls back as a whole when this fails (a nested level
// would copy every atom it touches).
TAtomHandle TQernoDB::InsertCellAtom(std::uint32_t key, TAtomHandle parent, TAtomHandle prev,
                                     std::uint32_t content_size) {
  Guard guard(lock_);
  if (depth_ > 0) return LinkNewCellAtom(key, parent, prev, content_size);
  BeginTransaction();
  TAtomHandle node;
  try {
    node = LinkNewCellAtom(key, parent, prev, content_size);
  } catch (...) {
    Rollback();
    throw;
  }
  Commit();
  return node;
}

TAtomHandle TQernoDB::LinkNewCellAtom(std::uint32_t key, TAtomHandle parent, TAtomHandle prev,
                                      std::uint32_t content_size) {
  TAtomHandle next = prev.IsNull() ? bank_->GetLink(parent, 1) : bank_->GetLink(prev, 4);
  TAtomHandle node = bank_->CreateAtom(4 + content_size);
  {
    TAtom atom(*bank_, node);
    esf::PutU32(atom.Rec().Body.data(), key);
    atom.SetLink(2, prev);
    atom.SetLink(4, next);
    atom.SetLink(3, parent);
    atom.Release(true);
  }
  if (prev.IsNull()) bank_->SetLink(parent, 1, node);
  else bank_->SetLink(prev, 4, node);
  if (!next.IsNull()) bank_->SetLink(next, 2, node);
  return node;
}

TAtomHandle TQernoDB::FindFromIndexRoot(bool create_missing) {
  if (create_missing || index_root_ != 0) return GetIndexRoot();
  // Looking must not write: an empty database has no cells yet.
  TAtomHandle root = bank_->GetRoot();
  if (root.IsNull()) return NullHandle;
  TAtomHandle node = bank_->GetLink(root, 1);
  if (!node.IsNull()) index_root_ = node.Index;
  return node;
}

namespace {

constexpr std::size_t kObjectPathSize = 4;
// Below the first two keys (a kind of cell, an object) the nodes are an
// object's own: its versions and their sections, few to a parent.
constexpr std::size_t kObjectKeys = 2;

}  // namespace

void TQernoDB::ForgetFoundParents() {
  last_parent_ = 0;
  objects_.Clear();
}

// A key of zeros marks a free slot of the table: such a path is not kept.
void TQernoDB::KeepObjectNode(TCellPath above, std::uint32_t node) {
  const ObjectKey key{above[0], above[1], above[2]};
  if (!(key == ObjectKey{})) objects_.Insert(key, node);
}

TAtomHandle TQernoDB::StartOfPath(TCellPath path, bool create_missing, std::size_t& from) {
  const TCellPath above = path.first(path.empty() ? 0 : path.size() - 1);
  if (last_parent_ != 0 && !above.empty() && std::ranges::equal(above, last_parent_path_)) {
    from = above.size();
    return MakeHandle(last_parent_);
  }
  if (path.size() == kObjectPathSize) {
    const ObjectKey key{path[0], path[1], path[2]};
    const std::uint32_t* node = key == ObjectKey{} ? nullptr : objects_.Find(key);
    if (node != nullptr) {
      from = above.size();
      return MakeHandle(*node);
    }
  }
  from = 0;
  return FindFromIndexRoot(create_missing);
}

TAtomHandle TQernoDB::FindCellAtom(TCellPath path, bool create_missing, std::uint32_t leaf_size) {
  Guard guard(lock_);
  ReturnToLastCommit();
  std::size_t from = 0;
  TAtomHandle node = StartOfPath(path, create_missing, from);
  if (node.IsNull()) return NullHandle;
  bool known = true;  // every node on the way was in the index already
  for (std::size_t i = from; i < path.size(); ++i) {
    if (i + 1 == path.size() && i > from) {
      last_parent_path_.assign(path.begin(), path.begin() + i);
      last_parent_ = node.Index;
      if (known && path.size() == kObjectPathSize) KeepObjectNode(path.first(i), node.Index);
    }
    const std::uint32_t key = path[i];
    TCellIndex::Lookup found = i >= kObjectKeys ? index_->FindAmongFew(*bank_, node, key)
                                                : index_->Find(*bank_, node, key);
    known = known && found.known;
    if (found.child != 0) {
      node = MakeHandle(found.child);
    } else if (create_missing) {
      const std::uint32_t content_size = i + 1 == path.size() ? leaf_size : 0;
      TAtomHandle child = InsertCellAtom(key, node, MakeHandle(found.last), content_size);
      index_->Added(node.Index, key, child.Index);
      node = child;
    } else {
      return NullHandle;
    }
  }
  return node;
}

// The cell is always found by its path: the in-memory index makes that a
// few hash lookups. A reference cached by the caller is never trusted for
// the lookup: references are stored inside section bodies and may be stale
// after a rollback, or wrong in a damaged file, and writing through a wrong
// one would overwrite an unrelated atom. It is only filled in.
TAtomHandle TQernoDB::ResolveCell(TCellPath path, TCellRef& ref, bool create_missing,
                                  std::uint32_t leaf_size) {
  TAtomHandle found = FindCellAtom(path, create_missing, leaf_size);
  ref.Atom = found.Index;
  return found;
}

void TQernoDB::ReadCell(TCellPath path, TCellRef& ref, std::vector<std::uint8_t>& content) {
  Guard guard(lock_);
  content.clear();
  TAtomHandle cell = ResolveCell(path, ref, false);
  if (cell.IsNull()) return;
  // Read past the cache: a walk over every cell of a base reads each once.
  if (bank_->ReadAtomBody(cell, 4, content) < 4)
    RaiseDamaged("cell node " + std::to_string(cell.Index) + " has no key", cell.Index);
}

// The index nodes a new cell needs and its content are one transaction, so
// a cell is never left half-made. Inside a transaction of the caller that
// one already does it (and a nested level would copy every atom it touches).
void TQernoDB::WriteCell(TCellPath path, TCellRef& ref, const void* buffer, std::uint32_t size) {
  Guard guard(lock_);
  if (depth_ > 0) return WriteCellContent(path, ref, buffer, size);
  BeginTransaction();
  try {
    WriteCellContent(path, ref, buffer, size);
  } catch (...) {
    Rollback();
    throw;
  }
  Commit();
}

void TQernoDB::WriteCellContent(TCellPath path, TCellRef& ref, const void* buffer, std::uint32_t size) {
  TAtomHandle cell = ResolveCell(path, ref, true, size);
  TAtom atom(*bank_, cell);
  TAtomRec& rec = atom.Rec();
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  // Content that is already stored is not written again.
  if (rec.Length() == 4 + std::uint64_t{size} && (size == 0 || std::memcmp(rec.Body.data() + 4, bytes, size) == 0))
    return;
  rec.SetLength(4 + size);
  if (size > 0) std::memcpy(rec.Body.data() + 4, bytes, size);
  atom.Release(true);
}

void TQernoDB::PrepareToReadAll() {
  Guard guard(lock_);
  index_->Reserve(bank_->HandleManager().EntryCount());
}

void TQernoDB::ForEachCell(const TCellVisitor& visit) {
  Guard guard(lock_);
  ReturnToLastCommit();
  const TAtomHandle root = bank_->GetRoot();
  if (root.IsNull()) return;
  const std::uint32_t index_root = bank_->OwnIndex(bank_->GetLink(root, 1));
  if (index_root == 0) return;
  // Depth first without recursion: each level keeps the next sibling to
  // read and the keys its list has shown so far.
  struct Level {
    std::uint32_t next;
    std::unordered_set<std::uint32_t> keys;
  };
  std::vector<Level> levels;
  std::vector<std::uint32_t> path;
  std::vector<std::uint8_t> content;
  // One bit per handle: a node reached twice means links that loop or
  // cross between lists.
  std::vector<bool> seen(std::size_t{bank_->HandleManager().EntryCount()} + 1);
  const auto reach = [&](std::uint32_t node) {
    if (node >= seen.size()) RaiseDamaged("cell node " + std::to_string(node) + " is no handle of the base", node);
    if (seen[node]) RaiseDamaged("cell node " + std::to_string(node) + " is reached twice", node);
    seen[node] = true;
  };
  reach(index_root);
  levels.push_back({bank_->OwnIndex(bank_->PeekAtom(MakeHandle(index_root)).Links[0]), {}});
  while (!levels.empty()) {
    Level& level = levels.back();
    const std::uint32_t node = level.next;
    if (node == 0) {
      levels.pop_back();
      if (!path.empty()) path.pop_back();
      continue;
    }
    reach(node);
    const TAtomView view = bank_->PeekAtom(MakeHandle(node));
    if (view.Length < 4) RaiseDamaged("cell node " + std::to_string(node) + " has no key", node);
    level.next = bank_->OwnIndex(view.Links[3]);
    if (!level.keys.insert(view.Key).second) continue;
    path.push_back(view.Key);
    const std::uint32_t first_child = bank_->OwnIndex(view.Links[0]);
    if (view.Length > 4 || first_child == 0) {
      bank_->ReadAtomBody(MakeHandle(node), 4, content);
      visit(path, content);
    }
    levels.push_back({first_child, {}});
  }
}

std::string TQernoDB::CellFileName(TCellPath path) const {
  std::string name = cell_folder_;
  for (std::size_t i = 0; i < path.size(); ++i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%03X", path[i]);
    if (i > 0) name += '_';
    name += hex;
  }
  return name + ".body";
}

std::vector<std::uint8_t> TQernoDB::OpenCellFile(TCellPath path) const {
  const std::string name = CellFileName(path);
  int error = 0;
  auto file = bank_->FileSystem().open(name, platform::OpenMode::ReadOnly, false, error);
  if (!file) throw EBankError("Error opening file \"" + name + "\"; error code - " + std::to_string(error));
  std::int64_t size = file->size();
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (file->read_at(0, bytes.data(), bytes.size()).bytes != bytes.size())
    throw EBankError("Short read of file \"" + name + "\"");
  return bytes;
}

void TQernoDB::SaveCellFile(TCellPath path, const void* buffer, std::uint32_t size) const {
  const std::string name = CellFileName(path);
  int error = 0;
  auto file = bank_->FileSystem().open(name, platform::OpenMode::CreateTruncate, false, error);
  if (!file) throw EBankError("Error creating file \"" + name + "\"; error code - " + std::to_string(error));
  if (file->write_at(0, buffer, size).bytes != size)
    throw EBankError("Short write of file \"" + name + "\"");
}

}  // namespace pelinor
