// The pipe piece type: its keys, its registration with the game and the
// water image's count. Never draws itself through the tree (it stays hidden).
#include "mini_games/mini_game_9/ceil_type.h"

#include <algorithm>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/scan_values.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/scenes/game_events.h"

namespace mini_game_9 {

s_ceil_type::s_ceil_type() : e_gui::t_s_sprite(type_ceil_type) {}

void s_ceil_type::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  if (attributes.has_attribute("door")) {
    int d[4] = {0, 0, 0, 0};
    scan_values(std::string(attributes.attribute("door")), "%i,%i,%i,%i", &d[0], &d[1], &d[2], &d[3]);
    for (int i = 0; i < 4; ++i) doors[i] = static_cast<uint8_t>(d[i]);
  }
  if (attributes.has_attribute("img_water") && water == nullptr) {
    const std::string image(attributes.attribute("img_water"));
    water = load_texture_by_name(image.c_str());
  }
  float centre[2] = {0.0f, 0.0f};
  fit_rect_to_cell(centre);
  current_frame.quad = local_quad;
  current_frame.translation = {0.0f, 0.0f};
  pivot[0] = 0.0f;
  pivot[1] = 0.0f;
  visible = 0;
}

void s_ceil_type::on_built() {
  e_gui::t_s_sprite::on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_1, this);
}

void s_ceil_type::release() {
  if (water != nullptr && application != nullptr && application->texture_cache != nullptr) {
    // The name is copied: the last release destroys the texture with its name.
    const std::string image = water->name;
    application->texture_cache->release_texture(image.c_str());
  }
  water = nullptr;
  e_gui::t_s_sprite::release();
}

void s_ceil_type::place(float x, float y, float scale) {
  current_frame.translation = {x, y};
  current_frame.scale = {scale, scale};
  update(0);
  update_render_state();
}

void s_ceil_type::refresh_look() {
  place(0.0f, 0.0f, 1.0f);
  const s_matrix_3x3& p = parent != nullptr ? parent->transform : s_matrix_3x3{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const e_gui::t_s_frame_object& f = current_frame;
  const s_corner_quad& o = f.corner_offsets;
  const s_corner_quad& q = local_quad;
  const float now[k_look_size] = {p.m0, p.m1, p.m2, p.m3, p.m4, p.m5, p.m6, p.m7, p.m8,
                                  f.pivot_offset.x, f.pivot_offset.y, f.angle, pivot[0], pivot[1],
                                  o.x0, o.y0, o.x1, o.y1, o.x2, o.y2, o.x3, o.y3,
                                  q.x0, q.y0, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3};
  // Compared value by value: a value that is not a number never matches, so
  // its quads are placed anew each time.
  bool same = look_taken && state != e_engine::anim_state_playing;
  for (int i = 0; i < k_look_size && same; ++i) same = look[i] == now[i];
  if (same) return;
  std::copy(now, now + k_look_size, look);
  look_taken = true;
  ++look_version;
}

s_ceil_type* as_ceil_type(e_gui::t_s_obj* node) {
  return node != nullptr && node->type_code == type_ceil_type ? dynamic_cast<s_ceil_type*>(node) : nullptr;
}

}  // namespace mini_game_9
