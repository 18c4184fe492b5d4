// The table of the demo's child games (see demo_child_games.h): one entry per
// game, its painters and files in the game's own demo_game_<name>.cpp.
#include "tools/lib/demo_child_games.h"

#include "tools/lib/demo_game_cards.h"
#include "tools/lib/demo_game_jumper.h"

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
