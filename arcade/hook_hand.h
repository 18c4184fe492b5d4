// The thrower of the hook game: its preset (hook and rope images, rope
// offsets, times) and the hand unit (map type 1021), which spins the hand and,
// after `phase`, the hook around it while a button is held and throws the hook
// on release. Angles in radians, y down; times in ms, one tick per 10 ms step.
// The preset belongs to the game's registry; the hook in flight to the world.
#pragma once

#include <cstdint>

#include "arcade/preset.h"
#include "arcade/unit.h"

namespace e_engine {
class s_texture;
}
class cHookOne;

// [preset] Registry name and file of the hand's preset.
inline constexpr const char* k_hook_hand_preset_name = "hook_hand";
inline constexpr const char* k_hook_hand_preset_file = "data\\arcade\\objects\\hook_hand\\launcher.ini";

class cHookHandPreset : public cPreset {
 public:
  // Sections hook (image, rope_x, rope_y, start_rope_x, start_rope_y, phase,
  // radius), main (hand_radius, charge_time, acc_time, intro_time) and dot
  // (step, image). Missing keys read 0 or no image; a value outside its
  // bounds (negative times, a step below 1, ...) is refused with a log line
  // and reads 0 as well.
  void load(const char* name, const char* file, cImageCache* images) override;

  e_engine::s_texture* hook_image = nullptr;  // the hook hanging on the rope
  float rope_x = 0.0f, rope_y = 0.0f;               // the hook circle's centre from the hand point
  float start_rope_x = 0.0f, start_rope_y = 0.0f;   // the rope's start from the hand point
  int32_t phase = 0;        // ms of spinning before the hook circles
  float radius = 0.0f;      // the hook's full circle radius
  float hand_radius = 0.0f; // the hand's circle around the unit's position
  int32_t charge_time = 0;  // ms for a half turn at full speed
  int32_t acc_time = 0;     // ms to full spin speed, radius and throw speed
  int32_t intro_time = 0;   // ms of the hook appearing
  int32_t dot_step = 0;     // rope dot spacing, world units (read as a float, truncated)
  e_engine::s_texture* dot_image = nullptr;
};

// [hand] Type 1021.
class cHookHand : public cUnit {
 public:
  enum : int32_t { k_intro = 0, k_ready = 1, k_thrown = 2 };
  static constexpr float k_hook_rest = -1.5707964f;  // -pi / 2: the hook hangs above its circle's centre

  // [replaced operations]
  // The registry's "hook_hand" preset; thrown (idle) with nothing spun.
  void start() override;
  void tick() override;
  // The hook and its rope, then the hand at its hand point.
  void draw() override;
  // Either button (7 or 8) while ready: a press starts spinning, the release throws.
  void on_input(int code, int down, uint32_t clock_ms) override;

  // [operations of the game]
  // A new turn: the hook appearing from time 0, nothing spun.
  void arm();
  // Ends the spin: the hook thrown when loaded; the hand back at rest.
  void release();
  s_point_f hand_point() const;
  s_point_f hook_point() const;
  // Radians per step after t ms of spinning: pi / q * min(1, t / acc_time),
  // q the number of 10 ms steps of charge_time, at least 1; full speed at
  // once when acc_time is 0 or less.
  float spin_speed(uint32_t t_ms) const;
  // The preset in use (an all-zero one when there is none).
  const cHookHandPreset& settings() const;

  // [fields, in order after the base]
  cHookHandPreset* preset = nullptr;  // the registry's
  int32_t swing_state = k_thrown;
  uint32_t timer_ms = 0;
  bool loaded = false;
  bool charging = false;
  float hand_angle = 0.0f;
  float hook_angle = 0.0f;
  float hook_radius = 0.0f;
  cHookOne* hook = nullptr;  // the hook in flight, the world's

 private:
  void throw_hook();
  void draw_rope(const s_point_f& target) const;
};

// The rope's dots from `from` toward `to`, every `step` units, the first on
// `from`, while the distance covered is below the length: ceil(L / step)
// dots; one dot for a length above 0 up to 0.01, none for 0; none for a step
// below 1 (there is no spacing to walk). Counted, never walked; a frame draws
// only those the view can show. Tests count them.
int rope_dot_count(const s_point_f& from, const s_point_f& to, int32_t step);
