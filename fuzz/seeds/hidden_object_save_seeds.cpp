// Writes the seed corpus of the hidden-object saved-game fuzz target into the
// folder given as the first argument: snapshots of its level taken by the real
// writer (fresh; with objects found, a part placed and a list entry gone; with
// a goal, an active scene and a phase), and a few damaged ones.
#include <string>
#include <vector>

#include "engine_library/formats/mem_stream.h"
#include "fuzz/seeds/seed_writer.h"
#include "game_shell/saved_game.h"
#include "game_testkit/hidden_object_level.h"

namespace {

using velmora_test::hidden_object_level;

std::string snapshot_of(e_gui::t_s_obj* scene, const s_level_state& level) {
  s_mem_stream stream(256, true);
  write_snapshot(scene, level, stream);
  return std::string(reinterpret_cast<const char*>(stream.buffer()), stream.position());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> seeds;
  {
    hidden_object_level world;
    const velmora_test::in_folder here(world.folder());
    mini_game_1::s_mini_game_1* game = world.make_tree();
    s_level_state level;
    level.active_scene = "level";
    const std::string fresh = snapshot_of(game, level);

    // The first object found and one of its parts placed, the second done,
    // the clickable object gone.
    if (mini_game_1::s_obj_main_find* vase = game->slots[0]) {
      vase->state = mini_game_1::of_found;
      vase->take_part(0);
      vase->place_part();
    }
    if (mini_game_1::s_obj_main_find* clock = game->slots[1]) clock->state = mini_game_1::of_complete;
    game->click_objects.clear();
    level.goal_text = L"Find the vase \u0432\u0430\u0437\u0430";
    level.active_scene = "box";
    level.tutorial_phase = 2;
    const std::string played = snapshot_of(game, level);
    hidden_object_level::delete_tree(game);

    seeds = {fresh, played};
    seeds.push_back(played.substr(0, played.size() / 2));
    seeds.push_back(played.substr(0, played.size() - 3));
    seeds.push_back(played + "tail");
  }
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
