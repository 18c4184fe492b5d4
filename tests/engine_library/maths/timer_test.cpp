// Stopwatch commands, the timer base's per-second latch and sleep_ms, all on a
// simulated clock (no test sleeps).
#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include "engine_library/maths/timer.h"
#include "platform/clock.h"
#include "tests/support/fake_clock.h"

namespace {

using velmora_test::fake_clock;

// Forwards to the static control with the watch's address. Each command answers with an int, and 0
// is the answer for commands that only change state.
int control(s_stopwatch& w, int command) { return s_stopwatch::control(&w, command); }

// init, then cmd_start, so the watch's start is the fake clock's reading at the call. The watch is
// returned by value.
s_stopwatch started_watch() {
  s_stopwatch w{};
  w.init();
  control(w, s_stopwatch::cmd_start);
  return w;
}

// Every stopwatch test runs with the 10 kHz counter and with the tick count only.
class StopwatchTest : public ::testing::TestWithParam<bool> {};

// The bool parameter is passed to fake_clock as whether a performance counter exists. Each test
// then runs once per clock kind, named Counter or TickCount.
INSTANTIATE_TEST_SUITE_P(Clock, StopwatchTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Counter" : "TickCount"; });

// Worked example: start at 1000, pause at 1100, resume at 1150. Resuming moves the start forward
// by the 50 paused, so elapsed drops from 150 to 100, and 30 more gives 130.
TEST_P(StopwatchTest, PauseAndResumeMoveTheStartForward) {
  fake_clock clock(1000, GetParam());
  s_stopwatch w = started_watch();
  EXPECT_EQ(w.has_performance_counter, GetParam() ? 1 : 0);
  EXPECT_EQ(w.paused, 0);

  clock.advance(100);
  EXPECT_EQ(control(w, s_stopwatch::cmd_pause), 0);
  EXPECT_EQ(w.paused, 1);
  clock.advance(50);
  // A running pause is not subtracted.
  EXPECT_EQ(control(w, s_stopwatch::cmd_elapsed), 150);
  EXPECT_EQ(control(w, s_stopwatch::cmd_start), 0);
  EXPECT_EQ(w.paused, 0);
  EXPECT_EQ(control(w, s_stopwatch::cmd_elapsed), 100);
  clock.advance(30);
  EXPECT_EQ(control(w, s_stopwatch::cmd_elapsed), 130);

  // Starting a running watch restarts it at now.
  EXPECT_EQ(control(w, s_stopwatch::cmd_start), 0);
  EXPECT_EQ(control(w, s_stopwatch::cmd_elapsed), 0);
}

// cmd_now returns the clock's absolute reading, not time since start. cmd_reset and restart() both
// clear the pause and restart at now, even when called while paused.
TEST_P(StopwatchTest, ResetRestartAndCurrentValue) {
  fake_clock clock(1000, GetParam());
  s_stopwatch w = started_watch();
  EXPECT_EQ(control(w, s_stopwatch::cmd_now), 1000);
  clock.advance(234);
  EXPECT_EQ(control(w, s_stopwatch::cmd_now), 1234);

  control(w, s_stopwatch::cmd_pause);
  clock.advance(66);
  EXPECT_EQ(control(w, s_stopwatch::cmd_reset), 0);
  EXPECT_EQ(w.paused, 0);
  EXPECT_EQ(w.pause_start_count, 0);
  EXPECT_EQ(control(w, s_stopwatch::cmd_elapsed), 0);

  clock.advance(40);
  control(w, s_stopwatch::cmd_pause);
  w.restart();
  EXPECT_EQ(w.paused, 0);
  EXPECT_EQ(w.pause_start_count, 0);
  clock.advance(7);
  EXPECT_EQ(control(w, s_stopwatch::cmd_elapsed), 7);

  // Unknown commands and a missing watch do nothing.
  const s_stopwatch before = w;
  // 5 and -1 are outside the known commands. They return 0 and change nothing, and a null watch
  // also returns 0.
  EXPECT_EQ(control(w, 5), 0);
  EXPECT_EQ(control(w, -1), 0);
  EXPECT_EQ(w.start_count, before.start_count);
  EXPECT_EQ(w.paused, before.paused);
  EXPECT_EQ(s_stopwatch::control(nullptr, s_stopwatch::cmd_elapsed), 0);
}

// 0xFFFFFF00 + 600 wraps to 344. Elapsed is 200 before the pause plus 100 after it, and the 300
// paused across the wrap are excluded.
TEST(Stopwatch, TickCountWrapsWithoutACounter) {
  // 256 ms before the 32-bit tick count wraps.
  fake_clock clock(0xFFFFFF00u, false);
  s_stopwatch w = started_watch();
  clock.advance(200);
  control(w, s_stopwatch::cmd_pause);
  clock.advance(300);  // the pause spans the wrap
  control(w, s_stopwatch::cmd_start);
  clock.advance(100);
  EXPECT_EQ(control(w, s_stopwatch::cmd_elapsed), 300);
  EXPECT_EQ(control(w, s_stopwatch::cmd_now), 344);
}

// The manager's constructor starts both watches and second_watch, so elapsed is 0 straight away.
// They use the 10000 frequency when the counter is present.
TEST(TimerManager, StartsRunningWithAStepOf10) {
  fake_clock clock(5000, true);
  e_engine::s_timer_manager timers;
  EXPECT_EQ(timers.update_step, 10);
  for (s_stopwatch* w : {&timers.watch[0], &timers.watch[1], &timers.second_watch}) {
    EXPECT_EQ(w->has_performance_counter, 1);
    EXPECT_EQ(w->frequency, 10000);
    EXPECT_EQ(w->paused, 0);
    EXPECT_EQ(s_stopwatch::control(w, s_stopwatch::cmd_elapsed), 0);
  }
  timers.set_step(20);
  EXPECT_EQ(timers.update_step, 20);

  // A manager built while the clock reports no counter falls back to the tick count, and its
  // watches start unpaused.
  fake_clock no_counter(5000, false);
  e_engine::s_timer_manager ticks;
  EXPECT_EQ(ticks.watch[0].has_performance_counter, 0);
  EXPECT_EQ(ticks.second_watch.paused, 0);
}

// latch_second returns the ms since second_watch started. Below 1000 it moves nothing. At 1000 it
// copies the this-second counts to the last-second fields, zeroes them and restarts second_watch.
TEST(TimerManager, LatchesTheCountersOncePerSecond) {
  fake_clock clock(1000, true);
  e_engine::s_timer_manager timers;
  for (int i = 0; i < 3; ++i) timers.count_frame();
  for (int i = 0; i < 5; ++i) timers.count_step();

  clock.advance(999);
  EXPECT_EQ(timers.latch_second(), 999);
  EXPECT_EQ(timers.frames_last_second, 0);
  EXPECT_EQ(timers.steps_last_second, 0);
  EXPECT_EQ(timers.frames_this_second, 3);

  clock.advance(1);
  EXPECT_EQ(timers.latch_second(), 1000);
  EXPECT_EQ(timers.frames_last_second, 3);
  EXPECT_EQ(timers.steps_last_second, 5);
  EXPECT_EQ(timers.frames_this_second, 0);
  EXPECT_EQ(timers.steps_this_second, 0);

  // A new second started at the latch.
  clock.advance(10);
  timers.count_frame();
  EXPECT_EQ(timers.latch_second(), 10);
  EXPECT_EQ(timers.frames_last_second, 3);
}

// sleep_ms advances the fake clock instead of blocking, which shows in platform::time_get_time.
TEST(Timer, SleepGoesThroughTheClock) {
  fake_clock clock(1000, true);
  sleep_ms(25);
  EXPECT_EQ(platform::time_get_time(), 1025u);
}

}  // namespace
