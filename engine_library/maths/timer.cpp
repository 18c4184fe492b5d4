// s_stopwatch commands, the application's timer base and sleep_ms over the
// platform clock. Milliseconds are derived from counter ticks in 64-bit
// integers; nothing here holds time of its own beyond the stopwatch records.
#include "engine_library/maths/timer.h"

#include <initializer_list>

#include "platform/clock.h"

namespace {

// The watch's clock now, in its own units (counter ticks or tick-count ms).
int64_t now_count(const s_stopwatch& watch) {
  if (watch.has_performance_counter) {
    int64_t value = 0;
    platform::query_performance_counter(&value);
    return value;
  }
  return platform::time_get_time();
}

// count x 1000 / frequency, split into whole seconds and the rest so the
// product cannot overflow for a counter that has run for months; the result
// equals the plain integer formula. A frequency that is not positive gives 0.
int64_t counts_to_ms(int64_t count, int64_t frequency) {
  if (frequency <= 0) return 0;
  return count / frequency * 1000 + count % frequency * 1000 / frequency;
}

}  // namespace

int s_stopwatch::control(s_stopwatch* watch, int command) {
  if (watch == nullptr) return 0;
  s_stopwatch& w = *watch;
  switch (command) {
    case cmd_start: {
      const int64_t now = now_count(w);
      if (w.paused) {
        if (w.has_performance_counter) {
          w.start_count += now - w.pause_start_count;
        } else {
          // Tick counts live modulo 2^32; the pause is measured across a wrap too.
          const uint32_t pause = static_cast<uint32_t>(now) - static_cast<uint32_t>(w.pause_start_count);
          w.start_count = static_cast<uint32_t>(static_cast<uint32_t>(w.start_count) + pause);
        }
      } else {
        w.start_count = now;
      }
      w.paused = 0;
      return 0;
    }
    case cmd_pause:
      w.pause_start_count = now_count(w);
      w.paused = 1;
      return 0;
    case cmd_reset:
      w.restart();
      return 0;
    case cmd_elapsed: {
      const int64_t now = now_count(w);
      if (w.has_performance_counter) {
        return static_cast<int>(counts_to_ms(now - w.start_count, w.frequency));
      }
      // The 32-bit tick difference is right across a wrap of the tick count.
      return static_cast<int>(static_cast<uint32_t>(now) - static_cast<uint32_t>(w.start_count));
    }
    case cmd_now: {
      const int64_t now = now_count(w);
      if (w.has_performance_counter) return static_cast<int>(counts_to_ms(now, w.frequency));
      return static_cast<int>(static_cast<uint32_t>(now));
    }
    default:
      return 0;
  }
}

void s_stopwatch::restart() {
  start_count = now_count(*this);
  pause_start_count = 0;
  paused = 0;
}

void s_stopwatch::init() {
  int64_t per_second = 0;
  has_performance_counter = platform::query_performance_frequency(&per_second) ? 1 : 0;
  frequency = has_performance_counter ? per_second : 0;
  start_count = 0;
  pause_start_count = 0;
  paused = 1;
}

namespace e_engine {

s_timer_manager::s_timer_manager() {
  for (s_stopwatch* w : {&watch[0], &watch[1], &second_watch}) {
    w->init();
    s_stopwatch::control(w, s_stopwatch::cmd_start);
  }
}

int s_timer_manager::latch_second() {
  const int ms = s_stopwatch::control(&second_watch, s_stopwatch::cmd_elapsed);
  if (ms <= 999) return ms;
  frames_last_second = frames_this_second;
  steps_last_second = steps_this_second;
  frames_this_second = 0;
  steps_this_second = 0;
  second_watch.restart();
  return ms;
}

}  // namespace e_engine

void sleep_ms(int ms) { platform::sleep_for_ms(ms); }
