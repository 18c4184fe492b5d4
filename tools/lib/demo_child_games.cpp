// The table of the demo's child games (see demo_child_games.h): one entry per
// game, its painters and files in the game's own demo_game_<name>.cpp.
#include "tools/lib/demo_child_games.h"

#include <algorithm>

#include "tools/lib/demo_game_gallery.h"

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
