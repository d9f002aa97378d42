/*
 * Carries an object's sections, side cells and external body file between ZIP addresses and the
 * cell store, turning engine exceptions into error-list entries. Sections pass through the
 * controller's own buffer, which ReadSection fills and TakeBuffer hands on, while list pages go
 * straight into the caller's vector. Read failures are recorded, reported through the damaged-data
 * hook and swallowed; write and body-file failures are recorded with their context and rethrown.
 */
#include "objectstore/io_controller.h"

#include <array>
#include <exception>

#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

constexpr const char* kContactAddress = "support@pelinor.example";

// A section's cell path: the three object keys, then Secta.
std::array<std::uint32_t, 4> SectionKeys(const TZIP& z) {
  return {z.CellType, z.Name, z.Vers, z.Secta};
}

// The same path with the caller's key in place of Secta, so side cells such as list pages sit
// beside the object's sections.
std::array<std::uint32_t, 4> PageKeys(const TZIP& z, std::uint32_t key) {
  return {z.CellType, z.Name, z.Vers, key};
}

// Only three keys, because the body file belongs to the object version rather than to one section.
std::array<std::uint32_t, 3> BodyFileKeys(const TZIP& z) { return {z.CellType, z.Name, z.Vers}; }

std::string ZIPFields(const TZIP& z) {
  return " ZIP.Name: " + std::to_string(z.Name) + " ZIP.Vers: " + std::to_string(z.Vers) +
         " ZIP.CellType: " + std::to_string(z.CellType) + " ZIP.Secta: " + std::to_string(z.Secta);
}

// Rethrows the caught exception only to read its message; an exception not derived from
// std::exception adds nothing, so the detail ends at the ZIP fields.
std::string ExceptionText(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return std::string(" Exception Message: ") + ex.what();
  } catch (...) {
  }
  return std::string();
}

}  // namespace

// Built in UTF-8 and converted, because the damaged-data hook takes 1251 text.
std::string DamagedDataCaption() { return platform::utf8_to_cp1251("Данные в файле нарушены!"); }

std::string DamagedDataText(const TZIP& z) {
  const std::string text =
      std::string(
          "При чтении файла обнаружены нарушения информации.\r\n"
          "База данных нуждается в реконструкции.\r\n"
          "За разъяснениями обратитесь к разработчикам:\r\n"
          "  e-mail: ") +
      kContactAddress + "\r\nРасширенная информация об ошибке:\r\n  ZIP.Name: " +
      std::to_string(z.Name) + "\r\n  ZIP.Vers: " + std::to_string(z.Vers) +
      "\r\n  ZIP.CellType: " + std::to_string(z.CellType) +
      "\r\n  ZIP.Secta: " + std::to_string(z.Secta);
  return platform::utf8_to_cp1251(text);
}

TIOController::TIOController(TCellStore* db) : db_(db) {
  if (db_ == nullptr) errors_.Add(err::kNoDatabase);
}

void TIOController::FreeBuffer() { buffer_.clear(); }

void TIOController::AllocBuffer(std::size_t size) {
  FreeBuffer();
  buffer_.resize(size);
}

void TIOController::NotifyDamagedData(const TZIP& zip) const {
  CallDamagedDataHook(DamagedDataText(zip), DamagedDataCaption());
}

// The store may return a new cell reference in ref; copying it into zip.Handle lets the next
// access reuse it. On failure Handle stays unchanged and the buffer is left empty.
void TIOController::ReadSection(TZIP& zip) {
  FreeBuffer();
  if (db_ == nullptr) {
    errors_.Add(err::kNoDatabase);
    return;
  }
  const auto keys = SectionKeys(zip);
  std::uint32_t ref = zip.Handle;
  try {
    db_->ReadCell(keys, ref, buffer_);
    zip.Handle = ref;
  } catch (...) {
    FreeBuffer();
    errors_.AddMessage(err::kCellReadException, GetMessage(err::kCellReadException) +
                                                    ZIPFields(zip) +
                                                    ExceptionText(std::current_exception()));
    NotifyDamagedData(zip);
  }
}

