// The sand bag of the fire game (map type 1011) and its preset: thrown by a
// launcher, it falls under the preset's gravity, spins, puts out the fire
// sources it touches and splashes on a wall, on a source, below the ground
// line (y 0) or after 30 s in the air. The world owns a thrown bag; the
// launcher only points at it, and the bag clears that pointer when it splashes.
#pragma once

#include <cstdint>

#include "arcade/anim.h"
#include "arcade/preset.h"
#include "arcade/unit.h"

class cFireLauncher;

// [preset] Registry name and file of the bag's preset.
inline constexpr const char* k_fire_bullet_preset_name = "fire_bullet";
inline constexpr const char* k_fire_bullet_preset_file = "data\\arcade\\objects\\fire_launcher\\bullet.ini";

class cFireBulletPreset : public cPreset {
 public:
  // Section main: gravity, velocity and the bag's animation (with the
  // default section). Missing keys read 0.
  void load(const char* name, const char* file, cImageCache* images) override;

  float gravity_x = 0.0f;  // always 0
  float gravity = 0.0f;    // added to vel_y every step (positive: down)
  float velocity = 0.0f;   // launch speed, world units per step
  cAnimation anim;
};

// [bag] Type 1011; collision group 1.
class cFireBullet : public cKinematic {
 public:
  static constexpr uint16_t k_group = 1;
  static constexpr uint16_t k_collide_mask = 102;   // walls, pads (2) and sources (4)
  static constexpr uint16_t k_response_mask = 98;   // walls and pads: it passes through sources
  // World time after which a bag still in the air splashes: with no gravity
  // (a missing key), or resting on a pad or a flat wall it never lands on,
  // the game would otherwise wait for it for ever.
  static constexpr uint32_t k_flight_limit_ms = 30000;

  // [replaced operations]
  // Its own prototype copy; the registry's "fire_bullet" preset; no owner.
  void bind(cWorld* world, cProto* proto) override;
  // Alive, awake and solid when the world owns it; its animation looped; a
  // spin drawn from the game's own random state.
  void start() override;
  void draw() override;
  // Animation, gravity, spin.
  void tick() override;
  // Moves by its velocity, then splashes when it landed, fell below y 0,
  // touched a source or flew too long.
  void post_step() override;
  // A source is put out and the bag marked as having hit.
  void on_collide(cInstance* other) override;
  // The response; a wall contact marks it landed.
  void on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) override;

  // [virtual operations added, in slot order]
  // angle := rotation (degrees); velocity := the preset's speed along
  // direction (radians, y down).
  virtual void launch(float rotation_degrees, float direction);
  virtual void set_owner(cFireLauncher* owner);

  // [operations of the game]
  // The owner forgets it, four sand emitters start where it is, and it dies.
  void splash();
  // True once it has been in the air k_flight_limit_ms of its world's time.
  bool flight_expired() const;
  const cFireBulletPreset& settings() const;

  // [fields, in order after the base]
  cFireLauncher* launcher = nullptr;  // not owned; null for a bag placed in a map
  bool landed = false;
  bool hit = false;
  float spin = 0.0f;  // degrees per step
  cFireBulletPreset* preset = nullptr;  // the registry's
  uint32_t started_ms = 0;  // the world's clock when it started
};
