// The inlay puzzle of demo level 15 ("loc_15_2"): a walnut workbench with a
// hexagonal tray of ivory cells over a gilded star, six kinds of coloured
// stone pieces on a brass chute, the brazier that burns misfits and its glow,
// the opener on the level scene (a mosaic box), the scene file and the
// binary level file of the board. Deterministic; writes no files.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

// The game's scene object name and file (data\menu\levels\loc_15_2.xml).
inline constexpr const char* k_inlay_game = "loc_15_2";
// The board as a text picture: '1' a cell pointing up, '2' one pointing down.
const std::vector<std::string>& inlay_board_picture();
// The board's level file (data\menu\levels\loc_15_2.lev).
std::string inlay_level_bytes();
// The piece kinds' rows ("line_1", "line_2", ...), in the scene's order.
std::vector<std::vector<std::string>> inlay_piece_rows();

s_canvas inlay_table_picture();          // 800 x 600
s_canvas inlay_cell_picture();           // 40 x 35, one ivory cell pointing up
s_canvas inlay_piece_picture(int kind);  // the shape's box and a 2-pixel margin, even sides
s_canvas inlay_hood_picture();           // the chute's cap
s_canvas inlay_glow_picture();           // the brazier's glow (additive)
// The opener on the level scene, a mosaic box, centred on (cx, cy) within half a side.
void paint_inlay_opener(s_canvas& c, float cx, float cy, float half);

std::string inlay_scene_file();

// [shared with level 7's board (demo_game_inlay_tutorial.h)]
// Where a board's parts lie on the screen, logical pixels. The chute is 100
// wide and the brazier 140 x 90: the cap and glow pictures fit those sizes.
struct s_inlay_place {
  const char* game;        // the scene object's name
  const char* maker;       // the source file named in the scene file's comment
  const char* level_path;  // below data/
  const char* table_path;  // below data/, 800 x 600
  float board_x, board_y;  // where the level file's origin goes
  float chute[4];          // left, top, right, bottom
  float eraser[4];         // left, top, right, bottom
};
// The scene file: table, board, the six kinds of piece (their pictures and
// the cell's are level 15's), chute and cap, glow, then extra (more children).
std::string inlay_scene_text(const s_inlay_place& place, const std::string& comment, const std::string& extra);
// A tray on a table picture: the frame's shadow, its metal (shining between
// two colours, a dark line inside its edge), the ground's radial gradient and
// a twelve-pointed gilded star round (cx, cy), then chute, brazier and grain.
struct s_inlay_tray {
  std::vector<float> frame, ground;  // outlines in picture coordinates
  s_rgba metal_dark, metal_light, rim;
  float cx, cy, ground_radius;
  s_rgba ground_inner, ground_outer;
  float star_outer, star_inner;  // radii of its points and notches
  float shine_dx, shine_dy;      // its gradient runs (cx, cy) -/+ (dx, dy)
  float star_rim;                // inset of its light edge line
  uint32_t grain_seed;
};
void paint_inlay_tray(s_canvas& c, const s_inlay_tray& tray, const s_inlay_place& place);
// The chute with its rails and stop, and the brazier, on a table picture.
void paint_inlay_chute(s_canvas& c, const float chute[4]);
void paint_inlay_brazier(s_canvas& c, const float eraser[4]);
std::string inlay_number(float v);
// "rect" order: bottom-left, top-left, bottom-right, top-right.
std::string inlay_quad(float l, float t, float r, float b);

// Pictures, level file and scene file, in the order of inlay_game_paths.
bool add_inlay_game_files(generated_files* out);
std::vector<std::string> inlay_game_paths();

}  // namespace tools