// Writes from the caller's buffer, not buffer_; the error with the byte count is recorded before
// rethrowing so the caller's transaction can roll back.
void TIOController::WriteSection(TZIP& zip, std::uint32_t size, const void* buffer) {
  if (db_ == nullptr) {
    errors_.Add(err::kNoDatabase);
    return;
  }
  const auto keys = SectionKeys(zip);
  std::uint32_t ref = zip.Handle;
  try {
    db_->WriteCell(keys, ref, buffer, size);
    zip.Handle = ref;
  } catch (...) {
    errors_.AddMessage(err::kCellWriteException,
                       GetMessage(err::kCellWriteException) + " SECTA BODY COUNT: " +
                           std::to_string(size) + ZIPFields(zip) +
                           ExceptionText(std::current_exception()));
    throw;
  }
}

void TIOController::ReadListPage(const TZIP& list, std::uint32_t key,
                                 std::vector<std::uint8_t>& stored) {
  stored.clear();
  if (db_ == nullptr) {
    errors_.Add(err::kNoDatabase);
    return;
  }
  // Pages are found by keys alone: ref starts at zero on each call and is never kept.
  std::uint32_t ref = 0;
  try {
    db_->ReadCell(PageKeys(list, key), ref, stored);
  } catch (...) {
    stored.clear();
    errors_.AddMessage(err::kCellReadException, GetMessage(err::kCellReadException) +
                                                    ZIPFields(list) + " page " + std::to_string(key) +
                                                    ExceptionText(std::current_exception()));
    NotifyDamagedData(list);
  }
}

void TIOController::WriteListPage(const TZIP& list, std::uint32_t key,
                                  const std::vector<std::uint8_t>& stored) {
  if (db_ == nullptr) {
    errors_.Add(err::kNoDatabase);
    return;
  }
  std::uint32_t ref = 0;
  try {
    db_->WriteCell(PageKeys(list, key), ref, stored.data(), static_cast<std::uint32_t>(stored.size()));
  } catch (...) {
    errors_.AddMessage(err::kCellWriteException,
                       GetMessage(err::kCellWriteException) + " SECTA BODY COUNT: " +
                           std::to_string(stored.size()) + ZIPFields(list) + " page " +
                           std::to_string(key) + ExceptionText(std::current_exception()));
    throw;
  }
}

// The swap hands the bytes over without copying; dest's old contents land in buffer_ and are then
// freed.
void TIOController::TakeBuffer(std::vector<std::uint8_t>& dest) {
  dest.swap(buffer_);
  FreeBuffer();
}

// Returns the body by value; with no store the empty result differs from an empty body only
// through Errors.
std::vector<std::uint8_t> TIOController::OpenFileBody(const TZIP& zip) {
  if (db_ == nullptr) {
    errors_.Add(err::kNoDatabase);
    return {};
  }
  const auto keys = BodyFileKeys(zip);
  try {
    return db_->OpenCellFile(keys);
  } catch (...) {
    errors_.AddMessage(err::kFileReadException, GetMessage(err::kFileReadException) +
                                                    ZIPFields(zip) +
                                                    ExceptionText(std::current_exception()));
    throw;
  }
}

void TIOController::SaveFileBody(const TZIP& zip, std::uint32_t size, const void* buffer) {
  if (db_ == nullptr) {
    errors_.Add(err::kNoDatabase);
    return;
  }
  const auto keys = BodyFileKeys(zip);
  try {
    db_->SaveCellFile(keys, buffer, size);
  } catch (...) {
    errors_.AddMessage(err::kFileWriteException,
                       GetMessage(err::kFileWriteException) + " FILE BODY COUNT: " +
                           std::to_string(size) + ZIPFields(zip) +
                           ExceptionText(std::current_exception()));
    throw;
  }
}

}  // namespace pelinor
