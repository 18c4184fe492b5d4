// The inlay puzzle's demo content (see demo_game_inlay.h). The board is a
// hexagon of 54 cells; pieces come in six kinds, the single cells among
// them more likely as the board fills so the end never stalls. Pictures
// use exactly rounded operations only, so they regenerate byte for byte.
#include "tools/lib/demo_game_inlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/lib/art_kit.h"
#include "tools/lib/inlay_level_writer.h"
#include "tools/lib/scene_text.h"

namespace tools {

namespace {

const char* const k_table_path = "img/levels/l15/inlay_table.jpg";
const char* const k_cell_path = "img/levels/l15/inlay_cell.tga";
const char* const k_hood_path = "img/levels/l15/inlay_hood.tga";
const char* const k_glow_path = "img/levels/l15/inlay_glow.tga";
const char* const k_level_path = "menu/levels/loc_15_2.lev";
const char* const k_scene_path = "menu/levels/loc_15_2.xml";

// The board's place on the screen: the file's origin goes to (180, 70), so
// its bottom row ends above the owl's balloon on the lower left (its top at
// y 282 for the instruction's four lines).
constexpr float k_board_x = 180, k_board_y = 70;
// The chute: pieces slide down its middle from under the cap. Its width and
// the brazier's size are those of the shared cap and glow pictures. Seven
// pieces wait on it (see piece_image_height), stacked from its foot: 285 tall
// when all lie in one row, 35 more for each hexagon. From its foot (478, just
// above the level screen's bar) to the cap's plate (52) it holds 426, four
// hexagons among the seven, so the top piece at rest lies wholly below the
// cap; the pieces come in from under the cap (the chute's top at 40).
constexpr float k_chute_l = 650, k_chute_t = 40, k_chute_r = 750, k_chute_b = 478;
// The brazier where misfits burn, between the balloon and the chute.
constexpr float k_eraser_l = 470, k_eraser_t = 370, k_eraser_r = 610, k_eraser_b = 460;

const s_inlay_place k_place = {k_inlay_game,
                               "tools/lib/demo_game_inlay.cpp",
                               k_level_path,
                               k_table_path,
                               k_board_x,
                               k_board_y,
                               {k_chute_l, k_chute_t, k_chute_r, k_chute_b},
                               {k_eraser_l, k_eraser_t, k_eraser_r, k_eraser_b}};

struct s_piece_kind {
  const char* name;
  std::vector<std::string> rows;
  const char* prob_s;
  const char* prob_e;
  s_rgba colour;
};

const std::vector<s_piece_kind>& piece_kinds() {
  static const std::vector<s_piece_kind> kinds = {
      {"up", {"1"}, "0.1", "0.3", {70, 170, 110, 255}},                  // jade
      {"down", {"2"}, "0.1", "0.3", {60, 100, 200, 255}},                // lapis
      {"rhombus", {"12"}, "0.25", "0.15", {230, 160, 50, 255}},          // amber
      {"trapezoid", {"121"}, "0.2", "0.1", {200, 50, 70, 255}},          // ruby
      {"slant", {"21"}, "0.2", "0.1", {150, 80, 190, 255}},              // amethyst
      {"hexagon", {"121", "212"}, "0.15", "0.05", {40, 160, 170, 255}},  // turquoise
  };
  return kinds;
}

std::string piece_path(int kind) { return "img/levels/l15/inlay_piece_" + std::string(piece_kinds()[size_t(kind)].name) + ".tga"; }

// A shape's triangles (p0, p1, p2 as six numbers) by the game's row rule.
std::vector<std::vector<float>> shape_triangles(const std::vector<std::string>& rows) {
  std::vector<std::vector<float>> out;
  for (size_t r = 0; r < rows.size(); ++r) {
    const float e = k_inlay_row_height * float(r), f = e + k_inlay_row_height;
    for (size_t i = 0; i < rows[r].size(); ++i) {
      const float d = 20.0f * float(i);
      if (rows[r][i] == '1') out.push_back({d + 20, e, d + 40, f, d, f});
      if (rows[r][i] == '2') out.push_back({d, e, d + 40, e, d + 20, f});
    }
  }
  return out;
}

struct s_shape_box {
  float left, right, height;
};
s_shape_box shape_box(const std::vector<std::vector<float>>& triangles, size_t rows) {
  s_shape_box b{1e9f, -1e9f, k_inlay_row_height * float(rows)};
  for (const auto& t : triangles)
    for (int k = 0; k < 6; k += 2) b.left = std::min(b.left, t[size_t(k)]), b.right = std::max(b.right, t[size_t(k)]);
  return b;
}

// Image sides for a shape: its box and a margin of 2, even (the sprite halves them).
int even_side(float extent) { return (int(std::ceil(extent)) + 4 + 1) / 2 * 2; }

// The conveyor asks for pieces while the pictures of those waiting add up to
// less than 400 in height, after the seven it asks for when empty, and one
// more each time a piece is taken. A picture at least 58 tall (the one-row
// shapes padded above and below with clear pixels) makes seven enough, so
// exactly seven wait and their stack stays short enough for the chute.
int piece_image_height(float shape_height) { return std::max(even_side(shape_height), 58); }

// One polished stone triangle: a rounded bevel, light from the top, a sheen.
// inset > 0 leaves a hairline joint to its neighbours (a piece's stones);
// inset < 0 lets board cells overlap a little, so no seam shows the tray.
void paint_stone(s_canvas& c, const std::vector<float>& t, float dx, float dy, s_rgba colour, uint32_t seed,
                 float inset) {
  const std::vector<float> p = {t[0] + dx, t[1] + dy, t[2] + dx, t[3] + dy, t[4] + dx, t[5] + dy};
  const float top = std::min({p[1], p[3], p[5]}), bottom = std::max({p[1], p[3], p[5]});
  const s_box box{int(std::floor(std::min({p[0], p[2], p[4]}))) - 1, int(std::floor(top)) - 1,
                  int(std::ceil(std::max({p[0], p[2], p[4]}))) + 2, int(std::ceil(bottom)) + 2};
  auto d = [p, inset](float x, float y) { return polygon_distance(x, y, p) + inset; };
  c.fill_shape(d,
               [=](float x, float y) {
                 const float depth = -d(x, y);  // pixels inside the edge
                 const float v = (y - top) / (bottom - top);
                 s_rgba col = mix(mix(colour, {255, 255, 255, 255}, 0.25f), mix(colour, {0, 0, 0, 255}, 0.3f), v);
                 const float vein = value_noise(seed, x, y, 6, 3);
                 col = mix(col, mix(colour, {255, 255, 255, 255}, 0.5f), 0.25f * vein);
                 // The bevel: a lit rim on the upper edges, a shaded one below.
                 const float rim = 1.0f - smoothstep(0.0f, 3.5f, depth);
                 col = mix(col, v < 0.5f ? s_rgba{255, 255, 255, 255} : s_rgba{0, 0, 0, 255}, 0.35f * rim);
                 // The grout: a dark line along the very edge.
                 return mix(col, {60, 48, 36, 255}, 0.6f * (1.0f - smoothstep(0.0f, 1.2f, depth)));
               },
               1.0f, &box);
  // A sheen across the upper part.
  const float cx = (p[0] + p[2] + p[4]) / 3.0f, cy = (p[1] + p[3] + p[5]) / 3.0f;
  c.fill_shape([=](float x, float y) { return std::max(d(x, y) + 3.0f, circle_distance(x, y, cx - 4, cy - 5, 6)); },
               s_rgba{255, 255, 255, 70}, 3.0f, &box);
}

std::vector<float> hexagon(float grow) {
  // The board's outline in file coordinates, grown outwards by grow pixels
  // (the corners move along their bisectors: 2 / sqrt(3) for the side ones).
  const float h = 3 * k_inlay_row_height;
  const float s = grow * 0.57735027f;
  return {60 - s, -grow, 180 + s, -grow, 240 + grow * 1.1547005f, h, 180 + s, 2 * h + grow, 60 - s, 2 * h + grow,
          -grow * 1.1547005f, h};
}
std::vector<float> moved(std::vector<float> p, float dx, float dy) {
  for (size_t i = 0; i < p.size(); i += 2) p[i] += dx, p[i + 1] += dy;
  return p;
}

}  // namespace

std::string inlay_number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", double(v));
  return buffer;
}

