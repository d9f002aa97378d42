// TProjector: the object store as the application logic uses it. Every
// operation that changes data runs in a transaction of its own: committed
// when it recorded no error, rolled back otherwise. ErrorText describes the
// last call: empty after success, else up to three lines "E<code> <message>".
//
// Nothing raises out of a TProjector once it is made: an exception of the
// engine (the file could not be written, or read) ends the call as a
// failure with code 30016 (writing) or 30021 (reading), and EngineFailure
// tells its cause. A change whose commit failed leaves nothing of it in the
// file, and the base goes back to its last committed state, so the next
// call works once the cause (a full disk, say) is gone. The transaction
// calls do the same and return false.
#pragma once

#include "objectstore/pre_projector.h"

namespace pelinor {

// Why the engine failed in the last call.
struct TEngineFailure {
  bool Failed = false;
  bool Reading = false;  // the base could not be read (else: not written)
  std::string Message;  // the engine's own text (English)
  int OsError = 0;      // errno when a system call failed, else 0
  std::string File;     // the base
};

class TProjector : public TPreProjector {
 public:
  TProjector(const std::string& file_name, const std::string& user_name, bool create_if_missing,
             platform::FileSystem& fs = platform::posix_file_system());
  explicit TProjector(std::unique_ptr<TCellStore> store, const std::string& file_name = {});

  const std::string& ErrorText() const { return FErrorText; }
  const TEngineFailure& EngineFailure() const { return FFailure; }
  // The newest (up to three) problem codes of the error list, oldest first,
  // one per line joined with CR LF.
  virtual std::string GetErrorText();

  bool BeginTransaction() override;
  bool CommitTransaction() override;
  // Keeps the cause of a failure the call met before it.
  bool RollbackTransaction() override;

  void GetBaseGUID(TGUID& guid) override;
  void GetRootZIP(TZIP& z) override;
  std::unique_ptr<TZIPList> GetChildren(const TZIP& folder, bool recursive,
                                        std::uint8_t kind) override;
  std::unique_ptr<TZIPList> GetProgeny(const TZIP& note, bool recursive) override;
  void GetAncestor(const TZIP& note, TZIP& ancestor) override;
  void GetParent(const TZIP& z, TZIP& parent) override;
  void CreateFolder(const TZIP& parent, const std::string& name, TZIP& new_zip) override;
  void CreateNote(const TZIP& folder, const TZIP& ancestor, const std::string& name,
                  TZIP& new_zip) override;
  void CreateNoteFrom(const TZIP& folder, const TNoteContent& content, TZIP& new_zip) override;
  void CreateNotesFrom(const TZIP& folder, std::span<const TNoteContent> contents,
                       std::vector<TZIP>& new_zips) override;
  void MoveObject(const TZIP& object, const TZIP& dest) override;
  bool IsNameUnique(const TZIP& folder, const std::string& name) override;
  bool ContainsLiveNotes(const TZIP& folder) override;
  bool ContainsUnforgettable(const TZIP& folder) override;
  void Bury(const TZIP& z) override;
  void Resurrect(const TZIP& z) override;
  void GetNoteText(const TZIP& note, std::uint8_t& format, std::string& text) override;
  void GetNoteContent(const TZIP& note, TNoteContent& content, TDateTime& buried) override;
  void SetNoteText(const TZIP& note, std::uint8_t format, const std::string& text) override;
  void GetAttachments(const TZIP& note, std::vector<TAttachment>& items) override;
  void SetAttachments(const TZIP& note, const std::vector<TAttachment>& items) override;
  void AddAttachment(const TZIP& note, const TAttachment& item) override;
  void GetNames(const TZIP& z, std::string& name, std::string& name2) override;
  void SetNames(const TZIP& z, const std::string& name, const std::string& name2) override;
  void GetTopic(const TZIP& z, std::string& topic, std::string& participants) override;
  void SetTopic(const TZIP& z, const std::string& topic, const std::string& participants) override;
  void GetTimes(const TZIP& z, TDateTime& created, TDateTime& modified, TDateTime& buried) override;
  void SetTimes(const TZIP& z, TDateTime created, TDateTime modified, TDateTime buried) override;
  void SetAncestor(const TZIP& ancestor, const TZIP& note) override;
  void GetProperties(const TZIP& z, TObjectProperties& properties) override;
  void GetSchedule(const TZIP& note, TNoteSchedule& schedule) override;
  void SetSchedule(const TZIP& note, const TNoteSchedule& schedule) override;
  void SetCategory(const TZIP& note, std::uint8_t category) override;
  void CreateFolderUtf8(const TZIP& parent, const std::string& name, TZIP& new_zip) override;
  void CreateNoteUtf8(const TZIP& folder, const TZIP& ancestor, const std::string& name,
                      TZIP& new_zip) override;
  bool IsNameUniqueUtf8(const TZIP& folder, const std::string& name) override;
  void GetNoteTextUtf8(const TZIP& note, std::uint8_t& format, std::string& text) override;
  void SetNoteTextUtf8(const TZIP& note, std::uint8_t format, const std::string& text) override;
  void GetNamesUtf8(const TZIP& z, std::string& name, std::string& name2) override;
  void SetNamesUtf8(const TZIP& z, const std::string& name, const std::string& name2) override;
  void GetTopicUtf8(const TZIP& z, std::string& topic, std::string& participants) override;
  void SetTopicUtf8(const TZIP& z, const std::string& topic, const std::string& participants) override;
  void GetPropertiesUtf8(const TZIP& z, TObjectProperties& properties) override;

 private:
  void InitErrorText();
  void ClearCallErrors();
  // Ends the call as failed by the exception in flight (the engine's).
  void NoteEngineFailure(TErrorCode code);
  template <typename Op>
  void Changing(Op op);
  template <typename Op>
  auto Reading(Op op);

  std::string FErrorText;
  TEngineFailure FFailure;
};

}  // namespace pelinor
