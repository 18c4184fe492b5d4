// The demo's tile-board child games (see demo_game_tiles.h): painters for the
// openers and the boards' art, and the two scene files with their board keys.
// Deterministic like the canvas; writes files only into the list it is given.
#include "tools/lib/demo_game_tiles.h"

#include <string>

#include "tools/lib/art_kit.h"

namespace tools {

namespace {

// [geometry] Tiles are 52 pixels and touch. The game's instruction balloon
// covers the lower left (to x 444), so both boards, the rockets above and the
// fuses under them, and the lamps stand right of it.
constexpr int k_tile = 52;
// Tile art is drawn on a 64-unit square and scaled by this factor, 52 / 64 = 0.8125, so a door end
// at unit 64 lands on pixel 52, the tile's far edge.
constexpr float k_u = k_tile / 64.0f;  // the tile art is drawn on a 64-unit square
constexpr int k_rocket_cols = 6, k_rocket_rows = 5;
// x_off and y_off are the centre of the first tile: the backgrounds subtract half a tile from them
// to find the board's edge. For the rockets board that gives left 492 - 26 = 466, right 466 + 6 *
// 52 = 778, top 124 and bottom 124 + 5 * 52 = 384.
constexpr float k_rocket_x_off = 492;
constexpr float k_rocket_y_off = 150;
constexpr int k_wire_cols = 5, k_wire_rows = 4;
// The wires board by the same rule: left 490, right 750, top 214, bottom 422.
constexpr float k_wire_x_off = 516;
constexpr float k_wire_y_off = 240;
constexpr int k_rocket_w = 32, k_rocket_h = 80;
constexpr int k_fuse_w = 48, k_fuse_h = 40;
constexpr int k_bulb = 44;  // the lamp's sheet cell

// doors holds 1 for an open side and 0 for a closed one; prob is copied verbatim as text into the
// scene's prob attribute.
struct s_tile_kind {
  const char* name;
  int doors[4];  // left, up, right, down
  const char* prob;
};
// Straight, corner, T and cross; the weights favour the pieces that make long chains.
constexpr s_tile_kind k_kinds[] = {{"straight", {0, 1, 0, 1}, "0.3"},
                                   {"corner", {0, 1, 1, 0}, "0.3"},
                                   {"tee", {1, 1, 1, 0}, "0.25"},
                                   {"cross", {1, 1, 1, 1}, "0.15"}};

// Whole values print without a fraction (492 gives "492"); any other value gets std::to_string's
// six decimals (26.5 gives "26.500000").
std::string num(float v) {
  const int i = int(v);
  return float(i) == v ? std::to_string(i) : std::to_string(v);
}
// "rect" of the box left..right by top..bottom, corners bottom-left, top-left, bottom-right, top-right.
std::string quad_text(float l, float t, float r, float b) {
  // The corners go out as x,y pairs in the order bottom-left, top-left, bottom-right, top-right;
  // quad_text(0, 0, 800, 600) gives "0,600,0,0,800,600,800,0".
  return num(l) + "," + num(b) + "," + num(l) + "," + num(t) + "," + num(r) + "," + num(b) + "," + num(r) + "," +
         num(t);
}

// Fills a rounded box given by its edges; soft is passed straight to fill_shape as its last
// argument.
void box(s_canvas& c, float l, float t, float r, float b, float radius, const s_canvas::paint& p, float soft = 1.0f) {
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, radius); }, p, soft);
}
void box(s_canvas& c, float l, float t, float r, float b, float radius, s_rgba colour, float soft = 1.0f) {
  box(c, l, t, r, b, radius, flat(colour), soft);
}
// Fills the shape segment_distance gives for the two end points and half.
void seg(s_canvas& c, float x0, float y0, float x1, float y1, float half, s_rgba colour) {
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, x0, y0, x1, y1, half); }, colour);
}
void disc(s_canvas& c, float cx, float cy, float r, s_rgba colour) {
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx, cy, r); }, colour);
}
// The lambda keeps its own copy of points, so the list outlives the call. Call sites pass flat x,y
// pairs.
void poly(s_canvas& c, const std::vector<float>& points, s_rgba colour) {
  c.fill_shape([points](float x, float y) { return polygon_distance(x, y, points); }, colour);
}

