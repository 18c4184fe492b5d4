// The collect game's cell: loading its ball records and sheet, reporting to
// its game, and the balls' motion (flying, wandering, the squeeze into the
// cell) with the field rules. Changes only its own records; the game owns the
// drag and the drawing, the GUI tree owns the cell.
#include "mini_games/mini_game_11/ceil.h"

#include <cmath>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/maths/matrix.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_11/mini_game_11.h"
#include "platform/log.h"

namespace mini_game_11 {

namespace {

// Every fifth step the sheet row advances.
constexpr int k_ticks_per_frame = 5;
// How fast a wandering ball turns toward its heading, per step.
constexpr float k_turn_rate = 0.03f;
// The squeeze ends when the first diagonal is shorter than this.
constexpr float k_gone_diagonal = 10.0f;
constexpr float k_pi = 3.1415927f;

float length_of(float x, float y) { return 1.0f / fast_inv_sqrt(x * x + y * y); }

// v := v * |v|^-1 * s, with the game's own approximate inverse square root
// (a zero vector stays zero: 0 times a large finite factor).
void normalise(float v[2], float s) {
  const float f = fast_inv_sqrt(v[0] * v[0] + v[1] * v[1]) * s;
  v[0] *= f;
  v[1] *= f;
}

bool inside(const float r[4], const float p[2]) {
  return !(p[0] < r[0] || p[0] > r[2] || p[1] < r[1] || p[1] > r[3]);
}

// Turns the quad about pos so that the ball's top edge faces away from its
// heading: the angle between vel and the top-edge direction u (both measured
// with atan2(x, y), from +y toward +x) is taken out, plus a half turn.
void turn_to_heading(s_ball& ball) {
  s_corner_quad& q = ball.quad;
  const float ux = (q.x1 + q.x3) * 0.5f - ball.pos[0];
  const float uy = (q.y1 + q.y3) * 0.5f - ball.pos[1];
  const float angle = -(std::atan2(ball.vel[0], ball.vel[1]) - std::atan2(ux, uy) + k_pi);
  s_matrix_3x3 rotation{};
  rotation.set_identity();
  rotation.set_rotation(angle);
  float* corners[4][2] = {{&q.x0, &q.y0}, {&q.x1, &q.y1}, {&q.x2, &q.y2}, {&q.x3, &q.y3}};
  for (auto& c : corners) {
    const s_point_f offset{*c[0] - ball.pos[0], *c[1] - ball.pos[1]};
    s_point_f turned{};
    transform_point(offset, rotation, turned);
    *c[0] = ball.pos[0] + turned.x;
    *c[1] = ball.pos[1] + turned.y;
  }
}

}  // namespace

s_ceil::s_ceil() : e_gui::t_s_sprite(type_ceil) {}

s_ceil::~s_ceil() = default;

s_ceil* as_ceil(e_gui::t_s_obj* node) {
  return node != nullptr && node->type_code == type_ceil ? dynamic_cast<s_ceil*>(node) : nullptr;
}

void s_ceil::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  has_image = texture != nullptr ? 1 : 0;

  if (attributes.has_attribute("img_ball")) {
    const std::string image(attributes.attribute("img_ball"));
    // A sheet that does not load (the cache logs it) is as no sheet at all.
    ball_texture = load_texture_by_name(image.c_str());
    if (ball_texture != nullptr) {
      const int32_t w = ball_texture->width;
      const int32_t h = ball_texture->height;
      ball_cols = 1;
      ball_frames = (w > 0 && w < h) ? h / w : 1;
      ball_texture->sheet_columns = 1;
      ball_texture->sheet_rows = ball_frames;
    }
  }

  int count = 0;
  if (attributes.attribute_int("cnt", &count)) {
    if (count < 0 || count > k_max_balls) {
      platform::log_line("GAME", "collect cell %s: cnt %d is outside 0..%d; clamped", name.c_str(), count,
                         k_max_balls);
      count = count < 0 ? 0 : k_max_balls;
    }
    // One re-aim period for the whole cell, drawn once.
    const float duration = rand_float_range(0.3f, 1.0f);
    s_ball record;
    record.aim_timer = s_countdown{duration, 0.0f, 0.01f};
    balls.assign(static_cast<size_t>(count), record);
  }
}

