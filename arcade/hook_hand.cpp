// The hook game's hand: its preset, the spin of hand and hook while a button
// is held, the throw, and its drawing (rope, hook, hand). World units, y down;
// angles turn clockwise on the screen; one tick per 10 ms step.
#include "arcade/hook_hand.h"

#include <algorithm>
#include <cmath>

#include "arcade/context.h"
#include "arcade/hook_one.h"
#include "arcade/image_cache.h"
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "arcade/world.h"
#include "effects/ini_services.h"

namespace {

constexpr float k_pi = 3.14159265f;
constexpr float k_two_pi = 6.2831853f;

e_engine::s_texture* preset_image(cImageCache* images, const char* file, const char* section, const char* key) {
  if (images == nullptr) return nullptr;
  const char* name = ini_get_string(file, section, key);
  if (name[0] == '\0') return nullptr;
  return images->cache_get(name, 0)->image;
}

// A float key truncated toward zero into an int; NaN gives 0 and values
// beyond the range saturate.
int32_t truncated(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// The quad of an image frame whose unturned corners are (x0, y0)..(x1, y1)
// from c, turned by theta about c (not for tiled prototypes), on the screen.
s_port_quad turned_quad(const cInstance& owner, const s_point_f& c, float x0, float y0, float x1, float y1,
                        float theta) {
  const bool turned = !owner.proto_has(proto_flag::k_tiled);
  const float cos_t = turned ? std::cos(theta) : 1.0f;
  const float sin_t = turned ? std::sin(theta) : 0.0f;
  const float u[4] = {x0, x1, x1, x0};
  const float v[4] = {y0, y0, y1, y1};
  s_port_quad quad{};
  float* out = &quad.x0;
  for (int k = 0; k < 4; ++k) {
    view_transform_point(c.x + u[k] * cos_t - v[k] * sin_t, c.y + u[k] * sin_t + v[k] * cos_t,
                         owner.layer_parallax_x(), owner.layer_parallax_y(), out[2 * k], out[2 * k + 1]);
  }
  return quad;
}

void draw_quad(const cInstance& owner, e_engine::s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
               const uint32_t specular[4]) {
  draw_image_frame(image, quad, diffuse, specular, owner.proto_has(proto_flag::k_mirror_x),
                   owner.proto_has(proto_flag::k_mirror_y), owner.proto_has(proto_flag::k_additive), 0);
}

// Walks the rope's dots (the rules of rope_dot_count), calling f at each.
template <class F>
int walk_rope(const s_point_f& from, const s_point_f& to, int32_t step, F&& f) {
  // A spacing of 0 or less would never cover the line: no rope.
  if (step <= 0) return 0;
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0f)) return 0;
  if (length <= 0.01f) {
    f(from);
    return 1;
  }
  const float ux = dx / length;
  const float uy = dy / length;
  const float spacing = static_cast<float>(step);
  int n = 0;
  for (float covered = 0.0f; covered < length; covered += spacing) {
    f(s_point_f{from.x + ux * covered, from.y + uy * covered});
    ++n;
  }
  return n;
}

}  // namespace

int rope_dot_count(const s_point_f& from, const s_point_f& to, int32_t step) {
  return walk_rope(from, to, step, [](const s_point_f&) {});
}

// [SECTION] preset

void cHookHandPreset::load(const char* preset_name, const char* file, cImageCache* images) {
  cPreset::load(preset_name, file, images);
  hook_image = preset_image(images, file, "hook", "image");
  dot_image = preset_image(images, file, "dot", "image");
  rope_x = ini_get_float(file, "hook", "rope_x");
  rope_y = ini_get_float(file, "hook", "rope_y");
  start_rope_x = ini_get_float(file, "hook", "start_rope_x");
  start_rope_y = ini_get_float(file, "hook", "start_rope_y");
  radius = ini_get_float(file, "hook", "radius");
  hand_radius = ini_get_float(file, "main", "hand_radius");
  // Times below 0 would never be reached by the unsigned timers: they count as 0.
  phase = std::max(0, ini_get_int(file, "hook", "phase"));
  charge_time = std::max(0, ini_get_int(file, "main", "charge_time"));
  acc_time = std::max(0, ini_get_int(file, "main", "acc_time"));
  intro_time = std::max(0, ini_get_int(file, "main", "intro_time"));
  dot_step = truncated(ini_get_float(file, "dot", "step"));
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
  // No spin-up time: full speed at once.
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
  const s_point_f rope_start{h.x + p.start_rope_x, h.y + p.start_rope_y};
  const float hw = static_cast<float>(fw) * 0.5f;
  const float hh = static_cast<float>(fh) * 0.5f;
  walk_rope(target, rope_start, p.dot_step, [&](const s_point_f& dot) {
    draw_quad(*this, p.dot_image, turned_quad(*this, dot, -hw, -hh, hw, hh, 0.0f), colour, colour2);
  });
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