// The door ends of a tile: the middle of each edge, in tile units.
constexpr float k_door_end[4][2] = {{0, 32}, {32, 0}, {64, 32}, {32, 64}};

// The tile painters' shapes, given in 64 units and drawn at the tile's size.
void tile_box(s_canvas& c, float l, float t, float r, float b, float radius, const s_canvas::paint& p) {
  // Every coordinate and the radius are scaled from tile units to pixels, so painters can be
  // written for the 64-unit square.
  box(c, l * k_u, t * k_u, r * k_u, b * k_u, radius * k_u, p);
}
void tile_seg(s_canvas& c, float x0, float y0, float x1, float y1, float half, s_rgba colour) {
  seg(c, x0 * k_u, y0 * k_u, x1 * k_u, y1 * k_u, half * k_u, colour);
}
void tile_disc(s_canvas& c, float cx, float cy, float r, s_rgba colour) { disc(c, cx * k_u, cy * k_u, r * k_u, colour); }
// The gradient is given in pixels, since k_tile is already the tile's pixel size. It runs
// diagonally from the top-left corner to the bottom-right one.
s_canvas::paint tile_gradient(s_rgba from, s_rgba to) { return linear_gradient(0, 0, from, k_tile, k_tile, to); }

// [tiles] A slate tile with a fuse cord from the middle to each open side.
s_canvas fuse_tile(const int doors[4]) {
  // Slate first, then grain, then cords. Grain added before the cords leaves the cords smooth.
  s_canvas c(k_tile, k_tile);
  tile_box(c, 1.5f, 1.5f, 62.5f, 62.5f, 7, tile_gradient({92, 98, 118, 255}, {46, 50, 66, 255}));
  tile_box(c, 5, 5, 59, 59, 5, tile_gradient({70, 76, 96, 255}, {56, 60, 80, 255}));
  c.add_grain(0x51A7E, 6 * k_u, 0.18f);
  // All dark outlines go down before any light cord, so no side's outline paints over the light
  // cord of a side drawn earlier where they meet at the centre.
  for (int side = 0; side < 4; ++side) {
    if (!doors[side]) continue;
    tile_seg(c, 32, 32, k_door_end[side][0], k_door_end[side][1], 7.5f, {70, 44, 22, 255});
  }
  for (int side = 0; side < 4; ++side) {
    if (!doors[side]) continue;
    tile_seg(c, 32, 32, k_door_end[side][0], k_door_end[side][1], 5.5f, {214, 168, 92, 255});
    // The cord's twist: short dark dashes across it.
    for (int k = 1; k < 5; ++k) {
      // Dashes sit at t = 0.2, 0.4, 0.6 and 0.8 along the cord. For the right side (end 64,32), k
      // = 1 gives x = 38.4, y = 32, a vertical dash from y 27.5 to 36.5.
      const float t = float(k) / 5.0f;
      const float x = 32 + (k_door_end[side][0] - 32) * t, y = 32 + (k_door_end[side][1] - 32) * t;
      // Sides 1 and 3 have vertical cords, so their dashes run horizontally; the left and right
      // cords get vertical dashes.
      const bool across = side == 1 || side == 3;
      tile_seg(c, x - (across ? 4.5f : 1.5f), y - (across ? 1.5f : 4.5f), x + (across ? 4.5f : 1.5f),
          y + (across ? 1.5f : 4.5f), 0.8f, {150, 104, 52, 255});
    }
  }
  // The hub is drawn last and covers the ends of every cord; its small highlight sits up and to
  // the left of the centre.
  tile_disc(c, 32, 32, 8, {70, 44, 22, 255});
  tile_disc(c, 32, 32, 6.5f, {196, 150, 70, 255});
  tile_disc(c, 30, 30, 2.5f, {250, 220, 150, 255});
  return c;
}

