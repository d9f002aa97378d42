/*
 * Copies the folders and notes of a foreign source into the base under a chosen parent folder,
 * through a visitor that the source's Read drives folder by folder and note by note. TImportRun
 * keeps a stack of folder places: the parent, then the import folder, then the source's folders.
 * Each note is cut into parts that fit, checked against the notes a folder already held, and
 * otherwise queued and written in transactions of at most per_change notes. Continuation links are
 * set by Finish only after every note is written, because a continued note may arrive later.
 */
#include "logic/note_import.h"

#include <bit>
#include <map>
#include <unordered_map>

#include "logic/import_text.h"
#include "logic/logic_texts.h"
#include "objectstore/exact_text.h"
#include "objectstore/section_bodies.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

constexpr std::size_t kMaxText = kMaxSectionBody - 5;
constexpr std::size_t kMaxLineField = 4000;  // a name, topic or participants kept whole up to this

// A note of the base or of the source, as far as "already there" goes: by
// its exact name and text, so that two notes 1251 renders alike differ.
std::string Identity(const TNoteContent& c) {
  const std::string name = NoteContentText(c, TExactField::NoteName);
  const std::string text = NoteContentText(c, TExactField::Text);
  return name + '\x01' + std::to_string(std::bit_cast<std::uint64_t>(c.Created)) + '\x01' +
         std::to_string(std::hash<std::string>{}(text)) + '\x01' + std::to_string(text.size());
}

// A text as the base keeps it exactly: UTF-8 whose rendering has one 1251
// byte per character. Text that is not valid UTF-8 is kept as its rendering.
std::string ExactForBase(std::string utf8) {
  if (IsValidUtf8(utf8)) return utf8;
  // The text is rendered to 1251 and read back, so what is kept is exactly what the base would
  // show.
  return platform::cp1251_to_utf8(platform::utf8_to_cp1251(utf8));
}

// The first n characters of valid UTF-8: the text of the first n bytes of
// its rendering.
std::string_view FirstCharacters(std::string_view utf8, std::size_t n) {
  // Every byte that is not a continuation byte (10xxxxxx) starts a character. For example, "Ёж" is
  // D0 81 D0 B6, so n = 1 stops at 2 bytes; n = 0 gives an empty view.
  std::size_t at = 0;
  for (; at < utf8.size() && n > 0; --n) {
    ++at;
    while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
  }
  return utf8.substr(0, at);
}

// One part of a source note waiting to be written; Source names it for continuation links, and
// Continues names the part or note it follows.
struct TPending {
  TNoteContent Content;
  platform::TDateTime Buried = 0;
  std::string Source, Continues;
};

struct TFolderPlace {
  TZIP Zip;
  bool Existed = false;  // in the base before the run: its notes count as present
  bool NotesRead = false;
  // Notes the folder held, keyed by Identity. Each match is erased, so a source with two equal
  // notes finds only as many as the base holds.
  std::unordered_multimap<std::string, TZIP> Present;
  bool SubsRead = false;
  std::map<std::string, TZIP> Subs;  // alive sub-folders by exact name (UTF-8)
  std::vector<TPending> Pending;
};

// The text cut into parts a note can hold, at line ends where it can be.
std::vector<std::string> TextParts(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (text.size() - at > kMaxText) {
    // The search starts at at + kMaxText - 2, so a found "\r\n" ends inside the part. A hit at or
    // before at belongs to an earlier part, so the cut then falls hard at kMaxText bytes. For
    // example, with one "\r\n" at byte 10, the first part is bytes 0..12, and the next cut is made
    // at 12 + kMaxText.
    std::size_t cut = text.rfind("\r\n", at + kMaxText - 2);
    cut = cut == std::string::npos || cut <= at ? at + kMaxText : cut + 2;
    parts.push_back(text.substr(at, cut - at));
    at = cut;
  }
  parts.push_back(text.substr(at));
  return parts;
}

class TImportRun final : public TForeignVisitor {
 public:
  TImportRun(TProjector& base, int total, TTransferObserver* observer, int per_change)
      : base_(base), total_(total), observer_(observer), per_change_(std::max(1, per_change)) {}

  TImportOutcome out;

