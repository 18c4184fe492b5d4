// cCamera: dead-zone follow, the clamp to the map and the hand-over of the
// view point to the world. The world's own view code does the rest.
#include "arcade/camera.h"

#include <cmath>

#include "arcade/generic_game.h"
#include "arcade/world.h"

namespace {

// One axis of the follow: no change within dead, then a cubic ease
// ((|e| - dead) / (ease - dead))^2 * (|e| - dead) toward the target, then, past
// ease, the focus keeps the target at `keep` units. The x rule (ease 130,
// keep 130) jumps at the edge on purpose: the ease moves the focus 100 there,
// one unit further only 1; the y rule (ease 160, keep 80) is continuous.
float follow(float focus, float target, float dead, float ease, float keep) {
  const float e = target - focus;
  const float a = std::fabs(e);
  if (!(a > dead)) return focus;  // also a NaN target: the focus stays
  const float sign = e > 0.0f ? 1.0f : -1.0f;
  if (a <= ease) {
    const float q = (a - dead) / (ease - dead);
    return focus + q * q * (a - dead) * sign;
  }
  return focus + (a - keep) * sign;
}

// Half the span the view centre may use along one axis; below zero the view
// is wider than the map and sits at its centre.
float clamp_axis(float v, int size, float view) {
  const float half = float(size / 2) - view * 0.5f;
  if (!(half > 0.0f)) return 0.0f;
  if (v < -half) return -half;
  if (v > half) return half;
  return v;
}

}  // namespace

float camera_follow_x(float focus, float target) {
  return follow(focus, target, cCamera::k_dead_x, cCamera::k_ease_x, cCamera::k_ease_x);
}

float camera_follow_y(float focus, float target) {
  return follow(focus, target, cCamera::k_dead_y, cCamera::k_ease_y, cCamera::k_dead_y);
}

s_point_f camera_clamp(const s_point_f& point, int width, int height, float view_w, float view_h, bool top_limit) {
  s_point_f out{clamp_axis(point.x, width, view_w), clamp_axis(point.y, height, view_h)};
  if (top_limit && out.y > cCamera::k_top_limit_y) out.y = cCamera::k_top_limit_y;
  return out;
}

void cCamera::init(cGenericGame* owner, const s_point_f& point, float new_zoom) {
  game = owner;
  focus_x = target_x = point.x;
  focus_y = target_y = point.y;
  zoom = new_zoom;
  direct = false;
  const s_point_f view = update({focus_x, focus_y});
  if (!game || !game->world) return;
  game->world->zoom = zoom;
  game->world->jump_view(view);
}

void cCamera::step() {
  if (!game || !game->world) return;
  game->world->zoom = zoom;
  game->world->move_view(update({target_x, target_y}));
}

s_point_f cCamera::update(const s_point_f& target) {
  if (direct) {
    focus_x = target.x;
    focus_y = target.y;
  } else {
    focus_x = camera_follow_x(focus_x, target.x);
    focus_y = camera_follow_y(focus_y, target.y);
  }
  const s_point_f focus{focus_x, focus_y};
  if (!game || !game->world) return focus;
  const cWorld& w = *game->world;
  return camera_clamp(focus, w.width, w.height, w.view_w, w.view_h, (w.options[0] & 0x08) != 0);
}
