// cCamera: the follow camera of an arcade game, a plain record inside the
// game. It eases its focus toward a target through dead zones and hands the
// world the view point, clamped to the map. World units, y down, origin at the
// map's centre. Owns nothing; the world belongs to its game.
#pragma once

#include "engine_library/maths/matrix.h"

class cGenericGame;

class cCamera {
 public:
  // [dead zones] Within these distances of the focus the target moves freely.
  static constexpr float k_dead_x = 30.0f;
  static constexpr float k_ease_x = 130.0f;  // past it the target stays 130 away
  static constexpr float k_dead_y = 80.0f;
  static constexpr float k_ease_y = 160.0f;  // past it the target stays 80 away
  // With bit 0x08 of the world's first option byte the view's y stays at or
  // above this line (smaller y is higher).
  static constexpr float k_top_limit_y = -80.0f;

  // Focus and target at point, the zoom given, not direct; one update, then
  // the world takes the zoom and jumps to the resulting view point.
  void init(cGenericGame* owner, const s_point_f& point, float new_zoom);
  // Once per world step: the world's zoom, then move_view to update(target).
  void step();
  // The focus moved toward target (dead zones unless direct), returned
  // clamped to the world (no world: unclamped).
  s_point_f update(const s_point_f& target);

  // [fields, in order]
  bool direct = false;  // the focus sits exactly on the target
  float focus_x = 0.0f, focus_y = 0.0f;
  float zoom = 1.0f;
  float target_x = 0.0f, target_y = 0.0f;
  cGenericGame* game = nullptr;  // not owned; gives the world
};

// [pieces of update, for the game and its tests]
// The focus coordinate after one step toward target on one axis.
float camera_follow_x(float focus, float target);
float camera_follow_y(float focus, float target);
// The view point inside a world of width x height whose view is view_w x
// view_h: along an axis where the view is wider than the map, its centre.
// top_limit: bit 0x08 of the options (y at most -80 afterwards).
s_point_f camera_clamp(const s_point_f& point, int width, int height, float view_w, float view_h, bool top_limit);
