/*
 * Builds ZIPs, prints them, and moves them to and from their 14 stored bytes field by field in
 * little-endian order, so the stored form does not rest on the host's byte order.
 */
#include "objectstore/zip.h"

#include "storage/esf_format.h"

namespace pelinor {

TZIP MakeZIP(std::uint8_t cell_type, std::uint32_t name, std::uint16_t vers) {
  // Handle, Secta and Reserved keep their zero defaults.
  TZIP z;
  z.CellType = cell_type;
  z.Name = name;
  z.Vers = vers;
  return z;
}

std::string ZIPToText(const TZIP& z) {
  if (IsNoZIP(z)) return "No ZIP";
  return " ZIP.CellType: " + std::to_string(z.CellType) + " ZIP.Name: " + std::to_string(z.Name) +
         " ZIP.Vers: " + std::to_string(z.Vers) + " ZIP.Secta: " + std::to_string(z.Secta);
}

std::string ZIPToShortText(const TZIP& z) {
  if (IsNoZIP(z)) return "No ZIP";
  // Leaves out Secta, so every section of one object prints alike.
  return std::to_string(z.CellType) + "." + std::to_string(z.Name) + "." + std::to_string(z.Vers);
}

void EncodeZIP(const TZIP& z, std::uint8_t* out) {
  // Offsets follow the header's table; the cached Handle is written too.
  esf::PutU32(out, z.Handle);
  out[4] = z.CellType;
  esf::PutU32(out + 5, z.Name);
  esf::PutU16(out + 9, z.Vers);
  out[11] = z.Secta;
  esf::PutU16(out + 12, z.Reserved);
}

TZIP DecodeZIP(const std::uint8_t* in) {
  TZIP z;
  z.Handle = esf::GetU32(in);
  z.CellType = in[4];
  z.Name = esf::GetU32(in + 5);
  z.Vers = esf::GetU16(in + 9);
  z.Secta = in[11];
  z.Reserved = esf::GetU16(in + 12);
  return z;
}

}  // namespace pelinor
