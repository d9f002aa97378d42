/*
 * Walks a base image. The image is first checked by CheckEsfImage, then copied into an in-memory
 * file system and opened twice: once through the bank to build each used atom, and once through
 * the projector to read the root, its folders and their notes. The file's bytes are reset from the
 * input before the second walk, so whatever the first walk wrote does not carry over. Each walk
 * runs inside Guarded, which catches only four exception types from the lower layers; kMaxAtoms
 * and kMaxObjects cap how much is visited.
 */
#include "walk_base.h"

#include <stdexcept>
#include <vector>

#include "objectstore/projector.h"
#include "platform/memory_file_system.h"
#include "storage/errors.h"
#include "storage/esf_bank.h"
#include "storage/integrity_check.h"

namespace pelinor::fuzz {
namespace {

constexpr const char* kPath = "/fuzz/base.esf";
// Bounds that keep one input well under a second.
constexpr std::uint32_t kMaxAtoms = 20000;
constexpr int kMaxObjects = 2000;

// Exceptions the lower layers may raise on a damaged base; anything else
// escapes and is a finding.
template <typename F>
void Guarded(F f) {
  // Any exception other than the four caught below propagates out of the walk.
  try {
    f();
  } catch (const EBankError&) {
  } catch (const ExDBError&) {
  } catch (const EInvalidIndex&) {
  } catch (const EProjectOpenError&) {
  }
}

void WalkAtoms(platform::FileSystem& fs) {
  Guarded([&] {
    TESFBank bank(fs);
    bank.SetFileName(kPath);
    bank.Open();
    bank.GetRoot();
    // Handles are read from 1 up to the entry count, capped at kMaxAtoms.
    const std::uint32_t n = std::min(bank.HandleManager().EntryCount(), kMaxAtoms);
    for (std::uint32_t i = 1; i <= n; ++i) {
      if (bank.HandleManager().GetOffset({i, 0}) == 0) continue;  // a free handle
      // Each atom is guarded on its own, so one damaged atom does not end the walk over the rest.
      Guarded([&] { TAtom atom(bank, {i, 0}); });
    }
  });
}

void WalkObject(TProjector& p, const TZIP& z) {
  std::string a, b;
  TDateTime t1, t2, t3;
  std::uint8_t format = 0;
  TZIP other;
  TObjectProperties props;
  p.GetNames(z, a, b);
  p.GetTopic(z, a, b);
  p.GetTimes(z, t1, t2, t3);
  p.GetProperties(z, props);
  p.GetParent(z, other);
  // Folders stop here; notes go on to their text, attachments, schedule, ancestor and progeny.
  if (z.CellType != kCellNote) return;
  std::vector<TAttachment> attachments;
  p.GetNoteText(z, format, a);
  p.GetAttachments(z, attachments);
  TNoteSchedule schedule;
  p.GetSchedule(z, schedule);
  p.GetAncestor(z, other);
  p.GetProgeny(z, true);
}

void WalkObjects(platform::FileSystem& fs) {
  Guarded([&] {
    TProjector p(kPath, "fuzz", false, fs);
    TZIP root;
    p.GetRootZIP(root);
    WalkObject(p, root);
    auto folders = p.GetChildren(root, true, kCellFolder);
    std::vector<TZIP> places{root};
    // places holds the root, then up to kMaxObjects folders listed under it.
    for (int i = 0; i < folders->Count() && i < kMaxObjects; ++i) {
      places.emplace_back();
      folders->GetItem(i, places.back());
    }
    int seen = 0;
    for (const TZIP& folder : places) {
      WalkObject(p, folder);
      auto notes = p.GetChildren(folder, false, kCellNote);
      // seen counts notes across all folders, so at most kMaxObjects notes are walked in all.
      for (int i = 0; i < notes->Count() && seen < kMaxObjects; ++i, ++seen) {
        TZIP z;
        notes->GetItem(i, z);
        WalkObject(p, z);
      }
    }
  });
}

}  // namespace

void WalkBase(const std::uint8_t* data, std::size_t size) {
  CheckEsfImage(std::span<const std::uint8_t>(data, size));
  platform::MemoryFileSystem fs;
  // The same path and bytes are loaded before each walk.
  fs.bytes(kPath).assign(data, data + size);
  WalkAtoms(fs);
  fs.bytes(kPath).assign(data, data + size);
  WalkObjects(fs);
}

}  // namespace pelinor::fuzz
