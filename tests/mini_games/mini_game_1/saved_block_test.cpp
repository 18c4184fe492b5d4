// The hidden-object game inside the saved game: a level built through the
// game's own calls (two objects to find over 4 x 4 TGA images, a linked child
// game, a clickable and a simple object, a puzzle target) is played a little,
// written, and restored into the same level as its script rebuilds it; the
// restored level writes the same bytes again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "game_shell/saved_game.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "testkit/recording_graph.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using e_gui::t_s_sprite;
using mini_game_1::s_mini_game_1;

struct linked_box : s_game_basis {
  void on_activated(int) override {}
};

class HiddenObjectSave : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_folder = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    tools::s_canvas image(4, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) image.set(x, y, {0x90, 0x60, 0x30, 0xFF});
    }
    for (const char* name : {"icon_a.tga", "icon_b.tga", "carry.tga", "menu.tga"}) {
      dir.write(name, tools::encode_tga(image, {32, false, true}));
    }
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.gui_manager->create_root();
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
  }
  void TearDown() override {
    app.shutdown();
    e_engine::g_app = nullptr;
    std::filesystem::current_path(previous_folder);
  }

  t_s_sprite* sprite(const char* name, t_s_obj* parent, float x) {
    auto* made = new t_s_sprite();
    made->name = name;
    made->local_quad = s_corner_quad{x, 340.0f, x, 300.0f, x + 40.0f, 340.0f, x + 40.0f, 300.0f};
    s_gui_manager::attach_child(parent, made);
    made->on_built();
    return made;
  }

  // The level as its script's on_create builds it.
  s_mini_game_1* build_level() {
    auto* game = new s_mini_game_1();
    game->name = "level";
    s_gui_manager::attach_child(app.gui_manager->root, game);
    sprite("vase", game, 100.0f);
    sprite("clock", game, 200.0f);
    sprite("p0", game, 300.0f);
    sprite("p1", game, 400.0f);
    auto* box = new linked_box();
    box->name = "box";
    s_gui_manager::attach_child(game, box);
    sprite("p2", box, 120.0f);
    t_s_sprite* lamp = sprite("lamp", game, 500.0f);
    t_s_sprite* coin = sprite("coin", game, 600.0f);
    t_s_sprite* glow = sprite("coin_glow", game, 600.0f);
    t_s_sprite* door = sprite("door", game, 700.0f);
    game->on_built();
    mini_game_1::s_of_spec vase;
    vase.main = "vase";
    vase.menu_image = "menu.tga";
    vase.icons[0] = "icon_a.tga";
    vase.icons[1] = "icon_b.tga";
    vase.carried[0] = vase.carried[1] = "carry.tga";
    vase.parts[0] = "p0";
    vase.parts[1] = "p2";
    mini_game_1::build_object_to_find(*game, vase);
    mini_game_1::s_of_spec clock;
    clock.main = "clock";
    clock.menu_image = "menu.tga";
    clock.icons[0] = "icon_b.tga";
    clock.carried[0] = "carry.tga";
    clock.parts[0] = "p1";
    mini_game_1::build_object_to_find(*game, clock);
    game->add_click_object(lamp, "", box);
    game->add_check_object(coin, glow);
    game->puzzle_targets.push_back(door);
    return game;
  }

  static std::string snapshot_of(t_s_obj* scene, const s_level_state& level) {
    s_mem_stream stream(256, true);
    EXPECT_TRUE(write_snapshot(scene, level, stream));
    return std::string(reinterpret_cast<const char*>(stream.buffer()), stream.position());
  }

  velmora_test::recording_graph graph{800, 600};
  velmora_test::temp_dir dir;
  std::filesystem::path previous_folder;
  e_engine::t_s_app<e_engine::s_graph> app;
};

TEST_F(HiddenObjectSave, APlayedLevelIsRestoredIntoItsRebuiltLevelByteForByte) {
  // Needs the panel's builder and the game's block.
  s_mini_game_1* played = build_level();
  ASSERT_EQ(played->slot_count, 2u);
  mini_game_1::s_obj_main_find* vase = played->slots[0];
  vase->state = mini_game_1::of_found;
  vase->take_part(0);
  vase->place_part();
  played->slots[1]->state = mini_game_1::of_to_find;
  played->click_objects.clear();
  const s_level_state level{L"Find the vase", "level", 1};
  const std::string bytes = snapshot_of(played, level);

  s_mini_game_1* rebuilt = build_level();
  s_level_state read;
  ASSERT_EQ(restore_snapshot(rebuilt, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &read),
            snapshot_result::restored);
  EXPECT_EQ(read.goal_text, level.goal_text);
  EXPECT_EQ(read.tutorial_phase, 1);
  ASSERT_NE(rebuilt->slots[0], nullptr);
  EXPECT_EQ(rebuilt->slots[0]->state, mini_game_1::of_found);
  EXPECT_EQ(rebuilt->slots[1]->state, mini_game_1::of_to_find);
  EXPECT_EQ(t_s_obj::find_child(rebuilt, "p0")->find_flag, 2) << "the placed part";
  EXPECT_EQ(rebuilt->slots[0]->menu->placed[0], 1);
  EXPECT_EQ(rebuilt->slots[0]->menu->placed[1], 0);
  EXPECT_EQ(rebuilt->check_objects.size(), 1u);
  EXPECT_EQ(rebuilt->puzzle_targets.size(), 1u);
  // The rebuilt level had its clickable object again; the saved list adds none
  // it already has and removes none (a script's remove_oc is not undone here).
  EXPECT_EQ(rebuilt->click_objects.size(), 1u);
  rebuilt->click_objects.clear();
  EXPECT_EQ(snapshot_of(rebuilt, read), bytes);
}

}  // namespace
