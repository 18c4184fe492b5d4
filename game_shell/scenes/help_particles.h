// s_help_particles ("blick_object"): a hint glint. A one-cell sprite drawn
// once per live sparkle over the opaque pixels of a target node, each sparkle
// fading in and out over its life. Does not own its target.
#pragma once

#include "engine_library/widgets/sprite.h"

class s_help_particles : public e_gui::t_s_sprite {
 public:
  static constexpr int k_sparkles = 500;

  struct s_sparkle {
    int remaining_ms = 0;
    int total_ms = 0;
    float x = 0.0f;
    float y = 0.0f;
  };

  s_help_particles();

  void step(int dt_ms) override;
  void draw() override;

  // A null target is ignored.
  void start(e_gui::t_s_obj* target_node, float seconds);
  void reset();

  // [fields, in order]
  s_sparkle sparkles[k_sparkles];
  e_gui::t_s_obj* target = nullptr;  // not owned
  float duration = 0.0f;   // seconds
  float remaining = 0.0f;  // seconds
  float step_size = 0.01f;  // seconds per step
  int spawn_delay = 0;     // update steps

 private:
  // One spawn attempt per step, last record first (see the .cpp).
  void spawn();
  // A point over the target: its opaque pixel for a one-cell sprite, else
  // inside its screen quad.
  bool point_counts(float x, float y) const;
};