// A circuit-board tile with a copper wire from the middle to each open side.
s_canvas wire_tile(const int doors[4]) {
  s_canvas c(k_tile, k_tile);
  tile_box(c, 1.5f, 1.5f, 62.5f, 62.5f, 6, tile_gradient({40, 96, 72, 255}, {20, 58, 44, 255}));
  // Faint traces at units 16, 32 and 48 in both directions form the board's grid.
  for (int k = 1; k < 4; ++k) {
    tile_seg(c, 6, 16.0f * k, 58, 16.0f * k, 0.4f, {70, 130, 100, 160});
    tile_seg(c, 16.0f * k, 6, 16.0f * k, 58, 0.4f, {70, 130, 100, 160});
  }
  c.add_grain(0x33C1, 5 * k_u, 0.15f);
  // As with the fuse tile, every dark edge is drawn before any copper, so the wires join cleanly
  // at the hub.
  for (int side = 0; side < 4; ++side) {
    if (!doors[side]) continue;
    tile_seg(c, 32, 32, k_door_end[side][0], k_door_end[side][1], 6.0f, {90, 44, 14, 255});
  }
  for (int side = 0; side < 4; ++side) {
    if (!doors[side]) continue;
    tile_seg(c, 32, 32, k_door_end[side][0], k_door_end[side][1], 4.2f, {232, 146, 64, 255});
    tile_seg(c, 32, 32, k_door_end[side][0], k_door_end[side][1], 1.4f, {255, 214, 150, 255});
  }
  tile_disc(c, 32, 32, 9, {60, 60, 64, 255});
  tile_disc(c, 32, 32, 7.5f, {196, 200, 208, 255});
  tile_disc(c, 32, 32, 3, {90, 94, 100, 255});
  return c;
}

// [rockets] A firework rocket on its stick, body in the given colour.
s_canvas rocket_picture(s_rgba body, s_rgba stripe) {
  // Painted back to front: stick, fins, body, stripes, nose cone, then a translucent sheen line
  // over the body.
  s_canvas c(k_rocket_w, k_rocket_h);
  seg(c, 16, 60, 16, 79, 1.4f, {120, 84, 44, 255});
  poly(c, {8, 52, 2, 64, 8, 62}, {70, 70, 80, 255});
  poly(c, {24, 52, 30, 64, 24, 62}, {70, 70, 80, 255});
  // The body shades from the given colour on its left edge to that colour mixed 45% toward black
  // on its right.
  box(c, 8, 20, 24, 62, 2, linear_gradient(8, 0, body, 24, 0, mix(body, {0, 0, 0, 255}, 0.45f)));
  box(c, 8, 30, 24, 35, 0, stripe);
  box(c, 8, 46, 24, 51, 0, stripe);
  poly(c, {7, 21, 16, 2, 25, 21}, {236, 224, 200, 255});
  seg(c, 11, 22, 11, 60, 1.2f, {255, 255, 255, 70});
  return c;
}

// The fuse's end under a column: a brass holder with the cord going up and a spark.
s_canvas fuse_picture() {
  // The cord runs from the picture's top edge down into the holder; the glow and the spark sit
  // near that top end.
  s_canvas c(k_fuse_w, k_fuse_h);
  seg(c, 24, 0, 24, 22, 4, {70, 44, 22, 255});
  seg(c, 24, 0, 24, 22, 2.6f, {214, 168, 92, 255});
  box(c, 10, 20, 38, 37, 4, linear_gradient(0, 20, {226, 186, 96, 255}, 0, 37, {140, 100, 40, 255}));
  box(c, 14, 25, 34, 28, 1, {250, 226, 150, 255});
  glow(c, 24, 6, 9, {255, 200, 90, 200});
  disc(c, 24, 6, 2.2f, {255, 250, 220, 255});
  return c;
}

