// The units of an arcade world: cUnit (velocity, start position, input),
// cActionUnit (driven by a sprite animation) and cKinematic (moves, collides
// with walls and other units and responds). Base cKinematic never moves by
// itself and starts with its masks at 0: the game units set them.
#pragma once

#include <cstdint>

#include "arcade/anim.h"
#include "arcade/instance.h"

class cUnit : public cBoundInstance {
 public:
  cUnit() = default;

  // [replaced operations]
  void start() override;
  void get_shape(s_point_f out[5]) const override;
  void set_position(const s_point_f& point) override;
  // The box spanning start and current position, widened by the bounds.
  void get_bounds(s_point_f& min, s_point_f& max) const override;
  bool is_in_view() override;
  // Back to the start; a unit spawned by the world (a thrown bag or hook)
  // goes on from where it is.
  void on_enter_view() override;
  void get_velocity(s_point_f& out) const override { out = {vel_x, vel_y}; }

  // [virtual operations added, in slot order]
  virtual void reset_to_start();
  virtual void on_input(int code, int down, uint32_t clock_ms) { (void)code, (void)down, (void)clock_ms; }
  virtual void on_pointer(int mode, const s_point_f& point, uint32_t clock_ms, int flag) {
    (void)mode, (void)point, (void)clock_ms, (void)flag;
  }
  virtual void reserved_2(int) {}
  virtual void get_look_ahead(s_point_f& out) const { out = {0.0f, 0.0f}; }

  // [fields, in order]
  float vel_x = 0.0f, vel_y = 0.0f;  // world units per step
  float start_x = 0.0f, start_y = 0.0f;
  uint16_t offscreen_steps = 0;
  uint16_t offscreen_limit = 0;  // 0 in every class: awake exactly while in view
};

class cActionUnit : public cUnit {
 public:
  cActionUnit();

  // [replaced operations]
  void start() override;
  void draw() override;
  void tick() override;

  // [animation]
  // Switches to another array of descriptions at the same index, keeping the
  // cursor's place in proportion.
  void set_anim_set(const cAnimation* descriptions);
  void play_anim(int index, bool loop, bool backwards, bool force, int start_frame);
  // The last tick's advance result (true: ended, looped or nothing to play).
  bool last_advance = true;

  // [fields, in order]
  const cAnimation* anim_set = nullptr;  // not owned
  uint8_t anim_index = 0;
  cAnimPlayer player;
  bool scale_box = true;
};

class cKinematic : public cActionUnit {
 public:
  cKinematic() = default;

  // [replaced operations]
  // Wall contacts, earliest first (contact.cpp).
  void contact_step() override;
  void on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) override;
  cKinematic* as_kinematic() override { return this; }

  // [virtual operation added]
  virtual void play_sound(const char* name, float volume) { (void)name, (void)volume; }

  // [fields, in order]
  uint16_t collide_mask = 0;   // 0x20 solid walls, 0x40 one-way walls, other bits: groups
  uint16_t response_mask = 0;  // groups whose contacts move this unit
  float mass = 0.0f;           // 0 or less: a two-body change is split equally
  float restitution = 0.0f;
  float friction = 0.0f;
};
