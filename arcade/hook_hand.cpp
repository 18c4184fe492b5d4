// The hook game's hand: its preset, the spin of hand and hook while a button
// is held, the throw, and its drawing (rope, hook, hand). World units, y down;
// angles turn clockwise on the screen; one tick per 10 ms step.
#include "arcade/hook_hand.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "arcade/context.h"
#include "arcade/hook_one.h"
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "arcade/world.h"

namespace {

constexpr float k_pi = 3.14159265f;
constexpr float k_two_pi = 6.2831853f;

// A rope in view never needs more dots than this (a 1-unit spacing across
// the screen's diagonal several times over); the cap holds when a far zoom
// shows a long rope.
constexpr int64_t k_max_drawn_dots = 4096;

// The rope's dots: dot i stands at from + i * step along the line to `to`,
// for i below ceil(L / step); one dot for a length above 0 up to 0.01, none
// for 0 or a step below 1. The count is worked out, not walked: a rope of
// any length costs nothing to count.
struct rope_line {
  s_point_f from{};
  double ux = 0.0, uy = 0.0, step = 0.0;
  int64_t dots = 0;

  rope_line(const s_point_f& start, const s_point_f& to, int32_t spacing) : from(start) {
    if (spacing < 1) return;
    const double dx = static_cast<double>(to.x) - start.x;
    const double dy = static_cast<double>(to.y) - start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0) || !std::isfinite(length)) return;
    step = spacing;
    if (length <= 0.01) {
      dots = 1;
      return;
    }
    ux = dx / length;
    uy = dy / length;
    dots = static_cast<int64_t>(std::min(std::ceil(length / step), 9.0e18));
  }

  s_point_f dot(int64_t i) const {
    const double covered = static_cast<double>(i) * step;
    return {static_cast<float>(from.x + ux * covered), static_cast<float>(from.y + uy * covered)};
  }

  // The dots whose centres lie in lo..hi along one axis: narrows [first, last]
  // (Liang-Barsky on the line's parameter, in units of step).
  void clip_axis(double start, double u, double lo, double hi, double& first, double& last) const {
    if (u == 0.0) {
      if (start < lo || start > hi) last = -1.0;
      return;
    }
    double a = (lo - start) / (u * step);
    double b = (hi - start) / (u * step);
    if (a > b) std::swap(a, b);
    first = std::max(first, a);
    last = std::min(last, b);
  }
};

}  // namespace

int rope_dot_count(const s_point_f& from, const s_point_f& to, int32_t step) {
  return static_cast<int>(std::min<int64_t>(rope_line(from, to, step).dots, INT32_MAX));
}

// [SECTION] preset

void cHookHandPreset::load(const char* preset_name, const char* file, cImageCache* images) {
  cPreset::load(preset_name, file, images);
  hook_image = preset_image(images, file, "hook", "image");
  dot_image = preset_image(images, file, "dot", "image");
  rope_x = preset_distance(file, "hook", "rope_x");
  rope_y = preset_distance(file, "hook", "rope_y");
  start_rope_x = preset_distance(file, "hook", "start_rope_x");
  start_rope_y = preset_distance(file, "hook", "start_rope_y");
  radius = preset_distance(file, "hook", "radius", 0.0f);
  hand_radius = preset_distance(file, "main", "hand_radius", 0.0f);
  // Times below 0 would never be reached by the unsigned timers.
  phase = preset_time_ms(file, "hook", "phase");
  charge_time = preset_time_ms(file, "main", "charge_time");
  acc_time = preset_time_ms(file, "main", "acc_time");
  intro_time = preset_time_ms(file, "main", "intro_time");
  // Read as a float and kept truncated; below 1 there is no spacing to walk.
  dot_step = static_cast<int32_t>(preset_distance(file, "dot", "step", 1.0f));
}

// [SECTION] hand

const cHookHandPreset& cHookHand::settings() const {
  static const cHookHandPreset none;
  return preset != nullptr ? *preset : none;
}

float cHookHand::spin_speed(uint32_t t_ms) const {
  const cHookHandPreset& p = settings();
  // q in unsigned arithmetic as the times are kept; at least 1, so a
  // charge_time under 10 ms spins a half turn per step instead of dividing by 0.
  const uint32_t q = std::max(1u, (static_cast<uint32_t>(p.charge_time) * 100u) / 1000u);
  const float full = k_pi / static_cast<float>(q);
  // No spin-up time: full speed at once. For 0 the division alone would give
  // it (t / 0 is infinite, clamped to 1); what this keeps out is a negative
  // acc_time of a preset not read by load, which would spin backwards.
  if (p.acc_time <= 0) return full;
  const float part = static_cast<float>(t_ms) / static_cast<float>(p.acc_time);
  return full * std::min(1.0f, part);
}

void cHookHand::start() {
  cUnit::start();
  if (world != nullptr && world->owner != nullptr) {
    preset = world->owner->presets.get_or_create<cHookHandPreset>(k_hook_hand_preset_name, k_hook_hand_preset_file,
                                                                  world->image_cache());
  }
  hand_angle = hook_angle = hook_radius = 0.0f;
  timer_ms = 0;
  swing_state = k_thrown;
  hook = nullptr;
  loaded = charging = false;
}

void cHookHand::arm() {
  hook_radius = 0.0f;
  swing_state = k_intro;
  timer_ms = 0;
  hook_angle = k_hook_rest;
  loaded = charging = false;
  hand_angle = 0.0f;
}

