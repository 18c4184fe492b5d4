// The three operations of s_countdown. Comparisons are exact on purpose:
// step() lands on exactly 0, which is what is_done() tests.
#include "engine_library/maths/countdown.h"

void s_countdown::step() {
  const float next = remaining - step_size;
  // NaN fails the test too, so a corrupt value settles at 0.
  remaining = next > 0 ? next : 0;
}

bool s_countdown::is_running() const { return duration != 0 && remaining != 0; }

bool s_countdown::is_done() const { return remaining == 0; }
