// Helpers of the whole-game tests of the card and jumping boards: a level of
// the demo entered from the main menu, a fixture board written into the
// content copy and attached under the level scene as a script attaches one,
// mouse input at logical points, and frames written out as JPEGs when
// VELMORA_E2E_SHOTS names a folder (to look at them).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine_library/formats/file.h"
#include "tests/e2e/game_fixture.h"
#include "tools/lib/canvas.h"
#include "tools/lib/jpeg_writer.h"

namespace velmora_test {

class board_game_flow : public game_fixture {
 protected:
  // One user at level index `level` - 1, no saved game.
  void use_level(int level) {
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", level - 1, "")));
  }
  // From the main menu through the story slide (skipped) into the level, after its fade-in.
  s_menu_game_interface* enter_level(const std::string& scene_name) {
    EXPECT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
    click("btn_play");
    EXPECT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
    env->step(60);
    click("btn_over");
    s_menu_game_interface* level = wait_for_level(200);
    if (!level) return nullptr;
    EXPECT_EQ(level->level_scene->name, scene_name);
    env->step(150);
    return level;
  }
  // Writes data\menu\levels\<name>.xml and attaches it under the level scene.
  s_game_basis* attach_fixture(const std::string& name, const std::string& xml) {
    const auto path = env->content_folder() / "data" / "menu" / "levels" / (name + ".xml");
    write_bytes(path, xml);
    const std::string data_name = "data\\menu\\levels\\" + name;
    s_game_basis* game = as_game(create_scene_object(data_name.c_str(), g_level_screen->level_scene));
    EXPECT_NE(game, nullptr) << name;
    if (game) game->activate(1);
    env->step(40);
    return game;
  }
  // The first node of that name below node, depth first.
  static e_gui::t_s_obj* find_below(e_gui::t_s_obj* node, const std::string& name) {
    if (!node) return nullptr;
    for (int i = 0; i < node->child_count; ++i) {
      e_gui::t_s_obj* child = node->children[static_cast<size_t>(i)];
      if (!child) continue;
      if (child->name == name) return child;
      if (e_gui::t_s_obj* found = find_below(child, name)) return found;
    }
    return nullptr;
  }
  e_gui::t_s_obj* scene_node(const std::string& name) {
    return find_below(g_level_screen ? g_level_screen->level_scene : nullptr, name);
  }
  // Clicks a node of the level scene where it is drawn now.
  void click_node(const std::string& name) {
    refresh();
    e_gui::t_s_obj* n = scene_node(name);
    ASSERT_NE(n, nullptr) << name;
    click_at(centre_of(n->current_frame.quad));
  }
  // The level's child game of that name once it is open (its opening animation over).
  s_game_basis* wait_for_open_game(const std::string& name, int limit) {
    s_game_basis* game = nullptr;
    step_until(
        [&] {
          game = as_game(scene_node(name));
          return game && game->visible && game->state != e_engine::anim_state_playing;
        },
        limit);
    return game && game->visible ? game : nullptr;
  }
  // Waits for the skip button's recharge, then presses it.
  void skip_when_charged(s_menu_game_interface* level) {
    ASSERT_TRUE(step_until([&] { return level->skip_time > 0.0f && !level->skip_charge.is_running(); }, 6000));
    env->step(60);
    click("btn_skip");
  }
  void move_to(point at) {
    env->mouse_at_logical(platform::wm_mousemove, at.x, at.y);
    env->step(1);
  }
  // The frame as drawn now, as <folder>/<name>.jpg.
  void shot(const std::string& name) {
    const char* folder = std::getenv("VELMORA_E2E_SHOTS");
    if (!folder || !*folder) return;
    refresh();
    const std::vector<uint8_t> frame = env->capture_frame();
    const int w = env->app().width;
    const int h = env->app().height;
    if (frame.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return;
    tools::s_canvas canvas(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        canvas.set(x, y, {p[0], p[1], p[2], 255});
      }
    }
    std::string bytes;
    ASSERT_TRUE(tools::encode_jpeg(canvas, 90, name.c_str(), &bytes));
    const std::string path = (std::filesystem::path(folder) / (name + ".jpg")).string();
    ASSERT_TRUE(write_file_atomically(path.c_str(), bytes.data(), bytes.size())) << path;
  }
};

}  // namespace velmora_test
