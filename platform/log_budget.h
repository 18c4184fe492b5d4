// The log's one budget: every finished line, whoever wrote it, passes here
// before it is written. A line equal to the one before is counted, not
// written; each source has a burst allowance then a steady rate, and all
// sources together have one more; the first line of each shape (its text
// with its numbers masked) has an allowance of its own; lines a player or
// author must see are never dropped. Pure: the caller passes the time and
// the writer, so tests drive it with a clock of their own. Not thread-safe
// (the log holds its lock around it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/log_budget_numbers.h"

namespace platform {

// The source a line is budgeted under: its subsystem prefix ("GUI"), and for
// "SCRIPT:" lines that name a module first ("SCRIPT: level_3.on_event: ...")
// the prefix and the module ("SCRIPT level_3").
std::string log_source_of(std::string_view line);

class log_budget {
 public:
  using writer = std::function<void(const std::string& line)>;
  explicit log_budget(writer write, log_budget_numbers numbers = {});

  // One finished line ("SUBSYSTEM: text", no newline) at now_ms, a monotonic
  // time in ms.
  void offer(const std::string& line, log_class kind, uint64_t now_ms);
  // Writes a fold count or a summary that is due (call it now and then).
  void tick(uint64_t now_ms);
  // Writes every count still held (before the process ends).
  void flush(uint64_t now_ms);

  // Lines counted and not written so far, folds and left-out lines together.
  uint64_t not_written() const { return m_not_written; }

 private:
  struct bucket {
    double tokens = 0;
    uint64_t filled_at = 0;
    void fill(uint64_t now_ms, uint32_t burst, uint32_t per_second);
  };
  struct source {
    std::string name;
    bucket lines;
    uint64_t left_out = 0;  // since the last summary
  };

  source& source_for(const std::string& line);
  bool is_new_shape(const std::string& line);
  bool take(source& from, bool new_shape, uint64_t now_ms);
  void leave_out(source& from, uint64_t count, uint64_t now_ms);
  void write_fold(uint64_t now_ms);
  void write_summary(uint64_t now_ms);
  void write_due(uint64_t now_ms);

  writer m_write;
  log_budget_numbers m_numbers;
  bucket m_total;
  bucket m_shapes;
  std::vector<source> m_sources;
  std::unordered_map<std::string, size_t> m_source_index;
  // Shapes as hashes, in the order first seen (a ring), and as a set.
  std::vector<uint64_t> m_shape_ring;
  size_t m_shape_next = 0;
  std::unordered_set<uint64_t> m_shape_set;
  // The fold: the last line offered, whether it was written, repeats since.
  std::string m_last;
  size_t m_last_source = 0;
  bool m_last_written = false;
  uint64_t m_repeats = 0;
  uint64_t m_repeats_since = 0;
  // Left out since the last summary, and when the first of them came.
  uint64_t m_left_out = 0;
  uint64_t m_left_out_since = 0;
  uint64_t m_not_written = 0;
};

}  // namespace platform
