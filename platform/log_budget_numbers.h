// The numbers of the log's budget (log_budget.h), apart so that the budget
// table (engine_library/formats/content_budgets.h) can restate them without
// the budget's own includes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Each is a token bucket of `burst` lines filled at `per_second`. A line takes
// one from its source's bucket and one from the total's; the total and the
// shape buckets together bound what the log writes whatever floods it: in the
// first 15 s at most 10,000 + 750 + 2,000 + 150 lines and one summary a
// second, then 3,660 a minute. A source's burst holds the demo's busiest
// second many times over, so a game that plays as meant loses no line.
constexpr uint32_t k_log_source_burst = 2000;
constexpr uint32_t k_log_source_per_second = 20;
constexpr uint32_t k_log_total_burst = 10000;
constexpr uint32_t k_log_total_per_second = 50;
// First lines of shapes not seen before pass the source and total buckets,
// within their own bucket.
constexpr uint32_t k_log_shape_burst = 2000;
constexpr uint32_t k_log_shape_per_second = 10;
// Shapes remembered (the oldest forgotten first) and sources kept apart (the
// rest share one bucket, named "other sources").
constexpr size_t k_log_kept_shapes = 4096;
constexpr size_t k_log_kept_sources = 64;
// A fold count or a summary of left-out lines is written at most this long
// after its first line.
constexpr uint32_t k_log_report_after_ms = 1000;

enum class log_class {
  ordinary,  // within the budget
  always,    // never dropped: a failed save, a refused start, why the game ends
};

struct log_budget_numbers {
  uint32_t source_burst = k_log_source_burst;
  uint32_t source_per_second = k_log_source_per_second;
  uint32_t total_burst = k_log_total_burst;
  uint32_t total_per_second = k_log_total_per_second;
  uint32_t shape_burst = k_log_shape_burst;
  uint32_t shape_per_second = k_log_shape_per_second;
  size_t kept_shapes = k_log_kept_shapes;
  size_t kept_sources = k_log_kept_sources;
  uint32_t report_after_ms = k_log_report_after_ms;
};

}  // namespace platform
