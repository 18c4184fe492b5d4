// The jigsaw piece: its target quad from the scene file, its drawing passes
// (shadow, piece, drag highlight or hover glow) in its game's colour, the glow
// clock and the opaque-texel hit test. Changes only its own fields; its game
// moves it and decides when it is placed.
#include "mini_games/mini_game_0/piece_0.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "platform/log.h"

namespace mini_game_0 {

namespace {

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

}  // namespace

s_piece_0::s_piece_0() : e_gui::t_s_sprite(type_piece) {}

s_piece_0* as_piece(e_gui::t_s_obj* node) {
  return node != nullptr && node->type_code == type_piece ? static_cast<s_piece_0*>(node) : nullptr;
}

void s_piece_0::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  if (!attributes.has_attribute("rect_must")) return;
  const std::string_view raw = attributes.attribute("rect_must");
  s_corner_quad target{};
  if (!target.parse(raw.data(), raw.size())) {
    // A target that is not eight numbers is no target: the piece keeps the
    // all-zero quad, as one without "rect_must" does.
    platform::log_line("GAME", "puzzle piece %s: rect_must \"%.*s\" is not eight numbers", name.c_str(),
                       static_cast<int>(raw.size()), raw.data());
    return;
  }
  // The offsets move the target with the piece's own quad (the common
  // attributes have already moved the quad).
  float dx = 0.0f;
  float dy = 0.0f;
  attributes.attribute_float("offset_x", &dx);
  attributes.attribute_float("offset_y", &dy);
  const float d[2] = {dx, dy};
  target.move_by(d);
  rect_must = target;
}

void s_piece_0::draw_on(const s_corner_quad& quad) {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr || texture == nullptr) return;
  // The renderer reads the cells off the shared texture: the node's own for the draw.
  const int saved_columns = texture->sheet_columns;
  const int saved_rows = texture->sheet_rows;
  texture->sheet_columns = columns;
  texture->sheet_rows = rows;
  const float column = std::floor(current_frame.column);
  const float row = std::floor(current_frame.row);
  if (state == e_engine::anim_state_stopped && smooth == 0) {
    graph->draw_quad(texture, quad, column, row);
  } else {
    graph->draw_quad_smooth(texture, quad, column, row);
  }
  texture->sheet_columns = saved_columns;
  texture->sheet_rows = saved_rows;
}

void s_piece_0::draw() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr) return;
  // The game's colour bytes (red, green, blue, alpha): a fading game fades
  // its pieces with it.
  const uint8_t* c = parent != nullptr ? parent->colour : colour;
  const uint32_t r = c[0];
  const uint32_t g = c[1];
  const uint32_t b = c[2];
  const uint32_t a = c[3];
  const uint32_t own = argb(a, r, g, b);
  const s_corner_quad& quad = current_frame.quad;

  if (loose == 1 && texture != nullptr) {
    // A dark blue-tinted shadow, half as opaque as the piece, 10 pixels down
    // and to the right; the colour comes from the vertices only.
    graph->set_blend_alpha_color();
    graph->colour = argb(a * 128 >> 8, r * 8 >> 8, g * 8 >> 8, b * 16 >> 8);
    s_corner_quad shadow = quad;
    const float d[2] = {10.0f, 10.0f};
    shadow.move_by(d);
    draw_on(shadow);
  }
  // Selected again also for a placed piece, which has no shadow pass: an
  // earlier draw (the particles) may have left another blend.
  graph->set_blend_alpha();
  graph->colour = own;
  draw_on(quad);

  if (dragging != 0) {
    graph->set_blend_add();
    draw_on(quad);
    graph->set_blend_alpha();
  } else if (glow_level > 0) {
    graph->set_blend_add_color();
    const uint32_t level = static_cast<uint32_t>(glow_level);
    graph->colour = argb(level * 255 / k_glow_full * a / 256, r * 80 / 256, g * 80 / 256, b * 80 / 256);
    draw_on(quad);
    graph->set_blend_alpha();
  }
  graph->colour = own;
}

void s_piece_0::step(int dt_ms) {
  e_gui::t_s_sprite::step(dt_ms);
  if (glow_on != 0) {
    if (glow_level < k_glow_full) ++glow_level;
  } else if (glow_level > 0) {
    --glow_level;
  }
}

bool s_piece_0::hit_test_xy(float x, float y) { return loose == 1 && is_opaque_at(x, y); }

}  // namespace mini_game_0
