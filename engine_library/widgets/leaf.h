// e_gui::t_s_leaf: a sprite whose chosen corners swing back and forth about a
// point, the swing swelling from its minimum to its maximum and back over each
// cycle (leaves, flags, hanging signs). Keeps the quad as loaded and rebuilds
// the local quad from it every step. Decoration only: no input, no fading.
#pragma once

#include <cstdint>

#include "engine_library/gui/frame_object.h"
#include "engine_library/maths/corner_quad.h"
#include "engine_library/widgets/sprite.h"

namespace e_gui {

class t_s_leaf : public t_s_sprite {
 public:
  // Smooth drawing (the corners move by fractions of a pixel); a random phase.
  t_s_leaf();
  ~t_s_leaf() override;

  // [virtual operations] The sprite's attributes, then "pivot", "alt_max",
  // "alt_min", "time", "period", "phase" (degrees), "enabled"; the base quad
  // is the local quad as loaded.
  void load(const s_xml_node& attributes) override;
  // One time step of the cycle, the swung corners written into the local quad,
  // then the transform and the render state; no fading.
  void step(int dt_ms) override;

  // [fields, in order] Angles in radians, times in seconds (one time step per
  // 10 ms update step).
  float swing_max = 0.1f;        // "alt_max": amplitude in the middle of a cycle
  float swing_min = 0.05f;       // "alt_min": amplitude at its start and end
  float cycle_length = 20.0f;    // "time"
  float period = 10.0f;          // "period": one back-and-forth swing; 0 or less: no swing
  float phase = 0.0f;            // "phase", given in degrees
  float cycle_total = 0.0f;      // length of the running cycle; 0 before the first
  float cycle_remaining = 0.0f;
  float time_step = 0.01f;
  e_engine::t_s_vector_2D<float> swing_point{0.0f, 0.0f};  // "pivot": the turn is about node pivot - this
  uint8_t corner_enabled[4] = {1, 1, 1, 1};  // "enabled": top-left, bottom-left, bottom-right, top-right
  s_corner_quad base_quad{};                 // the local quad as loaded
};

}  // namespace e_gui
