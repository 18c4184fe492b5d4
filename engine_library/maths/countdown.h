// s_countdown: a charge that game code fills (duration and remaining to start
// it, the amount per update step) and steps once per update step. Units are
// whatever the owner chooses; the game's charges count seconds in 0.01 steps.
#pragma once

// An aggregate so owners write s_countdown{60, 0, 0.01f}; no clock of its own.
struct s_countdown {
  float duration;
  float remaining;
  float step_size;  // taken off remaining by each step()

  // remaining - step_size when that is above 0, else exactly 0.
  void step();
  // Started and not yet run out: duration and remaining both non-zero.
  bool is_running() const;
  // remaining is 0 (also true for a countdown that was never started).
  bool is_done() const;
};
