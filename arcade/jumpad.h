// The jump pad: a springy mushroom unit that throws touching units that accept
// a push, then plays its "active" animation and wobbles before it goes back to
// idle. Its look and wobble come from the shared preset "j_mushroom"; its
// throw vectors, strength and spin from the map. The preset belongs to the
// game's registry, the pad only points at it.
#pragma once

#include <cstdint>
#include <string>

#include "arcade/anim.h"
#include "arcade/preset.h"
#include "arcade/unit.h"

// [preset] Registry name and file of the jump pad's preset.
inline constexpr const char* k_jumpad_preset_name = "j_mushroom";
inline constexpr const char* k_jumpad_preset_file = "data\\arcade\\objects\\jumpad\\mushroom.ini";

class cJumpadPreset : public cPreset {
 public:
  // Sections idle and active (animations, with the default section), offset
  // (skew, period, delta), options (time, animate, sphere, destroy, sound),
  // deform and breath (period, delta). Missing keys read 0.
  void load(const char* name, const char* file, cImageCache* images) override;

  cAnimation idle;
  cAnimation active;
  uint8_t skew = 0;            // 0: the offset moves all four corners; else one side
  int32_t offset_period = 0;   // ms; 0 = none
  float offset_delta = 0.0f;
  int32_t time = 0;            // ms of wobble after a throw; 0 = none
  int32_t deform_period = 0;   // ms; 0 = none
  float deform_delta = 0.0f;
  int32_t breath_period = 0;   // ms; 0 = none
  float breath_delta = 0.0f;
  uint8_t animate = 0;         // a throw starts the active animation
  uint8_t sphere = 0;          // throws away from the pad's centre
  uint8_t destroy = 0;         // the pad leaves after its active animation and wobble
  std::string sound;           // at most 127 characters; kept, not played
};

// [pad] Type 1020; collision group 2.
class cJumpad : public cUnit {
 public:
  static constexpr uint16_t k_group = 2;

  // [replaced operations]
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  // The preset from the registry (also when keep_preset is set but the pad
  // has none), the idle animation looped, group 2.
  void start() override;
  // The animated sprite turned by angle, with the corner offsets.
  void draw() override;
  void tick() override;
  // Throws the other unit while idle.
  void on_collide(cInstance* other) override;
  void on_enter_view() override { reset_to_start(); }
  // Idle, no wobble or breath, back at the start position.
  void reset_to_start() override;

  // The preset in use (an all-zero one when there is none).
  const cJumpadPreset& settings() const;

  // [fields, in order after the base]
  int16_t throw_x = 0, throw_y = 0;    // ids 97, 98: 1/100 units per step
  int16_t throw2_x = 0, throw2_y = 0;  // ids 99, 100
  uint16_t strength = 300;             // id 101
  int32_t state = 0;                   // 0 idle, 1 active
  cAnimPlayer player;
  uint8_t keep_preset = 0;             // id 103
  int32_t wobble_ms = 0;               // time left of the wobble, never below 0
  uint16_t spin = 0;                   // id 102: 1/100 degree per step
  float corner_offsets[8] = {};        // TL, TR, BR, BL (dx, dy), rebuilt every tick
  float squash_x = 0.0f, squash_y = 0.0f;
  int32_t breath_ms = 0;
  cJumpadPreset* preset = nullptr;     // the registry's

 private:
  void play_idle();
  void throw_unit(cInstance& other);
  bool hit(cInstance& other, const s_point_f& w1, const s_point_f& w2);
};
