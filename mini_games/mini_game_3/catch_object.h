// The fishing game's elements: the fish (mini_game_3::s_catch_object, a sprite
// thrown on parabolic flights), the display that shows the wanted fish
// (s_show_catch_object) and the cross shown while a wrong fish hovers over the
// display (s_cross_object). Each belongs to the GUI tree; a fish owns its
// sparkle emitter record, which emits into its game's particle system.
#pragma once

#include <cstdint>

#include "effects/particle_system.h"
#include "engine_library/maths/corner_quad.h"
#include "engine_library/widgets/sprite.h"

namespace e_engine {
class s_texture;
}  // namespace e_engine

namespace mini_game_3 {

class s_mini_game_3;

// Type codes of the fish and the display (the cross keeps the sprite's 3).
inline constexpr int type_catch_object = 17;
inline constexpr int type_show_catch_object = 18;

// Flight states of a fish.
enum : int {
  flight_resting = 0,
  flight_moving = 1,
  flight_held = 2,
};

// A fish. Points are logical pixels (x right, y down); velocities and the
// acceleration are per 10 ms step. Its position is the pivot.
class s_catch_object : public e_gui::t_s_sprite {
 public:
  // Hidden and not updating until launched.
  s_catch_object();
  // Leaves its game.
  ~s_catch_object() override;

  // [overrides] Starts the sparkle emitter, binds it to the parent game's
  // particle system and reports 10001 (its nearest fishing game takes it).
  void on_built() override;
  // The node's step, then one flight step and the sparkle trail.
  void step(int dt_ms) override;
  // Inside the frame quad; a mirrored fish's corners are wound the other way.
  bool hit_test_xy(float x, float y) override;

  // [flight] From s to e with height h over T steps (see the .cpp for the
  // derivation); makes the fish visible and reports 10003.
  void start_flight(const float s[2], const float e[2], float h, float steps);
  // Left and right corners change places when m differs from mirrored.
  void set_mirrored(int m);
  // Moves the local quad and the position so that the position becomes p.
  void move_to(const float p[2]);
  // One movement step of a fish in flight state 1 (public for tests).
  void flight_step();

  // [fields, in order]
  int index = -1;  // its place in the game's fish count
  int mirrored = 0;
  int flight_state = flight_resting;
  int falling = 0;
  float acceleration[2] = {0.0f, 0.0f};
  float velocity[2] = {0.0f, 0.0f};
  float end_point[2] = {0.0f, 0.0f};
  bool sparkle = false;
  s_emitter_record emitter;
  // Counted in the game's in-flight number: set by a launch, cleared when the
  // fish is grabbed or its flight ends (a fall is never counted).
  bool counted = false;
  s_mini_game_3* game = nullptr;  // the fishing game that holds it, or null
};

// The display of the wanted fish.
class s_show_catch_object : public e_gui::t_s_obj {
 public:
  s_show_catch_object();
  // Leaves its game.
  ~s_show_catch_object() override;

  // Only the common attributes.
  void load(const s_xml_node& attributes) override;
  // Reports 10004 (its nearest fishing game keeps it as its display).
  void on_built() override;
  // The wanted fish over the frame quad, then its additive glow; the glow
  // ramps once per draw.
  void draw() override;
  // Inside the frame quad in either winding.
  bool contains(float x, float y) const;
  // One glow ramp step (the draw runs it; public for tests).
  void step_glow();

  // [fields, in order]
  int wanted_index = -1;
  e_engine::s_texture* image = nullptr;  // not owned: the wanted fish's texture
  float glow = 0.0f;  // 0..204, the additive copy's alpha
  bool glow_up = false;
  bool glow_down = false;
  s_mini_game_3* game = nullptr;  // the fishing game that shows on it, or null
};

// The cross over the display.
class s_cross_object : public e_gui::t_s_sprite {
 public:
  s_cross_object();
  // Clears g_cross only when it names this cross.
  ~s_cross_object() override;

  // The sprite's keys; the given top-left corner becomes the centre, the
  // quad is kept as the full size and then halved about its centre.
  void load(const s_xml_node& attributes) override;
  // Only publishes the cross (the pivot is deliberately not recomputed).
  void on_built() override;
  // The sprite, only once shown is set.
  void draw() override;

  // "qmaks_fade_in" / "qmaks_fade_out"; the fade-out also clears inside.
  void fade_in();
  void fade_out();

  // [fields, in order]
  bool inside = false;
  bool shown = false;  // set at the first hover, never cleared
  s_corner_quad full_quad{};
};

// The cross that built last and still lives, or null.
extern s_cross_object* g_cross;

s_catch_object* as_catch_object(e_gui::t_s_obj* node);
s_show_catch_object* as_show_catch_object(e_gui::t_s_obj* node);

}  // namespace mini_game_3
