/*
 * Reads and writes one stored section through a TIOController, recording problems in its own list
 * instead of throwing. Settle sets the controller and address. Load reads the header and body,
 * checks them, and hands a good body to the subclass's BodyLoad. Save asks FormBody for a body,
 * builds the header around it and writes both. A failed check sets FCorrupt, which makes Save
 * refuse, and Missing and LoadFailed describe the last Load.
 */
#include "objectstore/section_class.h"

#include <algorithm>

#include "objectstore/error_codes.h"

namespace pelinor {
namespace {

constexpr const char* kLoad = "TSectionClass.Load";
constexpr const char* kSave = "TSectionClass.Save";
constexpr const char* kExist = "TSectionClass.SectionExist";

}  // namespace

// The header is reset too, so it starts with this class's type code, default versions and a zero
// checksum.
void TSectionClass::InitClass(std::uint8_t secta, std::uint8_t secta_type, int body_size) {
  FSecta = secta;
  FSectaType = secta_type;
  FBodySize = body_size;
  FZIP.Secta = FSecta;
  FHead = TSectionHead{};
  FHead.SectaType = FSectaType;
}

std::string TSectionClass::DetailText(TErrorCode code, const char* operation) const {
  return GetMessage(code) + " (raised on " + operation + ") " + ZIPToText(FZIP) +
         " HEAD.SectaLen: " + std::to_string(FHead.SectaLen) +
         " HEAD.SectaType: " + std::to_string(FHead.SectaType) +
         " HEAD.CompatVer: " + std::to_string(FHead.CompatVer) +
         " HEAD.SectaVer: " + std::to_string(FHead.SectaVer);
}

void TSectionClass::Record(TErrorCode code, const char* operation) {
  FErrors.AddMessage(code, DetailText(code, operation));
}

void TSectionClass::RecordCorruptBody(const char* operation) {
  Record(err::kSectionCorrupt, operation);
  FCorrupt = true;
  if (FIO) FIO->NotifyDamagedData(FZIP);
}

// What a body that did not decode means: damaged data, or a format this
// version cannot read.
void TSectionClass::RecordBodyStatus(TBodyStatus status) {
  // Ok records nothing; only Corrupt marks the section unsavable and reports damage, while an
  // unknown format is recorded without either.
  static constexpr const char* kBodyLoad = "TSectionClass.BodyLoad";
  if (status == TBodyStatus::Corrupt) RecordCorruptBody(kBodyLoad);
  else if (status == TBodyStatus::UnknownFormat) Record(err::kUnknownFormat, kBodyLoad);
}

bool TSectionClass::CheckIO(const char* operation) {
  if (FIO) return true;
  Record(err::kNoIOController, operation);
  return false;
}

void TSectionClass::Settle(TIOController* io, TZIP zip) {
  // Without a controller nothing is changed and FIO and FZIP keep their old values. The text shows
  // the rejected ZIP because DetailText would show the old one.
  if (io == nullptr) {
    FErrors.AddMessage(err::kNoIOController, GetMessage(err::kNoIOController) +
                                                 " (raised on TSectionClass.Settle) " +
                                                 ZIPToShortText(zip));
    return;
  }
  if (zip.Secta != FSecta) {
    FErrors.AddMessage(err::kWrongSectionZIP, GetMessage(err::kWrongSectionZIP) +
                                                  " (raised on TSectionClass.Settle) " +
                                                  ZIPToShortText(zip));
    zip.Secta = FSecta;
  }
  // A corrupt mark belongs to the stored section it was found in; a section
  // object stepped to another address starts clean.
  if (!SameZIP(zip, FZIP) || zip.Secta != FZIP.Secta) FCorrupt = load_failed_ = false;
  FIO = io;
  FZIP = zip;
}

bool TSectionClass::HeadMatchesBody(std::size_t bytes_read) const {
  // All four must hold: the sum over the header and body that were read, the stored length against
  // the bytes actually read, the fixed body length for classes that have one, and the type code. A
  // 34-byte root body must come from a 57-byte read with SectaLen 57.
  return CheckSum() == FHead.CheckSum && bytes_read == FHead.SectaLen &&
         (FBodySize == kVariableBody || FBody.size() == static_cast<std::size_t>(FBodySize)) &&
         FHead.SectaType == FSectaType;
}

void TSectionClass::Load() {
  // Counts are compared, not tested for zero, so problems from earlier calls do not mark this load
  // as failed. An absent section never counts as failed.
  const int problems_before = FErrors.ProblemCount();
  missing_ = false;
  LoadStored();
  load_failed_ = FErrors.ProblemCount() > problems_before && !missing_;
}

void TSectionClass::LoadStored() {
  if (!CheckIO(kLoad)) return;
  // The controller's list is cleared so that the count below reflects only this read.
  FIO->Errors().Clear();
  FIO->ReadSection(FZIP);
  std::vector<std::uint8_t> stored;
  FIO->TakeBuffer(stored);
  const bool read_failed = FIO->Errors().ProblemCount() > 0;
  if (read_failed) Record(err::kSectionRead, kLoad);
  if (stored.size() < kSectionHeadSize) {
    // An empty result with no read error means the section was never written. Missing is set, yet
    // 30029 is still recorded, and Load leaves LoadFailed false.
    missing_ = stored.empty() && !read_failed;
    Record(err::kSectionCorrupt, kLoad);
    // A truncated section is damage; a missing one is simply not written yet.
    if (!stored.empty()) FIO->NotifyDamagedData(FZIP);
    return;
  }
  FHead = DecodeHead(stored.data());
  FBody.assign(stored.begin() + kSectionHeadSize, stored.end());
  if (!HeadMatchesBody(stored.size())) {
    Record(err::kSectionCorrupt, kLoad);
    FCorrupt = true;
    FHead.SectaType = FSectaType;
    FIO->NotifyDamagedData(FZIP);
    return;
  }
  // A newer CompatVer is not reported as damage, but it still sets the corrupt mark, so Save will
  // not overwrite data this class cannot read.
  if (FHead.CompatVer > ReadableVersion()) {
    Record(err::kIncompatibleVersion, kLoad);
    FCorrupt = true;
    return;
  }
  BodyLoad();
}

void TSectionClass::Save() {
  // Refusing here keeps a section that failed to load from replacing its stored bytes with
  // whatever the object now holds.
  if (FCorrupt) {
    Record(err::kSaveCorrupt, kSave);
    return;
  }
  if (!FormBody()) {
    Record(err::kBodyForming, kSave);
    return;
  }
  // SectaLen could not describe a longer section; its own reader would
  // reject it, so it is refused before anything is written.
  if (FBody.size() > kMaxSectionBody) {
    FErrors.AddMessage(err::kCannotFormBody, DetailText(err::kCannotFormBody, kSave) +
                                                 " body of " + std::to_string(FBody.size()) +
                                                 " bytes exceeds " +
                                                 std::to_string(kMaxSectionBody));
    Record(err::kBodyForming, kSave);
    return;
  }
  FHead.SectaType = FSectaType;
  // SectaType and SectaLen are set before the checksum because both are summed. A 34-byte body
  // gives SectaLen 57.
  FHead.SectaLen = static_cast<std::uint16_t>(FBody.size() + kSectionHeadSize);
  FHead.CheckSum = CheckSum();
  if (!CheckIO(kSave)) return;
  std::vector<std::uint8_t> stored(kSectionHeadSize + FBody.size());
  EncodeHead(FHead, stored.data());
  std::copy(FBody.begin(), FBody.end(), stored.begin() + kSectionHeadSize);
  FIO->Errors().Clear();
  FIO->WriteSection(FZIP, static_cast<std::uint32_t>(stored.size()), stored.data());
  if (FIO->Errors().ProblemCount() > 0) Record(err::kSectionWrite, kSave);
}

bool TSectionClass::SectionExist() {
  if (!CheckIO(kExist)) return false;
  FIO->Errors().Clear();
  FIO->ReadSection(FZIP);
  if (FIO->Errors().ProblemCount() > 0) {
    Record(err::kSectionRead, kExist);
    return false;
  }
  // Existence is judged by the size the controller reports after a full read. A read error is
  // recorded and counts as not existing.
  return FIO->Size() > 0;
}

}  // namespace pelinor