std::string inlay_quad(float l, float t, float r, float b) {
  return inlay_number(l) + "," + inlay_number(b) + "," + inlay_number(l) + "," + inlay_number(t) + "," + inlay_number(r) +
         "," + inlay_number(b) + "," + inlay_number(r) + "," + inlay_number(t);
}

const std::vector<std::string>& inlay_board_picture() {
  // A hexagon of side three cells: rows of 7, 9, 11, 11, 9 and 7.
  static const std::vector<std::string> rows = {
      "..1212121", ".121212121", "12121212121", "21212121212", ".212121212", "..2121212",
  };
  return rows;
}

std::string inlay_level_bytes() { return encode_inlay_level(inlay_cells_from_picture(inlay_board_picture())); }

std::vector<std::vector<std::string>> inlay_piece_rows() {
  std::vector<std::vector<std::string>> rows;
  for (const s_piece_kind& k : piece_kinds()) rows.push_back(k.rows);
  return rows;
}

s_canvas inlay_cell_picture() {
  s_canvas c(40, 35);
  // The full 35 rows of the image: the next row overlaps the last 0.36 of them.
  paint_stone(c, {20, 0, 40, 35, 0, 35}, 0, 0, {236, 226, 200, 255}, 1501u, -0.5f);
  return c;
}

