// The stream game's units: the ball the player kicks along the stream
// (cStreamBall, type 1031) with its preset, the button it presses at the end
// (cStreamButton, 1030) and the invisible stream fields that carry it
// (cStreamField, 1032), each emitting two particle streams into the world's
// particles. Times are ms, one tick a 10 ms world step; world units, y down.
#pragma once

#include <cstdint>

#include "arcade/anim.h"
#include "arcade/preset.h"
#include "arcade/unit.h"
#include "effects/particle_system.h"

// [registration] The three unit types with the unit factory; again is harmless.
bool register_stream_types();

// The sound the ball makes on the button (loaded by the game).
inline constexpr const char* k_stream_press_sound = "data\\sound\\s_bulk.ogg";
// The program's sound manager; null without an application (tests, tools).
class s_sound_mgr;
s_sound_mgr* stream_sounds();

// [preset] Registry name and file of the ball's preset.
inline constexpr const char* k_ball_preset_name = "stream_ball";
inline constexpr const char* k_ball_preset_file = "data\\arcade\\objects\\stream_ball\\ball.ini";

class cBallPreset : public cPreset {
 public:
  // Section main: the animation (with the default section) and the four
  // numbers; missing keys read 0.
  void load(const char* name, const char* file, cImageCache* images) override;

  cAnimation anim;
  s_point_f gravity_stream{0.0f, 0.0f};  // (0, value), per step inside the stream
  s_point_f gravity_space{0.0f, 0.0f};   // (0, value), per step outside it
  float damp = 0.0f;                     // velocity factor per step
  float impulse = 0.0f;                  // speed a kick adds
};

class cStreamField;
class cStreamButton;

// [ball] Group 1; collides with walls, the button (2) and fields (4);
// responds to walls and the button only.
class cStreamBall : public cKinematic {
 public:
  static constexpr uint16_t k_group = 1, k_collide_mask = 102, k_response_mask = 98;
  // The glow's pulse: sin(pulse_ms * 2 pi / 500).
  static constexpr float k_pulse_rate = 0.012566371f;

  // [replaced operations]
  // The base, then the registry's "stream_ball" preset.
  void bind(cWorld* world, cProto* proto) override;
  void start() override;
  // The animated sprite, then, while hovered, the same frame again added in
  // white with a pulsing alpha.
  void draw() override;
  // Kick, gravity and damping; the stream sums start over.
  void tick() override;
  // Moves by its velocity, as every moving game unit does after its contacts.
  void post_step() override;
  // Fields add their direction; the button is pressed from above.
  void on_collide(cInstance* other) override;
  // Code 7 holds or releases the kick button (nothing once done).
  void on_input(int code, int down, uint32_t clock_ms) override;
  // hovered := the point (GUI pixels) lies in the drawn sprite rectangle.
  void on_pointer(int mode, const s_point_f& point, uint32_t clock_ms, int flag) override;

  // The preset in use (an all-zero one when there is none).
  const cBallPreset& settings() const;
  // The drawn sprite rectangle on the screen: left, top, right, bottom.
  void screen_rect(float out[4]) const;
  // The glow's alpha now, 0..128.
  int glow_alpha() const;

  // [fields, in order after the base]
  cBallPreset* preset = nullptr;  // the registry's
  bool pressing = false;
  bool was_pressing = false;               // pressing at the end of the previous tick
  float stream_x = 0.0f, stream_y = 0.0f;  // directions of the fields touched since the last tick
  int32_t stream_count = 0;
  bool hovered = false;
  int32_t done = 0;       // 1 once on the button
  uint32_t pulse_ms = 0;  // 0..490
};

// [button] Group 2 until pressed; then it rises by its own sprite height in
// one second and stops.
class cStreamButton : public cUnit {
 public:
  static constexpr uint16_t k_group = 2;
  static constexpr uint32_t k_slide_ms = 1000;

  void start() override;
  void tick() override;
  // Moves by its velocity (the button is no kinematic unit).
  void post_step() override;
  // Starts the slide; no unit collides with it any more.
  void press();

  // [fields, in order after the base]
  int32_t press_state = 0;  // 0 waiting, 1 sliding, 2 open
  uint32_t press_ms = 0;
};

// [field] Group 4; spawned by the game every 100 units of the stream. Draws
// nothing; its emitters draw through the world's particles.
class cStreamField : public cUnit {
 public:
  static constexpr uint16_t k_group = 4;
  static constexpr float k_half_size = 100.0f;

  // Alive, awake, its prototype active and solid, both emitters endless.
  void start() override;
  void tick() override;
  void draw() override {}

  // [fields, in order after the base]
  s_emitter_record big;
  s_emitter_record small;
  float dir_x = 0.0f, dir_y = 0.0f;  // the stream's unit direction here
};
