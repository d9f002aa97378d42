// TSectionClass: the base of every section class. It owns the header, the
// checks on reading and the path through the TIOController; a concrete class
// sets its section number, type code and fixed body length, parses the body
// in BodyLoad and builds it in FormBody.
//
// Errors are recorded in the section's own list and never raised, except the
// engine's exceptions on writing (see TIOController). A section that failed
// a check on loading is marked corrupt and refuses to be saved, so a damaged
// cell is never overwritten with half-parsed data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objectstore/io_controller.h"
#include "objectstore/section_bodies.h"
#include "objectstore/section_head.h"
#include "objectstore/terror.h"
#include "objectstore/zip.h"

namespace pelinor {

class TSectionClass {
 public:
  static constexpr std::uint8_t kBaseSecta = 250;
  static constexpr int kVariableBody = -1;

  TSectionClass() { InitClass(kBaseSecta, 0, kVariableBody); }
  virtual ~TSectionClass() = default;
  TSectionClass(const TSectionClass&) = delete;
  TSectionClass& operator=(const TSectionClass&) = delete;

  virtual std::uint16_t CheckSum() const { return ComputeCheckSum(FHead, FBody); }
  // Attaches the section to a controller and an address. A ZIP of another
  // section number records 30031 and is corrected to this one.
  virtual void Settle(TIOController* io, TZIP zip);
  virtual void Load();
  virtual bool SectionExist();
  virtual void BodyLoad() {}
  virtual void Save();
  virtual bool FormBody() { return true; }
  bool CheckIO(const char* operation);
  // The highest CompatVer this class reads; a section that needs a newer
  // reader is refused (30030).
  virtual std::uint16_t ReadableVersion() const { return kDataVersion; }

  const TZIP& ZIP() const { return FZIP; }
  const TSectionHead& Head() const { return FHead; }
  const std::vector<std::uint8_t>& Body() const { return FBody; }
  std::uint8_t Secta() const { return FSecta; }
  std::uint8_t SectaType() const { return FSectaType; }
  int BodySize() const { return FBodySize; }
  bool Corrupt() const { return FCorrupt; }
  // True when the last Load found no stored section at all.
  bool Missing() const { return missing_; }
  // True when the last Load found a stored section it could not take in
  // (damaged, unreadable or of an unknown format).
  bool LoadFailed() const { return load_failed_; }
  TError& Errors() { return FErrors; }
  TIOController* IO() const { return FIO; }

 protected:
  // The per-class part of construction.
  void InitClass(std::uint8_t secta, std::uint8_t secta_type, int body_size);
  // The detail text of a recorded code: message, operation, address, header.
  std::string DetailText(TErrorCode code, const char* operation) const;
  void Record(TErrorCode code, const char* operation);
  // A body that does not fit its stored lengths: 30029, marked corrupt.
  void RecordCorruptBody(const char* operation);
  void RecordBodyStatus(TBodyStatus status);

  TIOController* FIO = nullptr;
  TZIP FZIP;
  TSectionHead FHead;
  std::vector<std::uint8_t> FBody;
  std::uint8_t FSecta = kBaseSecta;
  std::uint8_t FSectaType = 0;
  int FBodySize = kVariableBody;
  bool FCorrupt = false;
  TError FErrors;

 private:
  bool HeadMatchesBody(std::size_t bytes_read) const;
  void LoadStored();

  bool missing_ = false;
  bool load_failed_ = false;
};

}  // namespace pelinor
