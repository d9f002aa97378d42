/*
 * Wraps each TPreProjector operation so that no engine exception escapes. Changing calls clear the
 * last call's errors, open a transaction, run the operation, and commit only when the error list
 * shows no problem; otherwise they roll back. Reading calls clear errors and turn an exception
 * into a failure record and a default result. Both leave FErrorText built by GetErrorText, and
 * NoteEngineFailure fills FFailure from the exception in flight. When FErrorText is non-empty, the
 * creating calls reset their output ids, so a caller never holds the id of a rolled-back object.
 */
#include "objectstore/projector.h"

#include <algorithm>
#include <type_traits>

#include "objectstore/error_codes.h"
#include "storage/errors.h"

namespace pelinor {

TProjector::TProjector(const std::string& file_name, const std::string& user_name,
                       bool create_if_missing, platform::FileSystem& fs)
    : TPreProjector(file_name, user_name, create_if_missing, fs) {
  InitErrorText();
}

TProjector::TProjector(std::unique_ptr<TCellStore> store, const std::string& file_name)
    : TPreProjector(std::move(store), file_name) {
  InitErrorText();
}

void TProjector::InitErrorText() {
  // A base that is not ready after construction starts with the not-ready message, so ErrorText is
  // non-empty before any call is made.
  FErrorText = Ready() ? std::string() : GetMessage(err::kNotReady);
}

std::string TProjector::GetErrorText() {
  TError& errors = Errors();
  std::vector<TErrorCode> taken;
  // The walk runs from the newest code backwards until Prior yields kNoItems or three codes are
  // taken. For example, with codes A B C D E stored oldest first and all of low severity, it takes
  // E, D and C and never reaches B or A.
  for (TErrorCode code = errors.Last(); code != err::kNoItems && taken.size() < 3;
       code = errors.Prior()) {
    // Codes of severity 2 or more are passed over and do not count toward the three.
    if (Severity(code) < 2) taken.push_back(code);
  }
  std::string text;
  // Reversing restores oldest-first order, so the example above prints C, D and E, with the newest
  // code on the last line.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    // The separator goes only between entries, so one code gives one line with no trailing CR LF.
    if (!text.empty()) text += "\r\n";
    text += 'E';
    text += std::to_string(*it);
    text += ' ';
    text += GetMessage(*it);
  }
  return text;
}

void TProjector::ClearCallErrors() {
  Errors().Clear();
  FErrorText.clear();
  FFailure = {};
}

// Called inside a catch block: the exception in flight is the failure.
void TProjector::NoteEngineFailure(TErrorCode code) {
  // Reading is true only for the read-exception code; every other code marks a failed write.
  TEngineFailure failure;
  failure.Failed = true;
  failure.Reading = code == err::kFileReadException;
  std::string bank_file;
  try {
    // Rethrowing the exception in flight lets the handlers below sort it by type. Called outside a
    // catch block, a bare throw would call std::terminate.
    throw;
  } catch (const EBankError& e) {
    failure.Message = e.what();
    failure.OsError = e.OsError();
    // bank_file stays empty unless the exception was an EBankError, so File may end up empty when
    // FileName() is empty too.
    bank_file = e.FileName();
  } catch (const std::exception& e) {
    failure.Message = e.what();
  } catch (...) {
    failure.Message = "Unknown failure";
  }
  // The user knows the base, not the journal beside it: the base is named.
  failure.File = FileName().empty() ? bank_file : FileName();
  FFailure = std::move(failure);
  // The code is added before the text is rebuilt, so it appears as the newest line of ErrorText.
  Errors().Add(code);
  FErrorText = GetErrorText();
}

bool TProjector::BeginTransaction() {
  try {
    return TPreProjector::BeginTransaction();
  } catch (...) {
    NoteEngineFailure(err::kFileWriteException);
    return false;
  }
}

bool TProjector::CommitTransaction() {
  try {
    return TPreProjector::CommitTransaction();
  } catch (...) {
    NoteEngineFailure(err::kFileWriteException);
    return false;
  }
}

bool TProjector::RollbackTransaction() {
  try {
    return TPreProjector::RollbackTransaction();
  } catch (...) {
    // FErrorText is already non-empty when the call met a failure or problem before rolling back.
    // Only a rollback with no earlier cause records its own exception.
    if (FErrorText.empty()) NoteEngineFailure(err::kFileWriteException);
    return false;
  }
}

template <typename Op>
void TProjector::Changing(Op op) {
  // Errors are cleared first, so a problem left over from an earlier call cannot block this
  // commit.
  ClearCallErrors();
  // If BeginTransaction threw, it has already noted the failure; recomputing the text here also
  // covers a plain false return.
  if (!BeginTransaction()) {
    FErrorText = GetErrorText();
    return;
  }
  try {
    op();
  } catch (...) {
    NoteEngineFailure(err::kFileWriteException);
    // The failure is noted before rolling back, so a rollback that also throws leaves this first
    // cause in place.
    RollbackTransaction();
    return;
  }
  // A problem recorded by op without throwing still discards the whole change.
  if (Errors().ProblemCount() == 0) {
    // The commit's result is not checked here. A throwing commit sets FErrorText inside
    // CommitTransaction, and that is what the creating wrappers test afterwards.
    CommitTransaction();
  } else {
    FErrorText = GetErrorText();
    RollbackTransaction();
  }
}

