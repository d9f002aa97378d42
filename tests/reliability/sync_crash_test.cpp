// Synchronisation crashed, failed and cut off by the power at each of its
// writes: every note of the reopened base is whole — as before the run or
// as the run writes it, never half imported — and none is there twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "logic/import_notes.h"
#include "objectstore/sealed_testing.h"
#include "platform/memory_file_system.h"
#include "quiet_dialogs.h"
#include "storage/crash_harness.h"

using namespace pelinor;
using pelinor::testing::Fault;
using pelinor::testing::TSealing;

namespace {

struct SyncingBase {
  pelinor::testing::QuietDialogs dialogs;
  pelinor::testing::QuietTransfer transfer;  // adds every new note
  platform::MemoryFileSystem other_files;
  std::unique_ptr<TProjector> other;
  std::unique_ptr<TProjector> current;
};

using CrashCase = pelinor::testing::CrashCase<SyncingBase>;
using CrashHarness = pelinor::testing::CrashHarness<SyncingBase>;

constexpr TDateTime kCreated = 45300.25, kModified = 45310.5;

struct Note {
  const char* name;
  const char* topic;
  std::string text;
  TDateTime created, modified, reminder, expiry;
  std::uint8_t category;
};

const Note kKept{"kept", "same in both", "unchanged", kCreated, kModified, 0, 0, 2};
const Note kOlder{"edited", "old topic", "the same text", kCreated + 1, kModified, 0, 0, 2};
const Note kNewer{"edited", "new topic", "the same text", kCreated + 1, kModified + 3, 45400, 45500, 3};
const Note kNew1{"new one", "only in the other", "first new text", kCreated + 2, kModified + 1, 45320, 0, 1};
const Note kNew2{"new two", "only in the other", std::string(3000, 'x'), kCreated + 3, kModified + 2, 0, 0, 4};

void Write(TProjector& p, const Note& n) {
  TZIP root, z;
  p.GetRootZIP(root);
  p.CreateNote(root, _NoZIP, n.name, z);
  p.SetTopic(z, n.topic, "people");
  p.SetSchedule(z, {.Reminder = n.reminder, .Expiry = n.expiry, .Category = n.category});
  p.SetNoteText(z, 1, n.text);
  p.SetTimes(z, n.created, n.modified, 0);
}

// Both bases kept as sealing says; encrypted ones each with a key of its
// own.
CrashHarness::Opener Opener(TSealing sealing) {
  return [sealing](platform::FileSystem& fs) {
    static const auto other_key = pelinor::testing::TestKey(1), current_key = pelinor::testing::TestKey(0);
    auto base = std::make_unique<SyncingBase>();
    const bool sealed = sealing == TSealing::Encrypted;
    base->other = sealed ? pelinor::testing::OpenSealedProjector("/other.esf", base->other_files, other_key)
                         : std::make_unique<TProjector>("/other.esf", "", true, base->other_files);
    for (const Note* n : {&kKept, &kNewer, &kNew1, &kNew2}) Write(*base->other, *n);
    base->current = sealed ? pelinor::testing::OpenSealedProjector(CrashHarness::kPath, fs, current_key)
                           : std::make_unique<TProjector>(CrashHarness::kPath, "", true, fs);
    return base;
  };
}

std::string Time(TDateTime t) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", t);
  return text;
}

// One line per note with everything the import writes, sorted; the folder
// shows as "root" or "import" (its name holds the time of the run).
std::string Notes(SyncingBase& b) {
  TProjector& p = *b.current;
  TZIP root;
  p.GetRootZIP(root);
  std::vector<std::string> lines;
  const auto notes = p.GetChildren(root, true, kCellNote);
  for (const TZIP& z : notes->GetZIPs()) {
    TObjectProperties props;
    p.GetProperties(z, props);
    std::uint8_t format = 0;
    std::string text;
    p.GetNoteText(z, format, text);
    TZIP folder;
    p.GetParent(z, folder);
    std::ostringstream line;
    line << (SameZIP(folder, root) ? "root" : "import") << ": " << props.Name << "/" << props.Topic << "/"
         << props.Participants << "/" << text.size() << ":" << text.substr(0, 16) << " created "
         << Time(props.Created) << " modified " << Time(props.Modified) << " reminder " << Time(props.Reminder)
         << " expiry " << Time(props.Expiry) << " category " << int(props.Category) << "\n";
    lines.push_back(line.str());
  }
  std::sort(lines.begin(), lines.end());
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

std::map<std::string, int> Lines(const std::string& text) {
  std::map<std::string, int> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) ++lines[line];
  return lines;
}

// Cut off between two notes: every note is as before or as after the run,
// and no note is there more often than in either.
bool WholeNotes(const std::string& state, const std::string& before, const std::string& after) {
  const auto b = Lines(before), a = Lines(after);
  for (const auto& [line, count] : Lines(state)) {
    const int allowed = std::max(b.count(line) ? b.at(line) : 0, a.count(line) ? a.at(line) : 0);
    if (count > allowed) return false;
  }
  return true;
}

const CrashCase kSync{"sync: one note updated, two added",
                      [](SyncingBase& b) {
                        Write(*b.current, kKept);
                        Write(*b.current, kOlder);
                      },
                      [](SyncingBase& b) {
                        TImportCounts counts;
                        ImportNotes(b.other.get(), b.current.get(), b.dialogs, b.transfer, &counts);
                        if (counts.Failed > 0) throw std::runtime_error("notes could not be written");
                      },
                      Notes,
                      true,
                      false,
                      WholeNotes};

class SyncCrashSafety : public ::testing::TestWithParam<TSealing> {};

INSTANTIATE_TEST_SUITE_P(Bases, SyncCrashSafety, ::testing::Values(TSealing::Plain, TSealing::Encrypted),
                         [](const auto& info) { return pelinor::testing::SealingName(info.param); });

}  // namespace

TEST_P(SyncCrashSafety, CrashedAtEveryWriteLeavesWholeNotes) {
  CrashHarness(Opener(GetParam())).Run(kSync, Fault::Crash);
}

TEST_P(SyncCrashSafety, AFailedWriteLeavesWholeNotes) {
  CrashHarness(Opener(GetParam())).Run(kSync, Fault::Failure);
}

TEST_P(SyncCrashSafety, PowerCutsWithWriteThroughLeaveWholeNotes) {
  CrashHarness(Opener(GetParam())).Run(kSync, Fault::PowerCut);
}
