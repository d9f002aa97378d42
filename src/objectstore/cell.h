// TCell: one stored object (folder, note or note-shaped service object) with
// all eight of its sections. The cell itself is section 0, the root table of
// the other sections' cell references; its ZIP (Secta 0) is the object's
// address. Every object has the same sections whatever its kind; the kind
// only decides which of them carry meaning.
//
// A cell is a short-lived working object: a projector call opens the objects
// it needs, changes them, saves them and frees them before it returns.
#pragma once

#include <memory>

#include "objectstore/exact_text_record.h"
#include "objectstore/section_classes.h"

namespace pelinor {

inline constexpr int kListSubFolders = 2;
inline constexpr int kListNotes = 3;
inline constexpr int kListProgeny = 5;

// A set of sections, one bit per section number (bit 1 = folder record).
using TSectionSet = unsigned;
inline constexpr TSectionSet kAllSections = 0xFF;
constexpr TSectionSet SectionBit(int secta) { return 1u << secta; }

class TCell : public TSectionRootClass {
 public:
  TCell();
  ~TCell() override;

  // Creates, settles at z and loads; z then holds the cell's reference.
  // With a set of sections, only the root table and those are read; the
  // lists in tails are read from their last page only, for appending (see
  // TSectionZIPClass::SetTailOnly).
  static std::unique_ptr<TCell> CreateLoaded(TIOController* io, TZIP& z,
                                             TSectionSet sections = kAllSections,
                                             TSectionSet tails = 0);

  void Settle(TIOController* io, TZIP zip) override;
  void Load() override { LoadSections(kAllSections); }
  // Reads the given sections (bit 0: the root table). A later Save writes
  // only these and the root table: the others keep their stored bytes,
  // which are what a full load and save would write again.
  void LoadSections(TSectionSet sections, TSectionSet tails = 0);
  // Writes the root table and every section that was read or is new. A
  // section that was stored but could not be read is not overwritten
  // (20014), so what is left of a damaged object stays.
  void Save() override;
  // Steps this cell object to another object: settle, then load.
  virtual void Reload(const TZIP& z, TSectionSet sections = kAllSections);
  // The folder that holds the object (a note's folder, a folder's parent).
  virtual TZIP GetContextZIP() const;
  // The note this note continues.
  virtual TZIP GetAncestorZIP() const;
  // Lists 2 (sub-folders), 3 (notes), 5 (continuations); another number
  // records 20022.
  virtual int ListCount(int list);
  virtual TZIP ListItem(int list, int index);

  TSectionFolderClass& Folder() { return FFolder; }
  TSectionZIPClass& SubFolders() { return FSubFolders; }
  TSectionZIPClass& Notes() { return FNotes; }
  TSectionNoteClass& Note() { return FNote; }
  TSectionZIPClass& Progeny() { return FProgeny; }
  TSectionNoteTextClass& NoteText() { return FNoteText; }
  TSectionNoteAttachClass& Attach() { return FAttach; }
  // Section 1..7.
  TSectionClass& Child(int secta);

  // The 1251 field of a name, topic, participants or note text.
  std::string& Field(TExactField field);
  // Its text in UTF-8: the exact text while the record holds one that is
  // current, else the field converted. The record is read only for a field
  // that holds a "?", the only kind a rendering can be.
  std::string Utf8Text(TExactField field);
  // Sets the field to the 1251 rendering of a UTF-8 text, and keeps the
  // exact text in the record when 1251 cannot hold it. Malformed UTF-8 is
  // rendered with "?" and not kept.
  void SetUtf8Text(TExactField field, std::string_view text);
  // The field and its exact text as they stand in another object.
  void CopyText(TCell& from, TExactField field);
  // The exact texts that are current. Only the groups of the record with a
  // field holding a "?" are read.
  std::vector<TExactEntry> CurrentExactTexts();
  // The group of the record that keeps a field, read when not yet.
  TExactTextRecord& ExactRecord(TExactField field);
  // What is wrong with either group of the record as stored, in words;
  // empty when nothing is (both are read).
  std::string ExactRecordProblem();
  TZIPList& List(int list);

 private:
  TSectionZIPClass* ListSection(int list);
  void NoticePartialObject();
  // Whether the field's section was read (or is new), so that its value
  // tells whether an exact text still holds.
  bool FieldKnown(std::uint8_t field);
  bool SaveExactTexts();
  TExactTextRecord& Group(std::uint8_t field);

  // The parts live inside the cell (cells are made by the thousand); the
  // lists come first, so the sections given them go first.
  TZIPList FSubFolderList, FNoteList, FProgenyList;
  TSectionFolderClass FFolder;
  TSectionZIPClass FSubFolders;
  TSectionZIPClass FNotes;
  TSectionNoteClass FNote;
  TSectionZIPClass FProgeny;
  TSectionNoteTextClass FNoteText;
  TSectionNoteAttachClass FAttach;
  // Sections left unread by the last LoadSections (bit 0: the root table).
  TSectionSet skipped_ = 0;
  TExactTextRecord exact_names_{kExactNamesKey};
  TExactTextRecord exact_text_{kExactTextKey};
};

}  // namespace pelinor
