// Stopwatch commands, the timer base's per-second latch, sleep_ms, s_countdown
// and the typed-word buffer, all on a simulated clock (no test sleeps).
#include <cmath>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine_library/maths/countdown.h"
#include "engine_library/maths/timer.h"
#include "engine_library/maths/typed_word.h"
#include "platform/clock.h"
#include "tests/support/fake_clock.h"

namespace {

using velmora_test::fake_clock;

int control(s_stopwatch& w, int command) { return s_stopwatch::control(&w, command); }

s_stopwatch started_watch() {
  s_stopwatch w{};
  w.init();
  control(w, s_stopwatch::cmd_start);
  return w;
}

// Every stopwatch test runs with the 10 kHz counter and with the tick count only.
class StopwatchTest : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Clock, StopwatchTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Counter" : "TickCount"; });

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
  EXPECT_EQ(control(w, 5), 0);
  EXPECT_EQ(control(w, -1), 0);
  EXPECT_EQ(w.start_count, before.start_count);
  EXPECT_EQ(w.paused, before.paused);
  EXPECT_EQ(s_stopwatch::control(nullptr, s_stopwatch::cmd_elapsed), 0);
}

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

  fake_clock no_counter(5000, false);
  e_engine::s_timer_manager ticks;
  EXPECT_EQ(ticks.watch[0].has_performance_counter, 0);
  EXPECT_EQ(ticks.second_watch.paused, 0);
}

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

TEST(Timer, SleepGoesThroughTheClock) {
  fake_clock clock(1000, true);
  sleep_ms(25);
  EXPECT_EQ(platform::time_get_time(), 1025u);
}

TEST(Countdown, StepRunningAndDone) {
  struct row {
    s_countdown start;
    bool running_before;
    float after_one_step;
    bool done_after;
    bool running_after;
  };
  const row rows[] = {
      // 0.05 - 0.1 is below 0: clamps to exactly 0.
      {{1, 0.05f, 0.1f}, true, 0, true, false},
      {{1, 0.5f, 0.125f}, true, 0.375f, false, true},
      // Duration 0 never counts as running, whatever remains.
      {{0, 0.5f, 0.125f}, false, 0.375f, false, false},
      // A charge that was never started (the game's 60, 0, 0.01).
      {{60, 0, 0.01f}, false, 0, true, false},
  };
  for (const row& r : rows) {
    s_countdown c = r.start;
    EXPECT_EQ(c.is_running(), r.running_before) << r.start.remaining;
    c.step();
    EXPECT_EQ(c.remaining, r.after_one_step) << r.start.remaining;
    EXPECT_EQ(c.is_done(), r.done_after) << r.start.remaining;
    EXPECT_EQ(c.is_running(), r.running_after) << r.start.remaining;
  }
}

class TypedWordTest : public ::testing::Test {
 protected:
  void SetUp() override { typed_word_clear(); }
  void TearDown() override { typed_word_clear(); }
  static void type(const std::string& text) {
    for (const char ch : text) typed_word_append(static_cast<unsigned char>(ch));
  }
};

TEST_F(TypedWordTest, MatchesAtTheLastLetterAndOnlyOnce) {
  type("xq");
  for (const char ch : std::string("gol")) {
    typed_word_append(ch);
    EXPECT_FALSE(typed_word_match("gold"));
  }
  typed_word_append('d');
  EXPECT_TRUE(typed_word_match("gold"));
  EXPECT_EQ(typed_word_text(), "");
  EXPECT_FALSE(typed_word_match("gold"));

  type("gold");
  EXPECT_TRUE(typed_word_match("gold"));
}

TEST_F(TypedWordTest, NoMatchLeavesTheBufferAlone) {
  type("ld");
  EXPECT_FALSE(typed_word_match("gold"));  // longer than the buffer
  EXPECT_EQ(typed_word_text(), "ld");
  type("x");
  EXPECT_FALSE(typed_word_match("ld"));  // no longer at the end
  EXPECT_EQ(typed_word_text(), "ldx");
  EXPECT_FALSE(typed_word_match(nullptr));
  // Only the low byte is kept.
  typed_word_append(0x100 + 'k');
  EXPECT_EQ(typed_word_text(), "ldxk");
}

TEST_F(TypedWordTest, KeepsOnlyTheLast64Characters) {
  std::string typed;
  for (int i = 0; i < 1000; ++i) typed.push_back(static_cast<char>('a' + i % 26));
  type(typed);
  EXPECT_EQ(typed_word_text(), typed.substr(typed.size() - 64));
  type("gold");
  EXPECT_EQ(typed_word_text().size(), 64u);
  EXPECT_TRUE(typed_word_match("gold"));

  // A word longer than the bound can never be recognised.
  const std::string long_word(65, 'z');
  type(long_word);
  EXPECT_FALSE(typed_word_match(long_word.c_str()));
}

}  // namespace
