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
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "arcade/world.h"
#include "engine_library/app.h"
#include "engine_library/sound.h"

namespace {

constexpr float k_pi = 3.14159265f;

s_sound_mgr* sounds() { return e_engine::g_app != nullptr ? e_engine::g_app->sound_mgr : nullptr; }

// (u, v) from the centre c turned by theta the arm's way: (u cos - v sin, u sin + v cos).
s_point_f turn(const s_point_f& c, float u, float v, float cos_t, float sin_t) {
  return {c.x + u * cos_t - v * sin_t, c.y + u * sin_t + v * cos_t};
}

}  // namespace

// [SECTION] preset

void cFireLauncherPreset::load(const char* preset_name, const char* file, cImageCache* images) {
  cPreset::load(preset_name, file, images);
  spade_image = preset_image(images, file, "spade", "image");
  bullet_image = preset_image(images, file, "bullet", "image");
  arrow_image = preset_image(images, file, "main", "arrow");
  spade_x = preset_distance(file, "main", "spade_x");
  spade_y = preset_distance(file, "main", "spade_y");
  center_x = preset_distance(file, "spade", "center_x");
  center_y = preset_distance(file, "spade", "center_y");
  bullet_x = preset_distance(file, "spade", "bullet_x");
  bullet_y = preset_distance(file, "spade", "bullet_y");
  // A negative time would never be reached by the unsigned intro timer and
  // would make q wrap.
  launch_time = preset_time_ms(file, "main", "launch_time");
  charge_time = preset_time_ms(file, "main", "charge_time");
  intro_time = preset_time_ms(file, "main", "intro_time");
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
