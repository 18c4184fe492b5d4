// The catapult of the fire game: its preset (arm and bag images, pivot, times)
// and the launcher unit (map type 1010), which winds its arm while a button is
// held, throws a bag on release (or by itself when fully wound), swings back
// and reloads. Angles in radians, y down; times in ms, one tick per 10 ms step.
// The preset belongs to the game's registry; the bag in flight to the world.
#pragma once

#include <cstdint>

#include "arcade/preset.h"
#include "arcade/unit.h"

namespace e_engine {
class s_texture;
}
class cFireBullet;

// [preset] Registry name and file of the launcher's preset.
inline constexpr const char* k_fire_launcher_preset_name = "fire_launcher";
inline constexpr const char* k_fire_launcher_preset_file = "data\\arcade\\objects\\fire_launcher\\launcher.ini";

class cFireLauncherPreset : public cPreset {
 public:
  // Sections main (arrow, spade_x, spade_y, launch_time, charge_time,
  // intro_time), spade (image, center_x, center_y, bullet_x, bullet_y) and
  // bullet (image). Missing keys read 0 or no image; times below 0 count as 0.
  void load(const char* name, const char* file, cImageCache* images) override;

  e_engine::s_texture* spade_image = nullptr;   // the arm with its spoon
  e_engine::s_texture* bullet_image = nullptr;  // the bag lying on the spoon
  e_engine::s_texture* arrow_image = nullptr;   // loaded, never drawn
  float spade_x = 0.0f, spade_y = 0.0f;    // pivot from the sprite rectangle's corner
  float center_x = 0.0f, center_y = 0.0f;  // arm image's top-left from the pivot, unturned
  float bullet_x = 0.0f, bullet_y = 0.0f;  // bag's centre from the pivot, unturned
  int32_t launch_time = 0;  // ms to swing back pi after a throw
  int32_t charge_time = 0;  // ms to wind pi
  int32_t intro_time = 0;   // ms of reloading before the launcher is ready
};

// [sounds] Effects of the fire game, through the program's sound manager
// (nothing without one, or for a sound that did not load).
namespace fire_sound {
inline constexpr const char* k_begin = "data\\sound\\katapulta_begin.ogg";
inline constexpr const char* k_launch = "data\\sound\\katapulta_launch.ogg";
inline constexpr const char* k_fire = "data\\sound\\meshok_fire.ogg";
inline constexpr const char* k_deck = "data\\sound\\meshok_paluba.ogg";
void load(const char* name);
void play(const char* name, bool loop);
void stop(const char* name);
}  // namespace fire_sound

// [launcher] Type 1010.
class cFireLauncher : public cUnit {
 public:
  static constexpr float k_rest_angle = 2.3561945f;  // 3 pi / 4
  enum : int32_t { k_reloading = 0, k_ready = 1, k_swinging = 2, k_resting = 3 };

  // [replaced operations]
  // The registry's "fire_launcher" preset; at rest (3 pi / 4), resting, empty.
  void start() override;
  void tick() override;
  // Bag (while loaded), arm, then the launcher's own sprite.
  void draw() override;
  // Either button (7 or 8) while ready: a press starts winding, the release throws.
  void on_input(int code, int down, uint32_t clock_ms) override;

  // [operations of the game]
  // Starts the intro: reloading from time 0.
  void reload();
  // Ends the winding: sounds, swinging back, and the bag thrown when loaded.
  void fire();
  // The bag's centre on the spoon at the current arm angle, world units.
  s_point_f shot_point() const;
  // The arm's angle step per tick for a time in ms: pi / q with q the time's
  // number of 10 ms steps; infinite for q = 0 (the arm reaches its end at once).
  static float arm_step(int32_t time_ms);
  // The preset in use (an all-zero one when there is none).
  const cFireLauncherPreset& settings() const;

  // [fields, in order after the base]
  cFireLauncherPreset* preset = nullptr;  // the registry's
  int32_t launch_state = k_resting;
  uint32_t timer_ms = 0;
  float arm_angle = k_rest_angle;
  bool loaded = false;
  bool charging = false;
  cFireBullet* shot = nullptr;  // the bag in flight, the world's

 private:
  void throw_bag();
};
