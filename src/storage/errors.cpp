/*
 * Builds the damaged-file message with its offset and throws it.
 */
#include "storage/errors.h"

namespace pelinor {

void RaiseDamaged(const std::string& what, std::uint64_t offset) {
  throw EESFError("Damaged file: " + what + " (at offset " + std::to_string(offset) + ")");
}

}  // namespace pelinor
