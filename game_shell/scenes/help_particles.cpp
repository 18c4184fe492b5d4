// The hint glint (see help_particles.h): sparkles spawned one at a time over
// the target's opaque pixels, each living 500..700 ms, drawn as the glint's
// sprite turned and faded by its age. Times: ms per sparkle, seconds overall.
#include "game_shell/scenes/help_particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"

namespace {

constexpr int k_sparkle_step_ms = 10;
// A used sparkle keeps counting down below 0 (it stays dead); the floor only
// keeps a glint that runs for weeks from overflowing.
constexpr int k_dead_floor_ms = -1000000;

}  // namespace

s_help_particles::s_help_particles() = default;

void s_help_particles::start(e_gui::t_s_obj* target_node, float seconds) {
  if (!target_node) return;
  target = target_node;
  duration = remaining = seconds;
}

void s_help_particles::reset() {
  remaining = 0.0f;
  for (s_sparkle& sparkle : sparkles) sparkle.remaining_ms = 0;
}

bool s_help_particles::point_counts(float x, float y) const {
  auto* sprite = dynamic_cast<e_gui::t_s_sprite*>(target);
  const e_engine::s_texture* image = sprite ? sprite->texture : nullptr;
  if (image && image->sheet_columns <= 1 && image->sheet_rows <= 1) return sprite->is_opaque_at(x, y);
  return target->current_frame.quad.contains(x, y);
}

void s_help_particles::spawn() {
  const s_corner_quad& q = target->current_frame.quad;
  const float left = std::min({q.x0, q.x1, q.x2, q.x3});
  const float right = std::max({q.x0, q.x1, q.x2, q.x3});
  const float top = std::min({q.y0, q.y1, q.y2, q.y3});
  const float bottom = std::max({q.y0, q.y1, q.y2, q.y3});
  // Last record first. A live sparkle is passed over (it keeps its point: it
  // never jumps); the visit ends at the first record that takes a new life,
  // and only that record takes the new point.
  for (int i = k_sparkles - 1; i >= 0; --i) {
    s_sparkle& sparkle = sparkles[i];
    if (sparkle.remaining_ms > 0) continue;
    const float x = rand_float_range(left, right);
    const float y = rand_float_range(top, bottom);
    if (!point_counts(x, y)) continue;
    sparkle.remaining_ms = sparkle.total_ms = rand_range(500, 700);
    sparkle.x = x;
    sparkle.y = y;
    spawn_delay = static_cast<int>(rand_below(5));
    return;
  }
}

void s_help_particles::step(int dt_ms) {
  e_gui::t_s_sprite::step(dt_ms);
  if (!target) return;
  remaining = std::max(remaining - step_size, 0.0f);
  if (spawn_delay > 0) --spawn_delay;
  if (remaining != 0.0f && duration != 0.0f && spawn_delay == 0) spawn();
  for (s_sparkle& sparkle : sparkles) {
    if (sparkle.remaining_ms != 0 && sparkle.remaining_ms > k_dead_floor_ms) sparkle.remaining_ms -= k_sparkle_step_ms;
  }
}

void s_help_particles::draw() {
  if (!texture) return;
  const s_corner_quad base = local_quad;
  const s_corner_quad frame_quad = current_frame.quad;
  const uint8_t alpha = colour[3];
  for (int i = k_sparkles - 1; i >= 0; --i) {
    const s_sparkle& sparkle = sparkles[i];
    if (sparkle.remaining_ms <= 0 || sparkle.total_ms <= 0) continue;
    // Brightest (alpha 128) halfway through the life, turned by half a turn
    // over it.
    const float angle =
        static_cast<float>(sparkle.remaining_ms) / static_cast<float>(sparkle.total_ms) * std::numbers::pi_v<float>;
    s_matrix_3x3 turn;
    turn.set_identity();
    turn.rotate(angle);
    turn.translate(sparkle.x, sparkle.y);
    transform_quad(current_frame.quad, turn, base);
    colour[3] = static_cast<uint8_t>(std::clamp(std::lround(std::sin(angle) * 128.0f), 0L, 255L));
    e_gui::t_s_sprite::draw();
  }
  current_frame.quad = frame_quad;
  colour[3] = alpha;
}
