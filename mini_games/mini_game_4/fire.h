// The glow over the inlay's eraser (mini_game_4::s_fire, "fire_inlay"): a
// sprite whose alpha pulses as sin(phase) x peak, brighter and faster while
// the pointer is over it. It finds its game through its parent.
#pragma once

#include "engine_library/widgets/sprite.h"

namespace mini_game_4 {

class s_mini_game_4;

class s_fire : public e_gui::t_s_sprite {
 public:
  s_fire();
  // Stops being its game's glow, only when it still is.
  ~s_fire() override;

  // [overrides] The sprite's keys.
  void load(const s_xml_node& attributes) override;
  // Becomes the parent game's glow (the node's on_built is not run).
  void on_built() override;
  void draw() override;
  // The node's step, then one pulse step.
  void step(int dt_ms) override;
  // The hover test: inside the local quad.
  void on_mouse_move(float point[2]) override;

  // [fields, in order]
  float phase = 0.0f;  // 0..1
  bool rising = true;
  bool hovered = false;
  float peak = 150.0f;  // 255 while hovered
  s_mini_game_4* game = nullptr;
};

}  // namespace mini_game_4
