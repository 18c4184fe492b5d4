// The small hidden-object level that the saved-game tests, the hidden-object
// saved-game fuzz target and its seed writer restore into and take snapshots
// of: an application that is never started (a recording renderer, a texture
// cache over 4 x 4 images written into a folder of its own; image names are
// relative to it, so work on the level is done inside an in_folder scope), and
// a "q_game" scene built through the game's own C++ calls:
// two objects to find, parts in the scene and inside a linked child game, a
// clickable object, a simple object with a highlight and a puzzle target.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine_library/app.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "game_shell/scenes/game_basis.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "testkit/recording_graph.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace velmora_test {

// A child game the clickable object opens.
struct linked_box : s_game_basis {
  void on_activated(int) override {}
};

// The folder is the current one while this lives. libFuzzer reads its corpus
// by relative paths between inputs, so the process never stays in it.
class in_folder {
 public:
  explicit in_folder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~in_folder() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
  }
  in_folder(const in_folder&) = delete;
  in_folder& operator=(const in_folder&) = delete;

 private:
  std::filesystem::path m_previous;
};

class hidden_object_level {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;

  hidden_object_level() {
    m_folder = std::filesystem::temp_directory_path() / ("velmora_hidden_object_" + std::to_string(getpid()));
    std::filesystem::create_directories(m_folder);
    tools::s_canvas image(4, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) image.set(x, y, {0x90, 0x60, 0x30, 0xFF});
    }
    const std::string tga = tools::encode_tga(image, {32, false, true});
    for (const char* name : {"icon_a.tga", "icon_b.tga", "carry.tga", "menu.tga"}) {
      std::ofstream(m_folder / name, std::ios::binary) << tga;
    }
    m_app.texture_cache = new e_engine::s_texture_cache();
    m_app.texture_cache->init();
    e_engine::g_app = &m_app;
  }
  ~hidden_object_level() {
    m_app.shutdown();
    if (e_engine::g_app == &m_app) e_engine::g_app = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  hidden_object_level(const hidden_object_level&) = delete;
  hidden_object_level& operator=(const hidden_object_level&) = delete;

  const std::filesystem::path& folder() const { return m_folder; }

  // Inside an in_folder scope. level: "vase" (parts p0 in the scene, p2 in the box), "clock" (part p1),
  // the child game "box" (p2, p3), "lamp" (opens the box), "coin" with its
  // highlight "coin_glow", and "door" (a puzzle target).
  mini_game_1::s_mini_game_1* make_tree() {
    auto* game = new mini_game_1::s_mini_game_1();
    game->name = "level";
    sprite("vase", game, 100.0f);
    sprite("clock", game, 200.0f);
    sprite("p0", game, 300.0f);
    sprite("p1", game, 400.0f);
    auto* box = new linked_box();
    box->name = "box";
    s_gui_manager::attach_child(game, box);
    sprite("p2", box, 120.0f);
    sprite("p3", box, 220.0f);
    e_gui::t_s_sprite* lamp = sprite("lamp", game, 500.0f);
    e_gui::t_s_sprite* coin = sprite("coin", game, 600.0f);
    e_gui::t_s_sprite* glow = sprite("coin_glow", game, 600.0f);
    e_gui::t_s_sprite* door = sprite("door", game, 700.0f);
    game->on_built();
    mini_game_1::s_of_spec vase_spec;
    vase_spec.main = "vase";
    vase_spec.menu_image = "menu.tga";
    vase_spec.icons[0] = "icon_a.tga";
    vase_spec.icons[1] = "icon_b.tga";
    vase_spec.carried[0] = vase_spec.carried[1] = "carry.tga";
    vase_spec.parts[0] = "p0";
    vase_spec.parts[1] = "p2";
    mini_game_1::build_object_to_find(*game, vase_spec);
    mini_game_1::s_of_spec clock_spec;
    clock_spec.main = "clock";
    clock_spec.menu_image = "menu.tga";
    clock_spec.icons[0] = "icon_b.tga";
    clock_spec.carried[0] = "carry.tga";
    clock_spec.parts[0] = "p1";
    mini_game_1::build_object_to_find(*game, clock_spec);
    game->add_click_object(lamp, "", box);
    game->add_check_object(coin, glow);
    game->puzzle_targets.push_back(door);
    return game;
  }

  // Gives every reference back (as the GUI manager's release does), then deletes.
  static void delete_tree(e_gui::t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) delete_tree(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }

 private:
  static e_gui::t_s_sprite* sprite(const char* name, e_gui::t_s_obj* parent, float x) {
    auto* made = new e_gui::t_s_sprite();
    made->name = name;
    made->local_quad = s_corner_quad{x, 340.0f, x, 300.0f, x + 40.0f, 340.0f, x + 40.0f, 300.0f};
    s_gui_manager::attach_child(parent, made);
    made->on_built();
    return made;
  }

  std::unique_ptr<recording_graph> m_graph = std::make_unique<recording_graph>(800, 600);
  app_type m_app;
  std::filesystem::path m_folder;
};

}  // namespace velmora_test
