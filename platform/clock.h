// Clocks of the engine: the millisecond tick, the high-resolution counter and
// sleeping, all behind one replaceable source so tests run on simulated time.
// The real source reads CLOCK_MONOTONIC; nothing here knows about the game.
#pragma once

#include <cstdint>

namespace platform {

// A time source. The real one is used unless a test installs another.
class clock_source {
 public:
  virtual ~clock_source() = default;
  // Milliseconds since boot, wrapping at 2^32 like the Windows tick count.
  virtual uint32_t tick_ms() = 0;
  // High-resolution counter and its ticks per second; false when absent.
  virtual bool counter(int64_t* value) = 0;
  virtual bool counter_frequency(int64_t* per_second) = 0;
  // Blocks (or, in a simulated source, advances time) for ms milliseconds.
  virtual void sleep(int ms) = 0;
};

// The installed source (never null). Installing null restores the real clock.
clock_source& current_clock();
clock_source* set_clock_source(clock_source* source);

// Shorthands over current_clock().
uint32_t time_get_time();
bool query_performance_counter(int64_t* value);
bool query_performance_frequency(int64_t* per_second);
void sleep_for_ms(int ms);

}  // namespace platform