void s_ceil::on_built() {
  e_gui::t_s_sprite::on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_1, this);
}

s_mini_game* s_ceil::owner() const {
  if (parent != nullptr && parent->type_code == e_gui::type_game) {
    if (auto* game = dynamic_cast<s_mini_game*>(parent)) return game;
  }
  return g_current_game;
}

void s_ceil::step(int dt_ms) {
  e_gui::t_s_sprite::step(dt_ms);
  const s_mini_game* game = owner();
  for (s_ball& ball : balls) {
    if (ball.state == ball_free) continue;
    move_ball(ball);
    if (game == nullptr) continue;
    const float* r = game->field_rect;
    if (ball.state == ball_wandering && !inside(r, ball.pos)) {
      // Strayed out of the field: back to a random point of it.
      ball.state = ball_flying;
      ball.target[0] = r[0] + rand_float(r[2] - r[0]);
      ball.target[1] = r[1] + rand_float(r[3] - r[1]);
    } else if (ball.state == ball_flying && inside(r, ball.pos)) {
      ball.state = ball_wandering;
    }
  }
}

void s_ceil::move_ball(s_ball& ball) {
  if (ball.state == ball_held) return;
  ball.ticks += 1;
  s_corner_quad& q = ball.quad;

  if (ball.state == ball_absorbed) {
    // Both diagonals shrink by two steps' worth while the ball drifts toward
    // the cell's pivot.
    q.x1 += ball.vel[0];
    q.y1 += ball.vel[1];
    q.x2 -= ball.vel[0];
    q.y2 -= ball.vel[1];
    q.x3 += ball.dir[0];
    q.y3 += ball.dir[1];
    q.x0 -= ball.dir[0];
    q.y0 -= ball.dir[1];
    q.move_by(ball.target);
    if (length_of(q.x2 - q.x1, q.y2 - q.y1) < k_gone_diagonal) ball.state = ball_free;
    return;
  }

  if (ball.state == ball_flying) {
    ball.vel[0] = ball.target[0] - ball.pos[0];
    ball.vel[1] = ball.target[1] - ball.pos[1];
    if (length_of(ball.vel[0], ball.vel[1]) > ball.speed) {
      normalise(ball.vel, ball.speed);
    } else {
      // Arrives this step: vel keeps the whole remaining offset.
      ball.state = ball_wandering;
    }
  } else if (ball.state == ball_wandering) {
    if (ball.aim_timer.is_running()) {
      ball.vel[0] += (ball.dir[0] - ball.vel[0]) * k_turn_rate;
      ball.vel[1] += (ball.dir[1] - ball.vel[1]) * k_turn_rate;
      normalise(ball.vel, ball.speed);
      ball.aim_timer.step();
    } else {
      ball.dir[0] = rand_float_range(-10.0f, 10.0f);
      ball.dir[1] = rand_float_range(-10.0f, 10.0f);
      normalise(ball.dir, ball.speed);
      ball.aim_timer.remaining = ball.aim_timer.duration;
    }
  } else {
    return;
  }

  turn_to_heading(ball);
  ball.pos[0] += ball.vel[0];
  ball.pos[1] += ball.vel[1];
  q.move_by(ball.vel);
  if (ball.ticks % k_ticks_per_frame == 0) {
    ball.frame += 1;
    // Wraps on reaching the frame count, so the last sheet row is never shown
    // (kept: the sheets are drawn for it). ">=" so that a sheet of one frame,
    // or a frame past the count, comes back to the first row.
    if (ball.frame >= ball_frames) ball.frame = 1;
  }
}

void s_ceil::release() {
  if (ball_texture != nullptr) {
    const std::string image = ball_texture->name;
    ball_texture = nullptr;
    if (application != nullptr && application->texture_cache != nullptr) {
      application->texture_cache->release_texture(image.c_str());
    }
  }
  e_gui::t_s_sprite::release();
}

}  // namespace mini_game_11
