// The demo's first screen with its particle layers in a headless game: after
// two seconds of snow and sparkles, the drawn frame differs from the same frame
// with both layers hidden, inside the snow box and around the title, and the
// sparkles (additive) only ever brighten what lies under them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "effects/particle_widgets.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui/menu.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_env.h"

namespace {

// A file of the demo's data folder; the engine's demo screens ("menu/demo_*")
// are test fixtures of their own.
std::string demo_file(const std::string& relative) {
  const bool fixture = relative.rfind("menu/demo_", 0) == 0;
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + (fixture ? "/tests/e2e/fixtures/" : "/demo/data/") + relative,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct region {
  int x0, y0, x1, y1;  // logical pixels, half-open
};

// Pixels of the region whose colour differs between the frames, and how many
// of those are darker in the first (summed channels).
struct difference {
  int changed = 0;
  int darker = 0;
};

difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const region& r) {
  difference d;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const size_t at = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4;
      const int sum_a = a[at] + a[at + 1] + a[at + 2];
      const int sum_b = b[at] + b[at + 1] + b[at + 2];
      if (a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2]) ++d.changed;
      if (sum_a < sum_b) ++d.darker;
    }
  }
  return d;
}

TEST(DemoParticles, LayersDrawSnowAndSparklesOnTheFirstScreen) {
  ASSERT_TRUE(register_particle_widgets());
  velmora_test::test_env env{velmora_test::engine_screens_resource_xml()};
  for (const char* file : {"menu/demo_menu_one.xml", "menu/demo_menu_two.xml", "animation/anim_menu.xml",
                           "img/fx/snow.tga", "img/fx/sparkle.tga"}) {
    const std::string bytes = demo_file(file);
    ASSERT_FALSE(bytes.empty()) << file;
    env.write(std::string("data/") + file, bytes);
  }
  ASSERT_TRUE(env.start());
  ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_menu.xml"));
  ASSERT_TRUE(env.app().switch_menu("-1", "demo_menu_one", new e_gui::t_s_menu(), false));
  env.step(200);

  e_gui::t_s_obj* screen = env.gui()->current_screen();
  ASSERT_NE(screen, nullptr);
  auto* snow = dynamic_cast<s_particle_layer*>(s_gui_manager::find_child_layer(screen, "snow_layer"));
  auto* sparkle = dynamic_cast<s_particle_layer*>(s_gui_manager::find_child_layer(screen, "sparkle_layer"));
  ASSERT_NE(snow, nullptr);
  ASSERT_NE(sparkle, nullptr);
  ASSERT_NE(snow->system(), nullptr);
  // 40 flakes a second for two seconds, none old enough to die yet.
  EXPECT_GT(snow->system()->live_count(), 40);
  EXPECT_GT(sparkle->system()->live_count(), 20);

  env.app().draw_frame();
  const std::vector<uint8_t> with_layers = env.capture_frame();
  snow->visible = 0;
  sparkle->visible = 0;
  env.app().draw_frame();
  const std::vector<uint8_t> without_layers = env.capture_frame();
  snow->visible = 1;
  sparkle->visible = 1;
  ASSERT_EQ(with_layers.size(), size_t{800} * 600 * 4);
  ASSERT_EQ(without_layers.size(), with_layers.size());

  // Snow falls from the box at y 20..80 toward the floor at 560.
  const difference in_snow = compare(with_layers, without_layers, {40, 20, 760, 560});
  EXPECT_GT(in_snow.changed, 500);
  // The sparkle ring around (400, 100); additive drawing never darkens.
  const difference in_ring = compare(with_layers, without_layers, {230, 40, 570, 160});
  EXPECT_GT(in_ring.changed, 200);
  EXPECT_EQ(in_ring.darker, 0);
  // Far below the floor and outside both layers nothing changes.
  EXPECT_EQ(compare(with_layers, without_layers, {0, 590, 800, 600}).changed, 0);
}

}  // namespace
