// The flying hook of the hook game (map type 1022) and its preset: thrown by
// a hand, it flies under the preset's gravity, bounces off pads and off walls
// the hook passes (flag 0x02), is lost on any other wall, below the hand or
// after 30 s of flight, and is caught above y -1800, where it stops. The
// world owns a thrown hook; the hand only points at it, and the hook clears
// that pointer when it is lost.
#pragma once

#include <cstdint>

#include "arcade/anim.h"
#include "arcade/preset.h"
#include "arcade/unit.h"

class cHookHand;

// [preset] Registry name and file of the hook's preset.
inline constexpr const char* k_hook_preset_name = "hook_bullet";
inline constexpr const char* k_hook_preset_file = "data\\arcade\\objects\\hook_hand\\bullet.ini";

class cHookPreset : public cPreset {
 public:
  // Section main: gravity, vel_min, vel_max and the hook's animation (with
  // the default section). Missing keys read 0.
  void load(const char* name, const char* file, cImageCache* images) override;

  float gravity_x = 0.0f;  // always 0
  float gravity = 0.0f;    // added to vel_y every step (positive: down)
  float vel_min = 0.0f;    // throw speed without spin-up, units per step
  float vel_max = 0.0f;    // throw speed after acc_time of spinning
  cAnimation anim;
};

// [hook] Type 1022; collision group 1.
class cHookOne : public cKinematic {
 public:
  static constexpr uint16_t k_group = 1;
  static constexpr uint16_t k_collide_mask = 102;
  static constexpr uint16_t k_response_mask = 98;
  static constexpr float k_catch_y = -1800.0f;
  // World time after which a hook still flying is lost: with no gravity (a
  // missing key), or resting on a pad or a flat passing wall, the turn would
  // otherwise never end.
  static constexpr uint32_t k_flight_limit_ms = 30000;

  // [replaced operations]
  // Its own prototype copy; the registry's "hook_bullet" preset; no hand.
  void bind(cWorld* world, cProto* proto) override;
  // Alive, awake and solid when the world owns it; its animation looped;
  // restitution 0.8, no spin, not caught.
  void start() override;
  void draw() override;
  // Animation; then caught above y -1800 (it stops), else gravity and spin.
  void tick() override;
  // Moves by its velocity; lost below the hand's bottom edge or after the
  // flight limit.
  void post_step() override;
  // A new random spin, the response, and lost on a wall without flag 0x02.
  void on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) override;
  // The pad's throw: the first vector added to the velocity; accepted.
  bool push(const s_point_f& impulse, const s_point_f& second, int strength) override;

  // [virtual operations added, in slot order]
  // Velocity along a - pi / 2 at vel_min + (vel_max - vel_min) f; the angle
  // (degrees) pointing the hook along its flight; no spin.
  virtual void launch(float a, float f);
  virtual void set_owner(cHookHand* owner);

  // [operations of the game]
  // The hand forgets it and it dies; a hook placed in a map has no hand.
  void lose();
  bool flight_expired() const;
  const cHookPreset& settings() const;

  // [fields, in order after the base]
  cHookHand* hand = nullptr;  // not owned; null for a hook placed in a map
  int32_t caught = 0;
  cHookPreset* preset = nullptr;  // the registry's
  float spin = 0.0f;              // degrees per step
  uint32_t started_ms = 0;        // the world's clock when it started
};
