// The demo's pipe game (level 5's child game "loc_5_2"): the opener (a brass
// tap), the seven pipe pieces with their water images, the board, the inlet
// and the drain, and the scene file. Deterministic like every demo painter;
// writes nothing itself (make_levels writes what add_pipe_game_files lists).
#include "tools/lib/demo_game_pipe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/lib/art_kit.h"

namespace tools {

namespace {

// The board stands right of the level screen's goal balloon (a spill opens it
// with a tip), its bar and button above it: nothing a player clicks is under
// the balloon.
constexpr int k_tile = 52;  // piece side, pixels; also the grid's spacing
constexpr int k_cols = 6;
constexpr int k_rows = 5;
constexpr float k_x_off = 492;  // centre of column 0
constexpr float k_y_off = 150;  // centre of row 0
// The pipe's half widths in a tile: the copper, its water and its glass window
// (halves of a pixel, exact in floats, so every build paints the same bytes).
constexpr float k_pipe_half = 9.5f, k_water_half = 6.5f, k_glass_half = 6.0f;
// Water enters above column 2 and must leave below it: the test and a player
// both build that column from the dealt verticals.
constexpr int k_start_col = 2;
constexpr int k_exit_col = 2;

struct s_piece {
  const char* name;
  int doors[4];  // left, top, right, bottom
};
// Dealt two cells at a time in this order: 30 cells give six of each of the
// first two kinds and four of each other, so five verticals are always there.
const s_piece k_pieces[] = {
    {"vertical", {0, 1, 0, 1}},   {"horizontal", {1, 0, 1, 0}}, {"corner_tr", {0, 1, 1, 0}},
    {"corner_rb", {0, 0, 1, 1}},  {"corner_bl", {1, 0, 0, 1}},  {"corner_lt", {1, 1, 0, 0}},
    {"cross", {1, 1, 1, 1}},
};

const std::string k_folder = "img/levels/l05/";

std::string game_path(const std::string& data_relative) {
  std::string p = "data\\" + data_relative;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

const s_rgba k_copper_light{236, 170, 110, 255};
const s_rgba k_copper{190, 112, 58, 255};
const s_rgba k_copper_dark{112, 58, 28, 255};

// The pipe's course in a tile: a segment from the centre to each open side.
float course_distance(const s_piece& piece, float x, float y, float half_width) {
  const float c = k_tile / 2.0f;
  const float ends[4][2] = {{0, c}, {c, 0}, {float(k_tile), c}, {c, float(k_tile)}};
  float d = circle_distance(x, y, c, c, half_width);
  for (int side = 0; side < 4; ++side)
    if (piece.doors[side]) d = std::min(d, segment_distance(x, y, c, c, ends[side][0], ends[side][1], half_width));
  return d;
}

s_canvas piece_picture(const s_piece& piece, uint32_t seed) {
  s_canvas c(k_tile, k_tile);
  // A slate tile with a soft bevel.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 1, 1, k_tile - 1, k_tile - 1, 7); },
               linear_gradient(0, 0, {92, 104, 112, 255}, k_tile, k_tile, {48, 56, 64, 255}));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 4, 4, k_tile - 4, k_tile - 4, 5); },
               linear_gradient(0, 0, {76, 88, 98, 255}, k_tile, k_tile, {58, 66, 76, 255}));
  c.add_grain(seed, 6, 0.18f);
  // Shadow of the pipe, the copper pipe, and its glass window where water shows.
  s_canvas pipe(k_tile, k_tile);
  pipe.fill_shape([&piece](float x, float y) { return course_distance(piece, x, y, k_pipe_half); },
                  linear_gradient(0, 0, k_copper_light, k_tile, k_tile, k_copper));
  pipe.fill_shape([&piece](float x, float y) { return course_distance(piece, x, y, k_pipe_half) + k_water_half; },
                  flat(with_alpha(k_copper_light, 0.45f)), 4);
  c.draw_shadow(pipe, 0, 0, 2, 3, 2, {0, 0, 0, 120});
  c.draw(pipe, 0, 0);
  // Flanges where the pipe meets the next tile.
  const float m = k_tile / 2.0f;
  const float fw = 11.5f, fd = 4.5f;
  const float flange[4][4] = {{0, m - fw, fd, m + fw}, {m - fw, 0, m + fw, fd}, {k_tile - fd, m - fw, float(k_tile), m + fw},
                              {m - fw, k_tile - fd, m + fw, float(k_tile)}};
  for (int side = 0; side < 4; ++side) {
    if (!piece.doors[side]) continue;
    const float* f = flange[side];
    c.fill_shape([f](float x, float y) { return rounded_rect_distance(x, y, f[0], f[1], f[2], f[3], 2); },
                 linear_gradient(f[0], f[1], k_copper_light, f[2], f[3], k_copper_dark));
  }
  // The window: dark glass, mostly clear, so the water under the piece shows.
  s_canvas glass(k_tile, k_tile);
  glass.fill_shape([&piece](float x, float y) { return course_distance(piece, x, y, k_glass_half); }, s_rgba{255, 255, 255, 255});
  for (int y = 0; y < k_tile; ++y)
    for (int x = 0; x < k_tile; ++x) {
      const float inside = glass.at(x, y).a / 255.0f;
      if (inside <= 0) continue;
      s_rgba p = c.at(x, y);
      const s_rgba clear{24, 36, 48, 70};
      c.set(x, y, mix(p, clear, inside));
    }
  // A glint along the glass.
  c.fill_shape([&piece](float x, float y) { return course_distance(piece, x - 3, y - 3, 2); },
               flat({255, 255, 255, 60}), 2);
  return c;
}