template <typename Op>
auto TProjector::Reading(Op op) {
  ClearCallErrors();
  // The destructor runs on every exit from Reading, after op's result is built. It rebuilds the
  // text only when problems were recorded.
  struct TSetText {
    TProjector& self;
    ~TSetText() {
      if (self.Errors().ProblemCount() > 0) self.FErrorText = self.GetErrorText();
    }
  } set_text{*this};
  using TResult = decltype(op());
  try {
    return op();
  } catch (...) {
    NoteEngineFailure(err::kFileReadException);
    // A list stays a list, so a caller that walks it walks nothing.
    if constexpr (std::is_same_v<TResult, std::unique_ptr<TZIPList>>) {
      // Returning an empty list instead of a null pointer lets callers iterate without a check.
      return std::make_unique<TZIPList>();
    } else {
      // Value-initialisation makes bool readers return false; void readers just return.
      return TResult();
    }
  }
}

void TProjector::GetBaseGUID(TGUID& guid) {
  // Output arguments keep whatever the engine had written into them before a failure; only
  // ErrorText tells whether they are valid.
  Reading([&] { TPreProjector::GetBaseGUID(guid); });
}
void TProjector::GetRootZIP(TZIP& z) {
  Reading([&] { TPreProjector::GetRootZIP(z); });
}
std::unique_ptr<TZIPList> TProjector::GetChildren(const TZIP& folder, bool recursive,
                                                  std::uint8_t kind) {
  // On an engine failure, the caller gets an empty list rather than a null pointer.
  return Reading([&] { return TPreProjector::GetChildren(folder, recursive, kind); });
}
std::unique_ptr<TZIPList> TProjector::GetProgeny(const TZIP& note, bool recursive) {
  return Reading([&] { return TPreProjector::GetProgeny(note, recursive); });
}
void TProjector::GetAncestor(const TZIP& note, TZIP& ancestor) {
  Reading([&] { TPreProjector::GetAncestor(note, ancestor); });
}
void TProjector::GetParent(const TZIP& z, TZIP& parent) {
  Reading([&] { TPreProjector::GetParent(z, parent); });
}
void TProjector::CreateFolder(const TZIP& parent, const std::string& name, TZIP& new_zip) {
  Changing([&] { TPreProjector::CreateFolder(parent, name, new_zip); });
  // A non-empty text means the transaction was rolled back or never opened, so the id the engine
  // may have assigned is replaced with _NoZIP.
  if (!FErrorText.empty()) new_zip = _NoZIP;
}
void TProjector::CreateNote(const TZIP& folder, const TZIP& ancestor, const std::string& name,
                            TZIP& new_zip) {
  Changing([&] { TPreProjector::CreateNote(folder, ancestor, name, new_zip); });
  if (!FErrorText.empty()) new_zip = _NoZIP;
}
void TProjector::CreateNoteFrom(const TZIP& folder, const TNoteContent& content, TZIP& new_zip) {
  Changing([&] { TPreProjector::CreateNoteFrom(folder, content, new_zip); });
  if (!FErrorText.empty()) new_zip = _NoZIP;
}
void TProjector::CreateNotesFrom(const TZIP& folder, std::span<const TNoteContent> contents,
                                 std::vector<TZIP>& new_zips) {
  Changing([&] { TPreProjector::CreateNotesFrom(folder, contents, new_zips); });
  // Clearing the ids drops those of notes created before a failure, because the rollback removed
  // them.
  if (!FErrorText.empty()) new_zips.clear();
}
void TProjector::MoveObject(const TZIP& object, const TZIP& dest) {
  // MoveObject returns nothing, so callers must read ErrorText to learn whether the move was
  // committed.
  Changing([&] { TPreProjector::MoveObject(object, dest); });
}
bool TProjector::IsNameUnique(const TZIP& folder, const std::string& name) {
  // A failed read yields false, which a caller cannot tell from "not unique" without checking
  // ErrorText.
  return Reading([&] { return TPreProjector::IsNameUnique(folder, name); });
}
bool TProjector::ContainsLiveNotes(const TZIP& folder) {
  return Reading([&] { return TPreProjector::ContainsLiveNotes(folder); });
}
bool TProjector::ContainsUnforgettable(const TZIP& folder) {
  return Reading([&] { return TPreProjector::ContainsUnforgettable(folder); });
}
void TProjector::Bury(const TZIP& z) {
  // Bury and Resurrect follow the same all-or-nothing commit as every other change.
  Changing([&] { TPreProjector::Bury(z); });
}
void TProjector::Resurrect(const TZIP& z) {
  Changing([&] { TPreProjector::Resurrect(z); });
}
void TProjector::GetNoteText(const TZIP& note, std::uint8_t& format, std::string& text) {
  Reading([&] { TPreProjector::GetNoteText(note, format, text); });
}
void TProjector::GetNoteContent(const TZIP& note, TNoteContent& content, TDateTime& buried) {
  Reading([&] { TPreProjector::GetNoteContent(note, content, buried); });
}
void TProjector::SetNoteText(const TZIP& note, std::uint8_t format, const std::string& text) {
  Changing([&] { TPreProjector::SetNoteText(note, format, text); });
}
void TProjector::GetAttachments(const TZIP& note, std::vector<TAttachment>& items) {
  Reading([&] { TPreProjector::GetAttachments(note, items); });
}
void TProjector::SetAttachments(const TZIP& note, const std::vector<TAttachment>& items) {
  Changing([&] { TPreProjector::SetAttachments(note, items); });
}
void TProjector::AddAttachment(const TZIP& note, const TAttachment& item) {
  Changing([&] { TPreProjector::AddAttachment(note, item); });
}
void TProjector::GetNames(const TZIP& z, std::string& name, std::string& name2) {
  Reading([&] { TPreProjector::GetNames(z, name, name2); });
}
void TProjector::SetNames(const TZIP& z, const std::string& name, const std::string& name2) {
  Changing([&] { TPreProjector::SetNames(z, name, name2); });
}
void TProjector::GetTopic(const TZIP& z, std::string& topic, std::string& participants) {
  Reading([&] { TPreProjector::GetTopic(z, topic, participants); });
}
void TProjector::SetTopic(const TZIP& z, const std::string& topic,
                          const std::string& participants) {
  Changing([&] { TPreProjector::SetTopic(z, topic, participants); });
}
void TProjector::GetTimes(const TZIP& z, TDateTime& created, TDateTime& modified,
                          TDateTime& buried) {
  Reading([&] { TPreProjector::GetTimes(z, created, modified, buried); });
}
void TProjector::SetTimes(const TZIP& z, TDateTime created, TDateTime modified,
                          TDateTime buried) {
  Changing([&] { TPreProjector::SetTimes(z, created, modified, buried); });
}
void TProjector::SetAncestor(const TZIP& ancestor, const TZIP& note) {
  Changing([&] { TPreProjector::SetAncestor(ancestor, note); });
}
void TProjector::GetProperties(const TZIP& z, TObjectProperties& properties) {
  Reading([&] { TPreProjector::GetProperties(z, properties); });
}
void TProjector::GetSchedule(const TZIP& note, TNoteSchedule& schedule) {
  Reading([&] { TPreProjector::GetSchedule(note, schedule); });
}
void TProjector::SetSchedule(const TZIP& note, const TNoteSchedule& schedule) {
  Changing([&] { TPreProjector::SetSchedule(note, schedule); });
}
void TProjector::SetCategory(const TZIP& note, std::uint8_t category) {
  Changing([&] { TPreProjector::SetCategory(note, category); });
}
void TProjector::CreateFolderUtf8(const TZIP& parent, const std::string& name, TZIP& new_zip) {
  Changing([&] { TPreProjector::CreateFolderUtf8(parent, name, new_zip); });
  // The UTF-8 creators reset new_zip under the same rule as their plain counterparts.
  if (!FErrorText.empty()) new_zip = _NoZIP;
}
void TProjector::CreateNoteUtf8(const TZIP& folder, const TZIP& ancestor, const std::string& name,
                                TZIP& new_zip) {
  Changing([&] { TPreProjector::CreateNoteUtf8(folder, ancestor, name, new_zip); });
  if (!FErrorText.empty()) new_zip = _NoZIP;
}
bool TProjector::IsNameUniqueUtf8(const TZIP& folder, const std::string& name) {
  return Reading([&] { return TPreProjector::IsNameUniqueUtf8(folder, name); });
}
void TProjector::GetNoteTextUtf8(const TZIP& note, std::uint8_t& format, std::string& text) {
  Reading([&] { TPreProjector::GetNoteTextUtf8(note, format, text); });
}
void TProjector::SetNoteTextUtf8(const TZIP& note, std::uint8_t format, const std::string& text) {
  Changing([&] { TPreProjector::SetNoteTextUtf8(note, format, text); });
}
void TProjector::GetNamesUtf8(const TZIP& z, std::string& name, std::string& name2) {
  Reading([&] { TPreProjector::GetNamesUtf8(z, name, name2); });
}
void TProjector::SetNamesUtf8(const TZIP& z, const std::string& name, const std::string& name2) {
  Changing([&] { TPreProjector::SetNamesUtf8(z, name, name2); });
}
void TProjector::GetTopicUtf8(const TZIP& z, std::string& topic, std::string& participants) {
  Reading([&] { TPreProjector::GetTopicUtf8(z, topic, participants); });
}
void TProjector::SetTopicUtf8(const TZIP& z, const std::string& topic, const std::string& participants) {
  Changing([&] { TPreProjector::SetTopicUtf8(z, topic, participants); });
}
void TProjector::GetPropertiesUtf8(const TZIP& z, TObjectProperties& properties) {
  // The UTF-8 readers share Reading, so a failure leaves properties as the engine left them, with
  // ErrorText and EngineFailure set.
  Reading([&] { TPreProjector::GetPropertiesUtf8(z, properties); });
}

}  // namespace pelinor