// [wires] The lamp's sheet: row 1 a dark bulb, row 2 the same bulb lit.
s_canvas lamp_sheet() {
  // Each row is one 44-pixel cell, and every shape's y is offset by its row's top. Only row 1, the
  // lit row, gets a glow, and its highlight is more opaque (alpha 200 against 90).
  s_canvas c(k_bulb, 2 * k_bulb);
  for (int row = 0; row < 2; ++row) {
    const float top = float(row * k_bulb);
    const bool lit = row == 1;
    if (lit) glow(c, 22, top + 17, 21, {255, 220, 110, 170});
    disc(c, 22, top + 17, 13, lit ? s_rgba{255, 236, 150, 255} : s_rgba{96, 110, 128, 255});
    disc(c, 22, top + 17, 10, lit ? s_rgba{255, 250, 210, 255} : s_rgba{120, 136, 156, 255});
    seg(c, 18, top + 17, 26, top + 17, 1, lit ? s_rgba{255, 170, 60, 255} : s_rgba{70, 70, 76, 255});
    disc(c, 18, top + 12, 3, {255, 255, 255, static_cast<uint8_t>(lit ? 200 : 90)});
    box(c, 15, top + 29, 29, top + 40, 2, linear_gradient(0, top + 29, {212, 180, 100, 255}, 0, top + 40, {120, 90, 40, 255}));
    // Three slanted thread lines across the brass base, 3 pixels apart.
    for (int k = 0; k < 3; ++k) seg(c, 15, top + 31.5f + 3.0f * k, 29, top + 32.5f + 3.0f * k, 0.5f, {90, 64, 30, 255});
  }
  return c;
}

// [backgrounds] A night sky over hills, a slate panel behind the board.
s_canvas rockets_background() {
  // The layers are sky stops, seeded stars, moon, two seeded ridges, then the board's panel, so
  // the panel covers the hills.
  s_canvas c(800, 600);
  c.fill(vertical_stops({{0, {8, 12, 38, 255}}, {330, {36, 34, 86, 255}}, {520, {120, 70, 96, 255}}, {600, {60, 40, 60, 255}}}));
  s_art_random stars(0x57A25);
  // The stars come from a fixed seed, so the 140 stars land in the same places, all in the top 440
  // rows, on every run.
  for (int i = 0; i < 140; ++i) {
    const float x = stars.range(0, 800), y = stars.range(0, 440), r = stars.range(0.5f, 1.6f);
    disc(c, x, y, r, {255, 250, 230, static_cast<uint8_t>(stars.range(90, 230))});
  }
  glow(c, 170, 90, 60, {255, 240, 200, 90});
  disc(c, 170, 90, 24, {250, 244, 222, 255});
  fill_below(c, ridge(800, 0x4111, 520, 40, 160, 3), flat({24, 22, 40, 255}));
  fill_below(c, ridge(800, 0x4222, 560, 24, 90, 3), flat({16, 14, 28, 255}));
  // The panel uses the same constants as board_keys, so the frame always surrounds the tiles; for
  // the rockets board the tile area is 466..778 by 124..384.
  const float left = k_rocket_x_off - k_tile / 2.0f, top = k_rocket_y_off - k_tile / 2.0f;
  const float right = left + k_rocket_cols * k_tile, bottom = top + k_rocket_rows * k_tile;
  // A soft shadow 18 pixels out, a wooden frame 12 out, and a dark well 3 out, each drawn over the
  // one before.
  box(c, left - 18, top - 18, right + 18, bottom + 18, 14, {0, 0, 0, 110}, 10);
  box(c, left - 12, top - 12, right + 12, bottom + 12, 10,
      linear_gradient(0, top, {128, 92, 58, 255}, 0, bottom, {78, 52, 30, 255}));
  box(c, left - 3, top - 3, right + 3, bottom + 3, 4, {26, 26, 36, 255});
  painted_finish(c, 0x40C4, 300, 0.35f);
  return c;
}

