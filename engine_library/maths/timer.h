// Stopwatches over the high-resolution counter (or the millisecond tick when
// there is none), the application's timer base with its update step and
// per-second frame and step counters, and sleep_ms. Main thread only; all
// time comes from platform/clock.h, so tests drive it with a simulated clock.
#pragma once

#include <cstdint>

// [stopwatch]
// Counts are counter ticks when has_performance_counter is set, else tick-count
// milliseconds (kept modulo 2^32, as the tick count wraps).
struct s_stopwatch {
  // Commands of control().
  enum : int { cmd_start = 0, cmd_pause = 1, cmd_reset = 2, cmd_elapsed = 3, cmd_now = 4 };

  int64_t start_count;
  int64_t pause_start_count;
  int64_t frequency;  // counter ticks per second; unused without a counter
  uint8_t has_performance_counter;
  uint8_t paused;

  // 0 resumes a paused watch (its start moves forward by the pause) or restarts
  //   a running one at now; 1 pauses; 2 resets to now, not paused;
  // 3 gives the ms since start (a running pause is not subtracted);
  // 4 gives the clock's current value in ms. 0..2 and unknown commands give 0.
  // A null watch gives 0.
  static int control(s_stopwatch* watch, int command);
  // start = now, pause-start 0, not paused.
  void restart();
  // Reads the counter frequency (has_performance_counter when that succeeds),
  // zeroes both counts and leaves the watch paused; control(.., cmd_start) then
  // starts it at now.
  void init();
};

namespace e_engine {

// [timer base of the application object]
// Fields are public and in this order: the application object reads them.
class s_timer_manager {
 public:
  s_timer_manager();

  int update_step = 10;  // ms per update step
  s_stopwatch watch[2];  // general stopwatches; watch[0] is restarted after the start-up pause
  s_stopwatch second_watch;  // measures the current second for the counters below
  int frames_this_second = 0;
  int frames_last_second = 0;
  int steps_this_second = 0;
  int steps_last_second = 0;

  void set_step(int ms) { update_step = ms; }
  // Once per tick: the per-second watch's elapsed ms. From 1000 ms on, the
  // current counts become the last-second counts, the current ones 0, and a
  // new second starts at now, so each last-second value covers a little over 1 s.
  int latch_second();
  // One draw_frame attempt / one update step in the current second.
  void count_frame() { ++frames_this_second; }
  void count_step() { ++steps_this_second; }
};

}  // namespace e_engine

// [sleeping]
void sleep_ms(int ms);