  // The import folder is made (or found) with the first folder or note the
  // source gives: a source that gives nothing leaves nothing behind.
  void Start(const TZIP& parent, const std::string& title) {
    TFolderPlace place;
    place.Zip = parent;
    // The parent counts as existing, so an import folder of the same name left by an earlier run
    // is reused.
    place.Existed = true;
    places_.push_back(std::move(place));
    root_name_ = ImportFolderName(title);
  }

  bool EnterFolder(const std::string& name) override {
    // Pending notes belong to the folder on top of the stack, so they are written before another
    // folder is pushed.
    if (!EnsureRoot() || !Flush()) return false;
    std::string base_name = ExactForBase(ToExactBaseLine(name));
    base_name = FirstCharacters(base_name, kMaxLineField);
    if (base_name.empty()) base_name = msg::kUnnamed;
    return Enter(base_name);
  }

  bool LeaveFolder() override {
    if (!Flush()) return false;
    // The parent and the import folder are never popped, so an unmatched leave keeps later notes
    // in the import folder.
    if (places_.size() > 2) places_.pop_back();
    return true;
  }

  bool Note(TForeignNote note) override {
    if (!EnsureRoot()) return false;
    if (observer_ && observer_->Cancelled()) {
      out.Cancelled = true;
      // What is already pending is written, so a cancelled run leaves whole notes behind.
      Flush();
      return false;
    }
    if (observer_) observer_->Progress(++done_, total_);
    // The texts go in exactly, characters 1251 cannot hold included.
    TNoteContent c;
    const std::pair<TExactField, const std::string*> lines[] = {{TExactField::NoteName, &note.Name},
                                                                {TExactField::NoteName2, &note.Name2},
                                                                {TExactField::Topic, &note.Topic},
                                                                {TExactField::Participants, &note.Participants}};
    for (const auto& [field, value] : lines) {
      const std::string line = ExactForBase(ToExactBaseLine(*value));
      const std::string_view kept = FirstCharacters(line, kMaxLineField);
      if (kept.size() < line.size()) {
        Remark(note.Source, "имя, тема или участники длиннее " + std::to_string(kMaxLineField) + " байт, конец отрезан");
      }
      SetNoteContentText(c, field, kept);
    }
    const std::string exact_text = ExactForBase(ToExactBaseText(note.Text));
    const std::string text = platform::utf8_to_cp1251(exact_text);
    c.Created = note.Created;
    c.Modified = note.Modified;
    c.Schedule = {.Reminder = note.Reminder, .Expiry = note.Expiry,
                  .Category = note.Category >= 1 && note.Category <= 4 ? note.Category : std::uint8_t{2}};
    if (!ScheduleAllowed(c.Schedule)) {
      c.Schedule.Expiry = 0;
      Remark(note.Source, "срок годности снят: с таким типом или напоминанием он невозможен");
    }
    const std::vector<std::string> parts = TextParts(text);
    if (parts.size() > 1) {
      Remark(note.Source, "текст длиннее " + std::to_string(kMaxText) + " байт, разделён на " +
                              std::to_string(parts.size()) + " заметки, каждая продолжает предыдущую");
    }
    std::string_view rest = exact_text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      TPending p;
      p.Content = c;
      // Each byte of a 1251 part is one character, so the part's size counts the characters to
      // take from the exact text.
      const std::string_view part = FirstCharacters(rest, parts[i].size());
      rest.remove_prefix(part.size());
      p.Content.Text.Format = kPlainTextFormat;
      SetNoteContentText(p.Content, TExactField::Text, part);
      if (i > 0) {
        const std::string name = NoteContentText(c, TExactField::NoteName);
        SetNoteContentText(p.Content, TExactField::NoteName, name + " (" + std::to_string(i + 1) + ")");
      }
      p.Buried = note.Buried;
      p.Source = i == 0 ? note.Source : note.Source + "#" + std::to_string(i + 1);
      // Each later part continues the one before it. Part 2 continues note.Source, and part 3
      // continues note.Source + "#2".
      p.Continues = i == 0 ? note.Continues : note.Source + (i == 1 ? "" : "#" + std::to_string(i));
      if (!Take(std::move(p))) return false;
    }
    return true;
  }

  void Skipped(const std::string& source, const std::string& why) override {
    ++out.Skipped;
    out.Lines.push_back(source + ": " + why);
  }
  void Remark(const std::string& source, const std::string& what) override {
    out.Lines.push_back(source + ": " + what);
  }

  // The last notes, then the continuation links.
  void Finish() {
    if (!Flush()) return;
    // Links are set only after every note is written or found present, because an ancestor may
    // come after the note that continues it or may sit in another folder.
    for (const auto& [note, ancestor_source] : links_) {
      const auto found = by_source_.find(ancestor_source);
      if (found == by_source_.end()) {
        Remark(ancestor_source, "заметка, которую продолжает другая, не найдена: связь не перенесена");
        continue;
      }
      base_.SetAncestor(found->second, note);
      if (!base_.ErrorText().empty()) Remark(ancestor_source, "связь продолжения не установлена");
    }
  }

 private:
  bool EnsureRoot() {
    // The first place is the parent and the second is the import folder, so more than one place
    // means the import folder is in place.
    if (places_.size() > 1) return true;
    if (out.Failed || !Enter(root_name_)) return false;
    out.Folder = places_.back().Zip;
    return true;
  }

  bool Enter(const std::string& name) {
    TFolderPlace& at = places_.back();
    TFolderPlace next;
    // A folder made in this run has no sub-folders to read. Its Subs are filled as folders are
    // made, so two source folders with one name share one base folder.
    if (at.Existed && !ReadSubs(at)) return false;
    const auto found = at.Subs.find(name);
    if (found != at.Subs.end()) {
      next.Zip = found->second;
      next.Existed = true;
    } else {
      base_.CreateFolderUtf8(at.Zip, name, next.Zip);
      if (!base_.ErrorText().empty()) return Fail();
      at.Subs[name] = next.Zip;
      ++out.FoldersMade;
    }
    places_.push_back(std::move(next));
    return true;
  }

  bool ReadSubs(TFolderPlace& place) {
    if (place.SubsRead) return true;
    place.SubsRead = true;
    const auto subs = base_.GetChildren(place.Zip, false, kCellFolder);
    if (!base_.ErrorText().empty()) return Fail();
    for (const TZIP& z : subs->GetZIPs()) {
      TObjectProperties p;
      base_.GetPropertiesUtf8(z, p);
      // Deleted sub-folders are left out, so a deleted folder of the same name is never reused. Of
      // alive folders with one name, the first is kept, and a folder whose properties cannot be
      // read is passed over.
      if (base_.ErrorText().empty() && p.Buried == 0) place.Subs.emplace(p.Name, z);
    }
    return true;
  }

  bool ReadPresent(TFolderPlace& place) {
    if (place.NotesRead) return true;
    place.NotesRead = true;
    const auto notes = base_.GetChildren(place.Zip, false, kCellNote);
    if (!base_.ErrorText().empty()) return Fail();
    for (const TZIP& z : notes->GetZIPs()) {
      TNoteContent c;
      platform::TDateTime buried = 0;
      base_.GetNoteContent(z, c, buried);
      if (base_.ErrorText().empty()) place.Present.emplace(Identity(c), z);
    }
    return true;
  }

  bool Take(TPending p) {
    TFolderPlace& place = places_.back();
    if (place.Existed) {
      if (!ReadPresent(place)) return false;
      const auto found = place.Present.find(Identity(p.Content));
      if (found != place.Present.end()) {
        // A note found present still answers for its source, so continuation links to it resolve.
        by_source_[p.Source] = found->second;
        place.Present.erase(found);
        ++out.Present;
        return true;
      }
    }
    place.Pending.push_back(std::move(p));
    // The change is written once per_change_ notes are pending. With 64, the 64th note triggers
    // Flush.
    return static_cast<int>(place.Pending.size()) < per_change_ || Flush();
  }

  // The pending notes of the current folder as one change.
  bool Flush() {
    // After a failure nothing more is written, and the failure is returned.
    if (places_.empty() || out.Failed) return !out.Failed;
    TFolderPlace& place = places_.back();
    if (place.Pending.empty()) return true;
    std::vector<TNoteContent> contents;
    contents.reserve(place.Pending.size());
    for (const TPending& p : place.Pending) contents.push_back(p.Content);
    if (!base_.BeginTransaction()) return Fail();
    std::vector<TZIP> made;
    bool written = false;
    try {
      base_.CreateNotesFrom(place.Zip, contents, made);
      // A change counts as written only when every note was made. Deleted notes then get their
      // times set, their deletion time included.
      written = base_.ErrorText().empty() && made.size() == contents.size();
      for (std::size_t i = 0; written && i < made.size(); ++i) {
        const TPending& p = place.Pending[i];
        if (p.Buried == 0) continue;
        base_.SetTimes(made[i], p.Content.Created, p.Content.Modified, p.Buried);
        written = base_.ErrorText().empty();
      }
    } catch (...) {
      base_.RollbackTransaction();
      // The change is undone, and the exception goes on to the caller.
      throw;
    }
    if (!written) {
      // The cause is read before the rollback, which makes further calls on the base.
      const std::string cause = FailureText();
      base_.RollbackTransaction();
      return Fail(cause);
    }
    if (!base_.CommitTransaction() || base_.EngineFailure().Failed) return Fail();
    // Sources, links and the written list are recorded only after the commit, so a rolled-back
    // change leaves no trace of them.
    for (std::size_t i = 0; i < made.size(); ++i) {
      const TPending& p = place.Pending[i];
      by_source_[p.Source] = made[i];
      if (!p.Continues.empty()) links_.emplace_back(made[i], p.Continues);
      out.Notes.push_back(made[i]);
    }
    out.Added += static_cast<int>(made.size());
    // The queue is cleared only on success.
    place.Pending.clear();
    return true;
  }

  std::string FailureText() {
    const TEngineFailure& failure = base_.EngineFailure();
    if (!failure.Failed) return base_.ErrorText();
    // An engine failure is told by the cause of its OS error rather than by the base's error text.
    const msg::TFileFailureCause cause = msg::FileFailureCause(failure.OsError);
    return Cp(cause.cause);
  }

  bool Fail(std::string cause = {}) {
    out.Failed = true;
    out.FailureCause = cause.empty() ? FailureText() : cause;
    if (out.FailureCause.empty()) out.FailureCause = Cp("база данных отказалась принять заметку");
    return false;
  }

  TProjector& base_;
  int total_, done_ = 0;
  TTransferObserver* observer_;
  int per_change_;
  std::vector<TFolderPlace> places_;
  std::string root_name_;
  // Sources of notes that were written or found present, parts included as "#n", mapped to their
  // notes in the base.
  std::map<std::string, TZIP> by_source_;
  std::vector<std::pair<TZIP, std::string>> links_;
};

}  // namespace

