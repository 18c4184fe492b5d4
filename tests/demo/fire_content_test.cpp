// The demo catapult: its two presets load from their fixed paths with every
// key and their images, and fire.map, with the game's types, gives a launcher
// whose arm turns at (-700, -280) and four fires standing on the ground line
// with nothing between them and the launcher that a bag could land on.
#include <gtest/gtest.h>

#include <filesystem>

#include "arcade/fire_bullet.h"
#include "arcade/fire_game.h"
#include "arcade/fire_launcher.h"
#include "arcade/fire_scene.h"
#include "arcade/fire_source.h"
#include "arcade/world.h"
#include "effects/image_services.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "tests/demo/arcade_demo_fixture.h"

namespace {

namespace fs = std::filesystem;

class DemoFireContent : public velmora_test::arcade_demo_folder {
 protected:
  void SetUp() override {
    arcade_demo_folder::SetUp();
    arcade::register_fire_game();
  }
};

TEST_F(DemoFireContent, PresetsMapAndUnitsFitTogether) {
  cFireGame game;
  cFireLauncher* l = game.launcher;
  ASSERT_NE(l, nullptr);
  const cFireLauncherPreset& p = l->settings();
  EXPECT_EQ(p.charge_time, 2500);
  EXPECT_EQ(p.launch_time, 400);
  EXPECT_LE(p.launch_time * 2, p.charge_time) << "the arm is back at rest before the launcher reloads";
  EXPECT_EQ(p.intro_time, 500);
  ASSERT_NE(p.spade_image, nullptr);
  ASSERT_NE(p.bullet_image, nullptr);
  ASSERT_NE(p.arrow_image, nullptr);
  EXPECT_FLOAT_EQ(p.bullet_x, -60.0f);
  EXPECT_FLOAT_EQ(p.bullet_y, 0.0f);
  EXPECT_FLOAT_EQ(l->x + l->box_x + p.spade_x, -700.0f);
  EXPECT_FLOAT_EQ(l->y + l->box_y + p.spade_y, -280.0f);

  cFireBulletPreset* b = game.presets.get_or_create<cFireBulletPreset>(
      k_fire_bullet_preset_name, k_fire_bullet_preset_file, game.image_cache.get());
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->velocity, 13.0f);
  EXPECT_FLOAT_EQ(b->gravity, 0.4f);
  ASSERT_NE(b->anim.image, nullptr);
  EXPECT_EQ(b->anim.frames, 2);
  EXPECT_EQ(b->anim.bbxs, 16);  // from the default section

  std::vector<float> fires;
  for (cInstance* i : game.world->instances) {
    if (auto* s = dynamic_cast<cFireSource*>(i)) {
      fires.push_back(s->x);
      EXPECT_FLOAT_EQ(s->y, 0.0f);
    }
  }
  EXPECT_EQ(fires, (std::vector<float>{-400, -315, -230, -145}));
  EXPECT_EQ(game.total, 4);
  EXPECT_NE(game.world->options[0] & 0x08, 0);
  // Between the launcher and the last fire only the ground stops a bag.
  for (const cWall& w : game.world->walls.walls) {
    if ((w.flags & wall_flag::k_disabled) != 0 || (w.y0 == 0.0f && w.y1 == 0.0f)) continue;
    EXPECT_TRUE(std::max(w.x0, w.x1) < -780.0f || std::min(w.x0, w.x1) > 780.0f)
        << "a wall from (" << w.x0 << ", " << w.y0 << ") to (" << w.x1 << ", " << w.y1 << ")";
  }
}

}  // namespace
