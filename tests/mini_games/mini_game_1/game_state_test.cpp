// The hidden-object game's block of the saved game: written byte for byte as
// laid out by hand, read back into a level its script rebuilt (the lists
// restored, the colour image of a placed part not kept twice), damaged forms
// refused with nothing changed, and the restored level played on to the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/formats/mem_stream.h"
#include "engine_library/gui_manager.h"
#include "game_shell/profile_store.h"
#include "game_shell/saved_game.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/level_screen.h"
#include "testkit/profile_bytes.h"
#include "tests/mini_games/mini_game_1/hidden_object_world.h"
#include "tests/support/log_capture.h"

namespace {

using hidden_object_test::hidden_object_world;
using hidden_object_test::k_full;
using hidden_object_test::k_half;
using hidden_object_test::sprite_xml;
using mini_game_1::s_obj_main_find;
using e_gui::t_s_obj;
using velmora_test::i32;

const std::string k_scene =
    sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("shard_a", k_half, 300, 100, 380, 180) +
    sprite_xml("lamp", k_full, 100, 300, 200, 400) + sprite_xml("chest", k_full, 450, 100, 550, 200) +
    sprite_xml("coin", k_full, 600, 100, 680, 180) + sprite_xml("coin_glow", k_full, 600, 100, 680, 180) +
    sprite_xml("lock", "", 700, 400, 780, 480) + "<probe_game>box_game" +
    sprite_xml("shard_b", k_half, 500, 300, 580, 380) + "</probe_game>";

std::string str(const std::string& text) { return i32(static_cast<int32_t>(text.size())) + text; }
std::string byte(int value) { return std::string(1, static_cast<char>(value)); }

// The block after the vase was found and shard_a placed on it, laid out by hand.
std::string expected_block() {
  std::string b = i32(2);
  b += i32(0) + byte(2) + i32(2) + i32(2) + i32(0) + i32(2) + i32(1) + i32(1);
  b += i32(1) + str("data\\img\\p0.tga") + i32(0) + str("data\\img\\p1_gray.tga");
  for (int k = 2; k < 8; ++k) b += i32(0) + str("");
  b += i32(1) + byte(1) + i32(0) + i32(0);
  for (int k = 0; k < 8; ++k) b += i32(0) + str("");
  b += i32(1) + str("chest") + byte(1) + str("data\\img\\hover.tga") + byte(1) + str("box_game");
  b += i32(1) + str("coin") + byte(1) + str("coin_glow");
  b += i32(1) + str("lock");
  return b;
}

std::string block_of(mini_game_1::s_mini_game_1* game) {
  s_mem_stream stream(64, true);
  EXPECT_TRUE(game->write_state(stream));
  return std::string(reinterpret_cast<const char*>(stream.buffer()), stream.position());
}

// The level as its script builds it on entering: the two objects to find,
// and, when asked, the click lists.
struct state_level : hidden_object_world {
  explicit state_level(bool with_lists, const char* shard_b_name = "shard_b") {
    enter(k_scene);
    if (game == nullptr) return;
    box = as_game(node("box_game"));
    box->modal = 0;
    vase = add_object("vase", {"shard_a", shard_b_name});
    lamp = add_object("lamp", {});
    if (!with_lists) return;
    box->visible = 0;
    box->updating = 0;
    game->add_click_object(sprite("chest"), "data\\img\\hover.tga", box);
    game->add_check_object(sprite("coin"), sprite("coin_glow"));
    game->puzzle_targets.push_back(sprite("lock"));
  }
  bool read(const std::string& bytes, bool apply) {
    s_mem_stream stream;
    stream.attach(bytes.data(), bytes.size(), false);
    return game->read_state(stream, apply);
  }
  s_game_basis* box = nullptr;
  s_obj_main_find* vase = nullptr;
  s_obj_main_find* lamp = nullptr;
};

// Found, shard_a taken and placed through the open menu.
std::string played_block() {
  state_level level(true);
  EXPECT_NE(level.game, nullptr);
  if (level.game == nullptr) return {};
  level.click(150, 150);
  level.click(310, 140);
  level.click(150, 30);
  EXPECT_EQ(level.vase->menu->placed[0], 1);
  return block_of(level.game);
}

TEST(hidden_object_state, the_block_is_written_as_laid_out) { EXPECT_EQ(played_block(), expected_block()); }

TEST(hidden_object_state, a_rebuilt_level_reads_the_block_back_byte_for_byte_and_plays_on) {
  const std::string saved = expected_block();
  state_level level(false);
  ASSERT_NE(level.game, nullptr);
  const std::string fresh = block_of(level.game);
  ASSERT_EQ(level.count_of("data\\img\\p0.tga"), 1) << "the menu holds the colour image";

  EXPECT_TRUE(level.read(saved, false));
  EXPECT_EQ(block_of(level.game), fresh) << "checking changes nothing";
  EXPECT_TRUE(level.read(saved, true));
  EXPECT_EQ(block_of(level.game), saved);

  EXPECT_EQ(level.vase->state, 2);
  EXPECT_EQ(level.vase->icon->texture, level.vase->tex_normal);
  EXPECT_EQ(level.lamp->icon->texture, level.lamp->tex_block);
  EXPECT_EQ(level.vase->parts[0]->find_flag, 2);
  EXPECT_EQ(level.vase->menu->colour_textures[0], nullptr);
  EXPECT_EQ(level.count_of("data\\img\\p0.tga"), 1) << "the placed part's colour image is held once, by its icon";
  EXPECT_EQ(level.cache()->find_texture("data\\img\\p0_gray.tga"), nullptr) << "its grey image went";
  ASSERT_EQ(level.game->click_objects.size(), 1u);
  EXPECT_EQ(level.game->click_objects[0].linked_game, level.box);
  EXPECT_NE(level.game->click_objects[0].icon, nullptr);
  EXPECT_EQ(level.box->visible, 0);
  EXPECT_EQ(level.box->updating, 0);
  ASSERT_EQ(level.game->check_objects.size(), 1u);
  EXPECT_EQ(level.game->check_objects[0].highlight, level.sprite("coin_glow"));
  EXPECT_EQ(level.sprite("coin_glow")->colour[3], 0);

  // Reading the same block again adds no second entry anywhere.
  EXPECT_TRUE(level.read(saved, true));
  EXPECT_EQ(block_of(level.game), saved);

  // The restored level plays on: the chest opens the game with shard_b,
  // which completes the vase.
  level.clear();
  level.click(460, 150);
  ASSERT_EQ(level.box->activated, 1);
  level.click(510, 340);
  level.click(150, 150);
  EXPECT_EQ(level.vase->state, 3);
  const std::string vase = std::to_string(level.handle(level.vase));
  EXPECT_EQ(level.calls(), "[('oc', 'chest', " + std::to_string(level.handle(level.node("chest"))) +
                               "), ('take', 'shard_b'), ('use', 'shard_b'), ('event', 'vase_OF', 10101), ('of', "
                               "'vase', " +
                               vase + ", 3)]");
}

TEST(hidden_object_state, damaged_blocks_are_refused_and_change_nothing) {
  const std::string good = expected_block();
  // Offsets into the block laid out above.
  const size_t part_count_at = 4 + 4 + 1;
  const size_t first_part_index_at = part_count_at + 4 + 4;
  const size_t first_icon_name_at = first_part_index_at + 16 + 4 + 4;
  const size_t icon_flag_at = good.find(str("chest")) + 4 + 5;
  auto with_u32 = [&good](size_t at, uint32_t value) {
    std::string bytes = good;
    bytes.replace(at, 4, i32(static_cast<int32_t>(value)));
    return bytes;
  };
  struct damage_case {
    const char* what;
    std::string bytes;
    const char* shard_b_name;
  };
  std::string unknown_image = good;
  unknown_image[first_icon_name_at + 10] = 'x';  // "data\img\px.tga" is not loaded
  std::string bad_flag = good;
  bad_flag[icon_flag_at] = 2;
  // The second slot record (the lamp's, slot 1) after the vase's 29 bytes and
  // its eight menu entries; as slot 0 it would list the vase a second time.
  const size_t second_slot_at =
      4 + 29 + 4 + str("data\\img\\p0.tga").size() + 4 + str("data\\img\\p1_gray.tga").size() + 6 * 8;
  ASSERT_EQ(good.substr(second_slot_at, 5), i32(1) + byte(1));
  const damage_case cases[] = {
      {"seven slots", with_u32(0, 7), "shard_b"},
      {"slot index 6", with_u32(4, 6), "shard_b"},
      {"a slot the level did not rebuild", with_u32(4, 3), "shard_b"},
      {"nine parts", with_u32(part_count_at, 9), "shard_b"},
      {"part index 8", with_u32(first_part_index_at, 8), "shard_b"},
      {"a part index beyond the part count", with_u32(part_count_at, 1), "shard_b"},
      {"a part the level did not rebuild", good, "no_such_part"},
      {"a part icon's image that is not loaded", unknown_image, "shard_b"},
      {"an optional name's flag that is neither 0 nor 1", bad_flag, "shard_b"},
      {"a slot listed twice", with_u32(second_slot_at, 0), "shard_b"},
  };
  velmora_test::log_capture log;
  for (const damage_case& c : cases) {
    state_level level(false, c.shard_b_name);
    ASSERT_NE(level.game, nullptr);
    const std::string before = block_of(level.game);
    const size_t lines = log.lines().size();
    EXPECT_FALSE(level.read(c.bytes, false)) << c.what;
    EXPECT_GT(log.lines().size(), lines) << c.what << ": a damaged block is logged";
    EXPECT_FALSE(level.read(c.bytes, true)) << c.what;
    EXPECT_EQ(block_of(level.game), before) << c.what;
  }
  // Every cut short.
  state_level level(false);
  ASSERT_NE(level.game, nullptr);
  const std::string before = block_of(level.game);
  for (size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(level.read(good.substr(0, length), true)) << length;
  }
  EXPECT_EQ(block_of(level.game), before);
}

TEST(hidden_object_state, a_save_taken_while_a_part_is_held_puts_it_back_first_and_reads_back) {
  std::string bytes;
  std::string level_name;
  std::string saved_block;
  {
    state_level level(true);
    ASSERT_NE(level.game, nullptr);
    level.click(150, 150);
    level.click(310, 140);
    ASSERT_NE(level.game->held_item, nullptr) << "shard_a is in the player's hand";
    s_user_record user;
    user.save_game();
    ASSERT_TRUE(user.has_saved_game());
    EXPECT_EQ(level.game->held_item, nullptr);
    const t_s_obj* shard = level.node("shard_a");
    ASSERT_NE(shard, nullptr);
    EXPECT_EQ(shard->visible, 1) << "back in its place";
    int named_shard_a = 0;
    for (int i = 0; i < level.game->child_count; ++i) named_shard_a += level.game->children[i]->name == "shard_a";
    EXPECT_EQ(named_shard_a, 1) << "no carried copy is left to be saved";
    bytes.assign(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length);
    level_name = level.game->name;
    saved_block = block_of(level.game);
  }
  // The next start: the level rebuilt by its script, then the saved game.
  state_level next(true);
  ASSERT_NE(next.game, nullptr);
  next.game->name = level_name;  // the same level (each world's module has a name of its own)
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  ASSERT_EQ(restore_snapshot(next.game, data, bytes.size()), snapshot_result::restored);
  EXPECT_EQ(next.vase->state, mini_game_1::of_found);
  EXPECT_EQ(next.vase->parts[0]->find_flag, 1) << "found, not placed: it was only held";
  EXPECT_EQ(next.node("shard_a")->visible, 1);
  EXPECT_EQ(block_of(next.game), saved_block);
}

// A scene the script attached during play and opened: it is the active scene
// when the player saves, and the next start's on_create does not attach it.
TEST(hidden_object_state, a_save_taken_with_a_child_game_open_opens_it_again) {
  constexpr const char* k_side_room = "<probe_game>side_room<sprite>chair</sprite></probe_game>";
  std::string bytes;
  std::string level_name;
  {
    state_level level(true);
    ASSERT_NE(level.game, nullptr);
    level.level.world.write("data/menu/levels/side_room.xml", k_side_room);
    auto* room = as_game(create_scene_object("data\\menu\\levels\\side_room", level.game));
    ASSERT_NE(room, nullptr);
    room->activate(1);
    ASSERT_EQ(level.screen->active_scene, room);
    s_user_record user;
    user.save_game();
    ASSERT_TRUE(user.has_saved_game());
    EXPECT_EQ(room->activated, 1) << "saving leaves the game open";
    bytes.assign(reinterpret_cast<const char*>(user.saved_game->buffer()), user.saved_game_length);
    level_name = level.game->name;
  }
  EXPECT_NE(bytes.find("side_room"), std::string::npos);

  state_level next(true);
  ASSERT_NE(next.game, nullptr);
  next.game->name = level_name;
  next.level.world.write("data/menu/levels/side_room.xml", k_side_room);
  next.level.world.write("data/menu/levels/cellar.xml", "<probe_game>cellar</probe_game>");
  // This start's on_create left another game open: it closes for the saved one.
  auto* cellar = dynamic_cast<velmora_test::probe_game*>(
      create_scene_object("data\\menu\\levels\\cellar", next.game));
  ASSERT_NE(cellar, nullptr);
  cellar->activate(1);
  ASSERT_EQ(next.screen->active_scene, cellar);
  ASSERT_EQ(s_gui_manager::find_child_game(next.game, "side_room"), nullptr);

  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  ASSERT_EQ(restore_snapshot(next.game, data, bytes.size()), snapshot_result::restored);
  EXPECT_EQ(cellar->activated, 0);
  EXPECT_EQ(cellar->visible, 0);
  EXPECT_EQ(cellar->activations, (std::vector<int>{1, 0}));
  auto* room = dynamic_cast<velmora_test::probe_game*>(s_gui_manager::find_child_game(next.game, "side_room"));
  ASSERT_NE(room, nullptr) << "attached from data\\menu\\levels";
  EXPECT_EQ(next.screen->active_scene, room);
  EXPECT_EQ(room->activated, 1);
  EXPECT_EQ(room->visible, 1);
  EXPECT_EQ(room->activations, (std::vector<int>{1}));
  EXPECT_NE(t_s_obj::find_child(room, "chair"), nullptr);

  // The level scene's own name closes the open game and makes the level active.
  EXPECT_TRUE(restore_active_scene(level_name));
  EXPECT_EQ(room->activated, 0);
  EXPECT_EQ(next.screen->active_scene, next.game);
  // A name no file holds attaches nothing and leaves the level active.
  velmora_test::log_capture quiet;
  EXPECT_FALSE(restore_active_scene("no_such_room"));
  EXPECT_EQ(next.screen->active_scene, next.game);
}

}  // namespace