s_canvas inlay_piece_picture(int kind) {
  const s_piece_kind& k = piece_kinds()[size_t(kind) % piece_kinds().size()];
  const auto triangles = shape_triangles(k.rows);
  const s_shape_box b = shape_box(triangles, k.rows.size());
  const int w = even_side(b.right - b.left), h = piece_image_height(b.height);
  s_canvas c(w, h);
  // The shape's box centre goes to the picture's centre.
  const float dx = float(w) * 0.5f - (b.left + b.right) * 0.5f, dy = float(h) * 0.5f - b.height * 0.5f;
  for (size_t i = 0; i < triangles.size(); ++i) paint_stone(c, triangles[i], dx, dy, k.colour, 1510u + uint32_t(i), 0.6f);
  return c;
}

void paint_inlay_chute(s_canvas& c, const float chute[4]) {
  // A felt channel between two brass rails, a stop at its foot.
  const float top = chute[1], bottom = chute[3];
  const float cl = chute[0] - 8, cr = chute[2] + 8;
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cl, top - 20, cr, bottom + 12, 8); },
               linear_gradient(cl, 0, {30, 50, 40, 255}, cr, 0, {50, 80, 62, 255}));
  for (float rx : {cl, cr}) {
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, rx - 6, top - 26, rx + 6, bottom + 16, 5); },
                 linear_gradient(rx - 6, 0, {250, 220, 140, 255}, rx + 6, 0, {140, 100, 40, 255}));
  }
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cl - 6, bottom + 4, cr + 6, bottom + 18, 5); },
               linear_gradient(0, bottom + 4, {240, 210, 130, 255}, 0, bottom + 18, {130, 90, 36, 255}));
}

void paint_inlay_brazier(s_canvas& c, const float eraser[4]) {
  // A copper bowl of embers on three feet.
  const float bottom = eraser[3];
  const float bx = (eraser[0] + eraser[2]) * 0.5f, by = bottom - 24;
  for (float fx : {-44.0f, 0.0f, 44.0f}) {
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, bx + fx * 0.8f, by, bx + fx, bottom + 6, 3); },
                 s_rgba{70, 40, 24, 255});
  }
  c.fill_shape([=](float x, float y) {
    const float dxn = (x - bx) / 66.0f, dyn = (y - by) / 34.0f;
    return std::max(std::sqrt(dxn * dxn + dyn * dyn) - 1.0f, (by - 6) - y) * 34.0f;
  },
               linear_gradient(bx - 66, 0, {230, 140, 80, 255}, bx + 66, 0, {110, 50, 24, 255}));
  c.fill_shape([=](float x, float y) {
    const float dxn = (x - bx) / 62.0f, dyn = (y - (by - 6)) / 10.0f;
    return (std::sqrt(dxn * dxn + dyn * dyn) - 1.0f) * 10.0f;
  },
               [](float x, float y) {
                 const float ember = value_noise(1530u, x, y, 5, 3);
                 return mix({90, 20, 10, 255}, {255, 170, 60, 255}, ember);
               });
}