std::string ImportFolderName(const std::string& utf8_title) {
  const std::string line = ExactForBase(ToExactBaseLine("Импорт: " + utf8_title));
  // The name is cut to kMaxLineField characters, the same limit that folder names given by the
  // source have.
  return std::string(FirstCharacters(line, kMaxLineField));
}

TImportOutcome ImportForeign(TProjector& base, const TZIP& parent, TForeignSource& source, int total,
                             TTransferObserver* observer, int notes_per_change) {
  TImportRun run(base, total, observer, notes_per_change);
  run.Start(parent, source.Title());
  std::string problem;
  run.out.Read = source.Read(run, problem);
  if (!run.out.Read) run.out.Problem = problem;
  // A failed run sets no continuation links. A cancelled run, or one whose source could not be
  // read, still links what it wrote.
  if (!run.out.Failed) run.Finish();
  return run.out;
}

std::string ImportReportText(const TImportOutcome& o, const std::string& folder_name_utf8, bool in_pocket) {
  std::string text;
  if (!o.Problem.empty()) text += "Источник не прочитан: " + o.Problem + "\n";
  // FailureCause is turned back from the base's text for the UTF-8 report.
  if (o.Failed) text += "Импорт остановлен: " + FromBaseText(o.FailureCause) + "\n";
  if (o.Cancelled) text += "Импорт прерван по команде «Отмена».\n";
  text += "Импортировано заметок: " + std::to_string(o.Added) + "\n";
  if (o.Present > 0) text += "Уже были в базе: " + std::to_string(o.Present) + "\n";
  text += "Создано папок: " + std::to_string(o.FoldersMade) + "\n";
  text += "Пропущено: " + std::to_string(o.Skipped) + "\n";
  // Where the notes are is told only when the import folder came into being.
  if (!IsNoZIP(o.Folder)) {
    text += "Заметки находятся в папке «" + folder_name_utf8 + (in_pocket ? "», новые — и в кармане.\n" : "».\n");
  }
  for (const std::string& line : o.Lines) text += line + "\n";
  return text;
}

}  // namespace pelinor
