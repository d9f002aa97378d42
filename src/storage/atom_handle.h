// TAtomHandle: the name of an atom.
#pragma once

#include <cstdint>

namespace pelinor {

struct TAtomHandle {
  std::uint32_t Index = 0;   // 1-based position in the handle table
  std::uint16_t BankId = 0;  // 0 = the own bank

  bool IsNull() const { return Index == 0 && BankId == 0; }
  friend bool operator==(const TAtomHandle&, const TAtomHandle&) = default;
};

inline constexpr TAtomHandle NullHandle{};

}  // namespace pelinor
