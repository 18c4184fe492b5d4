// Every screen of the demo drawn through the real headless game: the static
// widgets of its menu file over its painted background (the screens opened over
// others over the main menu), and the level screen over level 1's jigsaw with
// its pieces where they start. The game's own classes do not exist here, so the
// hero and the pieces draw as plain sprites and the puzzle as a plain group.
// Each frame must show a picture, not a black or flat page: most of it lit and
// many different colours. With VELMORA_DEMO_SHOTS naming a folder, the frames
// are also written there as JPEGs to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "effects/particle_widgets.h"
#include "engine_library/formats/file.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_resource.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/sprite.h"
#include "testkit/screen_transforms.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_env.h"
#include "tools/lib/canvas.h"
#include "tools/lib/jpeg_writer.h"

namespace {

struct screen_probe : e_gui::t_s_menu {
  void on_opened() override {}
};

e_gui::t_s_obj* stand_in(const char* tag) {
  const std::string key = tag;
  if (key == "hero" || key == "puzzle_piece") return new e_gui::t_s_sprite();
  return new e_gui::t_s_obj(e_gui::type_obj);
}

class demo_screens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_particle_widgets());
    velmora_test::write_demo_data(env);
    ASSERT_TRUE(env.start());
    velmora_test::set_screen_transforms(*g_graph, 800.0f, 600.0f);
    ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_menu.xml"));
    ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_misc.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\small.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\timesnewromancyr14.xml"));
    env.app().gui_resource->factory_hook = stand_in;
  }

  void open(const char* name, bool on_top) {
    ASSERT_TRUE(env.app().switch_menu(on_top ? "" : "-1", name, new screen_probe(), true)) << name;
    env.step(60);
  }

  // Draws, checks the frame looks like a picture and writes it when asked.
  void shoot(const std::string& name) {
    env.app().draw_frame();
    const std::vector<uint8_t> frame = env.capture_frame();
    ASSERT_EQ(frame.size(), size_t{800} * 600 * 4);
    size_t lit = 0;
    std::set<int> colours;
    for (size_t i = 0; i < frame.size(); i += 4) {
      if (frame[i] + frame[i + 1] + frame[i + 2] > 60) ++lit;
      colours.insert((frame[i] >> 3) << 10 | (frame[i + 1] >> 3) << 5 | (frame[i + 2] >> 3));
    }
    EXPECT_GT(lit, size_t{800 * 600 / 2}) << name << ": mostly dark";
    EXPECT_GT(colours.size(), size_t{200}) << name << ": too flat for a painted screen";
    const char* folder = std::getenv("VELMORA_DEMO_SHOTS");
    if (!folder || !*folder) return;
    tools::s_canvas canvas(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const uint8_t* p = &frame[(size_t(y) * 800 + x) * 4];
        canvas.set(x, y, {p[0], p[1], p[2], 255});
      }
    std::string bytes;
    ASSERT_TRUE(tools::encode_jpeg(canvas, 90, name.c_str(), &bytes));
    const std::string path = (std::filesystem::path(folder) / (name + ".jpg")).string();
    ASSERT_TRUE(write_file_atomically(path.c_str(), bytes.data(), bytes.size())) << path;
  }

  velmora_test::test_env env{velmora_test::file_bytes(velmora_test::k_demo_data / "resource.xml")};
};

TEST_F(demo_screens, FullScreensShowTheirPaintings) {
  for (const char* name : {"loading_menu", "main_menu", "slideshow_menu"}) {
    SCOPED_TRACE(name);
    open(name, false);
    if (std::string(name) == "slideshow_menu") {
      // The slide draws under it in the game; alone it is a corner button.
      continue;
    }
    shoot(name);
  }
}

TEST_F(demo_screens, ScreensOpenedOverOthersShowTheirPanelsOverTheMainMenu) {
  open("main_menu", false);
  for (const char* name : {"options_menu", "profile_menu", "name_menu", "dublicate_menu", "delete_menu",
                           "credits_menu", "exit_menu", "game_options_menu"}) {
    SCOPED_TRACE(name);
    open(name, true);
    shoot(name);
    e_gui::t_s_obj* top = env.gui()->current_screen();
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(env.app().switch_menu(top->name.c_str(), "main_menu", nullptr, true));
    env.step(60);
  }
}

TEST_F(demo_screens, TheLevelScreenShowsTheJigsawUnderItsBar) {
  open("game_menu", false);
  e_gui::t_s_obj* screen = env.gui()->current_screen();
  ASSERT_NE(screen, nullptr);
  e_gui::t_s_obj* scene =
      env.app().gui_resource->load_object_file("data\\menu\\levels\\loc_1_1", env.gui(), screen);
  ASSERT_NE(scene, nullptr);
  // Under the controls, as the level screen puts its scene.
  for (int i = scene->index; i > 0; --i) {
    screen->children[size_t(i)] = screen->children[size_t(i - 1)];
    screen->children[size_t(i)]->index = i;
  }
  screen->children[0] = scene;
  scene->index = 0;
  env.step(5);
  shoot("game_menu");
}

}  // namespace