// A workshop wall of dark planks, a riveted metal panel behind the board.
s_canvas wires_background() {
  s_canvas c(800, 600);
  c.fill(vertical_stops({{0, {34, 44, 52, 255}}, {600, {18, 24, 30, 255}}}));
  // Plank seams every 50 pixels, from y 0 to y 550.
  for (int k = 0; k < 12; ++k) seg(c, 0, 50.0f * k, 800, 50.0f * k, 1.0f, {12, 16, 20, 200});
  c.add_grain(0xB0A2D, 30, 0.25f);
  const float left = k_wire_x_off - k_tile / 2.0f, top = k_wire_y_off - k_tile / 2.0f;
  const float right = left + k_wire_cols * k_tile, bottom = top + k_wire_rows * k_tile;
  // The lamps' rail and its cable.
  box(c, left - 20, 30, right + 20, top - 34, 8, {0, 0, 0, 90}, 8);
  box(c, left - 14, 36, right + 14, top - 40, 6, linear_gradient(0, 36, {92, 100, 108, 255}, 0, top - 40, {58, 64, 72, 255}));
  box(c, left - 18, top - 18, right + 18, bottom + 18, 12, {0, 0, 0, 120}, 10);
  box(c, left - 12, top - 12, right + 12, bottom + 12, 8,
      linear_gradient(0, top, {150, 156, 164, 255}, 0, bottom, {90, 96, 104, 255}));
  // One rivet just outside each of the board's four corners.
  for (const float x : {left - 6, right + 6})
    for (const float y : {top - 6, bottom + 6}) disc(c, x, y, 3, {60, 64, 70, 255});
  box(c, left - 3, top - 3, right + 3, bottom + 3, 3, {14, 30, 24, 255});
  // The power feed under the board: the chains carry current from here up to the lamps.
  box(c, left - 12, bottom + 10, right + 12, bottom + 24, 6, linear_gradient(0, bottom + 10, {200, 120, 50, 255}, 0, bottom + 24, {110, 60, 20, 255}));
  painted_finish(c, 0x60C6, 250, 0.4f);
  return c;
}

// Paths are relative to data with forward slashes: they serve as output paths as given, and
// game_path turns them into the form the scene files reference.
const char* const k_rockets_folder = "img/levels/rockets/";
const char* const k_wires_folder = "img/levels/wires/";

// "img/levels/rockets/" becomes "data\img\levels\rockets\".
std::string game_path(const std::string& data_relative) {
  std::string p = "data\\" + data_relative;
  for (char& ch : p)
    if (ch == '/') ch = '\\';
  return p;
}

// The opening keys every child game of the demo shares.
std::string child_keys(int skip_time) {
  // Only skip_time differs between the games: 40 for rockets and 60 for wires.
  return "skip_time=\"" + std::to_string(skip_time) +
         "\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" dact_anim=\"menu_hide\" dact_tr=\"0\" "
         "dact_d=\"0.3\"";
}

// v_g and h_g are both the tile size, so the game spaces tiles exactly one tile apart.
std::string board_keys(int cols, int rows, float x_off, float y_off) {
  return "col=\"" + std::to_string(cols) + "\" row=\"" + std::to_string(rows) + "\" v_g=\"" + std::to_string(k_tile) +
         "\" h_g=\"" + std::to_string(k_tile) + "\" x_off=\"" + num(x_off) + "\" y_off=\"" + num(y_off) + "\"";
}

// The scene lists the background, then the four tile kinds in k_kinds order, then the rockets,
// then the fuse. The text after the opening tag's attributes is the game's name.
std::string rockets_scene() {
  const std::string folder = game_path(k_rockets_folder);
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The rockets board of level 4: a child game. Made by make_levels (tools/lib/demo_game_tiles.cpp): do not "
         "edit. -->\n";
  xml += "<rocket_game " + child_keys(40) + " " + board_keys(k_rocket_cols, k_rocket_rows, k_rocket_x_off, k_rocket_y_off) + " >loc_4_2\n";
  xml += "\t<sprite img=\"" + folder + "back.jpg\" rect=\"" + quad_text(0, 0, 800, 600) + "\" >back</sprite>\n";
  for (const s_tile_kind& k : k_kinds) {
    // door becomes the four flags joined by commas, for example "0,1,0,1" for the straight piece.
    xml += "\t<rock_elem_type img=\"" + folder + k.name + ".tga\" door=\"" + std::to_string(k.doors[0]) + "," +
           std::to_string(k.doors[1]) + "," + std::to_string(k.doors[2]) + "," + std::to_string(k.doors[3]) +
           "\" prob=\"" + k.prob + "\" >" + k.name + "</rock_elem_type>\n";
  }
  // This colour order must match rockets_game_file_paths and the bodies table in
  // add_rockets_game_files.
  for (const char* colour : {"red", "blue", "green"})
    xml += "\t<rocket_type img=\"" + folder + "rocket_" + colour + ".tga\" >rocket_" + colour + "</rocket_type>\n";
  xml += "\t<fitil_type img=\"" + folder + "fuse.tga\" >fuse</fitil_type>\n";
  xml += "</rocket_game>\n";
  return xml;
}