s_canvas water_picture(const s_piece& piece, uint32_t seed) {
  s_canvas c(k_tile, k_tile);
  c.fill_shape([&piece](float x, float y) { return course_distance(piece, x, y, k_water_half); },
               [seed](float x, float y) {
                 const float n = value_noise(seed, x, y, 7, 2);
                 return mix(s_rgba{40, 120, 220, 255}, s_rgba{120, 210, 255, 255}, n);
               });
  return c;
}

s_canvas board_picture() {
  constexpr int w = k_cols * k_tile + 36, h = k_rows * k_tile + 36;
  s_canvas c(w, h);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 0, 0, float(w), float(h), 14); },
               linear_gradient(0, 0, {150, 98, 52, 255}, float(w), float(h), {92, 56, 28, 255}));
  c.add_brush_strokes(0x5A5E, 260, 18, 3, 0.12f);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 14, 14, w - 14.0f, h - 14.0f, 6); },
               flat({30, 34, 40, 255}));
  // Brass rivets in the frame's corners and midpoints.
  for (float fx : {0.0f, 0.5f, 1.0f})
    for (float fy : {0.0f, 1.0f}) {
      const float cx = 7 + fx * (w - 14), cy = 7 + fy * (h - 14);
      c.fill_shape([cx, cy](float x, float y) { return circle_distance(x, y, cx, cy, 4); },
                   radial_gradient(cx - 1, cy - 1, 4, {255, 226, 150, 255}, {150, 110, 40, 255}));
    }
  return c;
}

// The inlet over the start cell: a brass tap whose spout points down.
s_canvas inlet_picture() {
  s_canvas c(64, 52);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 4, 6, 60, 22, 7); },
               linear_gradient(0, 6, k_copper_light, 0, 22, k_copper_dark));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 20, 14, 44, 52, 4); },
               linear_gradient(20, 0, k_copper_light, 44, 0, k_copper_dark));
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 32, 10, 9); },
               radial_gradient(29, 7, 9, {255, 226, 150, 255}, {170, 110, 40, 255}));
  return c;
}

