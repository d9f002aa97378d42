// The object store against SQLite on the same logical work, side by side.
// For N notes spread over 20 folders (more from 80,000 notes on):
//   phase 1: create the folders, then per note CreateNote, SetNames, SetTopic,
//            SetNoteText (about 500 bytes of Cyrillic) and SetSchedule, each
//            its own transaction;
//   phase 2: walk the folders with GetChildren and read every note back
//            (GetProperties and GetNoteText);
//   phase 3: rewrite the text of every tenth note.
// SQLite gets a natural schema (folders and notes tables), one transaction
// per call. The two sides run at three equal levels of safety:
//   no journal:     our journal off,  SQLite journal_mode=OFF,    synchronous=OFF
//   journal:        our journal on,   SQLite journal_mode=DELETE, synchronous=OFF
//   write-through:  our journal on with ESFWriteThrough, SQLite DELETE with
//                   synchronous=FULL (both flush to the disk at every commit;
//                   run with fewer notes, the disk decides the time)
// Prints milliseconds per phase and the ratio ours/SQLite for each N.
// With --batch K, phase 1 groups the calls of K notes into one outer
// transaction on both sides (SQLite's per-call transactions become
// savepoints): a quicker way to fill a large base for phase 2; only the
// journal level runs then.
// Usage: objectstore_bench [--batch K] [DIR] [N...]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "objectstore/projector.h"
#include "objectstore/qerno_cell_store.h"
#include "objectstore/write_safety.h"
#include "storage/esf_bank.h"
#include "storage/media_bank.h"
#include "storage/qerno_db.h"
#include "platform/cp1251.h"

using namespace pelinor;
using Clock = std::chrono::steady_clock;

namespace {

// 20 folders; more for a large N, since a folder's list of notes is one
// section, which holds at most 4,681 notes.
int FolderCount(int n) { return std::max(20, (n + 3999) / 4000); }
// Set from --batch in main and never below 1. Above 1, both runs group phase 1 into outer
// transactions of this many notes, and main runs only the journal level.
int notes_per_batch = 1;  // --batch

// One side's results for one N. RunObjectStore fills the phase times and counters and
// MeasureHoleCheck fills the hole fields. RunSqlite sets only the three phase times, so the other
// fields stay zero on the SQLite side.
struct TPhases {
  double create_ms = 0, read_ms = 0, rewrite_ms = 0;
  // Copied from TCountingStore right after phase 1, so they include folder creation but none of
  // phases 2 and 3.
  std::uint64_t reads = 0, writes = 0, commits = 0;  // cell calls of phase 1
  double engine_ms = 0;                                // time inside them
  // Checking every hole against every live record, as before the first
  // reuse of space in a session (ours only), on the base reopened.
  double hole_guard_ms = 0, hole_check_ms = 0, open_ms = 0;
  // Read on the reopened base: the number of entries in the space manager's hole list and the
  // handle manager's entry count.
  std::size_t holes = 0, handles = 0;
};

// Wall time from the steady clock as a double, so fractions of a millisecond survive the tiny
// calls timed in TCountingStore.
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// About 500 bytes of Cyrillic text in code page 1251, varied per note.
std::string NoteText(int i, int version) {
  // Static, so the conversion runs once per process and every note reuses it.
  static const std::string line = platform::utf8_to_cp1251(
      "Съешь же ещё этих мягких французских булок, да выпей чаю. ");
  // The number and version prefix makes each text differ. For example, note 7 at version 1 starts
  // "7/1 ". Phase 1 writes version 0 and phase 3 writes version 1, so a rewrite changes the bytes.
  std::string text = std::to_string(i) + "/" + std::to_string(version) + " ";
  while (text.size() < 500) text += line;
  // Cuts to exactly 500 bytes, possibly in the middle of the line. Code page 1251 has one byte per
  // character, so the cut never splits a letter.
  text.resize(500);
  return text;
}

// Every failure in this program ends here as an exception, which main catches and turns into exit
// code 1.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Counts the calls the store makes of the engine and the time spent in them.
class TCountingStore final : public TCellStore {
 public:
  // The second argument is the base's directory with a trailing slash. For example,
  // "/tmp/objectstore_bench.esf" gives "/tmp/".
  explicit TCountingStore(const std::string& path)
      : store_(path, std::filesystem::path(path).parent_path().string() + "/",
               platform::posix_file_system()) {}
  // BeginTransaction and Rollback add to engine_ms but to no counter.
  void BeginTransaction() override { Timed([&] { store_.BeginTransaction(); }); }
  void Commit() override {
    ++commits;
    Timed([&] { store_.Commit(); });
  }
  void Rollback() override { Timed([&] { store_.Rollback(); }); }
  void ReadCell(TCellKeys keys, std::uint32_t& ref, std::vector<std::uint8_t>& content) override {
    ++reads;
    Timed([&] { store_.ReadCell(keys, ref, content); });
  }
  void WriteCell(TCellKeys keys, std::uint32_t& ref, const void* buffer,
                 std::uint32_t size) override {
    ++writes;
    Timed([&] { store_.WriteCell(keys, ref, buffer, size); });
  }
  // These three pass straight through, neither counted nor timed, so engine_ms covers only
  // transactions and cell reads and writes.
  void ForEachCell(const TCellVisitor& visit) override { store_.ForEachCell(visit); }
  std::vector<std::uint8_t> OpenCellFile(TCellKeys keys) override { return store_.OpenCellFile(keys); }
  void SaveCellFile(TCellKeys keys, const void* buffer, std::uint32_t size) override {
    store_.SaveCellFile(keys, buffer, size);
  }
  std::uint64_t reads = 0, writes = 0, commits = 0;
  double engine_ms = 0;