std::string wires_scene() {
  const std::string folder = game_path(k_wires_folder);
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The wires board of level 6: a child game. Made by make_levels (tools/lib/demo_game_tiles.cpp): do not "
         "edit. -->\n";
  // Same layout as the rockets scene, but with the _2 tag names and the wires board's numbers.
  xml += "<rocket_game_2 " + child_keys(60) + " " + board_keys(k_wire_cols, k_wire_rows, k_wire_x_off, k_wire_y_off) + " >loc_6_2\n";
  xml += "\t<sprite img=\"" + folder + "back.jpg\" rect=\"" + quad_text(0, 0, 800, 600) + "\" >back</sprite>\n";
  for (const s_tile_kind& k : k_kinds) {
    xml += "\t<rock_elem_type_2 img=\"" + folder + k.name + ".tga\" door=\"" + std::to_string(k.doors[0]) + "," +
           std::to_string(k.doors[1]) + "," + std::to_string(k.doors[2]) + "," + std::to_string(k.doors[3]) +
           "\" prob=\"" + k.prob + "\" >" + k.name + "</rock_elem_type_2>\n";
  }
  // rows="2" matches the two cells that lamp_sheet stacks.
  xml += "\t<rock_lamp img=\"" + folder + "lamp.tga\" rows=\"2\" >lamp</rock_lamp>\n";
  xml += "</rocket_game_2>\n";
  return xml;
}

// Pushing to the list cannot fail here, so this always returns true; it exists to match the
// add_tga and add_jpeg calls.
bool add_text(generated_files* out, const std::string& path, const std::string& text) {
  out->push_back({path, text});
  return true;
}

}  // namespace

// [openers]
void paint_firework_crate(s_canvas& c, float cx, float cy, float half) {
  // Everything is measured in u = half / 10, so the picture scales with half. The crate spans cx ±
  // 9u, and the nose cones reach up to cy - 10u.
  const float u = half / 10.0f;
  // Three rockets standing in the crate, then the crate's front over them.
  const s_rgba colours[3] = {{210, 50, 40, 255}, {60, 110, 210, 255}, {60, 170, 80, 255}};
  for (int k = 0; k < 3; ++k) {
    // The outer rockets stand taller: for k = 0, x = cx - 5u with top cy - 7u; for k = 1, x = cx
    // with top cy - 5u; for k = 2, x = cx + 5u with top cy - 7u.
    const float x = cx + (float(k) - 1) * 5 * u, top = cy - (7 - float(k % 2) * 2) * u;
    box(c, x - 1.6f * u, top, x + 1.6f * u, cy + 2 * u, 0.3f * u, colours[k]);
    poly(c, {x - 1.8f * u, top + 0.2f * u, x, top - 3 * u, x + 1.8f * u, top + 0.2f * u}, {236, 224, 200, 255});
    box(c, x - 1.6f * u, top + 2 * u, x + 1.6f * u, top + 2.8f * u, 0, {250, 240, 220, 255});
  }
  // The crate's front is drawn after the rockets and hides their lower ends, which reach down to
  // cy + 2u.
  box(c, cx - 9 * u, cy, cx + 9 * u, cy + 8 * u, 0.8f * u, linear_gradient(0, cy, {176, 120, 64, 255}, 0, cy + 8 * u, {110, 70, 36, 255}));
  for (int k = 0; k < 3; ++k) seg(c, cx - 8.5f * u, cy + (2 + 2.5f * k) * u, cx + 8.5f * u, cy + (2 + 2.5f * k) * u, 0.25f * u, {90, 56, 28, 255});
  // The mark on the crate is drawn as strokes with a half width of 0.35u.
  const std::vector<s_stroke> star = stroke_text("X", cx - 1.4f * u, cy + 2.2f * u, 0.7f * u, 0);
  c.fill_shape([&](float x, float y) { return strokes_distance(star, x, y, 0.35f * u); }, {230, 60, 40, 255});
}

