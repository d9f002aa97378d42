/*
 * Times operations in a fixed process-wide array of slots: MetricStart counts a call and stamps
 * the tick, and MetricStop folds the elapsed ticks into total, longest and shortest. Starts and
 * stops must pair on one slot; out-of-range slots are ignored.
 */
#include "storage/metrix.h"

#include <algorithm>
#include <array>

#include "platform/date_time.h"

namespace pelinor {
namespace {

std::array<TMetricSlot, kMetricSlots>& Slots() {
  static std::array<TMetricSlot, kMetricSlots> slots;
  return slots;
}

bool Valid(int slot) { return slot >= 0 && slot < kMetricSlots; }

}  // namespace

void MetricStart(int slot) {
  if (!Valid(slot)) return;
  TMetricSlot& s = Slots()[static_cast<std::size_t>(slot)];
  ++s.Count;
  s.StartTick = platform::tick_count();
}

void MetricStop(int slot) {
  if (!Valid(slot)) return;
  TMetricSlot& s = Slots()[static_cast<std::size_t>(slot)];
  const std::uint32_t d = platform::tick_count() - s.StartTick;
  s.StartTick = 0;
  s.Max = std::max(s.Max, d);
  s.Min = std::min(s.Min, d);
  s.Total += d;
}

const TMetricSlot& Metric(int slot) {
  static const TMetricSlot none;
  // An out-of-range slot reads as an untouched default slot.
  return Valid(slot) ? Slots()[static_cast<std::size_t>(slot)] : none;
}

// Restores each slot's defaults, including the starting Min.
void ResetMetrics() { Slots().fill(TMetricSlot{}); }

}  // namespace pelinor
