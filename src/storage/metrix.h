// Timing counters that the object store wraps around its operations: 70
// process-wide slots of total, count, longest and shortest milliseconds.
#pragma once

#include <cstdint>

namespace pelinor {

struct TMetricSlot {
  std::uint32_t Total = 0;
  std::uint32_t StartTick = 0;
  std::uint32_t Count = 0;
  std::uint32_t Max = 0;
  std::uint32_t Min = 3600000;
};

inline constexpr int kMetricSlots = 70;

void MetricStart(int slot);
void MetricStop(int slot);
const TMetricSlot& Metric(int slot);
void ResetMetrics();

}  // namespace pelinor
