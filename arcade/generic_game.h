// cGenericGame: the frame every arcade game runs in. On top of cContext it
// keeps the follow camera, the player's pointer and buttons, the play clock
// with its limit, a scripted camera pan and the virtual operations the games
// fill in. Runs without a scene (tests); the scenes of arcade_scene.h drive it
// once per 10 ms step. Owns what cContext owns; the controlled unit is the world's.
#pragma once

#include <cstdint>

#include "arcade/camera.h"
#include "arcade/context.h"
#include "engine_library/maths/matrix.h"

namespace e_engine {
class s_graph;
}

class cGenericGame : public cContext {
 public:
  // Input codes a unit receives through on_input.
  static constexpr int k_input_primary = 7;    // buttons 1 and 2
  static constexpr int k_input_secondary = 8;  // buttons -1 and -2
  // The play clock's limit of every game, seconds.
  static constexpr int k_default_seconds = 180;

  // A new, empty world; duration seconds x 1000 ms; no pan, no follow.
  explicit cGenericGame(int seconds);

  // [virtual operations, in slot order]
  // cContext's, then pointer, play clock and pan back to zero.
  void reset() override;
  // on_message: cContext's (does nothing).
  ~cGenericGame() override;
  // The renderer becomes the arcade drawing renderer; the world draws at (0, 0).
  virtual void draw(e_engine::s_graph* renderer);
  // One 10 ms step: step(), step_world(), send_pointer(0).
  virtual void tick();
  // The game's state machine; nothing here.
  virtual void step() {}
  // Whether the player acts and the play clock runs; nothing calls it.
  virtual bool is_in_play() { return false; }
  // Keys reach no unit: nothing here, nor in the games.
  virtual void key_down(int key) { (void)key; }
  virtual void key_up(int key) { (void)key; }
  virtual void mouse_move(int x, int y);
  virtual void mouse_move_2(int x, int y);
  // Buttons 1 and 2 send code 7, -1 and -2 code 8 (released: down 0); any
  // other button sends nothing.
  virtual void button_up(int x, int y, int button);
  // As button_up with down 1, then send_pointer(-1) for every button.
  virtual void button_down(int x, int y, int button);

  // [world and camera]
  // cContext::load_world, then send_pointer(0) and one step_world. False when
  // the map was refused.
  bool load_map(const char* path);
  // cContext::load_world; when following, the camera starts at the
  // controlled unit's centre with zoom 1.
  bool load_world(const char* path);
  // clock += 10 ms; when following a controlled unit the camera aims at its
  // centre; the camera steps; one world step.
  void step_world();
  // The centre of the unit's box (position + offset + half size); false
  // without a unit.
  static bool unit_centre(const cUnit* unit, s_point_f& out);

  // [input to the controlled unit; none: nothing]
  void send_input(int code, int down);
  // mode -1 on a press and when control passes to a unit, 0 otherwise.
  void send_pointer(int mode);

  // [camera pan] speed in world units per ms; max_ms above 0 limits the
  // duration. A speed of 0 or less takes max_ms (above 0), else 0.
  void start_pan(const s_point_f& goal, float speed, int max_ms);
  // One 10 ms step of the pan (sets the camera direct); true once it is over.
  bool step_pan();
  // The pan's duration for a distance: distance / speed truncated, saturated
  // at 2^32 - 1, then limited by max_ms (the rules of start_pan).
  static uint32_t pan_duration(float distance, float speed, int max_ms);

  // [content errors] One "ARCADE:" line naming the loaded map and the unit
  // the game found none of; the game then moves to its completing state.
  void log_missing_unit(const char* unit_kind) const;

  // [fields, in order; the camera and its flag complete cContext's]
  int32_t camera_follows_unit = 0;
  cCamera camera;
  int32_t mouse_x = 0, mouse_y = 0;  // scene GUI coordinates, truncated
  uint32_t elapsed_ms = 0;           // advanced by the games' state machines
  uint32_t duration_ms = 0;
  uint32_t pan_time_ms = 0;
  uint32_t pan_duration_ms = 0;
  float pan_delta_x = 0.0f, pan_delta_y = 0.0f;
  float pan_start_x = 0.0f, pan_start_y = 0.0f;
  int32_t state = 0;  // each game defines its values
};
