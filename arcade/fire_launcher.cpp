// The catapult: its preset, the fire game's sounds, and the launcher's winding,
// throw, swing back and reload, and its three-part drawing (bag, arm, frame).
// World units, y down; the arm turns about its pivot, positive angles turning
// clockwise on the screen (the throw direction is the arm angle - pi / 2).
#include "arcade/fire_launcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arcade/context.h"
#include "arcade/fire_bullet.h"
#include "arcade/image_cache.h"
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "arcade/world.h"
#include "effects/ini_services.h"
#include "engine_library/app.h"
#include "engine_library/sound.h"

namespace {

constexpr float k_pi = 3.14159265f;

e_engine::s_texture* preset_image(cImageCache* images, const char* file, const char* section, const char* key) {
  if (images == nullptr) return nullptr;
  const char* name = ini_get_string(file, section, key);
  if (name[0] == '\0') return nullptr;
  return images->cache_get(name, 0)->image;
}

s_sound_mgr* sounds() { return e_engine::g_app != nullptr ? e_engine::g_app->sound_mgr : nullptr; }

// (u, v) from the centre c turned by theta the arm's way: (u cos - v sin, u sin + v cos).
s_point_f turn(const s_point_f& c, float u, float v, float cos_t, float sin_t) {
  return {c.x + u * cos_t - v * sin_t, c.y + u * sin_t + v * cos_t};
}

// The quad of an image's frame whose unturned corners are at (x0, y0)..(x1, y1)
// relative to c, turned by theta about c (not turned for tiled prototypes),
// on the screen through the instance's layer.
s_port_quad turned_quad(const cInstance& owner, const s_point_f& c, float x0, float y0, float x1, float y1,
                        float theta) {
  const bool turned = !owner.proto_has(proto_flag::k_tiled);
  const float cos_t = turned ? std::cos(theta) : 1.0f;
  const float sin_t = turned ? std::sin(theta) : 0.0f;
  const s_point_f corner[4] = {turn(c, x0, y0, cos_t, sin_t), turn(c, x1, y0, cos_t, sin_t),
                               turn(c, x1, y1, cos_t, sin_t), turn(c, x0, y1, cos_t, sin_t)};
  s_port_quad quad{};
  float* out = &quad.x0;
  for (int k = 0; k < 4; ++k) {
    view_transform_point(corner[k].x, corner[k].y, owner.layer_parallax_x(), owner.layer_parallax_y(), out[2 * k],
                         out[2 * k + 1]);
  }
  return quad;
}

void draw_quad(const cInstance& owner, e_engine::s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
               const uint32_t specular[4]) {
  draw_image_frame(image, quad, diffuse, specular, owner.proto_has(proto_flag::k_mirror_x),
                   owner.proto_has(proto_flag::k_mirror_y), owner.proto_has(proto_flag::k_additive), 0);
}

}  // namespace

// [SECTION] preset

void cFireLauncherPreset::load(const char* preset_name, const char* file, cImageCache* images) {
  cPreset::load(preset_name, file, images);
  spade_image = preset_image(images, file, "spade", "image");
  bullet_image = preset_image(images, file, "bullet", "image");
  arrow_image = preset_image(images, file, "main", "arrow");
  spade_x = ini_get_float(file, "main", "spade_x");
  spade_y = ini_get_float(file, "main", "spade_y");
  center_x = ini_get_float(file, "spade", "center_x");
  center_y = ini_get_float(file, "spade", "center_y");
  bullet_x = ini_get_float(file, "spade", "bullet_x");
  bullet_y = ini_get_float(file, "spade", "bullet_y");
  // A negative time would never be reached by the unsigned intro timer and
  // would make q wrap: it counts as 0.
  launch_time = std::max(0, ini_get_int(file, "main", "launch_time"));
  charge_time = std::max(0, ini_get_int(file, "main", "charge_time"));
  intro_time = std::max(0, ini_get_int(file, "main", "intro_time"));
}

// [SECTION] sounds

namespace fire_sound {

void load(const char* name) {
  if (s_sound_mgr* mgr = sounds()) mgr->load_sound(name, 0);
}

void play(const char* name, bool loop) {
  if (s_sound_mgr* mgr = sounds()) mgr->play_sound(name, loop);
}

void stop(const char* name) {
  s_sound_mgr* mgr = sounds();
  if (mgr == nullptr) return;
  if (s_sound* sound = mgr->find_sound(name)) mgr->stop_sound(sound);
}

}  // namespace fire_sound

// [SECTION] launcher