void paint_inlay_tray(s_canvas& c, const s_inlay_tray& t, const s_inlay_place& place) {
  s_canvas shadow(800, 600);
  shadow.fill_shape([&](float x, float y) { return polygon_distance(x, y, t.frame); }, s_rgba{0, 0, 0, 200});
  c.draw_shadow(shadow, 0, 0, 6, 8, 6, {0, 0, 0, 150});
  c.fill_shape([&](float x, float y) { return polygon_distance(x, y, t.frame); },
               [&](float x, float y) {
                 const float shine = 0.5f + 0.5f * art_sin(x * 0.05f + y * 0.03f);
                 return mix(t.metal_dark, t.metal_light, shine);
               });
  c.fill_shape([&](float x, float y) { return std::fabs(polygon_distance(x, y, t.frame) + 9.0f) - 1.0f; }, t.rim);
  c.fill_shape([&](float x, float y) { return polygon_distance(x, y, t.ground); },
               radial_gradient(t.cx, t.cy, t.ground_radius, t.ground_inner, t.ground_outer));
  std::vector<float> star;
  for (int i = 0; i < 12; ++i) {
    const float a = art_pi * float(i) / 6.0f - art_pi / 2.0f;
    const float r = i % 2 == 0 ? t.star_outer : t.star_inner;
    star.push_back(t.cx + r * art_cos(a));
    star.push_back(t.cy + r * art_sin(a));
  }
  c.fill_shape([&](float x, float y) { return polygon_distance(x, y, star); },
               linear_gradient(t.cx - t.shine_dx, t.cy - t.shine_dy, {255, 230, 140, 255}, t.cx + t.shine_dx,
                               t.cy + t.shine_dy, {170, 120, 40, 255}));
  c.fill_shape([&](float x, float y) { return std::fabs(polygon_distance(x, y, star) + t.star_rim) - 0.8f; },
               s_rgba{255, 245, 200, 160});
  paint_inlay_chute(c, place.chute);
  paint_inlay_brazier(c, place.eraser);
  c.add_grain(t.grain_seed, 3.0f, 0.04f);
}

s_canvas inlay_table_picture() {
  s_canvas c(800, 600, {0, 0, 0, 255});
  // Walnut planks.
  c.fill([](float x, float y) {
    const float grain = value_noise(1520u, x * 0.08f, y * 1.0f, 14, 4);
    const float plank = std::fmod(y, 120.0f) < 2.0f ? 0.45f : 1.0f;
    return mix({58, 34, 20, 255}, {118, 74, 42, 255}, (0.25f + 0.6f * grain) * plank);
  });
  // Brush strokes on the wood alone: over the tray and the chute they smear.
  painted_finish(c, 1540u, 240, 0.35f);
  // Lamp light over the board.
  glow(c, 320, 240, 420, {255, 210, 150, 60});
  // The tray: a brass frame round a deep blue ground with a gilded star,
  // which shows as the cells fall away.
  paint_inlay_tray(c,
                   {moved(hexagon(18), k_board_x, k_board_y), moved(hexagon(3), k_board_x, k_board_y),
                    {150, 110, 40, 255}, {235, 200, 110, 255}, {110, 76, 24, 255}, k_board_x + 120,
                    k_board_y + 3 * k_inlay_row_height, 150, {40, 60, 130, 255}, {12, 18, 50, 255}, 92, 40, 60, 80,
                    5, 1541u},
                   k_place);
  return c;
}

