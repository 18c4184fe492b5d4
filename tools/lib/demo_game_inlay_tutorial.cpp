// Level 7's inlay puzzle (see demo_game_inlay_tutorial.h): the board is a
// triangle of side six cells. The tutorial shows while the first piece is in
// the hand: a dark plate between the tray and the chute with the text, and an
// arrow below it pointing at the brazier, whose flames start with it.
// Pictures use exactly rounded operations only (art_sin, art_cos, sqrt).
#include "tools/lib/demo_game_inlay_tutorial.h"

#include <algorithm>
#include <cmath>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_game_inlay.h"
#include "tools/lib/inlay_level_writer.h"
#include "tools/lib/scene_text.h"

namespace tools {

namespace {

const char* const k_table_path = "img/levels/l7/inlay_table.jpg";
const char* const k_plate_path = "img/levels/l7/inlay_tut_plate.tga";
const char* const k_arrow_path = "img/levels/l7/inlay_tut_arrow.tga";
const char* const k_level_path = "menu/levels/loc_7_2.lev";
const char* const k_scene_path = "menu/levels/loc_7_2.xml";

// The tray on the upper left, the chute on the right, the brazier at the
// bottom between them with the tutorial above it: all clear of the owl's
// balloon on the lower left (x 124..444 above y 456).
const s_inlay_place k_place = {k_inlay_tutorial_game,
                               "tools/lib/demo_game_inlay_tutorial.cpp",
                               k_level_path,
                               k_table_path,
                               60,
                               70,
                               {670, 40, 770, 478},
                               {470, 370, 610, 460}};

// The tutorial's plate (its picture has a margin of 6 for the shadow, its
// dark panel lies 11 in from the sides, 9 from the top and 13 from the
// bottom), the text inside it (seven lines of the 14-point font) and the
// arrow below it, over the brazier's middle (x 540).
constexpr float k_plate_l = 410, k_plate_t = 90;
constexpr int k_plate_w = 260, k_plate_h = 186;
constexpr float k_text_l = 426, k_text_t = 104, k_text_r = 654, k_text_b = 262;
constexpr float k_arrow_l = 518, k_arrow_t = 286;
constexpr int k_arrow_w = 44, k_arrow_h = 64;

// The triangle of six rows in file coordinates: apex (120, 0), base y 6 rows
// down; grown outwards by grow pixels (the corners move 2 grow along their
// bisectors: the apex straight up, the base corners sqrt(3) grow sideways).
std::vector<float> tray(float grow) {
  const float base = 6 * k_inlay_row_height;
  const float side = grow * 1.7320508f;
  return {120, -2 * grow, 240 + side, base + grow, -side, base + grow};
}

std::vector<float> moved(std::vector<float> p, float dx, float dy) {
  for (size_t i = 0; i < p.size(); i += 2) p[i] += dx, p[i + 1] += dy;
  return p;
}

// A fallen leaf: a pointed oval of half length h and half width w turned by
// angle a round (lx, ly), with its stalk. The oval is the overlap of two
// circles of radius (h^2 + w^2) / 2w whose centres lie w - r either side of
// the long axis.
float leaf_distance(float x, float y, float lx, float ly, float a, float h, float w) {
  const float ca = art_cos(a), sa = art_sin(a);
  const float u = (x - lx) * ca + (y - ly) * sa, v = -(x - lx) * sa + (y - ly) * ca;
  const float r = (h * h + w * w) / (2 * w), d = r - w;
  const float oval = std::max(std::sqrt(u * u + (v + d) * (v + d)) - r, std::sqrt(u * u + (v - d) * (v - d)) - r);
  const float stalk = segment_distance(u, v, -h, 0, -h - 7, 1.5f, 1.0f);
  return std::min(oval, stalk);
}

void paint_leaves(s_canvas& c) {
  const s_rgba colours[] = {{214, 104, 34, 255}, {178, 52, 30, 255}, {222, 160, 52, 255}, {150, 96, 42, 255}};
  s_canvas layer(800, 600);
  s_art_random random(1750u);
  for (int k = 0; k < 22; ++k) {
    const float lx = random.range(10, 790), ly = random.range(10, 495);
    const float a = random.range(0, 6.2831853f), h = random.range(13, 20), w = h * random.range(0.42f, 0.55f);
    const s_rgba colour = colours[random.next() % 4];
    const s_box box = box_around(lx, ly, h + 9, h + 9);
    layer.fill_shape([=](float x, float y) { return leaf_distance(x, y, lx, ly, a, h, w); },
                     [=](float x, float y) {
                       const float t = value_noise(1751u + uint32_t(k), x, y, 6, 2);
                       return mix(mix(colour, {255, 230, 150, 255}, 0.2f), mix(colour, {60, 30, 10, 255}, 0.3f), t);
                     },
                     1.0f, &box);
    // The midrib, a little darker.
    const float ca = art_cos(a), sa = art_sin(a);
    layer.fill_shape(
        [=](float x, float y) {
          return segment_distance(x, y, lx - ca * h, ly - sa * h, lx + ca * h * 0.8f, ly + sa * h * 0.8f, 0.6f);
        },
        with_alpha(mix(colour, {50, 24, 8, 255}, 0.5f), 0.7f), 1.0f, &box);
  }
  c.draw_shadow(layer, 0, 0, 2, 3, 2, {0, 0, 0, 110});
  c.draw(layer, 0, 0);
}

}  // namespace

const std::vector<std::string>& inlay_tutorial_board_picture() {
  // Rows of 1, 3, 5, 7, 9 and 11 cells round the apex at x 120.
  static const std::vector<std::string> rows = {
      ".....1", "....121", "...12121", "..1212121", ".121212121", "12121212121",
  };
  return rows;
}

std::string inlay_tutorial_level_bytes() {
  return encode_inlay_level(inlay_cells_from_picture(inlay_tutorial_board_picture()));
}

s_canvas inlay_tutorial_table_picture() {
  s_canvas c(800, 600, {0, 0, 0, 255});
  // Weathered oak planks under the trees.
  c.fill([](float x, float y) {
    const float grain = value_noise(1720u, x * 0.08f, y * 1.0f, 14, 4);
    const float plank = std::fmod(y, 100.0f) < 2.0f ? 0.5f : 1.0f;
    return mix({84, 58, 36, 255}, {164, 120, 74, 255}, (0.25f + 0.6f * grain) * plank);
  });
  painted_finish(c, 1740u, 240, 0.35f);
  // Afternoon sun through the leaves.
  glow(c, 250, 180, 440, {255, 200, 120, 70});
  glow(c, 640, 90, 200, {255, 220, 150, 40});
  paint_leaves(c);
  // The tray: a bronze frame round a deep green ground with a gilded star,
  // which shows as the cells fall away.
  // The star sits on the centroid of the triangle, two thirds of the way down from the apex.
  paint_inlay_tray(c,
                   {moved(tray(18), k_place.board_x, k_place.board_y), moved(tray(3), k_place.board_x, k_place.board_y),
                    {140, 84, 40, 255}, {226, 170, 100, 255}, {96, 56, 24, 255}, k_place.board_x + 120,
                    k_place.board_y + 4 * k_inlay_row_height, 140, {40, 104, 62, 255}, {12, 40, 24, 255}, 62, 27, 40,
                    55, 4, 1741u},
                   k_place);
  return c;
}

s_canvas inlay_tutorial_plate_picture() {
  const float w = float(k_plate_w), h = float(k_plate_h);
  s_canvas c(k_plate_w, k_plate_h);
  auto body = [=](float x, float y) { return rounded_rect_distance(x, y, 6, 4, w - 6, h - 8, 14); };
  s_canvas shadow(k_plate_w, k_plate_h);
  shadow.fill_shape(body, s_rgba{0, 0, 0, 170});
  c.draw_shadow(shadow, 0, 0, 0, 4, 3, {0, 0, 0, 150});
  // A brass rim round a dark, slightly see-through walnut panel.
  c.fill_shape(body, linear_gradient(0, 4, {246, 214, 130, 255}, 0, h - 8, {140, 96, 36, 255}));
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 11, 9, w - 11, h - 13, 10); },
               linear_gradient(0, 9, {58, 40, 28, 236}, 0, h - 13, {30, 20, 14, 236}));
  c.fill_shape(
      [=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 15, 13, w - 15, h - 17, 7)) - 0.6f; },
      s_rgba{255, 230, 160, 110});
  return c;
}