void paint_fuse_box(s_canvas& c, float cx, float cy, float half) {
  // The panel spans cx ± 7u by cy ± 9u, with a darker recess inside it.
  const float u = half / 10.0f;
  box(c, cx - 7 * u, cy - 9 * u, cx + 7 * u, cy + 9 * u, 1.2f * u,
      linear_gradient(0, cy - 9 * u, {150, 160, 170, 255}, 0, cy + 9 * u, {86, 94, 104, 255}));
  box(c, cx - 5.5f * u, cy - 7.5f * u, cx + 5.5f * u, cy + 7.5f * u, 0.8f * u, {66, 72, 82, 255});
  // The lightning sign is one six-point polygon.
  poly(c, {cx + 1 * u, cy - 6 * u, cx - 3 * u, cy + 1 * u, cx - 0.2f * u, cy + 1 * u, cx - 1.2f * u, cy + 6 * u,
           cx + 3 * u, cy - 1 * u, cx + 0.2f * u, cy - 1 * u},
       {255, 210, 60, 255});
  // Two wire stubs leave the box at cy + 5u, one on each side, and reach out to ± 10u.
  seg(c, cx + 7 * u, cy + 5 * u, cx + 10 * u, cy + 5 * u, 0.8f * u, {232, 146, 64, 255});
  seg(c, cx - 10 * u, cy + 5 * u, cx - 7 * u, cy + 5 * u, 0.8f * u, {232, 146, 64, 255});
}

// [files] The scene file first, then the art in a fixed order.
std::vector<std::string> rockets_game_file_paths() {
  // There are ten paths: scene, background, four tiles in k_kinds order, three rockets in red,
  // blue and green order, then the fuse. add_rockets_game_files consumes them in exactly this
  // order, so both functions must change together.
  std::vector<std::string> paths = {"menu/levels/loc_4_2.xml", std::string(k_rockets_folder) + "back.jpg"};
  for (const s_tile_kind& k : k_kinds) paths.push_back(std::string(k_rockets_folder) + k.name + ".tga");
  for (const char* colour : {"red", "blue", "green"}) paths.push_back(std::string(k_rockets_folder) + "rocket_" + colour + ".tga");
  paths.push_back(std::string(k_rockets_folder) + "fuse.tga");
  return paths;
}

bool add_rockets_game_files(generated_files* out) {
  const std::vector<std::string> paths = rockets_game_file_paths();
  // at walks the path list in step with the files made below.
  size_t at = 0;
  // Returns false at the first failed add; files already pushed stay in out.
  if (!add_text(out, paths[at++], rockets_scene())) return false;
  // 86 is the quality passed to add_jpeg.
  if (!add_jpeg(out, paths[at++], rockets_background(), 86)) return false;
  for (const s_tile_kind& k : k_kinds)
    if (!add_tga(out, paths[at++], fuse_tile(k.doors))) return false;
  // Each row is a rocket's body colour and stripe colour, in the red, blue, green order of the
  // paths.
  const s_rgba bodies[3][2] = {{{214, 46, 40, 255}, {250, 232, 200, 255}},
                               {{50, 100, 214, 255}, {250, 220, 90, 255}},
                               {{50, 160, 76, 255}, {250, 250, 240, 255}}};
  for (const auto& body : bodies)
    if (!add_tga(out, paths[at++], rocket_picture(body[0], body[1]))) return false;
  return add_tga(out, paths[at++], fuse_picture());
}

std::vector<std::string> wires_game_file_paths() {
  // There are seven paths: scene, background, four tiles and the lamp sheet, in the order
  // add_wires_game_files uses them.
  std::vector<std::string> paths = {"menu/levels/loc_6_2.xml", std::string(k_wires_folder) + "back.jpg"};
  for (const s_tile_kind& k : k_kinds) paths.push_back(std::string(k_wires_folder) + k.name + ".tga");
  paths.push_back(std::string(k_wires_folder) + "lamp.tga");
  return paths;
}

// Works like add_rockets_game_files, in the path order above, stopping at the first failure.
bool add_wires_game_files(generated_files* out) {
  const std::vector<std::string> paths = wires_game_file_paths();
  size_t at = 0;
  if (!add_text(out, paths[at++], wires_scene())) return false;
  if (!add_jpeg(out, paths[at++], wires_background(), 86)) return false;
  for (const s_tile_kind& k : k_kinds)
    if (!add_tga(out, paths[at++], wire_tile(k.doors))) return false;
  return add_tga(out, paths[at++], lamp_sheet());
}

}  // namespace tools
