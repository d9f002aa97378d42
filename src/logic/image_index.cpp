// The icon of an object in the tree and the list.
#include "logic/gui_logix.h"

namespace pelinor {

int GetObjectImageIndex(std::uint8_t cell_type, std::uint8_t variant, bool alternate,
                        TDateTime buried) {
  // Any nonzero buried time counts as buried.
  const bool is_buried = buried != 0;
  if (cell_type == kCellNote) {
    if (alternate || variant < 1 || variant > 4) return -1;
    // Variants 1 to 4 give 0 to 3, and buried ones 6 to 9: variant 3 buried is 2 + 6 = 8.
    return (variant - 1) + (is_buried ? 6 : 0);
  }
  if (cell_type != kCellFolder) return -1;
  switch (variant) {
    case 0:
      return alternate ? -1 : (is_buried ? 10 : 4);
    case 1:
      return alternate ? -1 : (is_buried ? 11 : 5);
    // Variants 4 and 5 ignore buried; alternate alone picks 10 or 11.
    case 4:
      return alternate ? 10 : 4;
    case 5:
      return alternate ? 11 : 5;
    default:
      return -1;
  }
}

}  // namespace pelinor
