// Where an arcade unit's sprite is drawn in its game's current view, and
// whether a player sees it there: inside the screen above the level bar, and
// not under the owl's balloon (while it is up) or the owl. Shared by the
// arcade games' whole-game tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "arcade/instance.h"
#include "arcade/world.h"
#include "game_shell/screens/hero.h"
#include "game_shell/screens/level_screen.h"

namespace velmora_test {

struct view_box {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// The unit's sprite rectangle through the world's view (its layer's
// parallax, the zoom, the view centred on the camera), logical pixels.
inline view_box drawn_box(const cInstance& unit, const cWorld& world) {
  const float zoom = world.zoom;
  const float px = unit.layer_parallax_x(), py = unit.layer_parallax_y();
  const float sx = world.screen_w / 2, sy = world.screen_h / 2;
  return {sx + (unit.x + unit.box_x - px * world.camera_x) * zoom, sy + (unit.y + unit.box_y - py * world.camera_y) * zoom,
          sx + (unit.x + unit.box_x + unit.box_w - px * world.camera_x) * zoom,
          sy + (unit.y + unit.box_y + unit.box_h - py * world.camera_y) * zoom};
}

inline bool boxes_meet(const view_box& a, const view_box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The level bar's top: the play area a player sees is above it.
inline constexpr float k_level_bar_top = 515.0f;

// The unit is wholly on screen above the bar, clear of the owl and, while the
// balloon is up, of the balloon.
inline void expect_in_sight(const cInstance& unit, const cWorld& world, const s_menu_game_interface& level,
                            const std::string& what) {
  const view_box b = drawn_box(unit, world);
  const std::string at = " at " + std::to_string(int(b.left)) + "," + std::to_string(int(b.top)) + " - " +
                         std::to_string(int(b.right)) + "," + std::to_string(int(b.bottom));
  EXPECT_GE(b.left, 0.0f) << what << at << " is cut off at the left";
  EXPECT_LE(b.right, world.screen_w) << what << at << " is cut off at the right";
  EXPECT_GE(b.top, 0.0f) << what << at << " is cut off at the top";
  EXPECT_LE(b.bottom, k_level_bar_top) << what << at << " lies under the level bar";
  if (level.hero == nullptr) return;
  const s_corner_quad& q = level.hero->current_frame.quad;
  const view_box owl{std::min({q.x0, q.x1, q.x2, q.x3}), std::min({q.y0, q.y1, q.y2, q.y3}),
                     std::max({q.x0, q.x1, q.x2, q.x3}), std::max({q.y0, q.y1, q.y2, q.y3})};
  EXPECT_FALSE(boxes_meet(b, owl)) << what << at << " stands behind the owl";
  if (level.balloon_shown != 1) return;
  const s_balloon_frame& f = level.hero->balloon;
  EXPECT_FALSE(boxes_meet(b, {f.left, f.top, f.left + f.width, f.top + f.height})) << what << at << " lies under the balloon";
}

}  // namespace velmora_test