s_canvas inlay_tutorial_arrow_picture() {
  const float w = float(k_arrow_w);
  s_canvas c(k_arrow_w, k_arrow_h);
  // A shaft and a head, the tip at the foot of the picture.
  const std::vector<float> head = {4, 30, w - 4, 30, w * 0.5f, 58};
  auto arrow = [=](float x, float y) {
    return std::min(rounded_rect_distance(x, y, w * 0.5f - 7, 4, w * 0.5f + 7, 34, 3), polygon_distance(x, y, head));
  };
  s_canvas shadow(k_arrow_w, k_arrow_h);
  shadow.fill_shape([=](float x, float y) { return arrow(x, y) - 2.0f; }, s_rgba{0, 0, 0, 200});
  c.draw_shadow(shadow, 0, 0, 1, 3, 2, {0, 0, 0, 140});
  c.fill_shape([=](float x, float y) { return arrow(x, y) - 2.0f; }, s_rgba{70, 40, 14, 255});
  c.fill_shape(arrow, linear_gradient(0, 4, {255, 236, 150, 255}, 0, 58, {214, 136, 30, 255}));
  c.fill_shape([=](float x, float y) { return std::max(arrow(x, y) + 3.0f, x - w * 0.5f); }, s_rgba{255, 255, 230, 90});
  return c;
}

