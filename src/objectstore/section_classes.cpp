#include "objectstore/section_classes.h"

#include <random>

#include "objectstore/error_codes.h"

namespace pelinor {
namespace {

constexpr const char* kBodyLoad = "TSectionClass.BodyLoad";

}  // namespace

void TSectionRootClass::BodyLoad() {
  if (DecodeRootTable(FBody, FTable) != TBodyStatus::Ok) RecordCorruptBody(kBodyLoad);
}

bool TSectionRootClass::FormBody() {
  FBody = EncodeRootTable(FTable);
  return true;
}

void TSectionZIPClass::Settle(TIOController* io, TZIP zip) {
  if (zip.Secta == 2 || zip.Secta == 3 || zip.Secta == 5) {
    FSecta = zip.Secta;
    FZIP.Secta = FSecta;
  }
  TSectionClass::Settle(io, zip);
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
  if (DecodeZIPList(FBody, FList->GetZIPs()) != TBodyStatus::Ok) RecordCorruptBody(kBodyLoad);
}

bool TSectionZIPClass::FormBody() {
  FBody = FList ? EncodeZIPList(FList->GetZIPs()) : TBytes();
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
  if (FAttach.Kinds.size() != FAttach.Datas.size()) {
    Record(err::kCannotFormBody, "TSectionNoteAttachClass.FormBody");
    return false;
  }
  FBody = EncodeAttachments(FAttach);
  return true;
}

TSectionVNClass::TSectionVNClass() {
  InitClass(kGlobalSecta, 7, kGlobalRecordSize);
  FRecord.BaseGUID = NewGUID();
  FZIP = _GlobalZIP;
}

void TSectionVNClass::Settle(TIOController* io, TZIP zip) {
  TSectionClass::Settle(io, zip);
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
  z = section->ZIP();
  return section;
}

std::array<std::uint8_t, 16> NewGUID() {
  // A version-4 (random) identifier.
  std::random_device device;
  std::array<std::uint8_t, 16> guid{};
  for (std::size_t i = 0; i < guid.size(); i += 4) {
    const std::uint32_t r = device();
    for (int b = 0; b < 4; ++b) guid[i + b] = static_cast<std::uint8_t>(r >> (8 * b));
  }
  guid[7] = static_cast<std::uint8_t>((guid[7] & 0x0F) | 0x40);
  guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80);
  return guid;
}

}  // namespace pelinor
