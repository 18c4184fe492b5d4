// mini_game_11::s_ceil ("collect_ceil"): one cell of the collect game, a
// sprite that owns a fixed set of ball records and the ball sheet they are
// drawn from. Its step moves its balls; its game births, drags, drops and
// draws them. Owns one count of the ball texture, released by name.
#pragma once

#include <cstdint>
#include <vector>

#include "engine_library/maths/corner_quad.h"
#include "engine_library/maths/countdown.h"
#include "engine_library/widgets/sprite.h"

namespace e_engine {
class s_texture;
}  // namespace e_engine

namespace mini_game_11 {

class s_ceil;
class s_mini_game;

// The cell's type code (the sprite's is 3).
inline constexpr int type_ceil = 32;
// "cnt" beyond this is content damage, not a design: it is clamped.
inline constexpr int k_max_balls = 64;

// Ball states.
enum : int32_t {
  ball_free = 0,      // the record holds no ball
  ball_flying = 1,    // heading for target
  ball_wandering = 2, // inside the field, re-aiming now and then
  ball_held = 3,      // dragged by the player
  ball_absorbed = 4,  // squeezed into its own cell
};

// One ball. Points are logical pixels (x right, y down). target, vel and dir
// mean something else while the ball is absorbed (see the motion step).
struct s_ball {
  s_ceil* cell = nullptr;
  int32_t state = ball_free;
  int32_t ticks = 0;   // update steps lived
  int32_t frame = 0;   // sheet row shown, from 1
  int32_t column = 0;  // sheet column shown (1)
  s_corner_quad quad{};  // lower-left, upper-left, lower-right, upper-right
  float pos[2] = {0.0f, 0.0f};     // centre
  float target[2] = {0.0f, 0.0f};  // flying: the point flown to; absorbed: drift per step
  float vel[2] = {0.0f, 0.0f};     // absorbed: pinch step of the first diagonal
  float dir[2] = {0.0f, 0.0f};     // wandering: heading; absorbed: pinch step of the second diagonal
  float speed = 1.5f;              // pixels per step
  s_countdown aim_timer{0.0f, 0.0f, 0.01f};  // seconds until the next re-aim
};

class s_ceil : public e_gui::t_s_sprite {
 public:
  s_ceil();
  ~s_ceil() override;

  // [overrides, in slot order]
  // The sprite's keys and common attributes, then "img_ball" and "cnt"
  // (clamped to 0..k_max_balls with one content error).
  void load(const s_xml_node& attributes) override;
  // Reports 10001 to the parent (the game registers the cell).
  void on_built() override;
  // The node's step, then the motion of every ball that is not free.
  void step(int dt_ms) override;
  // The ball texture by name, then the sprite's release.
  void release() override;

  // One motion step of a ball (held balls stay where the pointer put them).
  void move_ball(s_ball& ball);

  // [fields, in order]
  std::vector<s_ball> balls;
  e_engine::s_texture* ball_texture = nullptr;  // "img_ball"; null: no balls at all
  int32_t ball_cols = 1;
  int32_t ball_frames = 1;  // sheet rows: square frames stacked vertically
  int32_t has_image = 0;    // 1 when the cell sprite itself has an image (takes drops)

 private:
  // The game whose field the balls wander in: the parent when it is a collect
  // game (an old scene still alive beside a replayed one keeps its own field),
  // else the current game, else null (no field rules).
  s_mini_game* owner() const;
};

// The cell, or null when node is not one.
s_ceil* as_ceil(e_gui::t_s_obj* node);

}  // namespace mini_game_11
