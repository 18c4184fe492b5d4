// e_gui::t_s_water: a sprite with a second texture laid over it whose texture
// coordinates scroll every update step (moving water, shimmer). Holds one
// count of the second texture (released by name); the base image is the
// sprite's. Decoration only: no input, no fading.
#pragma once

#include "engine_library/gui/frame_object.h"
#include "engine_library/widgets/sprite.h"

namespace e_engine {
class s_graph;
class s_texture;
}  // namespace e_engine

namespace e_gui {

// The blend of the scrolling widgets (water, cloud): 0 alpha, 1 additive, 2 and
// 3 multiply; any other value selects nothing.
void set_scroll_blend(e_engine::s_graph* graph, int mode);
// The fractional part of a scroll offset, in [0, 1); 0 for a value that is not
// finite. Offsets are kept this way so that they never lose precision however
// long a screen stays open.
float wrap_scroll_offset(float value);

class t_s_water : public t_s_sprite {
 public:
  t_s_water();
  ~t_s_water() override;

  // [virtual operations] The sprite's attributes, then "tex" (the second
  // texture), "scale" and "vel" (each "x,y").
  void load(const s_xml_node& attributes) override;
  // Both textures over the frame quad; the second one's coordinates run from
  // the offset to the offset plus the scale across it. Nothing without the
  // base texture or the second one.
  void draw() override;
  // offset += velocity, wrapped into [0, 1); no fading.
  void step(int dt_ms) override;
  // The second texture by name, then the sprite's release.
  void release() override;

  // [fields, in order] Texture coordinates of the second texture: 1 is one
  // whole image.
  e_engine::s_texture* second_texture = nullptr;                 // "tex"
  e_engine::t_s_vector_2D<float> scale{1.0f, 1.0f};              // "scale": images across the quad
  e_engine::t_s_vector_2D<float> velocity{0.01f, 0.01f};         // "vel": per update step
  e_engine::t_s_vector_2D<float> offset{0.0f, 0.0f};             // always in [0, 1)
  int second_texture_mode = 0;  // stage-1 mode of draw_quad_two_textures
};

}  // namespace e_gui
