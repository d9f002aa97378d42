// The concrete section classes: each gives one stored section its number,
// type code and body format (section_bodies.h).
//
//   class                     section   type  fixed body
//   TSectionRootClass         0         1     34
//   TSectionFolderClass       1         3     -
//   TSectionZIPClass          2, 3, 5   2     -
//   TSectionNoteClass         4         4     -
//   TSectionNoteTextClass     6         5     -
//   TSectionNoteAttachClass   7         6     -
//   TSectionVNClass           200       7     34
#pragma once

#include <memory>

#include "objectstore/paged_list.h"
#include "objectstore/section_bodies.h"
#include "objectstore/section_class.h"
#include "objectstore/zip_list.h"

namespace pelinor {

class TSectionRootClass : public TSectionClass {
 public:
  TSectionRootClass() { InitClass(0, 1, kRootTableSize); }
  void BodyLoad() override;
  bool FormBody() override;

  TRootTable& Table() { return FTable; }

 protected:
  TRootTable FTable;
};

// A list of ZIPs. The owner may hand it a list of its own (the cell does);
// otherwise the section makes one when it first loads. A list longer than
// one section holds is kept in pages (paged_list.h): loading reads them all,
// saving writes only the pages whose items changed.
class TSectionZIPClass : public TSectionClass {
 public:
  TSectionZIPClass() { InitClass(2, 2, kVariableBody); }
  // Takes 2, 3 or 5 from the ZIP as its own section number first.
  void Settle(TIOController* io, TZIP zip) override;
  void BodyLoad() override;
  void Save() override;
  bool FormBody() override;
  std::uint16_t ReadableVersion() const override { return kPagedListVersion; }

  void SetList(TZIPList* list);
  TZIPList* List() const { return FList; }
  bool OwnsList() const { return owned_ != nullptr; }
  // For callers that only append: a paged list is read from its last page
  // only (a plain one whole), so List holds the items after the pages left
  // unread and TotalCount counts them all. Set before loading.
  void SetTailOnly(bool tail) { tail_only_ = tail; }
  std::size_t TotalCount() const { return head_items_ + (FList ? FList->GetZIPs().size() : 0); }
  // The pages the list was last read from or written to; empty when plain.
  const std::vector<TListPage>& Pages() const { return pages_; }
  // What was wrong with the pages of the last load, in words; empty when
  // nothing was.
  const std::string& PageProblem() const { return page_problem_; }

 private:
  void LoadPages();
  bool WritePages(const TPagePlan& plan, const std::vector<TZIP>& items);
  bool FreePages(const std::vector<std::uint32_t>& keys);
  void Forget();

  TZIPList* FList = nullptr;
  std::unique_ptr<TZIPList> owned_;
  std::vector<TListPage> pages_;     // as stored
  std::vector<TZIP> stored_items_;   // the items in those pages that were read
  bool tail_only_ = false;
  std::size_t head_pages_ = 0;       // pages at the front left unread
  std::size_t head_items_ = 0;       // their items
  std::vector<TListPage> directory_; // what FormBody writes when paged
  bool paged_body_ = false;
  std::string page_problem_;
};

class TSectionFolderClass : public TSectionClass {
 public:
  TSectionFolderClass();
  void BodyLoad() override;
  bool FormBody() override;

  TFolderRecord& Record() { return FRecord; }
  const TFolderRecord& Record() const { return FRecord; }

 private:
  TFolderRecord FRecord;
};

class TSectionNoteClass : public TSectionClass {
 public:
  TSectionNoteClass();
  void BodyLoad() override;
  bool FormBody() override;

  TNoteRecord& Record() { return FRecord; }
  const TNoteRecord& Record() const { return FRecord; }

 private:
  TNoteRecord FRecord;
};

class TSectionNoteTextClass : public TSectionClass {
 public:
  TSectionNoteTextClass() { InitClass(6, 5, kVariableBody); }
  void BodyLoad() override;
  bool FormBody() override;

  TNoteTextBody& TextBody() { return FText; }

 private:
  TNoteTextBody FText;
};

class TSectionNoteAttachClass : public TSectionClass {
 public:
  TSectionNoteAttachClass() { InitClass(7, 6, kVariableBody); }
  void BodyLoad() override;
  // Fails (30039) when kinds and data differ in number.
  bool FormBody() override;

  TAttachmentsBody& Attachments() { return FAttach; }

 private:
  TAttachmentsBody FAttach;
};

// The database's global record, always at _GlobalZIP.
class TSectionVNClass : public TSectionClass {
 public:
  TSectionVNClass();
  void Settle(TIOController* io, TZIP zip) override;
  void BodyLoad() override;
  bool FormBody() override;

  // Settles at z and loads only when the section exists; z then holds the
  // reference the store reported.
  static std::unique_ptr<TSectionVNClass> CreateIfExists(TIOController* io, TZIP& z);

  TGlobalRecord& Record() { return FRecord; }

 private:
  TGlobalRecord FRecord;
};

// A fresh identifier for a new base.
std::array<std::uint8_t, 16> NewGUID();

}  // namespace pelinor
