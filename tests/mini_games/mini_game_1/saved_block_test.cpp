// The hidden-object game inside the saved game: a level built through the
// game's own calls (two objects to find over 4 x 4 TGA images, a linked child
// game, a clickable and a simple object, a puzzle target) is played a little,
// written, and restored into the same level as its script rebuilds it; the
// restored level writes the same bytes again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "game_shell/saved_game.h"
#include "game_testkit/hidden_object_level.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"

namespace {

using e_gui::t_s_obj;
using e_gui::t_s_sprite;
using mini_game_1::s_mini_game_1;

class HiddenObjectSave : public ::testing::Test {
 protected:
  // The level as its script's on_create builds it.
  s_mini_game_1* build_level() { return level.make_tree(); }

  static std::string snapshot_of(t_s_obj* scene, const s_level_state& state) {
    s_mem_stream stream(256, true);
    EXPECT_TRUE(write_snapshot(scene, state, stream));
    return std::string(reinterpret_cast<const char*>(stream.buffer()), stream.position());
  }

  void TearDown() override {
    for (s_mini_game_1* tree : trees) velmora_test::hidden_object_level::delete_tree(tree);
  }
  s_mini_game_1* keep(s_mini_game_1* tree) {
    trees.push_back(tree);
    return tree;
  }

  velmora_test::hidden_object_level level;
  velmora_test::in_folder here{level.folder()};
  std::vector<s_mini_game_1*> trees;
};

TEST_F(HiddenObjectSave, APlayedLevelIsRestoredIntoItsRebuiltLevelByteForByte) {
  s_mini_game_1* played = keep(build_level());
  ASSERT_EQ(played->slot_count, 2u);
  mini_game_1::s_obj_main_find* vase = played->slots[0];
  vase->state = mini_game_1::of_found;
  vase->take_part(0);
  vase->place_part();
  played->slots[1]->state = mini_game_1::of_to_find;
  played->click_objects.clear();
  const s_level_state saved{L"Find the vase", "level", 1};
  const std::string bytes = snapshot_of(played, saved);

  s_mini_game_1* rebuilt = keep(build_level());
  s_level_state read;
  ASSERT_EQ(restore_snapshot(rebuilt, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &read),
            snapshot_result::restored);
  EXPECT_EQ(read.goal_text, saved.goal_text);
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