s_canvas inlay_hood_picture() {
  const int w = int(k_chute_r - k_chute_l) + 44, h = 64;
  s_canvas c(w, h);
  s_canvas shadow(w, h);
  shadow.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 4, 0, w - 4.0f, 52, 10); },
                    s_rgba{0, 0, 0, 150});
  c.draw_shadow(shadow, 0, 0, 0, 6, 4, {0, 0, 0, 140});
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 4, 0, w - 4.0f, 52, 10); },
               linear_gradient(0, 0, {250, 225, 150, 255}, 0, 52, {120, 84, 30, 255}));
  c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 10, 6, w - 10.0f, 46, 6)) - 1.0f; },
               s_rgba{255, 245, 200, 150});
  for (float rx : {16.0f, float(w) - 16.0f}) {
    c.fill_shape([=](float x, float y) { return circle_distance(x, y, rx, 26, 4); }, s_rgba{90, 60, 20, 255});
  }
  return c;
}

s_canvas inlay_glow_picture() {
  const int w = int(k_eraser_r - k_eraser_l), h = int(k_eraser_b - k_eraser_t);
  s_canvas c(w, h);
  c.fill_shape([=](float x, float y) {
    const float dxn = (x - w * 0.5f) / (w * 0.5f), dyn = (y - h * 0.62f) / (h * 0.5f);
    return (std::sqrt(dxn * dxn + dyn * dyn) - 1.0f) * 20.0f;
  },
               [=](float x, float y) {
                 const float dxn = (x - w * 0.5f) / (w * 0.5f), dyn = (y - h * 0.62f) / (h * 0.5f);
                 const float t = std::min(1.0f, std::sqrt(dxn * dxn + dyn * dyn));
                 return s_rgba{255, uint8_t(150 + 60 * (1 - t)), 60, uint8_t(230 * (1 - t) * (1 - t))};
               });
  return c;
}

void paint_inlay_opener(s_canvas& c, float cx, float cy, float half) {
  // A low wooden box, its lid set with a small mosaic of coloured triangles.
  const float l = cx - half * 0.9f, r = cx + half * 0.9f, t = cy - half * 0.45f, b = cy + half * 0.6f;
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, half * 0.08f); },
               linear_gradient(0, t, {150, 96, 54, 255}, 0, b, {80, 48, 26, 255}));
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l - 2, t - half * 0.2f, r + 2, t + half * 0.12f, half * 0.06f); },
               linear_gradient(0, t - half * 0.2f, {190, 130, 74, 255}, 0, t + half * 0.12f, {120, 76, 40, 255}));
  const s_rgba colours[] = {{70, 170, 110, 255}, {60, 100, 200, 255}, {230, 160, 50, 255}, {200, 50, 70, 255}};
  const float side = half * 0.32f, rh = side * 0.866f;
  const float y0 = cy - half * 0.05f;
  for (int i = 0; i < 7; ++i) {
    const float x0 = cx - side * 2.0f + side * 0.5f * float(i);
    const bool up = i % 2 == 0;
    const std::vector<float> p = up ? std::vector<float>{x0 + side * 0.5f, y0, x0 + side, y0 + rh, x0, y0 + rh}
                                    : std::vector<float>{x0, y0, x0 + side, y0, x0 + side * 0.5f, y0 + rh};
    c.fill_shape([p](float x, float y) { return polygon_distance(x, y, p) + 0.5f; }, colours[i % 4]);
  }
  c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, l, t, r, b, half * 0.08f)) - 0.8f; },
               s_rgba{230, 190, 110, 255});
}