void paint_inlay_tutorial_opener(s_canvas& c, float cx, float cy, float half) {
  // A flat grey stone with moss on its rim, a small triangle of mosaic set in it.
  const float rx = half * 0.92f, ry = half * 0.62f, sy = cy + half * 0.12f;
  auto stone = [=](float x, float y) {
    const float dx = (x - cx) / rx, dy = (y - sy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * ry;
  };
  c.fill_shape(stone, [=](float x, float y) {
    const float t = value_noise(1760u, x, y, half * 0.3f, 3);
    const s_rgba rock = mix({170, 166, 154, 255}, {96, 94, 88, 255}, (y - (sy - ry)) / (2 * ry));
    s_rgba col = mix(rock, {60, 58, 54, 255}, 0.35f * t);
    // Moss where the noise is high, more of it towards the rim.
    const float moss = value_noise(1761u, x, y, half * 0.25f, 2) + 0.5f * (1.0f + stone(x, y) / ry);
    return mix(col, {84, 120, 46, 255}, smoothstep(0.95f, 1.15f, moss));
  });
  const float side = half * 0.5f, h = side * 0.8660254f;
  const float top = sy - h * 0.95f, ax = cx;
  const s_rgba colours[] = {{70, 170, 110, 255}, {230, 160, 50, 255}, {60, 100, 200, 255}, {200, 50, 70, 255}};
  // Two rows: one cell above three.
  const std::vector<std::vector<float>> cells = {
      {ax, top, ax + side * 0.5f, top + h, ax - side * 0.5f, top + h},
      {ax - side * 0.5f, top + h, ax, top + 2 * h, ax - side, top + 2 * h},
      {ax - side * 0.5f, top + h, ax + side * 0.5f, top + h, ax, top + 2 * h},
      {ax + side * 0.5f, top + h, ax + side, top + 2 * h, ax, top + 2 * h},
  };
  const std::vector<float> rim = {ax, top - 3, ax + side + 3.5f, top + 2 * h + 2, ax - side - 3.5f, top + 2 * h + 2};
  c.fill_shape([=](float x, float y) { return polygon_distance(x, y, rim); },
               linear_gradient(0, top, {240, 206, 120, 255}, 0, top + 2 * h, {140, 96, 36, 255}));
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::vector<float> p = cells[i];
    c.fill_shape([p](float x, float y) { return polygon_distance(x, y, p) + 0.6f; }, colours[i]);
  }
}

std::string inlay_tutorial_scene_file() {
  std::string tutorial;
  tutorial += "\t<sprite img=\"" + scene_path(k_plate_path) + "\" rect=\"" +
              inlay_quad(k_plate_l, k_plate_t, k_plate_l + float(k_plate_w), k_plate_t + float(k_plate_h)) +
              "\" >sprTutPlate</sprite>\n";
  tutorial += "\t<sprite img=\"" + scene_path(k_arrow_path) + "\" rect=\"" +
              inlay_quad(k_arrow_l, k_arrow_t, k_arrow_l + float(k_arrow_w), k_arrow_t + float(k_arrow_h)) +
              "\" >sprTutArrow</sprite>\n";
  tutorial +=
      "\t<text font=\"timesnewromancyr14\" key_text=\"tut_inlay_7\" align=\"0\" valign=\"0\" "
      "color=\"255,255,255,255\" rect=\"" +
      inlay_quad(k_text_l, k_text_t, k_text_r, k_text_b) + "\" >txtTut</text>\n";
  // No image: the level's script times the chute's first filling with a long animation on it.
  tutorial += "\t<sprite>inlay_settle</sprite>\n";
  return inlay_scene_text(k_place,
                          "The inlay puzzle of level 7, the one that teaches the game: while the first stone is in the "
                          "hand, the plate above the brazier tells how to turn it, lay it and burn a misfit.",
                          tutorial);
}

bool add_inlay_tutorial_game_files(generated_files* out) {
  if (!add_jpeg(out, k_table_path, inlay_tutorial_table_picture(), 86)) return false;
  if (!add_tga(out, k_plate_path, inlay_tutorial_plate_picture())) return false;
  if (!add_tga(out, k_arrow_path, inlay_tutorial_arrow_picture())) return false;
  out->push_back({k_level_path, inlay_tutorial_level_bytes()});
  out->push_back({k_scene_path, inlay_tutorial_scene_file()});
  return true;
}

std::vector<std::string> inlay_tutorial_game_paths() {
  return {k_table_path, k_plate_path, k_arrow_path, k_level_path, k_scene_path};
}

}  // namespace tools
