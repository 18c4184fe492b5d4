// e_gui::t_s_cloud: a sprite whose whole image scrolls inside its quad and
// wraps around (drifting clouds, fog). Keeps only its velocity and offset;
// the texture is the sprite's. Decoration only: no input, no fading.
#pragma once

#include "engine_library/gui/frame_object.h"
#include "engine_library/widgets/sprite.h"

namespace e_gui {

class t_s_cloud : public t_s_sprite {
 public:
  t_s_cloud();
  ~t_s_cloud() override;

  // [virtual operations] The sprite's attributes, then "vel" ("x,y").
  void load(const s_xml_node& attributes) override;
  // The image shifted by the offset, wrapping inside the frame quad; nothing
  // without a texture.
  void draw() override;
  // offset += velocity, wrapped into [0, 1); no fading.
  void step(int dt_ms) override;

  // [fields, in order] In texture coordinates: 1 is one whole image width or height.
  e_engine::t_s_vector_2D<float> velocity{0.1f, 0.1f};  // "vel": per update step
  e_engine::t_s_vector_2D<float> offset{0.0f, 0.0f};    // always in [0, 1)
};

}  // namespace e_gui
