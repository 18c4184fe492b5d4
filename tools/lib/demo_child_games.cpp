// The table of the demo's child games (see demo_child_games.h): one entry per
// game, its painters and files in the game's own demo_game_<name>.cpp.
#include "tools/lib/demo_child_games.h"

#include "tools/lib/demo_game_collect.h"
#include "tools/lib/demo_game_fishing.h"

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
