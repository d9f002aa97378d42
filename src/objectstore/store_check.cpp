/*
 * Walks an object store from the ROOT folder named by the global record and returns one finding in
 * words for each inconsistency. TStoreWalk steps a single TCell from object to object and keeps
 * only the facts it needs in a map keyed by cell type and name, so each object is loaded at most
 * once. The folder walk checks each listing against the holder the listed object names, duplicate
 * listings and name codes beyond the counter. The notes it reached are then checked for
 * continuation links that match both ways and for loops.
 */
#include "objectstore/store_check.h"

#include <map>
#include <set>
#include <unordered_map>

#include "objectstore/cell.h"
#include "objectstore/pre_projector.h"

namespace pelinor {
namespace {

using TObjectKey = std::pair<std::uint8_t, std::uint32_t>;  // cell type, name

TObjectKey KeyOf(const TZIP& z) { return {ZIPCellType(z), ZIPName(z)}; }

std::string Codes(TError& errors) {
  std::string text;
  for (TErrorCode code : errors.Codes()) {
    // Only codes of severity below 2 are kept, joined as "E30029, E30031".
    if (Severity(code) < 2) text += (text.empty() ? "E" : ", E") + std::to_string(code);
  }
  return text;
}

// What is wrong with the pages of a long list, when it is kept in pages.
std::string PageProblem(TCell& cell, int secta) {
  // Only the three list sections are ZIP-list sections, and the cast below relies on that.
  if (secta != kListSubFolders && secta != kListNotes && secta != kListProgeny) return {};
  const std::string& problem = static_cast<TSectionZIPClass&>(cell.Child(secta)).PageProblem();
  return problem.empty() ? problem : " (" + problem + ")";
}

// All problem codes of a cell and its sections.
std::string CellCodes(TCell& cell) {
  std::string text = Codes(cell.Errors());
  // Section 0 is skipped, and each of sections 1 to 7 is reported with its own codes after the
  // cell's.
  for (int secta = 1; secta < kRootSlots; ++secta) {
    const std::string child = Codes(cell.Child(secta).Errors());
    if (!child.empty()) {
      text += " / section " + std::to_string(secta) + ": " + child + PageProblem(cell, secta);
    }
  }
  return text;
}

// What the walk needs to remember of an object once it has been loaded.
// Whole cells of a large base would hold every note's text in memory.
struct TObjectFacts {
  bool loaded = false;  // false: it does not load (already a finding)
  std::string name;  // UTF-8
  TZIP holder = _NoZIP;    // the parent a folder names, the folder a note names
  TZIP ancestor = _NoZIP;  // the note a note continues
  std::vector<TZIP> subs, notes, progeny;
};

struct THashKey {
  std::size_t operator()(const TObjectKey& k) const {
    // The type goes in the upper 32 bits and the name in the lower. Type 3 with name 7 becomes
    // 0x300000007, so distinct keys give distinct values before hashing.
    return std::hash<std::uint64_t>{}((std::uint64_t{k.first} << 32) | k.second);
  }
};

class TStoreWalk {
 public:
  // The cell is settled here only to attach the controller; each Load reloads it at the object's
  // address.
  explicit TStoreWalk(TIOController& io) : io_(io) { cell_.Settle(&io_, _NoZIP); }