void cHookHand::tick() {
  const cHookHandPreset& p = settings();
  if (swing_state == k_intro) {
    timer_ms += 10;
    if (timer_ms > static_cast<uint32_t>(p.intro_time)) {
      timer_ms = 0;
      swing_state = k_ready;
      loaded = true;
    }
    return;
  }
  if (swing_state != k_ready || !charging) return;
  timer_ms += 10;
  const uint32_t t = timer_ms;
  hand_angle = std::fmod(hand_angle + spin_speed(t) + k_two_pi, k_two_pi);
  const uint32_t phase = static_cast<uint32_t>(p.phase);
  if (t > phase) {
    const uint32_t spun = t - phase;
    hook_angle = std::fmod(hook_angle + spin_speed(spun) + k_two_pi, k_two_pi);
    // The circle widens until acc_time; then it keeps the last step's radius.
    // With acc_time 0 or less this never runs: the hook circles at radius 0.
    if (spun < static_cast<uint32_t>(p.acc_time)) {
      hook_radius = p.radius * static_cast<float>(spun) / static_cast<float>(p.acc_time);
    }
  }
}

void cHookHand::on_input(int code, int down, uint32_t clock_ms) {
  (void)clock_ms;
  if (swing_state != k_ready || (code != 7 && code != 8)) return;
  if (down != 0) {
    charging = true;
  } else if (charging) {
    release();
  }
}

void cHookHand::release() {
  if (loaded) throw_hook();
  swing_state = k_thrown;
  hook_angle = k_hook_rest;
  timer_ms = 0;
  charging = false;
  hand_angle = 0.0f;
}

void cHookHand::throw_hook() {
  loaded = false;
  if (world == nullptr) return;
  cInstance* made = world->spawn(type_id::k_hook_one);
  // The factory makes whatever is registered for 1022; only a hook is thrown.
  cHookOne* thrown = dynamic_cast<cHookOne*>(made);
  if (thrown == nullptr) {
    if (made != nullptr) made->flags &= static_cast<uint16_t>(~inst_flag::k_alive);
    return;
  }
  const cHookHandPreset& p = settings();
  const float f = timer_ms < static_cast<uint32_t>(p.acc_time)
                      ? static_cast<float>(timer_ms) / static_cast<float>(p.acc_time)
                      : 1.0f;
  hook = thrown;
  thrown->layer = layer;
  thrown->launch(hook_angle + k_pi * 0.5f, f);
  thrown->set_owner(this);
  thrown->set_position(hook_point());
}

s_point_f cHookHand::hand_point() const {
  const float r = settings().hand_radius;
  return {x + r * std::cos(hand_angle), y + r * std::sin(hand_angle)};
}

s_point_f cHookHand::hook_point() const {
  const cHookHandPreset& p = settings();
  const s_point_f h = hand_point();
  return {h.x + p.rope_x + hook_radius * std::cos(hook_angle), h.y + p.rope_y + hook_radius * std::sin(hook_angle)};
}

// [SECTION] drawing

void cHookHand::draw_rope(const s_point_f& target) const {
  const cHookHandPreset& p = settings();
  int fw = 0, fh = 0;
  if (!frame_size(p.dot_image, fw, fh)) return;
  const s_point_f h = hand_point();
  const rope_line rope(target, {h.x + p.start_rope_x, h.y + p.start_rope_y}, p.dot_step);
  if (rope.dots == 0) return;
  const float hw = static_cast<float>(fw) * 0.5f;
  const float hh = static_cast<float>(fh) * 0.5f;
  // Only the dots the view can show: a hook flown far out leaves a rope of
  // millions of dots, nearly all off the screen.
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  if (!view_visible_span(true, layer_parallax_x(), x0, x1) || !view_visible_span(false, layer_parallax_y(), y0, y1)) {
    return;
  }
  double first = 0.0;
  double last = static_cast<double>(rope.dots - 1);
  rope.clip_axis(rope.from.x, rope.ux, x0 - hw, x1 + hw, first, last);
  rope.clip_axis(rope.from.y, rope.uy, y0 - hh, y1 + hh, first, last);
  if (!(first <= last)) return;
  const int64_t i0 = static_cast<int64_t>(std::ceil(first));
  const int64_t i1 = std::min(static_cast<int64_t>(std::floor(last)), i0 + k_max_drawn_dots - 1);
  for (int64_t i = i0; i <= i1; ++i) {
    draw_quad(*this, p.dot_image, turned_quad(*this, rope.dot(i), -hw, -hh, hw, hh, 0.0f), colour, colour2);
  }
}

void cHookHand::draw() {
  const cHookHandPreset& p = settings();
  if (loaded) {
    const s_point_f point = hook_point();
    if (swing_state == k_ready && static_cast<float>(p.dot_step) < hook_radius) draw_rope(point);
    int fw = 0, fh = 0;
    if (frame_size(p.hook_image, fw, fh)) {
      const s_port_quad quad =
          turned_quad(*this, point, -0.5f * static_cast<float>(fw), -static_cast<float>(fh),
                      0.5f * static_cast<float>(fw), 0.0f, hook_angle + k_pi * 0.5f);
      if (swing_state == k_intro) {
        // The hook fades in over the intro, white.
        uint32_t alpha = 255;
        if (p.intro_time > 0) alpha = std::min<uint32_t>(255u, timer_ms * 255u / static_cast<uint32_t>(p.intro_time));
        const uint32_t c = (alpha << 24) | 0x00FFFFFFu;
        const uint32_t fade[4] = {c, c, c, c};
        static const uint32_t none[4] = {};
        draw_quad(*this, p.hook_image, quad, fade, none);
      } else {
        draw_quad(*this, p.hook_image, quad, colour, colour2);
      }
    }
  } else if (hook != nullptr) {
    draw_rope({hook->x, hook->y});
  }
  const s_point_f h = hand_point();
  if (proto != nullptr) draw_plain_sprite(*this, proto->image, proto->frame, nullptr, false, {h.x - x, h.y - y});
}