const cFireLauncherPreset& cFireLauncher::settings() const {
  static const cFireLauncherPreset none;
  return preset != nullptr ? *preset : none;
}

float cFireLauncher::arm_step(int32_t time_ms) {
  // q in unsigned arithmetic as the times are kept; under 10 ms it is 0, and
  // the arm then goes to its end on the first step instead of dividing by 0.
  const uint32_t q = (static_cast<uint32_t>(std::max(0, time_ms)) * 100u) / 1000u;
  if (q == 0) return std::numeric_limits<float>::infinity();
  return k_pi / static_cast<float>(q);
}

void cFireLauncher::start() {
  cUnit::start();
  if (world != nullptr && world->owner != nullptr) {
    preset = world->owner->presets.get_or_create<cFireLauncherPreset>(
        k_fire_launcher_preset_name, k_fire_launcher_preset_file, world->image_cache());
  }
  arm_angle = k_rest_angle;
  timer_ms = 0;
  launch_state = k_resting;
  shot = nullptr;
  loaded = false;
  charging = false;
}

void cFireLauncher::reload() {
  launch_state = k_reloading;
  timer_ms = 0;
}

void cFireLauncher::tick() {
  const cFireLauncherPreset& p = settings();
  switch (launch_state) {
    case k_reloading: {
      timer_ms += 10;
      const uint32_t intro = static_cast<uint32_t>(p.intro_time);
      if (timer_ms > intro) {
        timer_ms = intro;
        launch_state = k_ready;
        loaded = true;
      }
      break;
    }
    case k_ready:
      if (charging) arm_angle -= arm_step(p.charge_time);
      // A fully wound arm throws by itself.
      if (arm_angle < 0.0f) {
        arm_angle = 0.0f;
        fire();
      }
      break;
    case k_swinging:
      arm_angle += arm_step(p.launch_time);
      if (arm_angle > k_rest_angle) {
        arm_angle = k_rest_angle;
        launch_state = k_resting;
      }
      break;
    default:
      break;
  }
}

void cFireLauncher::on_input(int code, int down, uint32_t clock_ms) {
  (void)clock_ms;
  if (launch_state != k_ready || (code != 7 && code != 8)) return;
  if (down != 0) {
    if (!charging) {
      charging = true;
      fire_sound::play(fire_sound::k_begin, true);
    }
  } else if (charging) {
    fire();
  }
}

void cFireLauncher::fire() {
  fire_sound::stop(fire_sound::k_begin);
  fire_sound::play(fire_sound::k_launch, false);
  launch_state = k_swinging;
  timer_ms = 0;
  if (loaded) throw_bag();
  charging = false;
}

void cFireLauncher::throw_bag() {
  loaded = false;
  if (world == nullptr) return;
  cInstance* made = world->spawn(type_id::k_fire_bullet);
  // The factory makes whatever is registered for 1011; only a bag is thrown.
  cFireBullet* bag = dynamic_cast<cFireBullet*>(made);
  if (bag == nullptr) {
    if (made != nullptr) made->flags &= static_cast<uint16_t>(~inst_flag::k_alive);
    return;
  }
  shot = bag;
  bag->layer = layer;
  bag->launch(arm_angle * 57.2957763671875f, arm_angle - k_pi * 0.5f);
  bag->set_owner(this);
  bag->set_position(shot_point());
}

s_point_f cFireLauncher::shot_point() const {
  const cFireLauncherPreset& p = settings();
  const s_point_f pivot{x + box_x + p.spade_x, y + box_y + p.spade_y};
  return turn(pivot, p.bullet_x, p.bullet_y, std::cos(arm_angle), std::sin(arm_angle));
}

void cFireLauncher::draw() {
  const cFireLauncherPreset& p = settings();
  int fw = 0;
  int fh = 0;
  if (loaded && frame_size(p.bullet_image, fw, fh)) {
    static const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    static const uint32_t none[4] = {};
    const float hw = static_cast<float>(fw) * 0.5f;
    const float hh = static_cast<float>(fh) * 0.5f;
    draw_quad(*this, p.bullet_image, turned_quad(*this, shot_point(), -hw, -hh, hw, hh, arm_angle), white, none);
  }
  if (frame_size(p.spade_image, fw, fh)) {
    const s_point_f pivot{x + box_x + p.spade_x, y + box_y + p.spade_y};
    draw_quad(*this, p.spade_image,
              turned_quad(*this, pivot, p.center_x, p.center_y, p.center_x + static_cast<float>(fw),
                          p.center_y + static_cast<float>(fh), arm_angle),
              colour, colour2);
  }
  cInstance::draw();
}