// The drain under the exit: a funnel into a grate.
s_canvas drain_picture() {
  s_canvas c(64, 30);
  c.fill_shape([](float x, float y) { return polygon_distance(x, y, {20, 0, 44, 0, 60, 22, 4, 22}); },
               linear_gradient(0, 0, k_copper_light, 0, 22, k_copper_dark));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 2, 20, 62, 30, 4); }, flat({40, 44, 50, 255}));
  for (int k = 0; k < 6; ++k) {
    const float x0 = 8 + k * 9.0f;
    c.fill_shape([x0](float x, float y) { return rounded_rect_distance(x, y, x0, 23, x0 + 4, 28, 1); },
                 flat({12, 14, 18, 255}));
  }
  return c;
}

std::string rect(float left, float top, float right, float bottom) {
  const auto n = [](float v) { return std::to_string(int(std::lround(v))); };
  // Corners bottom-left, top-left, bottom-right, top-right.
  return n(left) + "," + n(bottom) + "," + n(left) + "," + n(top) + "," + n(right) + "," + n(bottom) + "," + n(right) +
         "," + n(top);
}

std::string pipe_game_file() {
  const float board_left = k_x_off - k_tile / 2.0f - 18, board_top = k_y_off - k_tile / 2.0f - 18;
  const float inlet_x = k_x_off + k_tile * k_start_col, inlet_bottom = k_y_off - k_tile / 2.0f + 2;
  const float drain_x = k_x_off + k_tile * k_exit_col, drain_top = k_y_off + k_tile * (k_rows - 0.5f) - 2;
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The pipe game of level 5: a child game; swap pieces to lead the water from the tap down into the "
         "drain. Made by make_levels (tools/lib/demo_game_pipe.cpp): do not edit. -->\n";
  xml += "<trubo_game skip_time=\"30\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" "
         "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.3\" col=\"" +
         std::to_string(k_cols) + "\" row=\"" + std::to_string(k_rows) + "\" h_g=\"" + std::to_string(k_tile) +
         "\" v_g=\"" + std::to_string(k_tile) + "\" x_off=\"" + std::to_string(int(k_x_off)) + "\" y_off=\"" +
         std::to_string(int(k_y_off)) + "\" b=\"" + std::to_string(k_start_col) + ",0\" e=\"" +
         std::to_string(k_exit_col) + "," + std::to_string(k_rows - 1) + "\" >loc_5_2\n";
  xml += "\t<sprite img=\"data\\img\\levels\\table.jpg\" rect=\"0,600,0,0,800,600,800,0\" >table</sprite>\n";
  xml += "\t<sprite img=\"" + game_path(k_folder + "pipe_board.tga") + "\" rect=\"" +
         rect(board_left, board_top, board_left + k_cols * k_tile + 36, board_top + k_rows * k_tile + 36) +
         "\" >board</sprite>\n";
  xml += "\t<sprite img=\"" + game_path(k_folder + "pipe_inlet.tga") + "\" rect=\"" +
         rect(inlet_x - 32, inlet_bottom - 52, inlet_x + 32, inlet_bottom) + "\" >inlet</sprite>\n";
  xml += "\t<sprite img=\"" + game_path(k_folder + "pipe_drain.tga") + "\" rect=\"" +
         rect(drain_x - 32, drain_top + 20, drain_x + 32, drain_top + 50) + "\" >drain</sprite>\n";
  // The countdown's bar and the tap's button, above the board right of the tap.
  xml += "\t<progress img=\"data\\img\\game\\bar_back.tga\" img_progress=\"data\\img\\game\\bar_fill.tga\" "
         "speed=\"0.05\" rect=\"" +
         rect(644, 30, 748, 46) + "\" >water_bar</progress>\n";
  for (const s_piece& piece : k_pieces) {
    const std::string d = std::to_string(piece.doors[0]) + "," + std::to_string(piece.doors[1]) + "," +
                          std::to_string(piece.doors[2]) + "," + std::to_string(piece.doors[3]);
    xml += "\t<ceil_type img=\"" + game_path(k_folder + "pipe_" + piece.name + ".tga") + "\" img_water=\"" +
           game_path(k_folder + "water_" + piece.name + ".tga") + "\" door=\"" + d + "\" >" + piece.name +
           "</ceil_type>\n";
  }
  xml += "\t<trubo_button img=\"data\\img\\game\\button_small.tga\" cols=\"4\" font=\"timesnewromancyr14\" "
         "key_text=\"pipe_start\" rect=\"" +
         rect(640, 54, 752, 98) + "\" >btn_water</trubo_button>\n";
  xml += "</trubo_game>\n";
  return xml;
}

