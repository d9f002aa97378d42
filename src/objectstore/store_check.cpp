#include "objectstore/store_check.h"

#include <map>
#include <set>

#include "objectstore/cell.h"
#include "objectstore/pre_projector.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

using TObjectKey = std::pair<std::uint8_t, std::uint32_t>;  // cell type, name

TObjectKey KeyOf(const TZIP& z) { return {ZIPCellType(z), ZIPName(z)}; }

std::string Codes(TError& errors) {
  std::string text;
  for (TErrorCode code : errors.Codes()) {
    if (Severity(code) < 2) text += (text.empty() ? "E" : ", E") + std::to_string(code);
  }
  return text;
}

// All problem codes of a cell and its sections.
std::string CellCodes(TCell& cell) {
  std::string text = Codes(cell.Errors());
  for (int secta = 1; secta < kRootSlots; ++secta) {
    const std::string child = Codes(cell.Child(secta).Errors());
    if (!child.empty()) text += " / section " + std::to_string(secta) + ": " + child;
  }
  return text;
}

class TStoreWalk {
 public:
  explicit TStoreWalk(TIOController& io) : io_(io) {}

  std::vector<std::string> Run() {
    TZIP global_zip = _GlobalZIP;
    auto global = TSectionVNClass::CreateIfExists(&io_, global_zip);
    if (global->Errors().ProblemCount() > 0) {
      return {"the global record cannot be read (" + Codes(global->Errors()) + ")"};
    }
    if (global->Body().empty()) return {"the base has no global record"};
    counter_ = global->Record().NameCounter;
    const TZIP root = global->Record().RootZIP;
    if (IsNoZIP(root) || root.CellType != kCellFolder) {
      return {"the global record names no ROOT folder"};
    }
    WalkFolders(root);
    CheckContinuations();
    return findings_;
  }

 private:
  // Loads an object once; nullptr (with a finding) when it does not load.
  TCell* Load(const TZIP& z) {
    auto found = cells_.find(KeyOf(z));
    if (found != cells_.end()) return found->second.get();
    TZIP at = z;
    auto cell = TCell::CreateLoaded(&io_, at);
    const std::string codes = CellCodes(*cell);
    TCell* result = cell.get();
    if (!codes.empty()) {
      Add(Describe(z) + " does not load (" + codes + ")");
      result = nullptr;
      cell.reset();
    }
    cells_[KeyOf(z)] = std::move(cell);
    return result;
  }

  std::string Describe(const TZIP& z) {
    const char* kind = z.CellType == kCellFolder ? "folder "
                       : z.CellType == kCellNote ? "note "
                                                 : "object ";
    std::string text = kind + ZIPToShortText(z);
    auto found = cells_.find(KeyOf(z));
    if (found != cells_.end() && found->second) {
      const std::string& name = z.CellType == kCellFolder ? found->second->Folder().Record().Name
                                                          : found->second->Note().Record().Name;
      text += " \"" + platform::cp1251_to_utf8(name) + "\"";
    }
    return text;
  }

  void Add(std::string finding) { findings_.push_back(std::move(finding)); }

  // Every object is listed once, by the folder it names.
  bool Listed(const TZIP& z, const TZIP& holder) {
    if (static_cast<std::int64_t>(z.Name) > counter_) {
      Add(Describe(z) + " has a name code above the last one given out (" +
          std::to_string(counter_) + ")");
    }
    auto [at, first] = listed_by_.emplace(KeyOf(z), holder);
    if (!first) {
      Add(Describe(z) + " is listed by " + Describe(holder) + " and also by " +
          Describe(at->second));
    }
    return first;
  }

