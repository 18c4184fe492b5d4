// The log's budget (see log_budget.h). Order of work for each line: what is
// due is written first (a fold count, a summary), then the line is folded
// into the one before, or taken from its buckets, or left out and counted.
#include "platform/log_budget.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool is_hex_char(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// FNV-1a over the line with every number as one '#' (a run that starts with
// a digit and goes on in hex digits or an 'x': 42, 0x7f3a): errors that differ
// only by a number, an address or a count are one shape.
uint64_t shape_hash(const std::string& line) {
  uint64_t hash = 14695981039346656037ull;
  bool in_number = false;
  for (const char c : line) {
    if (in_number && (is_hex_char(c) || c == 'x' || c == 'X')) continue;
    in_number = c >= '0' && c <= '9';
    hash ^= static_cast<unsigned char>(in_number ? '#' : c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string log_source_of(std::string_view line) {
  const size_t colon = line.find(':');
  const std::string_view subsystem = line.substr(0, colon == std::string_view::npos ? 0 : colon);
  if (subsystem != "SCRIPT" || colon + 2 > line.size()) return std::string(subsystem);
  // "SCRIPT: level_3.on_event: ..." or "SCRIPT: level_3: ...": the module.
  const std::string_view rest = line.substr(colon + 2);
  size_t end = 0;
  while (end < rest.size() && end < 64 && is_name_char(rest[end])) ++end;
  if (end == 0 || end == rest.size() || (rest[end] != '.' && rest[end] != ':')) return std::string(subsystem);
  return std::string(subsystem) + " " + std::string(rest.substr(0, end));
}

void log_budget::bucket::fill(uint64_t now_ms, uint32_t burst, uint32_t per_second) {
  if (now_ms > filled_at) {
    tokens = std::min<double>(burst, tokens + static_cast<double>(now_ms - filled_at) * per_second / 1000.0);
  }
  filled_at = std::max(filled_at, now_ms);
}

log_budget::log_budget(writer write, log_budget_numbers numbers) : m_write(std::move(write)), m_numbers(numbers) {
  m_total.tokens = m_numbers.total_burst;
  m_shapes.tokens = m_numbers.shape_burst;
  m_shape_ring.assign(std::max<size_t>(1, m_numbers.kept_shapes), 0);
  m_shape_set.reserve(m_shape_ring.size());
  // Index 0: the sources past those kept apart share it.
  m_sources.push_back(source{"other sources", bucket{static_cast<double>(m_numbers.source_burst), 0}, 0});
}

log_budget::source& log_budget::source_for(const std::string& line) {
  std::string name = log_source_of(line);
  const auto found = m_source_index.find(name);
  if (found != m_source_index.end()) return m_sources[found->second];
  if (m_sources.size() > m_numbers.kept_sources) return m_sources[0];
  m_source_index.emplace(name, m_sources.size());
  m_sources.push_back(source{std::move(name), bucket{static_cast<double>(m_numbers.source_burst), 0}, 0});
  return m_sources.back();
}

bool log_budget::is_new_shape(const std::string& line) {
  const uint64_t hash = shape_hash(line);
  if (m_shape_set.count(hash) != 0) return false;
  // The oldest shape makes room; a hash of 0 marks a slot never used.
  uint64_t& slot = m_shape_ring[m_shape_next];
  if (slot != 0) m_shape_set.erase(slot);
  slot = hash == 0 ? 1 : hash;
  m_shape_set.insert(slot);
  m_shape_next = (m_shape_next + 1) % m_shape_ring.size();
  return true;
}

bool log_budget::take(source& from, bool new_shape, uint64_t now_ms) {
  from.lines.fill(now_ms, m_numbers.source_burst, m_numbers.source_per_second);
  m_total.fill(now_ms, m_numbers.total_burst, m_numbers.total_per_second);
  if (new_shape) {
    // The first line of a fault goes out even from a source over its rate;
    // it still uses what the source has left, so its other lines wait.
    m_shapes.fill(now_ms, m_numbers.shape_burst, m_numbers.shape_per_second);
    if (m_shapes.tokens >= 1) {
      m_shapes.tokens -= 1;
      if (from.lines.tokens >= 1) from.lines.tokens -= 1;
      return true;
    }
  }
  if (from.lines.tokens < 1 || m_total.tokens < 1) return false;
  from.lines.tokens -= 1;
  m_total.tokens -= 1;
  return true;
}

void log_budget::leave_out(source& from, uint64_t count, uint64_t now_ms) {
  if (count == 0) return;
  if (m_left_out == 0) m_left_out_since = now_ms;
  from.left_out += count;
  m_left_out += count;
  m_not_written += count;
}

void log_budget::write_fold(uint64_t now_ms) {
  if (m_repeats == 0) return;
  const uint64_t repeats = m_repeats;
  m_repeats = 0;
  source& from = m_sources[m_last_source];
  // The count costs its source a line, as the line itself would.
  if (m_last_written && take(from, false, now_ms)) {
    m_not_written += repeats;
    m_write("LOG: the line above came " + std::to_string(repeats) + " more time" + (repeats == 1 ? "" : "s"));
  } else {
    leave_out(from, repeats, now_ms);
  }
}

// "LOG: 12345 lines left out in 1.0 s (over the log's budget): SCRIPT level_3 12000, GUI 345"
void log_budget::write_summary(uint64_t now_ms) {
  if (m_left_out == 0) return;
  constexpr size_t k_named = 4;
  std::vector<const source*> named;
  for (const source& s : m_sources) {
    if (s.left_out > 0) named.push_back(&s);
  }
  std::stable_sort(named.begin(), named.end(),
                   [](const source* a, const source* b) { return a->left_out > b->left_out; });
  const uint64_t tenths = (now_ms - m_left_out_since + 50) / 100;
  std::string line = "LOG: " + std::to_string(m_left_out) + " line" + (m_left_out == 1 ? "" : "s") + " left out in " +
                     std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s (over the log's budget): ";
  for (size_t i = 0; i < named.size() && i < k_named; ++i) {
    if (i > 0) line += ", ";
    line += named[i]->name + " " + std::to_string(named[i]->left_out);
  }
  const size_t unnamed = named.size() - std::min(named.size(), k_named);
  if (unnamed > 0) line += ", and " + std::to_string(unnamed) + " more source" + (unnamed == 1 ? "" : "s");
  for (source& s : m_sources) s.left_out = 0;
  m_left_out = 0;
  m_write(line);
}

void log_budget::write_due(uint64_t now_ms) {
  if (m_repeats > 0 && now_ms - m_repeats_since >= m_numbers.report_after_ms) {
    write_fold(now_ms);
    m_repeats_since = now_ms;
  }
  if (m_left_out > 0 && now_ms - m_left_out_since >= m_numbers.report_after_ms) write_summary(now_ms);
}

void log_budget::offer(const std::string& line, log_class kind, uint64_t now_ms) {
  write_due(now_ms);
  if (kind == log_class::always) {
    write_fold(now_ms);
    m_write(line);
    m_last = line;
    m_last_source = 0;
    m_last_written = true;
    return;
  }
  if (line == m_last) {
    if (m_repeats++ == 0) m_repeats_since = now_ms;
    return;
  }
  write_fold(now_ms);
  m_last = line;
  source& from = source_for(line);
  m_last_source = static_cast<size_t>(&from - m_sources.data());
  const bool new_shape = is_new_shape(line);
  m_last_written = take(from, new_shape, now_ms);
  if (m_last_written) {
    m_write(line);
  } else {
    leave_out(from, 1, now_ms);
  }
}

void log_budget::tick(uint64_t now_ms) { write_due(now_ms); }

void log_budget::flush(uint64_t now_ms) {
  write_fold(now_ms);
  write_summary(now_ms);
}

}  // namespace platform
