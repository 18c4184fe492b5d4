// The table of the demo's child games (see demo_child_games.h): one entry per
// game, its painters and files in the game's own demo_game_<name>.cpp.
#include "tools/lib/demo_child_games.h"

#include <algorithm>
#include <utility>

#include "tools/lib/demo_game_cards.h"
#include "tools/lib/demo_game_collect.h"
#include "tools/lib/demo_game_fire.h"
#include "tools/lib/demo_game_fishing.h"
#include "tools/lib/demo_game_gallery.h"
#include "tools/lib/demo_game_grapple.h"
#include "tools/lib/demo_game_hook.h"
#include "tools/lib/demo_game_inlay.h"
#include "tools/lib/demo_game_inlay_tutorial.h"
#include "tools/lib/demo_game_jumper.h"
#include "tools/lib/demo_game_pipe.h"
#include "tools/lib/demo_game_stream.h"
#include "tools/lib/demo_game_tiles.h"

namespace tools {

const std::vector<s_demo_child_game>& demo_child_games() {
  static const std::vector<s_demo_child_game> games = [] {
    // A game that gives a reward hides one scene part until it is won.
    auto board = [](int level, std::string game, std::string opener, float size,
                    void (*paint)(s_canvas&, float, float, float), bool (*files)(generated_files*),
                    std::vector<std::string> (*paths)()) {
      s_demo_child_game g;
      g.level = level;
      g.game = std::move(game);
      g.opener = std::move(opener);
      g.opener_size = size;
      g.paint_opener = paint;
      g.add_files = files;
      g.file_paths = paths;
      g.reward = true;
      return g;
    };
    std::vector<s_demo_child_game> table = {
        // Level 4's rockets board, opened from a crate of fireworks.
        board(4, "loc_4_2", "firework_crate", 80, &paint_firework_crate, &add_rockets_game_files,
              &rockets_game_file_paths),
        // Level 5's pipe game, opened from a brass tap.
        board(5, "loc_5_2", "water_tap", 80, &paint_pipe_opener, &add_pipe_game_files, &pipe_game_file_paths),
        // Level 6's wires board, opened from a fuse box.
        board(6, "loc_6_2", "fuse_box", 80, &paint_fuse_box, &add_wires_game_files, &wires_game_file_paths),
        // Level 9's card game, opened from a fanned deck.
        board(9, "loc_9_2", "card_deck", 80, &paint_card_deck, &add_card_game_files, &card_game_file_paths),
        // Level 10's jumping game, opened from a little springboard toy.
        board(10, "loc_10_2", "spring_toy", 80, &paint_spring_toy, &add_jumper_game_files, &jumper_game_file_paths),
        // Level 11's collect game: a timed interlude; its timer's end closes it
        // and shows the reward (hidden_game.TIMED).
        board(11, k_collect_game, "marble_box", 70, &paint_collect_opener, &add_collect_game_files,
              &collect_game_paths),
        // Level 12's fishing game: won after five catches.
        board(12, k_fishing_game, "landing_net", 70, &paint_fishing_opener, &add_fishing_game_files,
              &fishing_game_paths),
        // Level 13's hook game: won once the five treasures are hauled up.
        board(13, k_hook_game, "aquarium", 70, &paint_hook_opener, &add_hook_game_files, &hook_game_paths),
        // Level 15's inlay puzzle, opened from a mosaic box.
        board(15, k_inlay_game, "inlay_box", 80, &paint_inlay_opener, &add_inlay_game_files, &inlay_game_paths),
        // Level 16's catapult game, opened from a pile of sand bags.
        board(16, k_fire_game, "sand_bags", 80, &paint_fire_opener, &add_fire_game_files, &fire_game_paths),
        // Level 17's grappling-hook game, opened from a coil of rope.
        board(17, k_grapple_game, "rope_coil", 80, &paint_grapple_opener, &add_grapple_game_files,
              &grapple_game_paths),
        // Level 18's stream game, opened from a glass float in a bowl of water.
        board(18, k_stream_game, "float_bowl", 80, &paint_stream_opener, &add_stream_game_files, &stream_game_paths),
    };
    {
      // Level 7's jigsaw: its pieces and file come with the other jigsaws (demo_levels.cpp).
      s_demo_child_game g;
      g.level = 7;
      g.game = "jigsaw_7";
      g.opener = "picture_frame";
      g.opener_size = 100;
      table.push_back(g);
    }
    // Level 7's second game, after its jigsaw: the inlay puzzle that teaches
    // the game, opened from a mossy stone.
    table.push_back(board(7, k_inlay_tutorial_game, "inlay_stone", 80, &paint_inlay_tutorial_opener,
                          &add_inlay_tutorial_game_files, &inlay_tutorial_game_paths));
    table.push_back(meadow_gallery());
    table.push_back(picnic_gallery());
    // In level order.
    std::stable_sort(table.begin(), table.end(), [](const s_demo_child_game& a, const s_demo_child_game& b) {
      return a.level < b.level;
    });
    return table;
  }();
  return games;
}

std::vector<const s_demo_child_game*> demo_child_games_of(int level) {
  std::vector<const s_demo_child_game*> of;
  for (const s_demo_child_game& g : demo_child_games())
    if (g.level == level) of.push_back(&g);
  return of;
}

}  // namespace tools
