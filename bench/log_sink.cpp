// The log's sink: what one line costs from log_line to the descriptor
// (/dev/null here), written, folded into the line before, and counted past
// its source's budget; beside it a plain fprintf of the same line.
// Goal: a line counted (or folded) under 1 us.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/log.h"
#include "platform/log_budget.h"

namespace {

// A script error's line as the game writes it, its number changing.
constexpr const char* k_format = "%s: ValueError: error number %d in the fade (level_3.py, line 57, in on_event)";

class null_output {
 public:
  null_output() : m_fd(::open("/dev/null", O_WRONLY | O_CLOEXEC)) { platform::set_log_output(m_fd); }
  ~null_output() {
    platform::set_log_output(2);
    platform::set_log_budget_numbers(platform::log_budget_numbers{});
    ::close(m_fd);
  }
  null_output(const null_output&) = delete;
  null_output& operator=(const null_output&) = delete;

 private:
  int m_fd;
};

void BM_log_line_written(benchmark::State& state) {
  null_output out;
  platform::log_budget_numbers roomy;
  roomy.source_burst = roomy.total_burst = 1u << 30;
  platform::set_log_budget_numbers(roomy);
  int n = 0;
  for (auto _ : state) platform::log_line("SCRIPT", k_format, "level_3.on_event", ++n);
}
BENCHMARK(BM_log_line_written);

void BM_log_line_counted(benchmark::State& state) {
  null_output out;
  platform::set_log_budget_numbers(platform::log_budget_numbers{});
  int n = 0;
  // Past the burst of the source and of its shape: every line after is counted.
  for (; n < 5000; ++n) platform::log_line("SCRIPT", k_format, "level_3.on_event", n);
  for (auto _ : state) platform::log_line("SCRIPT", k_format, "level_3.on_event", ++n);
}
BENCHMARK(BM_log_line_counted);

void BM_log_line_folded(benchmark::State& state) {
  null_output out;
  platform::set_log_budget_numbers(platform::log_budget_numbers{});
  for (auto _ : state) platform::log_line("SCRIPT", k_format, "level_3.on_event", 7);
}
BENCHMARK(BM_log_line_folded);

// The peer: the same line formatted and written by stdio (buffered).
void BM_fprintf_line(benchmark::State& state) {
  std::FILE* out = std::fopen("/dev/null", "w");
  int n = 0;
  const std::string format = std::string("SCRIPT: ") + k_format + "\n";
  for (auto _ : state) std::fprintf(out, format.c_str(), "level_3.on_event", ++n);
  std::fclose(out);
}
BENCHMARK(BM_fprintf_line);

}  // namespace

BENCHMARK_MAIN();
