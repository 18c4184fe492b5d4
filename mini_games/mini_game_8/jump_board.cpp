// The springboard: its three parts from the scene file, following the pointer
// horizontally, and the two-phase bounce that presses the middle and up parts
// down 10 pixels and lets them back. Touches only its own quads and parts.
#include "mini_games/mini_game_8/jump_board.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine_library/formats/xml_reader.h"
#include "game_shell/scenes/game_events.h"
#include "platform/log.h"

namespace mini_game_8 {

namespace {

// The bounce: 0.15 per 10 ms step, phase 0 down and phase 1 back up, between
// these absolute top edges.
constexpr float k_bounce_step = 0.15f;
constexpr float k_middle_rest = 388.0f;
constexpr float k_middle_pressed = 398.0f;
constexpr float k_up_rest = 385.0f;
constexpr float k_up_pressed = 395.0f;

void load_part(e_gui::t_s_sprite& part, const s_xml_node& attributes, const char* image_key, const char* rect_key,
               float y_shift, const std::string& owner) {
  if (attributes.has_attribute(image_key)) {
    const std::string image(attributes.attribute(image_key));
    part.texture = part.load_texture_by_name(image.c_str());
  }
  if (attributes.has_attribute(rect_key)) {
    const std::string_view raw = attributes.attribute(rect_key);
    s_corner_quad quad{};
    if (quad.parse(raw.data(), raw.size())) {
      part.local_quad = quad;
    } else {
      platform::log_line("GAME", "jumper board %s: %s \"%.*s\" is not eight numbers", owner.c_str(), rect_key,
                         static_cast<int>(raw.size()), raw.data());
    }
  }
  part.local_quad.y0 += y_shift;
  part.local_quad.y1 += y_shift;
  part.local_quad.y2 += y_shift;
  part.local_quad.y3 += y_shift;
  part.current_frame.quad = part.local_quad;
}

void shift_x(e_gui::t_s_obj& node, float x) {
  const float d[2] = {x - node.pivot[0], 0.0f};
  node.local_quad.move_by(d);
  node.current_frame.quad = node.local_quad;
  node.pivot[0] = x;
}

}  // namespace

s_jump_board::s_jump_board() : e_gui::t_s_sprite(type_jump_board) {}

s_jump_board::~s_jump_board() = default;

s_jump_board* as_jump_board(e_gui::t_s_obj* node) {
  return node != nullptr && node->type_code == type_jump_board ? dynamic_cast<s_jump_board*>(node) : nullptr;
}

void s_jump_board::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  load_part(down, attributes, "img_down", "rect_down", 0.0f, name);
  load_part(middle, attributes, "img_midlle", "rect_midlle", 0.0f, name);
  // The up part sits 4 pixels below the quad the scene file gives.
  load_part(up, attributes, "img_up", "rect_up", 4.0f, name);
  attributes.attribute_float("x_min", &x_min);
  attributes.attribute_float("x_max", &x_max);
}

void s_jump_board::on_built() {
  e_gui::t_s_obj::on_built();
  down.on_built();
  middle.on_built();
  up.on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_2, this);
}

void s_jump_board::draw() {
  for (e_gui::t_s_sprite* part : {&down, &middle, &up}) {
    // The parts are not in the tree: they take the board's colour (a fading
    // game fades them) and draw their own local quads.
    std::copy(colour, colour + 4, part->colour);
    part->current_frame.quad = part->local_quad;
    part->draw();
  }
}

void s_jump_board::release() {
  down.release();
  middle.release();
  up.release();
  e_gui::t_s_sprite::release();
}

void s_jump_board::start_bounce() {
  bouncing = true;
  phase = 0;
  progress = 0.0f;
}

void s_jump_board::step(int dt_ms) {
  e_gui::t_s_obj::step(dt_ms);
  if (!bouncing) return;
  progress += k_bounce_step;
  const float c = 1.0f - progress;
  if (phase == 0) {
    middle_top_y = c * k_middle_rest + progress * k_middle_pressed;
    up_top_y = c * k_up_rest + progress * k_up_pressed;
    if (progress >= 1.0f) {
      phase = 1;
      progress = 0.0f;
    }
  } else {
    middle_top_y = c * k_middle_pressed + progress * k_middle_rest;
    up_top_y = c * k_up_pressed + progress * k_up_rest;
    if (progress >= 1.0f) bouncing = false;
  }
  middle.local_quad.y1 = middle_top_y;
  middle.local_quad.y3 = middle_top_y;
  middle.current_frame.quad = middle.local_quad;
  const float d[2] = {0.0f, up_top_y - up.local_quad.y1};
  up.local_quad.move_by(d);
  up.current_frame.quad = up.local_quad;
}

void s_jump_board::on_mouse_move(float point[2]) {
  const float x = std::clamp(point[0], x_min, std::max(x_min, x_max));
  shift_x(*this, x);
  shift_x(down, x);
  shift_x(middle, x);
  shift_x(up, x);
}

}  // namespace mini_game_8
