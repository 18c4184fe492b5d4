// s_countdown: one step at a time, clamped at zero, never running without a duration.
#include <gtest/gtest.h>

#include "engine_library/maths/countdown.h"

namespace {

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

}  // namespace