 private:
  // Adds the wall time of one engine call to engine_ms. The lambda is taken as a template
  // parameter, so no std::function wraps the timed call.
  template <typename Call>
  void Timed(Call call) {
    const auto start = Clock::now();
    call();
    engine_ms += MsSince(start);
  }
  // Owned by this wrapper, which the projector owns once it is moved in.
  TQernoCellStore store_;
};

TPhases RunObjectStore(const std::string& path, int n) {
  // Each N and each level starts from an empty file, because all runs share one path in DIR.
  std::filesystem::remove(path);
  auto counting = std::make_unique<TCountingStore>(path);
  // Taken before the move, so the counters stay readable through the projector's ownership. It is
  // valid only while p lives.
  TCountingStore& counts = *counting;
  TProjector p(std::move(counting));
  Check(p.Ready(), "projector not ready");
  TPhases t;
  // One timestamp for every reminder. Note i gets now plus i mod 30, so note 47 gets now + 17 and
  // reminders repeat in a cycle of 30 values.
  const TDateTime now = platform::now();

  auto start = Clock::now();
  TZIP root;
  p.GetRootZIP(root);
  const int folder_count = FolderCount(n);
  std::vector<TZIP> folders(folder_count);
  // The projector reports failure through ErrorText, not exceptions, so each creation is checked
  // by hand.
  for (int f = 0; f < folder_count; ++f) {
    p.CreateFolder(root, platform::utf8_to_cp1251("Папка ") + std::to_string(f), folders[f]);
    Check(p.ErrorText().empty(), "CreateFolder");
  }
  std::vector<TZIP> notes(n);
  const bool batched = notes_per_batch > 1;
  for (int i = 0; i < n; ++i) {
    // Opens an outer transaction at every K-th note. With K = 100 that happens at notes 0, 100,
    // 200 and so on.
    if (batched && i % notes_per_batch == 0) p.Store()->BeginTransaction();
    TZIP& z = notes[i];
    // Prints the note number and the failing call, then throws on the first error, so a failure
    // shows where it happened.
    auto checked = [&](const char* call) {
      if (p.ErrorText().empty()) return;
      std::fprintf(stderr, "note %d, %s: %s\n", i, call, p.ErrorText().c_str());
      Check(false, "note calls");
    };
    // Notes are dealt out round-robin. Note i goes to folder i mod folder_count, so with 20
    // folders note 47 lands in folder 7.
    p.CreateNote(folders[i % folder_count], _NoZIP, "note", z);
    checked("CreateNote");
    p.SetNames(z, platform::utf8_to_cp1251("Заметка ") + std::to_string(i), "");
    checked("SetNames");
    p.SetTopic(z, platform::utf8_to_cp1251("Тема"), platform::utf8_to_cp1251("Участники"));
    checked("SetTopic");
    p.SetNoteText(z, 1, NoteText(i, 0));
    checked("SetNoteText");
    p.SetSchedule(z, {.Reminder = now + i % 30});
    checked("SetSchedule");
    // Closes a batch after its K-th note, or after the last note when n is not a multiple of K.
    // With n = 250 and K = 100, it commits after notes 99, 199 and 249.
    if (batched && (i % notes_per_batch == notes_per_batch - 1 || i == n - 1)) p.Store()->Commit();
  }
  t.create_ms = MsSince(start);
  // Read before phases 2 and 3, so only phase 1's engine work is counted.
  t.reads = counts.reads, t.writes = counts.writes, t.commits = counts.commits;
  t.engine_ms = counts.engine_ms;

  start = Clock::now();
  std::size_t read = 0;
  // Only the root's direct folders are walked, which is enough because every note sits directly in
  // one of them.
  auto subs = p.GetChildren(root, false, kCellFolder);
  for (const TZIP& folder : subs->GetZIPs()) {
    auto list = p.GetChildren(folder, false, kCellNote);
    for (const TZIP& z : list->GetZIPs()) {
      TObjectProperties props;
      std::uint8_t format;
      std::string text;
      p.GetProperties(z, props);
      p.GetNoteText(z, format, text);
      // Name and text lengths are summed only so the check after the loop can fail a walk that
      // found nothing. ErrorText is checked once, after all reads.
      read += text.size() + props.Name.size();
    }
  }
  Check(p.ErrorText().empty() && read > 0, "reading");
  t.read_ms = MsSince(start);

  start = Clock::now();
  // Rewrites notes 0, 10, 20 and so on. For n = 1000 that is 100 rewrites, each its own
  // transaction through the projector.
  for (int i = 0; i < n; i += 10) p.SetNoteText(notes[i], 1, NoteText(i, 1));
  Check(p.ErrorText().empty(), "rewriting");
  t.rewrite_ms = MsSince(start);
  return t;
}

// Opens the base anew and checks its holes against its records.
void MeasureHoleCheck(const std::string& path, TPhases& t) {
  // Runs after RunObjectStore has returned and its projector and store are destroyed. The timer
  // covers only constructing the engine on the file.
  auto start = Clock::now();
  TQernoDB db(path, "");
  t.open_ms = MsSince(start);
  TSpaceManager& space = db.Bank().SpaceManager();
  t.holes = static_cast<std::size_t>(space.Holes().Count());
  t.handles = db.Bank().HandleManager().EntryCount();
  start = Clock::now();
  // The two checks are timed apart. Report shows the first as the cost before a session's first
  // change and the second as the cost of the first use of every hole.
  space.ArmHoleGuard();
  t.hole_guard_ms = MsSince(start);
  start = Clock::now();
  space.CheckHolesAreFree();
  t.hole_check_ms = MsSince(start);
}

// A thin prepared statement.
class TStatement {
 public:
  // A statement that fails to prepare throws with its SQL as the message.
  TStatement(sqlite3* db, const char* sql) {
    Check(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK, sql);
  }
  ~TStatement() { sqlite3_finalize(stmt_); }
  TStatement& Bind(int i, sqlite3_int64 v) { return Checked(sqlite3_bind_int64(stmt_, i, v)); }
  TStatement& Bind(int i, double v) { return Checked(sqlite3_bind_double(stmt_, i, v)); }
  TStatement& Bind(int i, const std::string& v) {
    // With SQLITE_STATIC SQLite keeps only the pointer, so the string must stay alive and
    // unchanged until the statement has been stepped.
    return Checked(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC));
  }
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    // Any result other than a row or completion, such as a busy or constraint error, throws and
    // stops the bench.
    Check(rc == SQLITE_ROW || rc == SQLITE_DONE, "step");
    return rc == SQLITE_ROW;
  }
  // Steps to completion, discarding rows, then resets so the statement can run again.
  // sqlite3_reset keeps the bindings, so the next use rebinds every parameter.
  void Run() {
    while (Step()) {
    }
    sqlite3_reset(stmt_);
  }
  // For lookups that stop after the first row, so the statement can take new bindings.
  void Reset() { sqlite3_reset(stmt_); }
  sqlite3_int64 Int(int col) { return sqlite3_column_int64(stmt_, col); }
  double Real(int col) { return sqlite3_column_double(stmt_, col); }
  std::string Text(int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // A NULL column gives a null pointer, which becomes an empty string. The length comes from
    // sqlite3_column_bytes, so the text is not cut at a zero byte.
    return p ? std::string(p, sqlite3_column_bytes(stmt_, col)) : std::string();
  }

 private:
  TStatement& Checked(int rc) {
    Check(rc == SQLITE_OK, "bind");
    return *this;
  }
  sqlite3_stmt* stmt_ = nullptr;
};