  std::vector<std::string> Run() {
    TZIP global_zip = _GlobalZIP;
    auto global = TSectionVNClass::CreateIfExists(&io_, global_zip);
    // A read error ends the check first. A record that does not exist is not loaded and leaves the
    // body empty, which the next test catches.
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
  TObjectFacts* Load(const TZIP& z) {
    auto [found, first] = objects_.try_emplace(KeyOf(z));
    TObjectFacts& facts = found->second;
    // An existing entry is reused. A failed load keeps loaded false, so the object is neither
    // retried nor reported again.
    if (!first) return facts.loaded ? &facts : nullptr;
    cell_.Errors().Clear();
    cell_.Reload(z);
    // Any code of severity below 2 on the cell or on one of its sections rejects the object, and
    // its entry stays unloaded.
    const std::string codes = CellCodes(cell_);
    if (!codes.empty()) {
      Add(Describe(z) + " does not load (" + codes + ")");
      return nullptr;
    }
    facts.loaded = true;
    if (z.CellType == kCellFolder) {
      facts.name = cell_.Utf8Text(TExactField::FolderName);
      facts.holder = cell_.Folder().Record().ParentZIP;
      facts.subs = cell_.List(kListSubFolders).GetZIPs();
      facts.notes = cell_.List(kListNotes).GetZIPs();
    } else {
      facts.name = cell_.Utf8Text(TExactField::NoteName);
      facts.holder = cell_.Note().Record().FolderZIP;
      facts.ancestor = cell_.GetAncestorZIP();
      facts.progeny = cell_.List(kListProgeny).GetZIPs();
    }
    // A stale exact text is no damage: the 1251 field was edited since.
    const std::string problem = cell_.ExactRecordProblem();
    if (!problem.empty()) Add(Describe(z) + " has an exact-text record that cannot be read (" + problem + ")");
    return &facts;
  }

  std::string Describe(const TZIP& z) {
    const char* kind = z.CellType == kCellFolder ? "folder "
                       : z.CellType == kCellNote ? "note "
                                                 : "object ";
    std::string text = kind + ZIPToShortText(z);
    auto found = objects_.find(KeyOf(z));
    if (found != objects_.end() && found->second.loaded) {
      text += " \"" + found->second.name + "\"";
    }
    return text;
  }

  void Add(std::string finding) { findings_.push_back(std::move(finding)); }

  // Every object is listed once, by the folder it names.
  bool Listed(const TZIP& z, const TZIP& holder) {
    // The name is unsigned and the counter signed, so both are compared as 64-bit values. With a
    // counter of 41, a name code of 42 is reported.
    if (static_cast<std::int64_t>(z.Name) > counter_) {
      Add(Describe(z) + " has a name code above the last one given out (" +
          std::to_string(counter_) + ")");
    }
    // The first listing wins. A second one is reported against the first holder and returns false,
    // so the caller does not walk the object again.
    auto [at, first] = listed_by_.emplace(KeyOf(z), holder);
    if (!first) {
      Add(Describe(z) + " is listed by " + Describe(holder) + " and also by " +
          Describe(at->second));
    }
    return first;
  }

  void WalkFolders(const TZIP& root) {
    // The ROOT is listed with no holder, so a folder that lists it as a sub-folder is reported as
    // a duplicate and the ROOT is not walked twice.
    Listed(root, _NoZIP);
    TObjectFacts* root_facts = Load(root);
    if (root_facts && !IsNoZIP(root_facts->holder)) {
      Add("the ROOT " + Describe(root) + " names a parent folder");
    }
    std::vector<TZIP> pending{root};
    // A stack gives a depth-first walk. A folder is pushed only after its first listing and a
    // successful load, so none is pushed twice.
    while (!pending.empty()) {
      const TZIP folder = pending.back();
      pending.pop_back();
      TObjectFacts* facts = Load(folder);
      if (!facts) continue;
      // Each folder is walked once: its lists are not needed afterwards.
      const std::vector<TZIP> subs = std::move(facts->subs);
      const std::vector<TZIP> notes = std::move(facts->notes);
      for (const TZIP& sub : subs) {
        if (sub.CellType != kCellFolder) {
          Add(Describe(folder) + " lists " + Describe(sub) + " among its sub-folders");
          continue;
        }
        if (!Listed(sub, folder)) continue;
        if (TObjectFacts* child = Load(sub)) {
          ExpectHolder(sub, child->holder, folder, "parent");
          pending.push_back(sub);
        }
      }
      for (const TZIP& note : notes) {
        if (note.CellType != kCellNote) {
          Add(Describe(folder) + " lists " + Describe(note) + " among its notes");
          continue;
        }
        if (!Listed(note, folder)) continue;
        if (TObjectFacts* child = Load(note)) {
          ExpectHolder(note, child->holder, folder, "folder");
          // Only notes that loaded are kept for the continuation check.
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
      TObjectFacts* facts = Load(note);
      if (!facts) continue;
      const TZIP ancestor = facts->ancestor;
      if (!IsNoZIP(ancestor)) {
        // An ancestor that is not a note is never loaded and is reported as unreadable.
        TObjectFacts* ancestor_facts = ancestor.CellType == kCellNote ? Load(ancestor) : nullptr;
        if (!ancestor_facts) {
          Add(Describe(note) + " continues " + Describe(ancestor) + ", which cannot be read");
        } else if (!Lists(ancestor_facts->progeny, note)) {
          Add(Describe(note) + " continues " + Describe(ancestor) +
              ", which does not list it as a continuation");
        }
      }
      for (const TZIP& next : facts->progeny) {  // the table keeps its elements in place
        TObjectFacts* next_facts = next.CellType == kCellNote ? Load(next) : nullptr;
        if (!next_facts) {
          Add(Describe(note) + " lists the continuation " + Describe(next) +
              ", which cannot be read");
        } else if (!SameZIP(next_facts->ancestor, note)) {
          Add(Describe(note) + " lists " + Describe(next) +
              " as a continuation, but that note does not continue it");
        }
      }
      CheckAncestorChain(note);
    }
  }

  static bool Lists(const std::vector<TZIP>& list, const TZIP& z) {
    for (const TZIP& item : list) {
      if (SameZIP(item, z)) return true;
    }
    return false;
  }

  void CheckAncestorChain(const TZIP& note) {
    // The starting note counts as seen, so a chain that returns to it is a loop. If A continues B
    // and B continues A, the walk goes A, B, then meets A again.
    std::set<TObjectKey> seen{KeyOf(note)};
    TZIP at = note;
    while (true) {
      auto found = objects_.find(KeyOf(at));
      if (found == objects_.end() || !found->second.loaded) return;
      at = found->second.ancestor;
      if (IsNoZIP(at)) return;
      if (!seen.insert(KeyOf(at)).second) {
        Add("the continuations of " + Describe(note) + " run in a loop");
        return;
      }
      // The chain ends quietly at a non-note ancestor or one that does not load.
      if (at.CellType != kCellNote || !Load(at)) return;
    }
  }

  TIOController& io_;
  TCell cell_;  // stepped from object to object
  std::int64_t counter_ = 0;
  std::unordered_map<TObjectKey, TObjectFacts, THashKey> objects_;
  std::map<TObjectKey, TZIP> listed_by_;
  std::vector<TZIP> notes_;
  std::vector<std::string> findings_;
};

}  // namespace

std::vector<std::string> CheckObjectStore(TIOController& io) { return TStoreWalk(io).Run(); }

std::vector<std::string> CheckObjectStore(TPreProjector& projector) {
  // Without an open controller the result is a single finding and no walk takes place.
  if (projector.IO() == nullptr) return {"the object store is not open"};
  return CheckObjectStore(*projector.IO());
}

}  // namespace pelinor