std::string inlay_scene_text(const s_inlay_place& place, const std::string& comment, const std::string& extra) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- " + comment + " Made by make_levels (" + place.maker + "): do not edit. -->\n";
  const float* e = place.eraser;
  const float* ch = place.chute;
  xml += "<inlay_game skip_time=\"40\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" "
         "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.3\" name_lev=\"" +
         scene_path(place.level_path) + "\" rc_eraser=\"" + inlay_number(e[0]) + "," + inlay_number(e[1]) + "," +
         inlay_number(e[2]) + "," + inlay_number(e[3]) + "\" offsetX=\"" + inlay_number(place.board_x) +
         "\" offsetY=\"" + inlay_number(place.board_y) + "\" >" + place.game + "\n";
  xml += "\t<sprite img=\"" + scene_path(place.table_path) + "\" rect=\"" + inlay_quad(0, 0, 800, 600) +
         "\" >table</sprite>\n";
  // The cell image centred on (0, 0): its top-left lands on each record's corner.
  xml += "\t<field_inlay img=\"" + scene_path(k_cell_path) + "\" rect=\"" + inlay_quad(-20, -17, 20, 18) +
         "\" >board</field_inlay>\n";
  const auto& kinds = piece_kinds();
  for (size_t k = 0; k < kinds.size(); ++k) {
    const auto triangles = shape_triangles(kinds[k].rows);
    const s_shape_box b = shape_box(triangles, kinds[k].rows.size());
    // Pieces stack on the chute a few pixels apart.
    const float bound = b.height * 0.5f + 3.0f;
    xml += "\t<figure_inlay img=\"" + scene_path(piece_path(int(k))) + "\" center=\"" +
           inlay_number((b.left + b.right) * 0.5f) + "," + inlay_number(b.height * 0.5f) + "\" bound=\"" +
           inlay_number(bound) + "\" probS=\"" + kinds[k].prob_s + "\" probE=\"" + kinds[k].prob_e + "\"";
    for (size_t r = 0; r < kinds[k].rows.size(); ++r)
      xml += " line_" + std::to_string(r + 1) + "=\"" + kinds[k].rows[r] + "\"";
    xml += " >piece_" + std::string(kinds[k].name) + "</figure_inlay>\n";
  }
  xml += "\t<conveer_inlay rect=\"" + inlay_number(ch[0]) + "," + inlay_number(ch[1]) + "," + inlay_number(ch[2]) +
         "," + inlay_number(ch[3]) + "\" >chute</conveer_inlay>\n";
  // The cap hides the pieces as they come in above the chute.
  const float hood_w = ch[2] - ch[0] + 44;
  const float hood_l = (ch[0] + ch[2]) * 0.5f - hood_w * 0.5f;
  xml += "\t<sprite img=\"" + scene_path(k_hood_path) + "\" rect=\"" + inlay_quad(hood_l, 0, hood_l + hood_w, 64) +
         "\" >hood</sprite>\n";
  xml += "\t<fire_inlay img=\"" + scene_path(k_glow_path) + "\" mode=\"1\" rect=\"" +
         inlay_quad(e[0], e[1], e[2], e[3]) + "\" >glow</fire_inlay>\n";
  xml += extra;
  xml += "</inlay_game>\n";
  return xml;
}

std::string inlay_scene_file() {
  return inlay_scene_text(k_place,
                          "The inlay puzzle of level 15: a child game where stone pieces from the chute are turned and "
                          "laid on the tray's cells until every cell has jumped out.",
                          // No image: the level's script times the chute's
                          // first filling with a long animation on it.
                          "\t<sprite>inlay_settle</sprite>\n");
}

bool add_inlay_game_files(generated_files* out) {
  if (!add_jpeg(out, k_table_path, inlay_table_picture(), 86)) return false;
  if (!add_tga(out, k_cell_path, inlay_cell_picture())) return false;
  for (int k = 0; k < int(piece_kinds().size()); ++k) {
    if (!add_tga(out, piece_path(k), inlay_piece_picture(k))) return false;
  }
  if (!add_tga(out, k_hood_path, inlay_hood_picture())) return false;
  if (!add_tga(out, k_glow_path, inlay_glow_picture())) return false;
  out->push_back({k_level_path, inlay_level_bytes()});
  out->push_back({k_scene_path, inlay_scene_file()});
  return true;
}

std::vector<std::string> inlay_game_paths() {
  std::vector<std::string> paths = {k_table_path, k_cell_path};
  for (int k = 0; k < int(piece_kinds().size()); ++k) paths.push_back(piece_path(k));
  paths.push_back(k_hood_path);
  paths.push_back(k_glow_path);
  paths.push_back(k_level_path);
  paths.push_back(k_scene_path);
  return paths;
}

}  // namespace tools