  void WalkFolders(const TZIP& root) {
    Listed(root, _NoZIP);
    TCell* root_cell = Load(root);
    if (root_cell && !IsNoZIP(root_cell->Folder().Record().ParentZIP)) {
      Add("the ROOT " + Describe(root) + " names a parent folder");
    }
    std::vector<TZIP> pending{root};
    while (!pending.empty()) {
      const TZIP folder = pending.back();
      pending.pop_back();
      TCell* cell = Load(folder);
      if (!cell) continue;
      const std::vector<TZIP> subs = cell->List(kListSubFolders).GetZIPs();
      const std::vector<TZIP> notes = cell->List(kListNotes).GetZIPs();
      for (const TZIP& sub : subs) {
        if (sub.CellType != kCellFolder) {
          Add(Describe(folder) + " lists " + Describe(sub) + " among its sub-folders");
          continue;
        }
        if (!Listed(sub, folder)) continue;
        if (TCell* child = Load(sub)) {
          ExpectHolder(sub, child->Folder().Record().ParentZIP, folder, "parent");
          pending.push_back(sub);
        }
      }
      for (const TZIP& note : notes) {
        if (note.CellType != kCellNote) {
          Add(Describe(folder) + " lists " + Describe(note) + " among its notes");
          continue;
        }
        if (!Listed(note, folder)) continue;
        if (TCell* child = Load(note)) {
          ExpectHolder(note, child->Note().Record().FolderZIP, folder, "folder");
          notes_.push_back(note);
        }
      }
    }
  }

  void ExpectHolder(const TZIP& z, const TZIP& named, const TZIP& holder, const char* field) {
    if (SameZIP(named, holder)) return;
    Add(Describe(z) + " names " + (IsNoZIP(named) ? std::string("no folder") : Describe(named)) +
        " as its " + field + " but is listed by " + Describe(holder));
  }

  void CheckContinuations() {
    for (const TZIP& note : notes_) {
      TCell* cell = Load(note);
      if (!cell) continue;
      const TZIP ancestor = cell->GetAncestorZIP();
      if (!IsNoZIP(ancestor)) {
        TCell* ancestor_cell = ancestor.CellType == kCellNote ? Load(ancestor) : nullptr;
        if (!ancestor_cell) {
          Add(Describe(note) + " continues " + Describe(ancestor) + ", which cannot be read");
        } else if (ancestor_cell->List(kListProgeny).IndexOf(note) < 0) {
          Add(Describe(note) + " continues " + Describe(ancestor) +
              ", which does not list it as a continuation");
        }
      }
      for (const TZIP& next : cell->List(kListProgeny).GetZIPs()) {
        TCell* next_cell = next.CellType == kCellNote ? Load(next) : nullptr;
        if (!next_cell) {
          Add(Describe(note) + " lists the continuation " + Describe(next) +
              ", which cannot be read");
        } else if (!SameZIP(next_cell->GetAncestorZIP(), note)) {
          Add(Describe(note) + " lists " + Describe(next) +
              " as a continuation, but that note does not continue it");
        }
      }
      CheckAncestorChain(note);
    }
  }

  void CheckAncestorChain(const TZIP& note) {
    std::set<TObjectKey> seen{KeyOf(note)};
    TZIP at = note;
    while (true) {
      auto found = cells_.find(KeyOf(at));
      if (found == cells_.end() || !found->second) return;
      at = found->second->GetAncestorZIP();
      if (IsNoZIP(at)) return;
      if (!seen.insert(KeyOf(at)).second) {
        Add("the continuations of " + Describe(note) + " run in a loop");
        return;
      }
      if (at.CellType != kCellNote || !Load(at)) return;
    }
  }

  TIOController& io_;
  std::int64_t counter_ = 0;
  std::map<TObjectKey, std::unique_ptr<TCell>> cells_;
  std::map<TObjectKey, TZIP> listed_by_;
  std::vector<TZIP> notes_;
  std::vector<std::string> findings_;
};

}  // namespace

std::vector<std::string> CheckObjectStore(TIOController& io) { return TStoreWalk(io).Run(); }

std::vector<std::string> CheckObjectStore(TPreProjector& projector) {
  if (projector.IO() == nullptr) return {"the object store is not open"};
  return CheckObjectStore(*projector.IO());
}

}  // namespace pelinor
