// CLOCK_MONOTONIC behind the engine's clock interface.
#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace platform {
namespace {

// Nanoseconds on CLOCK_MONOTONIC, which does not jump when the wall clock is set; seconds are
// widened to 64 bits before scaling, and 2^63 ns is about 292 years, so the sum fits.
int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class monotonic_clock final : public clock_source {
 public:
  // Example: 5,000,000,000 ms truncates to 5,000,000,000 - 2^32 = 705,032,704.
  uint32_t tick_ms() override {
    // Truncation to 32 bits is the wrap of the Windows tick count.
    return static_cast<uint32_t>(static_cast<uint64_t>(monotonic_ns() / 1000000));
  }
  bool counter(int64_t* value) override {
    // Microseconds: count * 1000 / frequency stays inside 64 bits for 292 years.
    *value = monotonic_ns() / 1000;
    return true;
  }
  // The counter is in microseconds, so its frequency is a fixed 1,000,000 per second, and both
  // calls on this source return true.
  bool counter_frequency(int64_t* per_second) override {
    *per_second = 1000000;
    return true;
  }
  void sleep(int ms) override {
    if (ms <= 0) return;
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the time still left back into ts, so after a signal the loop sleeps only
    // the remainder; any other error ends the sleep early. Example: 1500 ms becomes {1 s,
    // 500,000,000 ns}.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
};

monotonic_clock g_monotonic;
// Starts on the built-in clock; an installed source must outlive its installation, since
// current_clock hands out references to it.
std::atomic<clock_source*> g_source{&g_monotonic};

}  // namespace

clock_source& current_clock() { return *g_source.load(std::memory_order_acquire); }

clock_source* set_clock_source(clock_source* source) {
  // Null puts the built-in clock back; the previous source is returned so a caller can reinstall
  // it later.
  return g_source.exchange(source ? source : &g_monotonic, std::memory_order_acq_rel);
}

uint32_t time_get_time() { return current_clock().tick_ms(); }
bool query_performance_counter(int64_t* value) { return current_clock().counter(value); }
bool query_performance_frequency(int64_t* per_second) { return current_clock().counter_frequency(per_second); }
void sleep_for_ms(int ms) { current_clock().sleep(ms); }

}  // namespace platform
