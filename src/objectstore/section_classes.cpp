/*
 * Binds each section number to a body format: the plain classes decode in BodyLoad and encode in
 * FormBody, leaving reading, checks and writing to TSectionClass. The ZIP-list class also keeps
 * lists too long for one section in pages. Loading reads the pages through the controller, while
 * saving writes changed pages and empties unused ones before rewriting the section that holds the
 * page directory. The global-record class settles only at _GlobalZIP and draws a random identifier
 * when constructed.
 */
#include "objectstore/section_classes.h"

#include <random>

#include "objectstore/error_codes.h"

namespace pelinor {
namespace {

constexpr const char* kBodyLoad = "TSectionClass.BodyLoad";

}  // namespace

void TSectionRootClass::BodyLoad() {
  // Any status other than Ok counts as damage here, an unknown format included.
  if (DecodeRootTable(FBody, FTable) != TBodyStatus::Ok) RecordCorruptBody(kBodyLoad);
}

bool TSectionRootClass::FormBody() {
  FBody = EncodeRootTable(FTable);
  return true;
}

void TSectionZIPClass::Settle(TIOController* io, TZIP zip) {
  // The old address is taken before the section number can change, so the test below also catches
  // a switch between lists 2, 3 and 5.
  const TZIP before = FZIP;
  // Taking the number from the ZIP first keeps the base Settle from recording 30031 for these
  // three. Any other number is still corrected to the current one.
  if (zip.Secta == 2 || zip.Secta == 3 || zip.Secta == 5) {
    FSecta = zip.Secta;
    FZIP.Secta = FSecta;
  }
  TSectionClass::Settle(io, zip);
  // The pages read belong to the list they were read from.
  if (!SameZIP(before, FZIP) || before.Secta != FZIP.Secta) Forget();
}

void TSectionZIPClass::Forget() {
  pages_.clear();
  stored_items_.clear();
  page_problem_.clear();
  head_pages_ = head_items_ = 0;
}

void TSectionZIPClass::SetList(TZIPList* list) {
  owned_.reset();
  FList = list;
}

void TSectionZIPClass::BodyLoad() {
  if (FList == nullptr) {
    owned_ = std::make_unique<TZIPList>();
    FList = owned_.get();
  }
  FList->Clear();
  Forget();
  // A paged body holds a page directory, not the items themselves.
  if (FHead.CompatVer >= kPagedListVersion) return LoadPages();
  if (DecodeZIPList(FBody, FList->GetZIPs()) != TBodyStatus::Ok) RecordCorruptBody(kBodyLoad);
}

// A list whose pages cannot all be read is never written again from what
// was read of it: it is marked corrupt whatever the cause.
void TSectionZIPClass::LoadPages() {
  std::vector<TZIP> items;
  const auto read_page = [this](std::uint32_t key, TBytes& stored) {
    if (FIO) FIO->ReadListPage(FZIP, key, stored);
  };
  const TBodyStatus status =
      DecodePagedList(FBody, FSecta, read_page, items, pages_, page_problem_, tail_only_);
  if (status == TBodyStatus::Ok) {
    // With tail only, every page but the last is left unread. Of 5 pages, 4 are head pages, and
    // their item counts are summed into head_items_, which Forget has just zeroed.
    head_pages_ = tail_only_ ? pages_.size() - 1 : 0;
    for (std::size_t i = 0; i < head_pages_; ++i) head_items_ += pages_[i].Items;
    stored_items_ = items;
    FList->GetZIPs() = std::move(items);
    return;
  }
  // An unknown page format is reported as 30030, and only corrupt pages are reported to the
  // controller as damage.
  const TErrorCode code =
      status == TBodyStatus::UnknownFormat ? err::kIncompatibleVersion : err::kSectionCorrupt;
  FErrors.AddMessage(code, DetailText(code, kBodyLoad) + ": " + page_problem_);
  FCorrupt = true;
  if (FIO && code == err::kSectionCorrupt) FIO->NotifyDamagedData(FZIP);
}

void TSectionZIPClass::Save() {
  static constexpr const char* kSave = "TSectionZIPClass.Save";
  // The base Save does the refusing and recording for a corrupt section or a missing controller.
  if (FCorrupt || FIO == nullptr) return TSectionClass::Save();
  static const std::vector<TZIP> kNone;
  const std::vector<TZIP>& items = FList ? FList->GetZIPs() : kNone;
  const int problems = FErrors.ProblemCount();
  // Unread head pages force the paged form, since their items are not in memory to be written
  // plainly.
  if (head_pages_ == 0 && items.size() <= kMaxPlainListItems) {
    // Back in one section: the plain form, readable by every version.
    if (!pages_.empty()) {
      std::vector<std::uint32_t> keys;
      for (const TListPage& page : pages_) keys.push_back(page.Key);
      // The old pages are emptied before the section is rewritten. The versions drop back to
      // kDataVersion so that a reader without page support accepts the plain body.
      if (!FreePages(keys)) return;
      FHead.CompatVer = kDataVersion;
      FHead.SectaVer = kDataVersion;
    }
    TSectionClass::Save();
    // Page bookkeeping is dropped only when the save recorded nothing new.
    if (FErrors.ProblemCount() == problems) Forget();
    return;
  }
  const std::span<const TListPage> head(pages_.data(), head_pages_);
  TPagePlan plan;
  // The plan compares the stored items of the pages that were read with the current items. Unread
  // head pages are passed along unchanged.
  if (!PlanListPages(FSecta, std::span(pages_).subspan(head_pages_), stored_items_, items, plan, {},
                     head)) {
    FErrors.AddMessage(err::kCannotFormBody, DetailText(err::kCannotFormBody, kSave) + " a list of " +
                                                 std::to_string(items.size()) + " items");
    Record(err::kBodyForming, kSave);
    return;
  }
  // Pages are written and freed before the directory section, so the saved directory names only
  // pages already written.
  if (!WritePages(plan, items) || !FreePages(plan.Freed)) return;
  directory_.assign(head.begin(), head.end());
  directory_.insert(directory_.end(), plan.Pages.begin(), plan.Pages.end());
  // The flag is on only during this Save, so that FormBody writes the directory.
  paged_body_ = true;
  FHead.CompatVer = kPagedListVersion;
  FHead.SectaVer = kPagedListVersion;
  TSectionClass::Save();
  paged_body_ = false;
  if (FErrors.ProblemCount() == problems) {
    // Only a clean save makes the written directory the stored page list that the next Save plans
    // against.
    pages_ = directory_;
    stored_items_ = items;
  }
}

bool TSectionZIPClass::WritePages(const TPagePlan& plan, const std::vector<TZIP>& items) {
  for (const std::size_t page : plan.Write) {
    const std::span<const TZIP> slice(items.data() + plan.Starts[page], plan.Pages[page].Items);
    FIO->Errors().Clear();
    FIO->WriteListPage(FZIP, plan.Pages[page].Key, EncodeListPage(slice));
    if (FIO->Errors().ProblemCount() > 0) {
      Record(err::kSectionWrite, "TSectionZIPClass.WritePages");
      return false;
    }
  }
  return true;
}

// A page no longer used is written empty: its bytes go back to the base's
// free space and a later page may take its key.
bool TSectionZIPClass::FreePages(const std::vector<std::uint32_t>& keys) {
  for (const std::uint32_t key : keys) {
    FIO->Errors().Clear();
    FIO->WriteListPage(FZIP, key, {});
    if (FIO->Errors().ProblemCount() > 0) {
      Record(err::kSectionWrite, "TSectionZIPClass.FreePages");
      return false;
    }
  }
  return true;
}

bool TSectionZIPClass::FormBody() {
  if (paged_body_) {
    std::uint32_t total = 0;
    // Directory pages of 1000, 1000 and 37 items give a total of 2037.
    for (const TListPage& page : directory_) total += page.Items;
    FBody = EncodeListDirectory({total, directory_});
  } else {
    FBody = FList ? EncodeZIPList(FList->GetZIPs()) : TBytes();
  }
  return true;
}

TSectionFolderClass::TSectionFolderClass() {
  InitClass(1, 3, kVariableBody);
  FRecord.Created = platform::now();
  FRecord.Modified = FRecord.Created;
}

void TSectionFolderClass::BodyLoad() {
  if (DecodeFolder(FBody, FRecord) != TBodyStatus::Ok) RecordCorruptBody(kBodyLoad);
}

bool TSectionFolderClass::FormBody() {
  FBody = EncodeFolder(FRecord);
  return true;
}

TSectionNoteClass::TSectionNoteClass() {
  InitClass(4, 4, kVariableBody);
  FRecord.Created = platform::now();
  FRecord.Modified = FRecord.Created;
}

void TSectionNoteClass::BodyLoad() {
  if (DecodeNote(FBody, FRecord) != TBodyStatus::Ok) RecordCorruptBody(kBodyLoad);
}

bool TSectionNoteClass::FormBody() {
  FBody = EncodeNote(FRecord);
  return true;
}

void TSectionNoteTextClass::BodyLoad() {
  RecordBodyStatus(DecodeNoteText(FBody, FText));
}

bool TSectionNoteTextClass::FormBody() {
  FBody = EncodeNoteText(FText);
  return true;
}

void TSectionNoteAttachClass::BodyLoad() {
  RecordBodyStatus(DecodeAttachments(FBody, FAttach));
}

bool TSectionNoteAttachClass::FormBody() {
  // Save then records a body-forming error and writes nothing.
  if (FAttach.Kinds.size() != FAttach.Datas.size()) {
    Record(err::kCannotFormBody, "TSectionNoteAttachClass.FormBody");
    return false;
  }
  FBody = EncodeAttachments(FAttach);
  return true;
}

TSectionVNClass::TSectionVNClass() {
  InitClass(kGlobalSecta, 7, kGlobalRecordSize);
  // A loaded record replaces this identifier, since the decoder fills FRecord only on Ok.
  FRecord.BaseGUID = NewGUID();
  FZIP = _GlobalZIP;
}

void TSectionVNClass::Settle(TIOController* io, TZIP zip) {
  TSectionClass::Settle(io, zip);
  // The ZIP is tested as given, so any address other than _GlobalZIP is recorded and replaced
  // after the base has settled.
  if (!SameZIP(zip, _GlobalZIP)) {
    FErrors.AddMessage(err::kWrongSectionZIP, GetMessage(err::kWrongSectionZIP) +
                                                  " (raised on TSectionVNClass.Settle) " +
                                                  ZIPToShortText(FZIP));
    FZIP = _GlobalZIP;
  }
}

void TSectionVNClass::BodyLoad() {
  if (DecodeGlobal(FBody, FRecord) != TBodyStatus::Ok) RecordCorruptBody(kBodyLoad);
}

bool TSectionVNClass::FormBody() {
  FBody = EncodeGlobal(FRecord);
  return true;
}

std::unique_ptr<TSectionVNClass> TSectionVNClass::CreateIfExists(TIOController* io, TZIP& z) {
  auto section = std::make_unique<TSectionVNClass>();
  section->Settle(io, z);
  if (section->SectionExist()) section->Load();
  // z receives the address the section settled at, which need not be the one passed in.
  z = section->ZIP();
  return section;
}

std::array<std::uint8_t, 16> NewGUID() {
  // A version-4 (random) identifier.
  std::random_device device;
  std::array<std::uint8_t, 16> guid{};
  for (std::size_t i = 0; i < guid.size(); i += 4) {
    // Four 32-bit draws fill the 16 bytes, each stored low byte first.
    const std::uint32_t r = device();
    for (int b = 0; b < 4; ++b) guid[i + b] = static_cast<std::uint8_t>(r >> (8 * b));
  }
  // Byte 7 keeps its low nibble and gets 4 as its high nibble. Byte 8 keeps its low six bits, with
  // the top two set to 10. So 0xA7 becomes 0x47 and 0xFF becomes 0xBF.
  guid[7] = static_cast<std::uint8_t>((guid[7] & 0x0F) | 0x40);
  guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80);
  return guid;
}

}  // namespace pelinor
