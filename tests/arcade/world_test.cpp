// The arcade world run by a context without a scene: reset values and the view.
#include <gtest/gtest.h>

#include "arcade/context.h"
#include "arcade/world.h"

namespace {

TEST(ArcadeWorld, ResetGivesTheStartViewAndZoomTwoHalvesIt) {
  cContext context;
  cWorld& world = *context.world;
  EXPECT_EQ(world.screen_w, 800.0f);
  EXPECT_EQ(world.camera_x, 400.0f);
  EXPECT_EQ(world.options[0], 1);
  world.zoom = 2.0f;
  world.place_view({0.0f, 0.0f}, {800.0f, 600.0f});
  EXPECT_FLOAT_EQ(world.view_x0, -200.0f);
  EXPECT_FLOAT_EQ(world.view_y0, -150.0f);
  EXPECT_FLOAT_EQ(world.view_x1, 200.0f);
  EXPECT_FLOAT_EQ(world.view_y1, 150.0f);
}

}  // namespace
