// When a note counts as changed after it was made.
#include <gtest/gtest.h>

#include "logic/note_dates.h"

namespace pelinor {
namespace {

using platform::encode_date_time;
using platform::seconds;

TEST(NoteDates, AModificationWithinTwoSecondsOfTheCreationIsTheCreation) {
  const platform::TDateTime made = encode_date_time(2026, 12, 11, 9, 30);
  const struct {
    double after;  // seconds from the creation to the modification
    bool changed;
  } cases[] = {{0, false}, {1.5, false}, {-1.5, false}, {2.5, true}, {-2.5, true}, {3600, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    EXPECT_EQ(ChangedSinceCreation(made, made + seconds(c.after)), c.changed);
  }
  EXPECT_DOUBLE_EQ(seconds(86400), 1.0);
}

}  // namespace
}  // namespace pelinor