std::vector<std::string> pipe_paths() {
  std::vector<std::string> paths;
  for (const s_piece& piece : k_pieces) {
    paths.push_back(k_folder + "pipe_" + piece.name + ".tga");
    paths.push_back(k_folder + "water_" + piece.name + ".tga");
  }
  paths.push_back(k_folder + "pipe_board.tga");
  paths.push_back(k_folder + "pipe_inlet.tga");
  paths.push_back(k_folder + "pipe_drain.tga");
  paths.push_back("menu/levels/loc_5_2.xml");
  return paths;
}

}  // namespace

void paint_pipe_opener(s_canvas& c, float cx, float cy, float half) {
  // A brass tap on a short pipe: the thing a player expects to turn.
  const float u = half / 30.0f;
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cx - 28 * u, cy - 4 * u, cx + 6 * u, cy + 8 * u, 4 * u); },
               linear_gradient(cx, cy - 4 * u, k_copper_light, cx, cy + 8 * u, k_copper_dark));
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cx - 4 * u, cy - 6 * u, cx + 12 * u, cy + 26 * u, 5 * u); },
               linear_gradient(cx - 4 * u, cy, k_copper_light, cx + 12 * u, cy, k_copper_dark));
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, cx + 4 * u, cy - 8 * u, cx + 4 * u, cy - 20 * u, 3 * u); },
               flat(k_copper_dark));
  // The wheel handle.
  c.fill_shape([=](float x, float y) {
    const float ring = std::fabs(circle_distance(x, y, cx + 4 * u, cy - 22 * u, 12 * u)) - 2.5f * u;
    const float spokes = std::min(segment_distance(x, y, cx - 8 * u, cy - 22 * u, cx + 16 * u, cy - 22 * u, 1.8f * u),
                                  segment_distance(x, y, cx + 4 * u, cy - 34 * u, cx + 4 * u, cy - 10 * u, 1.8f * u));
    return std::min(ring, spokes);
  }, linear_gradient(cx - 8 * u, cy - 34 * u, {230, 70, 60, 255}, cx + 16 * u, cy - 10 * u, {140, 30, 30, 255}));
  // A drop at the spout.
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx + 4 * u, cy + 31 * u, 3.5f * u); },
               flat({110, 190, 255, 255}));
}

bool add_pipe_game_files(generated_files* out) {
  uint32_t seed = 0x7100;
  for (const s_piece& piece : k_pieces) {
    if (!add_tga(out, k_folder + "pipe_" + piece.name + ".tga", piece_picture(piece, ++seed))) return false;
    if (!add_tga(out, k_folder + "water_" + piece.name + ".tga", water_picture(piece, ++seed))) return false;
  }
  if (!add_tga(out, k_folder + "pipe_board.tga", board_picture())) return false;
  if (!add_tga(out, k_folder + "pipe_inlet.tga", inlet_picture())) return false;
  if (!add_tga(out, k_folder + "pipe_drain.tga", drain_picture())) return false;
  out->push_back({"menu/levels/loc_5_2.xml", pipe_game_file()});
  return true;
}

std::vector<std::string> pipe_game_file_paths() { return pipe_paths(); }

}  // namespace tools
