// The mini-games that the demo's hidden-object levels attach as child games,
// in one table: the level plans place each game's opener in its scene (and may
// hide a reward part there until the game is won), make_levels writes each
// game's own files, and the table the level scripts read lists the games.
// A game adds its entry in demo_child_games.cpp and keeps its painters and
// scene-file writer in a file of its own (demo_game_<name>.cpp).
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

struct s_demo_child_game {
  int level = 0;            // the hidden-object level that attaches it
  std::string game;         // the scene object's name; its file is data\menu\levels\<game>.xml
  std::string opener;       // prop kind painted in the scene (data\img\ho\items\<opener>.tga): a click opens the game
  float opener_size = 70;   // side of the opener's square, logical pixels
  // Paints the opener centred on (cx, cy) within half a side; null for a prop
  // the hidden-object painter already knows (the picture frame).
  void (*paint_opener)(s_canvas& c, float cx, float cy, float half) = nullptr;
  // The game's own files below data/ (its scene file and art), appended to
  // make_levels' output; file_paths lists the same paths in the same order
  // without painting. Null when another writer makes them (the jigsaw's).
  bool (*add_files)(generated_files* out) = nullptr;
  std::vector<std::string> (*file_paths)() = nullptr;
  bool reward = false;  // one scene part of the level stays hidden until the game is won
  bool needed = true;   // the level's win waits for this game
};

// Every child game, in level order.
const std::vector<s_demo_child_game>& demo_child_games();
// The child games of one level, in table order.
std::vector<const s_demo_child_game*> demo_child_games_of(int level);

}  // namespace tools
