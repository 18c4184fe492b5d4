// The table of the demo's child games (see demo_child_games.h): one entry per
// game, its painters and files in the game's own demo_game_<name>.cpp.
#include "tools/lib/demo_child_games.h"

#include <algorithm>

#include "tools/lib/demo_game_cards.h"
#include "tools/lib/demo_game_collect.h"
#include "tools/lib/demo_game_fishing.h"
#include "tools/lib/demo_game_gallery.h"
#include "tools/lib/demo_game_jumper.h"
#include "tools/lib/demo_game_pipe.h"
#include "tools/lib/demo_game_tiles.h"

namespace tools {

const std::vector<s_demo_child_game>& demo_child_games() {
  static const std::vector<s_demo_child_game> games = [] {
    std::vector<s_demo_child_game> table;
    {
      // Level 7's jigsaw: its pieces and file come with the other jigsaws (demo_levels.cpp).
      s_demo_child_game g;
      g.level = 7;
      g.game = "jigsaw_7";
      g.opener = "picture_frame";
      g.opener_size = 100;
      table.push_back(g);
    }
    {
      // Level 11's collect game: a timed interlude; its timer's end closes it
      // and shows the reward (hidden_game.TIMED).
      s_demo_child_game g;
      g.level = 11;
      g.game = k_collect_game;
      g.opener = "marble_box";
      g.opener_size = 70;
      g.paint_opener = &paint_collect_opener;
      g.add_files = &add_collect_game_files;
      g.file_paths = &collect_game_paths;
      g.reward = true;
      table.push_back(g);
    }
    {
      // Level 4's rockets board, opened from a crate of fireworks.
      s_demo_child_game g;
      g.level = 4;
      g.game = "loc_4_2";
      g.opener = "firework_crate";
      g.opener_size = 80;
      g.paint_opener = &paint_firework_crate;
      g.add_files = &add_rockets_game_files;
      g.file_paths = &rockets_game_file_paths;
      g.reward = true;
      table.push_back(g);
    }
    {
      // Level 6's wires board, opened from a fuse box.
      s_demo_child_game g;
      g.level = 6;
      g.game = "loc_6_2";
      g.opener = "fuse_box";
      g.opener_size = 80;
      g.paint_opener = &paint_fuse_box;
      g.add_files = &add_wires_game_files;
      g.file_paths = &wires_game_file_paths;
      g.reward = true;
      table.push_back(g);
    }
    {
      // Level 9's card game, opened from a fanned deck; a part waits under it.
      s_demo_child_game g;
      g.level = 9;
      g.game = "loc_9_2";
      g.opener = "card_deck";
      g.opener_size = 80;
      g.paint_opener = &paint_card_deck;
      g.add_files = &add_card_game_files;
      g.file_paths = &card_game_file_paths;
      g.reward = true;
      table.push_back(g);
    }
    {
      // Level 10's jumping game, opened from a little springboard toy.
      s_demo_child_game g;
      g.level = 10;
      g.game = "loc_10_2";
      g.opener = "spring_toy";
      g.opener_size = 80;
      g.paint_opener = &paint_spring_toy;
      g.add_files = &add_jumper_game_files;
      g.file_paths = &jumper_game_file_paths;
      g.reward = true;
      table.push_back(g);
    }
    {
      // Level 5's pipe game, opened from a brass tap; it gives a part back.
      s_demo_child_game g;
      g.level = 5;
      g.game = "loc_5_2";
      g.opener = "water_tap";
      g.opener_size = 80;
      g.paint_opener = &paint_pipe_opener;
      g.add_files = &add_pipe_game_files;
      g.file_paths = &pipe_game_file_paths;
      g.reward = true;
      table.push_back(g);
    }
    {
      // Level 12's fishing game: won after five catches, then the reward shows.
      s_demo_child_game g;
      g.level = 12;
      g.game = k_fishing_game;
      g.opener = "landing_net";
      g.opener_size = 70;
      g.paint_opener = &paint_fishing_opener;
      g.add_files = &add_fishing_game_files;
      g.file_paths = &fishing_game_paths;
      g.reward = true;
      table.push_back(g);
    }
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