// One level of safety, for both sides.
struct TSafety {
  const char* name;
  bool journal, write_through;
  const char* sqlite_journal;
  const char* sqlite_synchronous;
};

// main picks levels by index. For every N it runs 0 and 1 (only 1 with --batch), and it runs 2
// once with 100 notes.
const TSafety kSafetyLevels[] = {
    {"no journal", false, false, "OFF", "OFF"},
    {"journal", true, false, "DELETE", "OFF"},
    {"write-through", true, true, "DELETE", "FULL"},
};

class TSqliteNotes {
 public:
  TSqliteNotes(const std::string& path, const TSafety& safety) {
    std::filesystem::remove(path);
    Check(sqlite3_open(path.c_str(), &db_) == SQLITE_OK, "open");
    Exec(("PRAGMA synchronous=" + std::string(safety.sqlite_synchronous)).c_str());
    Exec(("PRAGMA journal_mode=" + std::string(safety.sqlite_journal)).c_str());
    Exec("CREATE TABLE folders(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT, name2 TEXT,"
         " created REAL, modified REAL, buried REAL)");
    Exec("CREATE TABLE notes(id INTEGER PRIMARY KEY, folder INTEGER, ancestor INTEGER,"
         " name TEXT, name2 TEXT, topic TEXT, participants TEXT, created REAL, modified REAL,"
         " buried REAL, expiry REAL, reminder REAL, category INTEGER, format INTEGER, text BLOB)");
    Exec("CREATE INDEX folders_parent ON folders(parent)");
    Exec("CREATE INDEX notes_folder ON notes(folder)");
    // Root row with id 1 and a NULL parent. sqlite3_column_int64 reads the NULL as 0, which ends
    // the upward walk in touch_up.
    Exec("INSERT INTO folders(id, parent, name, name2, created, modified, buried)"
         " VALUES(1, NULL, 'ROOT', '', 0, 0, 0)");
  }
  ~TSqliteNotes() { sqlite3_close(db_); }
  void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
  sqlite3* DB() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// The same calls as the projector's, each in its own transaction, touching
// the folder and every folder above it as the store does.
TPhases RunSqlite(const std::string& path, int n, const TSafety& safety) {
  TSqliteNotes notes_db(path, safety);
  sqlite3* db = notes_db.DB();
  const bool batched = notes_per_batch > 1;
  // With batches, a nested BEGIN would fail inside the outer transaction. Each call becomes a
  // savepoint, and RELEASE folds it into the batch, which batch_commit ends.
  TStatement begin(db, batched ? "SAVEPOINT call" : "BEGIN");
  TStatement commit(db, batched ? "RELEASE call" : "COMMIT");
  TStatement batch_begin(db, "BEGIN"), batch_commit(db, "COMMIT");
  TStatement add_folder(db, "INSERT INTO folders(parent, name, name2, created, modified, buried)"
                            " VALUES(?, ?, '', ?, ?, 0)");
  TStatement parent_of(db, "SELECT parent FROM folders WHERE id = ?");
  TStatement touch(db, "UPDATE folders SET modified = ? WHERE id = ?");
  TStatement add_note(db, "INSERT INTO notes(folder, ancestor, name, name2, topic, participants,"
                          " created, modified, buried, expiry, reminder, category, format, text)"
                          " VALUES(?, 0, ?, '', '', '', ?, ?, 0, 0, 0, 2, 1, '')");
  TStatement folder_of(db, "SELECT folder FROM notes WHERE id = ?");
  TStatement set_names(db, "UPDATE notes SET name = ?, name2 = ?, modified = ? WHERE id = ?");
  TStatement set_topic(db, "UPDATE notes SET topic = ?, participants = ?, modified = ? WHERE id = ?");
  TStatement set_text(db, "UPDATE notes SET format = 1, text = ?, modified = ? WHERE id = ?");
  TStatement set_schedule(db, "UPDATE notes SET category = ?, expiry = ?, reminder = ?,"
                              " modified = ? WHERE id = ?");
  TStatement sub_folders(db, "SELECT id FROM folders WHERE parent = ? ORDER BY id");
  TStatement folder_notes(db, "SELECT id FROM notes WHERE folder = ? ORDER BY id");
  TStatement properties(db, "SELECT name, name2, topic, participants, created, modified, buried,"
                            " expiry, reminder, category FROM notes WHERE id = ?");
  TStatement text_of(db, "SELECT format, text FROM notes WHERE id = ?");

  // Updates the modified time of the folder and each ancestor. For a note in folder f: touch f,
  // look up parent 1, touch 1, the parent reads as 0, stop. That is two updates and two lookups.
  auto touch_up = [&](sqlite3_int64 folder, double now) {
    while (folder != 0) {
      touch.Bind(1, now).Bind(2, folder).Run();
      parent_of.Bind(1, folder);
      folder = parent_of.Step() ? parent_of.Int(0) : 0;
      parent_of.Reset();
    }
  };
  // Gives 0 for a missing note, so touch_up then touches nothing.
  auto note_folder = [&](sqlite3_int64 note) {
    folder_of.Bind(1, note);
    const sqlite3_int64 folder = folder_of.Step() ? folder_of.Int(0) : 0;
    folder_of.Reset();
    return folder;
  };
  // One call: a transaction around a change of the note and the touch.
  auto note_call = [&](sqlite3_int64 note, TStatement& change) {
    begin.Run();
    change.Run();
    touch_up(note_folder(note), platform::now());
    commit.Run();
  };

  TPhases t;
  // Matches the object store's now, so both sides store the same reminders.
  const double base_now = platform::now();
  auto start = Clock::now();
  std::vector<sqlite3_int64> folders;
  for (int f = 0; f < FolderCount(n); ++f) {
    const double now = platform::now();
    begin.Run();
    // The parent is the root row, id 1.
    add_folder.Bind(1, sqlite3_int64{1}).Bind(2, platform::utf8_to_cp1251("Папка ") + std::to_string(f)).Bind(3, now).Bind(4, now).Run();
    folders.push_back(sqlite3_last_insert_rowid(db));
    touch_up(1, now);
    commit.Run();
  }
  std::vector<sqlite3_int64> notes(n);
  const std::string topic = platform::utf8_to_cp1251("Тема");
  const std::string participants = platform::utf8_to_cp1251("Участники");
  for (int i = 0; i < n; ++i) {
    if (batched && i % notes_per_batch == 0) batch_begin.Run();
    const double now = platform::now();
    // Same round-robin as the object store: note i goes to folder i mod the folder count.
    const sqlite3_int64 folder = folders[i % FolderCount(n)];
    // Creation gets its own transaction and does not go through note_call, because the note's id
    // is known only after the insert.
    begin.Run();
    add_note.Bind(1, folder).Bind(2, std::string("note")).Bind(3, now).Bind(4, now).Run();
    notes[i] = sqlite3_last_insert_rowid(db);
    touch_up(folder, now);
    commit.Run();
    const std::string name = platform::utf8_to_cp1251("Заметка ") + std::to_string(i);
    const std::string text = NoteText(i, 0);
    set_names.Bind(1, name).Bind(2, std::string()).Bind(3, now).Bind(4, notes[i]);
    note_call(notes[i], set_names);
    set_topic.Bind(1, topic).Bind(2, participants).Bind(3, now).Bind(4, notes[i]);
    note_call(notes[i], set_topic);
    set_text.Bind(1, text).Bind(2, now).Bind(3, notes[i]);
    note_call(notes[i], set_text);
    // Category 2 and expiry 0, with the same reminder as the object store: base_now plus i mod 30.
    set_schedule.Bind(1, sqlite3_int64{2}).Bind(2, 0.0).Bind(3, base_now + i % 30).Bind(4, now).Bind(5, notes[i]);
    note_call(notes[i], set_schedule);
    if (batched && (i % notes_per_batch == notes_per_batch - 1 || i == n - 1)) batch_commit.Run();
  }
  t.create_ms = MsSince(start);

  start = Clock::now();
  std::size_t read = 0;
  std::vector<sqlite3_int64> folder_ids;
  // All ids are collected and the statement reset before the per-note lookups begin, so only one
  // statement is ever mid-step.
  sub_folders.Bind(1, sqlite3_int64{1});
  while (sub_folders.Step()) folder_ids.push_back(sub_folders.Int(0));
  sub_folders.Reset();
  for (sqlite3_int64 folder : folder_ids) {
    std::vector<sqlite3_int64> ids;
    folder_notes.Bind(1, folder);
    while (folder_notes.Step()) ids.push_back(folder_notes.Int(0));
    folder_notes.Reset();
    for (sqlite3_int64 id : ids) {
      properties.Bind(1, id);
      // Counts name and topic here, while the object store counts name and text. Either total only
      // feeds the nonzero check.
      if (properties.Step()) read += properties.Text(0).size() + properties.Text(2).size();
      properties.Reset();
      text_of.Bind(1, id);
      if (text_of.Step()) read += text_of.Text(1).size();
      text_of.Reset();
    }
  }
  Check(read > 0, "sqlite reading");
  t.read_ms = MsSince(start);

  start = Clock::now();
  // The same notes as on our side, each rewritten as one call with its folder touches.
  for (int i = 0; i < n; i += 10) {
    const std::string text = NoteText(i, 1);
    set_text.Bind(1, text).Bind(2, platform::now()).Bind(3, notes[i]);
    note_call(notes[i], set_text);
  }
  t.rewrite_ms = MsSince(start);
  return t;
}

// The ratio shows 0 when SQLite took 0 ms, so nothing is divided by zero. per turns our
// milliseconds into microseconds per unit: 1000 ms over 1000 notes prints 1000 us/note.
void Print(const char* phase, double ours, double sqlite, int per) {
  std::printf("  %-28s %10.1f ms %10.1f ms %8.2f   %7.1f us/note\n", phase, ours, sqlite,
              sqlite > 0 ? ours / sqlite : 0.0, ours * 1000.0 / per);
}

void Report(int n, const TSafety& safety, const TPhases& ours, const TPhases& lite) {
  std::printf("N = %d notes in %d folders, %-14s    ours       SQLite  ours/SQLite  ours per note\n",
              n, FolderCount(n), safety.name);
  Print("1 create and fill", ours.create_ms, lite.create_ms, n);
  Print("2 walk and read back", ours.read_ms, lite.read_ms, n);
  std::printf("    (goal of phase 2: ours/SQLite at most 1.00)\n");
  // Divides by at least 1, so a base of fewer than 10 notes still prints a per-rewrite time.
  Print("3 rewrite every tenth text", ours.rewrite_ms, lite.rewrite_ms, std::max(1, n / 10));
  // Phase 1 counters averaged per note, including the folder calls. The last figure is the share
  // of phase 1 spent inside the engine.
  std::printf("  phase 1 per note: %.1f cell reads, %.1f cell writes, %.1f commits;"
              " %.0f%% of the time inside the engine\n",
              static_cast<double>(ours.reads) / n, static_cast<double>(ours.writes) / n,
              static_cast<double>(ours.commits) / n, 100.0 * ours.engine_ms / ours.create_ms);
  if (notes_per_batch > 1) std::printf("  phase 1 ran in batches of %d notes\n", notes_per_batch);
  std::printf("  holes against live records: %.1f ms before the first change of a session,"
              " %.1f ms for the first use of every hole (%zu holes, %zu handles; opening the engine"
              " %.1f ms)\n",
              ours.hole_guard_ms, ours.hole_check_ms, ours.holes, ours.handles, ours.open_ms);
}

// SQLite runs first. The write safety is set before our store is built and reset to defaults after
// the reopened base is checked, so the reopen runs under the same setting.
void Run(const std::string& dir, int n, const TSafety& safety) {
  const TPhases lite = RunSqlite(dir + "/objectstore_bench.sqlite", n, safety);
  SetWriteSafety({.WriteThrough = safety.write_through, .Journal = safety.journal});
  TPhases ours = RunObjectStore(dir + "/objectstore_bench.esf", n);
  MeasureHoleCheck(dir + "/objectstore_bench.esf", ours);
  SetWriteSafety({});
  Report(n, safety, ours, lite);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--batch") {
    // A non-numeric K reads as 0 and becomes 1, which leaves batching off.
    notes_per_batch = std::max(1, std::atoi(args[1].c_str()));
    args.erase(args.begin(), args.begin() + 2);
  }
  // Without arguments the system temporary directory is used. Sizes can follow only after a
  // directory is given.
  const std::string dir = !args.empty() ? args[0] : std::filesystem::temp_directory_path().string();
  std::vector<int> sizes;
  for (std::size_t i = 1; i < args.size(); ++i) sizes.push_back(std::atoi(args[i].c_str()));
  // Sizes that do not parse read as 0 and are kept.
  if (sizes.empty()) sizes = {1000, 10000};
  // The write-through level runs once, after all sizes, with this many notes.
  const int synced_notes = 100;  // every commit waits for the disk
  try {
    for (int n : sizes) {
      // With batches, only the journal level runs for each size.
      if (notes_per_batch == 1) Run(dir, n, kSafetyLevels[0]);
      Run(dir, n, kSafetyLevels[1]);
    }
    if (notes_per_batch == 1) Run(dir, synced_notes, kSafetyLevels[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "objectstore_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
