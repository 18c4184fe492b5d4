// The demo's jigsaws (levels 1, 2 and 14, and the child jigsaw of level 7): for
// each a painted picture cut into pieces with tabs (one TGA with alpha per
// piece), a faint board showing where they go, and the level file
// data/menu/levels/loc_N_1.xml (jigsaw_7.xml for the child) that scatters the
// pieces and names their targets. The shared wooden table lies under each.
// make_level_content also appends the hidden-object levels (demo_hidden.h).
// Made in memory; make_levels writes the files, the regeneration test compares them.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/demo_images.h"

namespace tools {

constexpr int k_demo_levels = 20;

// Where a jigsaw level's picture is assembled, in screen pixels: painted at
// this size for every jigsaw. The board stands in the middle of the screen's
// width, so the level screen's banners (centred on x 400, at y 200 and 300)
// show over the finished picture instead of running across its frame. The
// child jigsaw shows it smaller (its plan's picture size), right of and above
// the owl's balloon that tells how to play.
constexpr int k_board_left = 220, k_board_top = 60, k_picture_w = 360, k_picture_h = 270;
constexpr int k_child_board_left = 516, k_child_board_top = 40;

struct s_piece_plan {
  float left = 0, top = 0, right = 0, bottom = 0;  // the piece's image quad where it starts
  float must_left = 0, must_top = 0;               // the same quad's top-left corner in place
};

struct s_level_plan {
  int number = 0;  // 1..20
  int columns = 0, rows = 0;
  int skip_time = 0;
  int picture_w = k_picture_w, picture_h = k_picture_h;  // as assembled on the board
  int board_left = k_board_left, board_top = k_board_top;
  std::vector<s_piece_plan> pieces;  // row by row from the top-left
};

// Every jigsaw's pieces, cut and scattered (deterministic).
std::vector<s_level_plan> demo_level_plans();

// Images below data/ (img/levels/..., img/ho/..., img/menu/game/...), the level
// files (menu/levels/loc_N_1.xml, jigsaw_7.xml) and menu/levels/hidden_levels.py.
bool make_level_content(generated_files* out);
// The paths make_level_content makes, in its order, without painting anything.
std::vector<std::string> level_content_paths();

}  // namespace tools
