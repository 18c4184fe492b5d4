// The fishing game's elements: a fish's flight (launch geometry, the stepped
// parabola and its ends), its mirroring, hit test and sparkle trail; the
// display's wanted image and glow; the cross's geometry and fades. Each
// changes only itself and reports to its parent through private events.
#include "mini_games/mini_game_3/catch_object.h"

#include <algorithm>
#include <cmath>

#include "effects/particle_lib.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_3/mini_game_3.h"

namespace mini_game_3 {

s_cross_object* g_cross = nullptr;

namespace {

// A flight ends inside this squared distance of its end point.
constexpr float k_end_distance_squared = 40.0f;
// The fall after a wrong drop ends at this y (below the 600-pixel screen).
constexpr float k_fall_end_y = 700.0f;
constexpr float k_pi = 3.14159265f;

void report(e_gui::t_s_obj* node, int code) {
  if (node->parent != nullptr) node->parent->on_child_event(code, node);
}

// The quad with its left and right corners exchanged: the opposite winding.
s_corner_quad swapped(const s_corner_quad& q) { return s_corner_quad{q.x2, q.y2, q.x3, q.y3, q.x0, q.y0, q.x1, q.y1}; }

bool contains_either_winding(const s_corner_quad& q, float x, float y) {
  return q.contains(x, y) || swapped(q).contains(x, y);
}

}  // namespace

// [SECTION] fish

s_catch_object::s_catch_object() {
  type_code = type_catch_object;
  visible = 0;
  updating = 0;
}

s_catch_object::~s_catch_object() {
  if (game != nullptr) game->forget(this);
}

void s_catch_object::on_built() {
  t_s_obj::on_built();
  // One burst around the fish's middle; the sparkle trail later re-aims the
  // ring and restarts the clock every step.
  float centre[2];
  local_quad.centre(centre);
  s_particle_domain position;
  position.set_sphere(centre[0], centre[1], 32.0f, 0.0f, 1.0f, 1.0f);
  s_particle_domain velocity;
  velocity.set_point(0.0f, 0.0f);
  // Without the effect the emitter stays idle and the trail shows nothing.
  if (const s_particle_effect* effect = find_particle_effect("fish_sparks")) {
    emitter.start(0, 1.0f, effect, position, velocity, 300, 300, 0);
  }
  if (s_game_basis* game = as_game(parent)) emitter.owner = game->particles;
  report(this, game_event_item_1);
}

void s_catch_object::move_to(const float p[2]) {
  local_quad.move_by_difference(p, pivot);
  pivot[0] = p[0];
  pivot[1] = p[1];
  update_render_state();
}

void s_catch_object::set_mirrored(int m) {
  if (m == mirrored) return;
  local_quad = swapped(local_quad);
  update_render_state();
  mirrored = m;
}

// Derivation: with a constant step acceleration a the position after n steps
// is S + n v0 + a n (n - 1) / 2; v0 = (E - S) / T - a T / 2 brings it within
// a T / 2 of E after T steps. The vertical acceleration 7 (S.y - h) / T^2
// sets the arc's rise (about 7 / 8 of S.y - h).
void s_catch_object::start_flight(const float s[2], const float e[2], float h, float steps) {
  move_to(s);
  end_point[0] = e[0];
  end_point[1] = e[1];
  acceleration[0] = 0.0f;
  acceleration[1] = 2.0f * (s[1] - h) / (steps * steps) * 3.5f;
  velocity[0] = (e[0] - s[0]) / steps;
  velocity[1] = (e[1] - s[1]) / steps - acceleration[1] * steps / 2.0f;
  visible = 1;
  updating = 1;
  flight_state = flight_moving;
  report(this, game_event_item_3);
}

void s_catch_object::flight_step() {
  const float d[2] = {velocity[0], velocity[1]};
  local_quad.move_by(d);
  pivot[0] += d[0];
  pivot[1] += d[1];
  const float dx = pivot[0] - end_point[0];
  const float dy = pivot[1] - end_point[1];
  bool ended = dx * dx + dy * dy < k_end_distance_squared;
  if (falling != 0) {
    ended = ended || pivot[1] >= k_fall_end_y;
  } else if (!ended && velocity[0] != 0.0f) {
    // The stepped arc misses the end circle by a T / 2 vertically, which is
    // more than its radius for steep arcs (flight rectangles reaching far
    // outside the screen): such a fish would fly for ever and keep its
    // in-flight place. Passing the end point's x in the direction of travel
    // by the circle's radius ends the flight too.
    const float past = velocity[0] > 0.0f ? dx : -dx;
    ended = past > std::sqrt(k_end_distance_squared);
  }
  if (ended) {
    flight_state = flight_resting;
    report(this, game_event_item_2);
    if (falling != 0) {
      falling = 0;
      visible = 0;
      updating = 0;
    }
  }
  // The sheet's fish faces left: a fish flying right (mirrored) turns by the
  // heading itself, one flying left by its supplement.
  const float heading = std::atan2(velocity[1], velocity[0]);
  current_frame.angle = mirrored != 0 ? -heading : k_pi - heading;
  update(0);
  update_render_state();
  velocity[0] += acceleration[0];
  velocity[1] += acceleration[1];
}

void s_catch_object::step(int dt_ms) {
  t_s_obj::step(dt_ms);
  if (flight_state == flight_moving) flight_step();
  if (sparkle && emitter.template_count > 0) {
    // A ring over the tail edge (second and third corners), one particle a
    // step: a restart with a 1 ms clock emits rate x 1 ms rounded up.
    const s_corner_quad& q = local_quad;
    const float cx = (q.x1 + q.x2) * 0.5f;
    const float cy = (q.y1 + q.y2) * 0.5f;
    const float r = std::hypot(q.x2 - q.x1, q.y2 - q.y1) * 0.5f;
    emitter.position_domain.set_sphere(cx, cy, r, 0.0f, 1.0f, 1.0f);
    emitter.update(1);
  }
}

bool s_catch_object::hit_test_xy(float x, float y) {
  const s_corner_quad& q = current_frame.quad;
  return mirrored != 0 ? swapped(q).contains(x, y) : q.contains(x, y);
}

s_catch_object* as_catch_object(e_gui::t_s_obj* node) {
  if (node == nullptr || node->type_code != type_catch_object) return nullptr;
  return dynamic_cast<s_catch_object*>(node);
}

// [SECTION] display

s_show_catch_object::s_show_catch_object() : t_s_obj(type_show_catch_object) {}

s_show_catch_object::~s_show_catch_object() {
  if (game != nullptr) game->forget(this);
}

void s_show_catch_object::load(const s_xml_node& attributes) { load_common_attributes(attributes); }

void s_show_catch_object::on_built() {
  // The pivot (the rectangle's centre) is where the wanted fish is shown.
  t_s_obj::on_built();
  report(this, game_event_item_4);
}

bool s_show_catch_object::contains(float x, float y) const {
  return contains_either_winding(current_frame.quad, x, y);
}

void s_show_catch_object::step_glow() {
  // Ramps by 6 a draw: up to 204 (the first value past 200), down to exactly 0.
  if (glow_up) {
    if (glow < 200.0f) glow += 6.0f;
  } else if (glow_down && glow > 0.0f) {
    glow -= 6.0f;
  } else {
    glow = 0.0f;
  }
}

void s_show_catch_object::draw() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr || image == nullptr || wanted_index < 0) return;
  const float col = std::floor(current_frame.column);
  const float row = std::floor(current_frame.row);
  graph->set_blend_alpha();
  graph->colour = colour_word();
  if (state == e_engine::anim_state_playing) {
    graph->draw_quad_smooth(image, current_frame.quad, col, row);
  } else {
    graph->draw_quad(image, current_frame.quad, col, row);
  }
  step_glow();
  const auto alpha = static_cast<uint32_t>(std::clamp(static_cast<int>(glow), 0, 255));
  graph->set_blend_add();
  graph->colour = (alpha << 24) | (colour_word() & 0x00FFFFFFu);
  graph->draw_quad(image, current_frame.quad, col, row);
}

