// The table of the demo's child games (see demo_child_games.h): one entry per
// game, its painters and files in the game's own demo_game_<name>.cpp.
#include "tools/lib/demo_child_games.h"

#include "tools/lib/demo_game_pipe.h"

namespace tools {

const std::vector<s_demo_child_game>& demo_child_games() {
  static const std::vector<s_demo_child_game> games = [] {
    std::vector<s_demo_child_game> table;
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
      // Level 7's jigsaw: its pieces and file come with the other jigsaws (demo_levels.cpp).
      s_demo_child_game g;
      g.level = 7;
      g.game = "jigsaw_7";
      g.opener = "picture_frame";
      g.opener_size = 100;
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
