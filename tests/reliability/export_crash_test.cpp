// The copy of the whole base, crashed and cut off by the power at each of
// its writes: the target name holds nothing or the whole copy, and once the
// copy is reported done it survives a power cut whatever the write-through
// option says.
#include <gtest/gtest.h>

#include "describe_base.h"
#include "logic/gui_logix.h"
#include "objectstore/sealed_testing.h"
#include "quiet_dialogs.h"
#include "storage/crash_harness.h"

using namespace pelinor;
using pelinor::testing::Fault;
using pelinor::testing::TSealing;

namespace {

constexpr const char* kCopies = "/crash/copies";
constexpr const char* kTarget = "/crash/copies/base.esf";

std::shared_ptr<const TSealKey> Key() {
  static const std::shared_ptr<const TSealKey> key = pelinor::testing::TestKey();
  return key;
}

struct ExportingBase {
  pelinor::testing::QuietDialogs dialogs;
  pelinor::testing::QuietTransfer transfer;
  platform::FileSystem* fs = nullptr;
  std::unique_ptr<TGUILogix> logix;
};

using CrashCase = pelinor::testing::CrashCase<ExportingBase>;
using CrashHarness = pelinor::testing::CrashHarness<ExportingBase>;

// The logic on a base kept as sealing says (an encrypted one is made
// before its first opening, which asks its password).
CrashHarness::Opener Opener(TSealing sealing) {
  return [sealing](platform::FileSystem& fs) {
    auto base = std::make_unique<ExportingBase>();
    base->fs = &fs;
    if (sealing == TSealing::Encrypted) {
      base->dialogs.password = pelinor::testing::kTestPassword;
      if (!fs.exists(CrashHarness::kPath)) pelinor::testing::OpenSealedStore(CrashHarness::kPath, fs, Key());
    }
    TSettingsRec settings;
    settings.ExportPath = kCopies;
    TInterfaceSettings options;
    options.BackupAtOpen = false;
    base->logix = std::make_unique<TGUILogix>(CrashHarness::kPath, "", true, base->dialogs, settings, options, fs);
    return base;
  };
}

// The base as its logic object sees it, and the copy (an encrypted base's
// copy opens with its key only).
std::string State(ExportingBase& b) {
  std::string s = pelinor::testing::Everything(*b.logix->Projector()) + "copy: ";
  if (!b.fs->exists(kTarget)) return s + "none";
  const std::unique_ptr<TProjector> copy =
      b.logix->Encrypted() ? pelinor::testing::OpenSealedProjector(kTarget, *b.fs, Key())
                           : std::make_unique<TProjector>(kTarget, "", false, *b.fs);
  return s + pelinor::testing::Everything(*copy);
}

const CrashCase kExport{"export the base",
                        [](ExportingBase& b) {
                          TGUILogix& l = *b.logix;
                          l.CreateFolder(l.GetRootFolder(), "A");
                          l.SetNoteList(TZIPList(), l.GetRootFolder());
                          l.NewNote(_NoZIP);
                          l.SetNoteName("exported");
                          l.SetNoteText("with its text");
                          l.SaveNote();
                        },
                        [](ExportingBase& b) {
                          b.logix->ExportBase(CrashHarness::kPath, "", b.transfer);
                          if (b.dialogs.messages > 0) throw std::runtime_error("the export reported a failure");
                        },
                        State, true, true};

class ExportCrashSafety : public ::testing::TestWithParam<TSealing> {};

INSTANTIATE_TEST_SUITE_P(Bases, ExportCrashSafety, ::testing::Values(TSealing::Plain, TSealing::Encrypted),
                         [](const auto& info) { return pelinor::testing::SealingName(info.param); });

}  // namespace

TEST_P(ExportCrashSafety, CrashedAndFailedAtEveryWrite) {
  CrashHarness(Opener(GetParam())).Run(kExport, Fault::Crash);
  CrashHarness(Opener(GetParam())).Run(kExport, Fault::Failure);
}

TEST_P(ExportCrashSafety, TheCopyIsDurableWhateverTheWriteThroughOption) {
  for (bool write_through : {true, false}) {
    SCOPED_TRACE(write_through ? "write-through" : "no write-through");
    CrashHarness(Opener(GetParam())).WriteThrough(write_through).Run(kExport, Fault::PowerCut);
    CrashHarness(Opener(GetParam())).WriteThrough(write_through).Run(kExport, Fault::SyncFailure);
  }
}