s_show_catch_object* as_show_catch_object(e_gui::t_s_obj* node) {
  if (node == nullptr || node->type_code != type_show_catch_object) return nullptr;
  return dynamic_cast<s_show_catch_object*>(node);
}

// [SECTION] cross

s_cross_object::s_cross_object() = default;

s_cross_object::~s_cross_object() {
  if (g_cross == this) g_cross = nullptr;
}

void s_cross_object::load(const s_xml_node& attributes) {
  t_s_sprite::load(attributes);
  s_corner_quad& q = local_quad;
  const float half[2] = {-(q.x3 - q.x1) * 0.5f, -(q.y0 - q.y1) * 0.5f};
  q.move_by(half);
  full_quad = q;
  float c[2];
  q.centre(c);
  for (float* x : {&q.x0, &q.x1, &q.x2, &q.x3}) *x = c[0] + (*x - c[0]) * 0.5f;
  for (float* y : {&q.y0, &q.y1, &q.y2, &q.y3}) *y = c[1] + (*y - c[1]) * 0.5f;
}

void s_cross_object::on_built() { g_cross = this; }

void s_cross_object::draw() {
  if (shown) t_s_sprite::draw();
}

void s_cross_object::fade_in() { play_node_anim(this, "qmaks_fade_in", 0.3f, e_engine::anim_mode_once); }

void s_cross_object::fade_out() {
  inside = false;
  play_node_anim(this, "qmaks_fade_out", 0.3f, e_engine::anim_mode_once);
}

}  // namespace mini_game_3
