// The places of the hidden-object levels (see demo_hidden_art.h): rooms,
// gardens, shores, workshops and forests in four variants each, their furniture
// and the surfaces things rest on, clutter that takes no click (never shaped
// like anything a level asks for: no keys, coins, gems, shells, single leaves,
// berries or candles), contact shadows under what stands there and the covers
// that hide a little of each part. Index: [SECTION] light, [SECTION] rests,
// [SECTION] places, [SECTION] covers, [SECTION] scene; the clutter is in demo_hidden_clutter.cpp.
#include <algorithm>
#include <cmath>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_hidden_art.h"
#include "tools/lib/demo_hidden_clutter.h"

namespace tools {

using namespace scene_paint;

namespace {

// Opaque black and white for the mixes below.
constexpr s_rgba black = {0, 0, 0, 255};
constexpr s_rgba white = {255, 255, 255, 255};

}  // namespace

// [SECTION] light

namespace {
// The four palettes scene_light chooses from, in the order day, dusk, night, autumn. Each one
// supplies the sky colours, the tint used by lit() and whether the scene is night.
const s_light lights[4] = {
    {{90, 150, 220, 255}, {220, 236, 250, 255}, {255, 250, 240, 255}, false},   // day
    {{60, 50, 110, 255}, {250, 170, 100, 255}, {255, 210, 170, 255}, false},    // dusk
    {{10, 16, 40, 255}, {50, 70, 120, 255}, {170, 180, 230, 255}, true},        // night
    {{110, 140, 190, 255}, {250, 226, 180, 255}, {255, 226, 180, 255}, false},  // autumn
};
}  // namespace

// The double modulo keeps any palette number, negative ones included, in 0..3. For example, -1
// gives (-1 % 4 + 4) % 4 = 3, and 6 gives 2.
const s_light& scene_light(int palette) { return lights[((palette % 4) + 4) % 4]; }

// Multiplies each channel by the tint's channel over 255, in int arithmetic, and keeps the alpha.
// A white tint leaves the colour as it is. For example, r = 200 under a tint of r = 250 gives 200
// * 250 / 255 = 196.
s_rgba lit(s_rgba c, const s_light& light) {
  return {uint8_t(c.r * light.tint.r / 255), uint8_t(c.g * light.tint.g / 255), uint8_t(c.b * light.tint.b / 255), c.a};
}

// Moves each visible pixel 70% of the way to its lit colour, so ready-made pictures take on the
// scene's light without its full strength. For example, r = 200 under a tint of 250 becomes 196
// when lit, then about 197 after the mix. The alpha is kept, and transparent pixels are left
// untouched.
s_canvas under_light(const s_canvas& picture, const s_light& light) {
  s_canvas out = picture;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const s_rgba p = out.at(x, y);
      if (p.a == 0) continue;
      s_rgba q = mix(p, lit(p, light), 0.7f);
      q.a = p.a;
      out.set(x, y, q);
    }
  return out;
}

// [SECTION] rests

std::vector<s_rest> scene_rests(int scene, int variant) {
  using k = e_rest;
  // The surfaces in each place where things can stand, given as x0, x1, then y0, y1 in pixels, and
  // a kind. Their coordinates follow the painted furniture: room variant 0's shelf from 60 to 270
  // at y 170 lies on shelf_plank(50, 280, 170). scene_picture looks up an item's rest by its index
  // in this list, so reordering entries changes which surface each item belongs to.
  switch (scene) {
    case 0:  // rooms
      // Rooms and gardens pick from four variants by variant % 4.
      switch (variant % 4) {
        case 0:
          return {{60, 270, 170, 170, k::shelf},  {310, 490, 232, 232, k::shelf}, {620, 740, 322, 322, k::table},
                  {200, 770, 405, 480, k::floor}, {590, 730, 228, 228, k::shelf}, {300, 520, 90, 200, k::wall}};
        case 1:
          return {{45, 255, 128, 128, k::shelf},  {45, 255, 238, 238, k::shelf},  {565, 775, 128, 128, k::shelf},
                  {565, 775, 238, 238, k::shelf}, {320, 500, 330, 330, k::table}, {200, 770, 410, 480, k::floor},
                  {300, 520, 250, 300, k::wall}};
        case 2:
          return {{55, 265, 120, 120, k::shelf},  {55, 265, 204, 204, k::shelf},  {50, 275, 292, 292, k::table},
                  {350, 590, 336, 336, k::table}, {590, 730, 214, 214, k::shelf}, {200, 770, 410, 480, k::floor},
                  {330, 560, 130, 300, k::wall}};
        default:
          return {{70, 310, 150, 150, k::shelf},  {70, 310, 252, 252, k::shelf},  {500, 750, 130, 130, k::shelf},
                  {480, 760, 318, 318, k::table}, {200, 770, 405, 480, k::floor}, {490, 760, 180, 290, k::wall}};
      }
    case 1:  // gardens
      switch (variant % 4) {
        case 0:
          return {{40, 300, 300, 300, k::shelf},  {580, 700, 358, 358, k::table}, {190, 770, 360, 480, k::grass},
                  {330, 540, 316, 330, k::grass}, {346, 514, 160, 160, k::shelf}, {346, 514, 240, 240, k::shelf}};
        case 1:
          return {{320, 470, 348, 348, k::table},
                  {190, 770, 360, 480, k::grass},
                  {30, 780, 316, 334, k::grass},
                  {576, 744, 160, 160, k::shelf},
                  {576, 744, 240, 240, k::shelf}};
        case 2:
          return {{60, 300, 372, 372, k::shelf},  {500, 740, 372, 372, k::shelf}, {190, 770, 400, 482, k::grass},
                  {330, 470, 300, 300, k::shelf}, {346, 514, 160, 160, k::shelf}, {346, 514, 240, 240, k::shelf}};
        default:
          return {{350, 450, 318, 318, k::shelf}, {560, 760, 300, 300, k::shelf}, {190, 770, 360, 480, k::grass},
                  {30, 340, 316, 334, k::grass},  {56, 224, 160, 160, k::shelf},  {56, 224, 240, 240, k::shelf},
                  {580, 740, 190, 190, k::table}};
      }
    // Shores list two layouts, and the default covers variants 2 and 3.
    case 2:  // shores
      switch (variant % 4) {
        case 0:
          return {{30, 240, 302, 302, k::table},
                  {190, 770, 405, 484, k::sand},
                  {570, 750, 348, 348, k::table},
                  {318, 502, 150, 150, k::shelf},
                  {318, 502, 236, 236, k::shelf}};
        case 1:
          return {{50, 200, 318, 318, k::table},
                  {600, 740, 310, 310, k::table},
                  {190, 770, 410, 484, k::sand},
                  {578, 762, 150, 150, k::shelf},
                  {578, 762, 236, 236, k::shelf}};
        default:
          return {{30, 280, 300, 300, k::table},
                  {320, 400, 352, 352, k::table},
                  {190, 770, 405, 484, k::sand},
                  {498, 682, 150, 150, k::shelf},
                  {498, 682, 236, 236, k::shelf}};
      }
    // Workshops have only two layouts, chosen by parity, like workshop()'s flip. Odd variants
    // mirror the bench and shelves to the other side.
    case 3:  // workshops
      if (variant % 2 == 0)
        return {{345, 775, 300, 300, k::table},
                {60, 285, 150, 150, k::shelf},
                {60, 285, 242, 242, k::shelf},
                {200, 770, 420, 484, k::floor},
                {385, 745, 180, 252, k::wall}};
      return {{25, 455, 300, 300, k::table},
              {520, 750, 150, 150, k::shelf},
              {520, 750, 242, 242, k::shelf},
              {200, 770, 420, 484, k::floor},
              {65, 425, 180, 252, k::wall}};
    // Forests have two layouts, and the default covers variants 2 and 3.
    default:  // forests
      switch (variant % 4) {
        case 0:
          return {{170, 230, 330, 330, k::table},
                  {190, 770, 372, 484, k::moss},
                  {560, 720, 396, 396, k::table},
                  {70, 270, 208, 208, k::table},
                  {550, 740, 160, 160, k::table}};
        case 1:
          return {{600, 660, 330, 330, k::table},
                  {190, 770, 372, 484, k::moss},
                  {230, 420, 392, 392, k::table},
                  {70, 230, 208, 208, k::table},
                  {510, 740, 160, 160, k::table}};
        default:
          return {{380, 440, 336, 336, k::table}, {190, 770, 372, 484, k::moss},  {90, 200, 320, 350, k::moss},
                  {70, 270, 168, 168, k::table},  {550, 740, 228, 228, k::table}, {600, 740, 110, 110, k::table}};
      }
  }
}

namespace {

// [SECTION] places

void room(s_place& s) {
  const int v = s.variant % 4;
  // Wall colours by variant, put through the scene's light before use.
  const s_rgba walls[4] = {{150, 84, 74, 255}, {70, 100, 80, 255}, {214, 196, 160, 255}, {100, 116, 140, 255}};
  const s_rgba wall = s.L(walls[v]);
  s.c.fill([=](float x, float y) {
    // Vertical stripes 40 px wide. Variant 1 uses 100 px panels instead, and variant 2 is tiled in
    // 24 px squares below y 250.
    s_rgba w = int(x / 40) % 2 == 0 ? wall : mix(wall, black, 0.08f);
    if (v == 1) w = int(x / 100) % 2 == 0 ? wall : mix(wall, black, 0.12f);
    if (v == 2 && y > 250)
      w = (int(x / 24) + int(y / 24)) % 2 ? mix(wall, white, 0.2f) : mix(wall, {90, 120, 160, 255}, 0.3f);
    // The wall darkens toward the floor, by 22% at y 360; at y 180 that is 11%.
    return mix(w, black, y / 360 * 0.22f);
  });
  // Floorboards, the skirting.
  s.c.fill_shape([](float, float y) { return 360 - y; },
                 [&s](float x, float y) {
                   // The floor fill keeps only y > 360, where 360 - y is negative. Boards are 70
                   // px long, and every other 30 px row is shifted by half a board. For example, x
                   // = 100, y = 40 is in row 1, so 100 / 70 + 0.5 = 1.93 gives board 1.
                   const int board = int(x / 70 + (int(y / 30) % 2) * 0.5f);
                   // The noise is seeded per board, so neighbouring boards differ in grain.
                   const float g = value_noise(900u + uint32_t(board), x * 0.05f, y * 0.5f, 20, 3);
                   s_rgba w = mix(s.L({110, 70, 40, 255}), s.L({160, 110, 64, 255}), g);
                   // Each pixel row that is a multiple of 30 is darkened: the seam between board
                   // rows.
                   if (int(y) % 30 == 0) w = mix(w, black, 0.3f);
                   return w;
                 });
  // The skirting covers the join of wall and floor around y 360.
  rrect(s.c, -5, 350, 805, 366, 1, s.L({90, 56, 32, 255}));
  const s_rgba wood = s.L(v == 1 ? s_rgba{100, 60, 34, 255} : s_rgba{140, 90, 52, 255});
  // The rug is painted before the furniture, so legs and chairs stand over it.
  rug(s, 480, 445, 240, 38, v == 2 ? s_rgba{60, 90, 150, 255} : s_rgba{160, 50, 50, 255});
  if (v == 0) {
    // A parlour: the fireplace in the middle, a shelf to the left, a side table and a window to the right.
    window(s, 600, 60, 720, 216);
    curtain(s, 560, 46, 598, 300, {150, 40, 50, 255});
    curtain(s, 722, 46, 760, 300, {150, 40, 50, 255});
    rrect(s.c, 300, 240, 500, 360, 3, s.L({190, 176, 160, 255}));
    rrect(s.c, 340, 270, 460, 360, 40, s.L({40, 24, 20, 255}));
    // The glow and the five flame ellipses sit inside the dark hearth. The flames' green channel
    // rises by 15 with k, so each flame is yellower than the last.
    glow(s.c, 400, 340, 70, {255, 150, 60, 200});
    for (int k = 0; k < 5; ++k)
      ellipse(s.c, 370 + float(k) * 15, 340 - float(k % 2) * 6, 8, 16 - float(k % 3) * 3,
              {255, uint8_t(170 + k * 15), 60, 230}, 3);
    rrect(s.c, 300, 346, 500, 356, 2, s.L({110, 100, 96, 255}));
    // The mantel plank at y 232 and the wall shelf at y 170 lie at the y of the shelf rests in
    // scene_rests(0, 0).
    shelf_plank(s, 286, 514, 232, s.L({170, 150, 130, 255}));
    shelf_plank(s, 50, 280, 170, wood);
    // The side table.
    rrect(s.c, 610, 322, 750, 334, 3, wood);
    for (float x : {622.0f, 738.0f}) line(s.c, x, 334, x, 420, 4, darker(wood, 0.2f));
    // Pictures, plates and other clutter are painted only where s.free finds no scene item within
    // 3 px of the box.
    if (s.free(90, 60, 170, 130)) framed_picture(s, 90, 60, 170, 130, 31);
    if (s.free(190, 40, 260, 110)) framed_picture(s, 190, 40, 260, 110, 32);
    books(s, 60, 270, 170, 60, true);
    chair(s, 190, 420, true);
  } else if (v == 1) {
    // A library: two bookcases, a reading table under the window.
    window(s, 340, 60, 480, 200);
    // Two bookcases of 240 px at x 30 and 550. The boards at 128 and 238 match the shelf rests.
    // The board at 348 only carries books.
    for (float l : {30.0f, 550.0f}) {
      const float r = l + 240;
      rrect(s.c, l - 6, 20, r + 6, 362, 3, darker(wood, 0.2f));
      rrect(s.c, l, 28, r, 356, 1, darker(wood, 0.5f));
      for (float y : {128.0f, 238.0f, 348.0f})
        rrect(s.c, l, y, r, y + 9, 1, vertical_stops({{y, lighter(wood, 0.2f)}, {y + 9, darker(wood, 0.1f)}}));
      for (float y : {128.0f, 238.0f, 348.0f}) books(s, l + 6, r - 6, y, 78, true);
    }
    rrect(s.c, 305, 330, 515, 342, 3, wood);
    for (float x : {318.0f, 502.0f}) line(s.c, x, 342, x, 430, 5, darker(wood, 0.2f));
  } else if (v == 2) {
    // A kitchen: the dresser with its plates, the table, a window with a sill.
    window(s, 600, 60, 720, 200);
    rrect(s.c, 40, 30, 285, 360, 3, wood);
    rrect(s.c, 48, 38, 277, 290, 1, darker(wood, 0.45f));
    for (float y : {120.0f, 204.0f}) shelf_plank(s, 44, 281, y, wood);
    rrect(s.c, 36, 292, 289, 302, 2, lighter(wood, 0.15f));
    for (float x : {50.0f, 165.0f}) rrect(s.c, x, 308, x + 108, 354, 3, lighter(wood, 0.08f));
    // Plates on the dresser's two boards every 38 px, each skipped where an item stands. Three
    // concentric ellipses make the rim, the blue band and the centre.
    for (float y : {120.0f, 204.0f})
      for (float x = 70; x < 270; x += 38)
        if (s.free(x - 16, y - 34, x + 16, y)) {
          ellipse(s.c, x, y - 17, 15, 15, s.L({236, 236, 244, 255}));
          ellipse(s.c, x, y - 17, 10, 10, s.L({80, 110, 180, 255}));
          ellipse(s.c, x, y - 17, 7, 7, s.L({236, 236, 244, 255}));
        }
    rrect(s.c, 340, 336, 600, 348, 3, wood);
    for (float x : {354.0f, 586.0f}) line(s.c, x, 348, x, 432, 5, darker(wood, 0.2f));
    // Herbs hanging from the ceiling: a string and five small leaves below it, alternating left
    // and right.
    for (float x = 320; x < 560; x += 60) {
      line(s.c, x, 30, x, 60, 0.8f, s.L({60, 40, 30, 255}));
      for (int k = 0; k < 5; ++k)
        ellipse(s.c, x + float(k % 2) * 6 - 3, 64 + float(k) * 6, 5, 3, s.L({90, 130, 60, 255}));
    }
  } else {
    // A study: shelves on the left wall, a high shelf and a desk on the right.
    window(s, 350, 60, 450, 210);
    for (float y : {150.0f, 252.0f}) shelf_plank(s, 60, 320, y, wood);
    shelf_plank(s, 490, 760, 130, wood);
    rrect(s.c, 470, 318, 770, 332, 3, wood);
    rrect(s.c, 650, 332, 764, 420, 3, darker(wood, 0.1f));
    for (float y : {350.0f, 384.0f}) rrect(s.c, 660, y, 754, y + 26, 2, lighter(wood, 0.08f));
    line(s.c, 484, 332, 484, 420, 5, darker(wood, 0.2f));
    for (float y : {150.0f, 252.0f}) books(s, 66, 314, y, 70, true);
    books(s, 496, 754, 130, 70, true);
    chair(s, 560, 420, false);
  }
  // Jars, bottles and plants where the shelves, tables and floor are still free.
  for (const s_rest& r : scene_rests(0, v)) {
    if (r.kind == e_rest::floor || r.kind == e_rest::wall) continue;
    for (float x = r.x0 + 10; x < r.x1 - 10; x += s.random.range(30, 60)) {
      const float y = r.y0;
      if (s.random.unit() < 0.45f && s.free(x - 10, y - 36, x + 10, y)) {
        if (s.random.unit() < 0.5f) jar(s, x, y, 18, 26, {200, 220, 230, 255}, {150, 100, 60, 255});
        else bottle(s, x, y, 34, {60, 110, 80, 255});
      }
    }
  }
  // Plants at the two floor positions, each only when its box is free.
  for (float x : {230.0f, 770.0f})
    if (s.free(x - 30, 360, x + 30, 470)) potted_plant(s, x, 470, 90);
  // A warm light glow near the top, wider at night.
  glow(s.c, 400, 40, s.light.night ? 200.0f : 110.0f, {255, 210, 130, 90});
}

void sky(s_place& s, float horizon) {
  // The fill covers only y < horizon, where y - horizon is negative, with a gradient from the
  // sky's top colour to its colour at the horizon.
  s.c.fill_shape([horizon](float, float y) { return y - horizon; },
                 vertical_stops({{0, s.light.sky_top}, {horizon, s.light.sky_low}}));
  if (s.light.night) {
    // At night: 120 stars in the upper 90% of the sky, then a moon with a glow. Otherwise: a sun
    // glow in the light's tint and six clouds of five soft discs each, placed in the upper half of
    // the sky.
    for (int i = 0; i < 120; ++i)
      soft_disc(s.c, s.random.range(0, 800), s.random.range(0, horizon * 0.9f), s.random.range(0.5f, 1.3f),
                {240, 240, 255, uint8_t(s.random.range(120, 255))}, 1);
    glow(s.c, 640, 80, 90, {240, 240, 220, 90});
    soft_disc(s.c, 640, 80, 20, {240, 240, 220, 255}, 1.5f);
  } else {
    glow(s.c, 150, 80, 160, with_alpha(s.light.tint, 0.5f));
    for (int i = 0; i < 6; ++i) {
      const float x = s.random.range(60, 740), y = s.random.range(30, horizon * 0.5f);
      for (int k = 0; k < 5; ++k)
        soft_disc(s.c, x + s.random.range(-50, 50), y + s.random.range(-8, 8), s.random.range(14, 28),
                  {255, 255, 255, 90}, 16);
    }
  }
}

void stone_wall(s_place& s, float l, float r, float top, float bottom) {
  rrect(s.c, l, top, r, bottom, 3, s.L({120, 116, 110, 255}));
  // Rows of stones 14 px high. Every other row is shifted by 14 px, half a stone's width of 28.
  // std::min clips the last stone of a row, and of the bottom row, inside the wall.
  for (float y = top; y < bottom; y += 14)
    for (float x = l + (int((y - top) / 14) % 2) * 14; x < r; x += 28)
      rrect(s.c, x + 1, y + 1, std::min(x + 27, r - 1), std::min(y + 13, bottom - 1), 3,
            s.L(mix({150, 144, 134, 255}, {120, 112, 104, 255}, value_noise(77, x, y, 30, 1))));
  // The coping stones along the top, 3 px wider than the wall on each side.
  rrect(s.c, l - 3, top - 4, r + 3, top + 4, 2, s.L({170, 164, 150, 255}));
}

void garden(s_place& s) {
  const int v = s.variant % 4;
  sky(s, 230);
  // Distant hills on a ridge seeded by variant, so each variant has its own skyline.
  fill_below(s.c, ridge(800, 4100u + uint32_t(v), 240, 60, 200, 4), flat(s.L({110, 140, 110, 255})));
  // Variants 0 and 3 get a cottage, right or left, whose windows use a warm colour at night.
  if (v == 0 || v == 3)
    cottage(s.c, v == 0 ? 640.0f : 170.0f, 262, 150, s.L({220, 200, 170, 255}), s.L({150, 60, 40, 255}),
            s.light.night ? s_rgba{255, 220, 120, 255} : s_rgba{90, 110, 140, 255});
  fill_below(s.c, ridge(800, 4200u + uint32_t(v), 292, 30, 60, 3), flat(s.L({50, 100, 50, 255})));
  // The lawn covers everything below y 296, over the foot of the hedge ridge.
  s.c.fill_shape([](float, float y) { return 296 - y; },
                 vertical_stops({{296, s.L({110, 170, 70, 255})}, {600, s.L({60, 110, 40, 255})}}));
  // Lawn stripes, a path of stepping stones.
  for (int k = 0; k < 7; ++k) {
    // Seven light stripes across the lawn, 26 px apart. Each is limited to its own band box, so
    // the fill touches only those rows.
    const float y = 320 + float(k) * 26;
    const s_box band = bounds(0, y - 12, 800, y + 12);
    s.c.fill_shape([y](float, float py) { return std::fabs(py - y) - 6; }, with_alpha(s.L({140, 200, 90, 255}), 0.15f),
                   4, &band);
  }
  for (int k = 0; k < 6; ++k) {
    // Stepping stones go right for even variants and left for odd ones. They grow by 2 px in width
    // and 1 px in height with each step down, as if nearer.
    const float x = 420 + float(k) * 18 * (v % 2 ? -1.0f : 1.0f), y = 330 + float(k) * 30;
    if (s.free(x - 24, y - 10, x + 24, y + 10))
      ellipse(s.c, x, y, 20 + float(k) * 2, 7 + float(k), s.L({190, 180, 160, 255}));
  }
  // Trees are placed at random x and are not checked against items.
  for (int i = 0; i < 4; ++i) {
    const float x = s.random.range(20, 780);
    leafy_tree(s.c, x, 300 + s.random.range(0, 8), s.random.range(110, 160), s.L({70, 140, 60, 255}),
               s.L({80, 56, 34, 255}));
  }
  // Flower borders along the hedge: tulips and lupins (never the five-petalled kind a level may ask for).
  for (float x = 10; x < 790; x += s.random.range(10, 18)) {
    const float y = 308 + s.random.range(0, 14);
    if (!s.free(x - 6, y - 40, x + 6, y)) continue;
    if (s.random.unit() < 0.5f)
      tulip(s, x, y, s.random.range(16, 26),
            s.random.unit() < 0.5f ? s_rgba{230, 120, 40, 255} : s_rgba{250, 210, 70, 255});
    else
      lupin(s, x, y, s.random.range(30, 44),
            s.random.unit() < 0.5f ? s_rgba{130, 100, 210, 255} : s_rgba{240, 240, 250, 255});
  }
  {
    // The potting bench with its two shelves.
    const float l = v == 0 ? 330.0f : v == 1 ? 560.0f : v == 2 ? 330.0f : 40.0f;
    // The rack's boards at y 160 and 240 give the two shelf rests. With l = 330 the rack spans 330
    // to 530, and the rests from 346 to 514 lie 16 px inside it.
    rack(s, l, l + 200, 160, 240, 330, s.L({150, 110, 70, 255}));
  }
  if (v == 0) {
    // The wall's top at y 300 is the shelf rest from 40 to 300 in variant 0.
    stone_wall(s, 30, 310, 300, 350);
    // A bench on the right.
    const s_rgba w = s.L({120, 80, 50, 255});
    // The bench seat's top at y 358 is the table rest from 580 to 700.
    rrect(s.c, 570, 358, 710, 368, 2, w);
    rrect(s.c, 570, 318, 710, 328, 2, w);
    for (float x : {580.0f, 700.0f}) line(s.c, x, 318, x, 400, 3.5f, darker(w, 0.2f));
  } else if (v == 1) {
    // A picnic table on the lawn, a hedge of clipped box at the left.
    const s_rgba w = s.L({150, 110, 70, 255});
    // The picnic table's top at y 348 is variant 1's table rest from 320 to 470.
    rrect(s.c, 310, 348, 480, 360, 3, w);
    for (float x : {325.0f, 465.0f}) line(s.c, x, 360, x, 430, 4, darker(w, 0.2f));
    rrect(s.c, 300, 398, 490, 406, 2, darker(w, 0.1f));
  } else if (v == 2) {
    // Raised beds with their board edges, a cold frame behind.
    for (float l : {50.0f, 490.0f}) {
      const float r = l + 260;
      rrect(s.c, l, 372, r, 420, 2, s.L({90, 60, 40, 255}));
      rrect(s.c, l, 372, r, 380, 1, s.L({160, 120, 80, 255}));
      for (float x = l + 20; x < r - 10; x += 26)
        if (s.free(x - 10, 340, x + 10, 374)) grass_tuft(s.c, s.random, x, 374, 26, s.L({70, 140, 60, 255}), 7);
    }
    // The cold frame: a wooden box, seedlings in its dark soil seen through
    // a glass lid of three panes that catches the sky in a sheen.
    const s_rgba wood = s.L({150, 110, 70, 255});
    // The cold frame is built from the back forward: dark inside, seedlings, the translucent
    // glass, sheen lines, the pane bars, then the front board and the top rim over the lower part.
    // Each later layer covers the earlier ones where they overlap.
    rrect(s.c, 320, 300, 480, 340, 2, darker(wood, 0.45f));
    for (int k = 0; k < 9; ++k) {
      const float x = 334 + float(k) * 16, y = 322 - float(k % 3) * 2;
      ellipse(s.c, x - 3, y, 4, 2, s.L({80, 150, 60, 255}));
      ellipse(s.c, x + 3, y - 1, 4, 2, s.L({100, 170, 70, 255}));
    }
    rrect(s.c, 320, 300, 480, 326, 1, with_alpha(s.L({190, 220, 240, 255}), 0.3f));
    for (float x : {334.0f, 386.0f, 438.0f})
      line(s.c, x, 324, x + 14, 302, 1.5f, with_alpha(s_rgba{255, 255, 255, 255}, 0.5f));
    for (float x : {373.5f, 426.5f}) line(s.c, x, 300, x, 326, 1.5f, wood);
    rrect(s.c, 320, 324, 480, 340, 2, wood);
    line(s.c, 322, 332, 478, 332, 0.5f, darker(wood, 0.3f));
    rrect(s.c, 320, 296, 480, 304, 1, s.L({170, 140, 100, 255}));
  } else {
    // A courtyard: a bird bath, a low wall with pots on it.
    rrect(s.c, 380, 322, 420, 400, 4, s.L({190, 186, 176, 255}));
    // The bird bath's bowl and water, then a wall and a bird table whose top at y 190 is the table
    // rest from 580 to 740.
    ellipse(s.c, 400, 318, 56, 12, s.L({200, 196, 186, 255}));
    ellipse(s.c, 400, 316, 46, 8, s.L({130, 170, 200, 255}));
    stone_wall(s, 550, 780, 300, 352);
    // A bird table on its post above the wall.
    rrect(s.c, 655, 190, 665, 300, 2, s.L({120, 84, 50, 255}));
    rrect(s.c, 570, 190, 750, 200, 2, s.L({150, 110, 70, 255}));
  }
  // Tufts of grass in the lawn where nothing lies; pots and a watering can.
  for (int i = 0; i < 60; ++i) {
    // 60 tries at a grass tuft anywhere on the lawn; tries that meet an item are skipped but still
    // use up their random draws.
    const float x = s.random.range(10, 790), y = s.random.range(340, 495);
    if (s.free(x - 12, y - 24, x + 12, y + 2))
      grass_tuft(s.c, s.random, x, y, s.random.range(12, 22), s.L({60, 120, 40, 255}), 6);
  }
  for (float x : {60.0f, 760.0f})
    if (s.free(x - 30, 380, x + 30, 480)) potted_plant(s, x, 478, 80);
}

void shore(s_place& s) {
  // Shores paint three layouts by variant % 3, while scene_rests picks among cases 0, 1 and a
  // default.
  const int v = s.variant % 3;
  sky(s, 220);
  // The lighthouse is painted before the sea, whose fill from y 220 down covers its foot.
  if (v == 2) {
    rrect(s.c, 700, 140, 716, 222, 2, s.L({230, 230, 230, 255}));
    for (float y : {160.0f, 190.0f}) rrect(s.c, 700, y, 716, y + 10, 1, s.L({200, 60, 60, 255}));
    glow(s.c, 708, 136, 30, {255, 240, 180, 200});
  }
  s.c.fill_shape([](float, float y) { return 220 - y; },
                 vertical_stops({{220, s.L({90, 150, 190, 255})}, {380, s.L({30, 80, 120, 255})}}));
  for (int i = 0; i < 120; ++i) {
    // Glints on the water, wider further down. Their half-width is scaled by (y - 200) / 80, so
    // 0.3 at y 224 and 2.25 at y 380.
    const float y = s.random.range(224, 380), x = s.random.range(0, 800), half = s.random.range(6, 24) * (y - 200) / 80;
    const s_box b = box_around(x, y, half + 3, 3);
    s.c.fill_shape([=](float px, float py) { return segment_distance(px, py, x - half, y, x + half, y, 0.9f); },
                   {255, 255, 255, 80}, 1.5f, &b);
  }
  std::vector<float> beach(800);
  // The beach's top edge for each column is 366 plus up to 22 px of noise seeded by variant.
  for (int x = 0; x < 800; ++x) beach[size_t(x)] = 366 + 22 * value_noise(4300u + uint32_t(v), float(x), 3, 200, 2);
  fill_below(s.c, beach, vertical_stops({{350, s.L({230, 210, 160, 255})}, {600, s.L({190, 160, 110, 255})}}));
  // Foam dots every 2 px along that edge; edge_at reads the edge height at each x.
  for (int x = 0; x < 800; x += 2) soft_disc(s.c, float(x), edge_at(beach, float(x)), 2.5f, {255, 255, 255, 120}, 2);
  // Ripples in the sand.
  for (int i = 0; i < 40; ++i) {
    const float x = s.random.range(0, 800), y = s.random.range(400, 500), w = s.random.range(20, 50);
    if (s.free(x - w, y - 3, x + w, y + 3))
      line(s.c, x - w, y, x + w, y + 1, 1.2f, with_alpha(s.L({160, 130, 90, 255}), 0.5f));
  }
  const s_rgba plank = s.L({130, 90, 54, 255});
  {
    // The fisher's stall on the beach: two shelves over the water.
    const float l = v == 0 ? 300.0f : v == 1 ? 560.0f : 480.0f;
    // The stall's boards at y 150 and 236 give the two shelf rests above the beach.
    rack(s, l, l + 220, 150, 236, 384, plank);
    if (s.free(l + 20, 160, l + 200, 230)) hanging_net(s, l + 30, 162, l + 190, 226);
  }
  if (v == 0 || v == 2) {
    // The pier (or the quay) on the left, its deck the height things rest at.
    const float r = v == 0 ? 250.0f : 290.0f;
    if (v == 2) {
      rrect(s.c, -10, 300, r, 380, 2, s.L({140, 136, 128, 255}));
      for (float y = 312; y < 380; y += 16)
        for (float x = (int(y / 16) % 2) * 20.0f; x < r; x += 40)
          rrect(s.c, x, y, x + 38, y + 14, 2, s.L({156, 150, 140, 255}));
    } else {
      for (float x : {30.0f, 110.0f, 190.0f}) line(s.c, x, 310, x, 390, 6, darker(plank, 0.3f));
    }
    rrect(s.c, -10, 300, r, 314, 2, plank);
    for (float x = 0; x < r; x += 30) line(s.c, x, 301, x, 313, 0.7f, darker(plank, 0.4f));
    line(s.c, r - 20, 230, r - 20, 310, 5, darker(plank, 0.2f));
    if (s.free(r - 60, 230, r + 10, 300)) hanging_net(s, r - 64, 236, r - 24, 296);
  }
  if (v == 0) {
    // A rowing boat pulled up on the sand, an oar beside it.
    poly(s.c, {540, 350, 780, 350, 750, 384, 580, 386}, s.L({60, 100, 150, 255}));
    rrect(s.c, 540, 346, 780, 354, 2, s.L({230, 220, 200, 255}));
    line(s.c, 560, 400, 700, 392, 2.5f, plank);
    ellipse(s.c, 710, 392, 16, 5, plank);
  } else if (v == 1) {
    // A rocky cove: two big flat rocks, a fisher's hut behind.
    rrect(s.c, 420, 270, 520, 356, 3, s.L({150, 110, 80, 255}));
    poly(s.c, {410, 272, 470, 230, 530, 272}, s.L({110, 60, 50, 255}));
    rrect(s.c, 455, 312, 485, 356, 2, s.L({70, 50, 40, 255}));
    // Two broad flat rocks at x 125 and 670, each with a lighter flat top from y 318 to 332.
    for (float cx : {125.0f, 670.0f}) {
      ellipse(s.c, cx, 360, 100, 50,
              radial_gradient(cx - 30, 330, 120, s.L({150, 140, 130, 255}), s.L({80, 76, 72, 255})));
      rrect(s.c, cx - 80, 318, cx + 80, 332, 7, s.L({160, 150, 140, 255}));
    }
  } else {
    crate(s, 320, 352, 400, 410);
    barrel(s, 440, 408, 44, 60);
  }
  // Ten tries at a rock on the sand, each kept only where its box is free.
  for (int i = 0; i < 10; ++i) {
    const float x = s.random.range(180, 790), y = s.random.range(410, 495), r = s.random.range(8, 18);
    if (s.free(x - r * 1.3f, y - r, x + r * 1.3f, y + 4)) rock(s, x, y, r, {120, 110, 100, 255});
  }
  for (int i = 0; i < 8; ++i) {
    const float x = s.random.range(180, 790), y = s.random.range(410, 495);
    if (!s.free(x - 20, y - 6, x + 20, y + 4)) continue;
    // Four short strokes per spot, leaning at random, fanning up from the sand.
    for (int k = 0; k < 4; ++k)
      line(s.c, x - 16 + float(k) * 9, y, x - 12 + float(k) * 9 + s.random.range(-6, 6), y - 10, 1.6f,
           s.L({60, 90, 50, 255}));
  }
  if (s.free(560, 430, 640, 470)) rope_coil(s, 600, 456, 30);
  if (s.free(230, 440, 320, 470)) line(s.c, 236, 458, 314, 450, 5, s.L({170, 150, 120, 255}));
}

void workshop(s_place& s) {
  // Odd variants mirror the room; X maps an x across the 800 px width, e.g. 100 becomes 700.
  const bool flip = s.variant % 2 == 1;
  auto X = [flip](float x) { return flip ? 800 - x : x; };
  s.c.fill([&s](float x, float y) {
    // Wall planks 60 px wide, each with its own noise seed. A dark line within 1.5 px of each
    // plank's left edge marks the join.
    const int plank = int(x / 60);
    const float g = value_noise(4400u + uint32_t(plank), x * 0.3f, y * 0.02f, 12, 3);
    s_rgba w = mix(s.L({110, 72, 44, 255}), s.L({150, 100, 60, 255}), g);
    if (std::fabs(x - float(plank) * 60) < 1.5f) w = mix(w, black, 0.5f);
    return w;
  });
  // std::min and std::max keep the window's left edge below its right edge when X mirrors them:
  // 100 to 250, or 550 to 700.
  window(s, std::min(X(100), X(250)) + (flip ? 0.0f : 0.0f), 40, std::max(X(100), X(250)), 110);
  s.c.fill_shape([](float, float y) { return 380 - y; },
                 vertical_stops({{380, s.L({150, 120, 80, 255})}, {600, s.L({100, 80, 56, 255})}}));
  const s_rgba wood = s.L({170, 120, 70, 255});
  // The bench, its legs and shelf below.
  const float bl = flip ? 25.0f : 330.0f, br = flip ? 470.0f : 790.0f;
  rrect(s.c, bl, 300, br, 322, 3, vertical_stops({{300, lighter(wood, 0.15f)}, {322, darker(wood, 0.2f)}}));
  for (float x : {bl + 20, br - 20}) line(s.c, x, 322, x, 440, 7, darker(wood, 0.3f));
  rrect(s.c, bl + 14, 404, br - 14, 412, 1, darker(wood, 0.2f));
  // Pegboard with tools over the bench.
  const float pl = flip ? 40.0f : 360.0f, pr = flip ? 450.0f : 770.0f;
  rrect(s.c, pl, 130, pr, 260, 3, s.L({200, 170, 120, 255}));
  // Pegboard holes on a 14 px grid.
  for (float y = 140; y < 255; y += 14)
    for (float x = pl + 10; x < pr - 5; x += 14) soft_disc(s.c, x, y, 1.4f, s.L({120, 96, 60, 255}), 1);
  // Each tool hangs only when its box on the pegboard is free.
  if (s.free(pl + 20, 150, pl + 140, 200)) saw(s, pl + 46, 154, 90);
  if (s.free(pl + 170, 140, pl + 200, 230)) hammer(s, pl + 186, 150, 70);
  if (s.free(pl + 230, 138, pl + 250, 230)) spanner(s, pl + 240, 150, 70);
  if (s.free(pl + 280, 140, pl + 320, 230)) {
    line(s.c, pl + 290, 150, pl + 300, 230, 2.5f, s.L({180, 60, 40, 255}));
    line(s.c, pl + 310, 150, pl + 300, 230, 2.5f, s.L({180, 60, 40, 255}));
  }
  // Shelves on the other wall with jars and tins.
  const float sl = flip ? 510.0f : 50.0f, sr = flip ? 760.0f : 295.0f;
  // The planks at y 150 and 242 match the shelf rests. A spot is skipped 30% of the time or when
  // it meets an item; otherwise it gets a jar or a tin at even odds.
  for (float y : {150.0f, 242.0f}) {
    shelf_plank(s, sl, sr, y, wood);
    for (float x = sl + 20; x < sr - 16; x += s.random.range(34, 52)) {
      if (s.random.unit() < 0.3f || !s.free(x - 12, y - 30, x + 12, y)) continue;
      if (s.random.unit() < 0.5f) jar(s, x, y, 20, 26, {200, 214, 220, 255}, {110, 110, 120, 255});
      else paint_tin(s, x, y, s.random.unit() < 0.5f ? s_rgba{60, 110, 180, 255} : s_rgba{200, 80, 50, 255});
    }
  }
  // A vice on the bench, planks leaning on the wall, a sawhorse, shavings.
  const float vx = flip ? 60.0f : 740.0f;
  // The vice sits on the bench top at y 300, at the end away from the wall shelves.
  if (s.free(vx - 20, 270, vx + 20, 300)) {
    rrect(s.c, vx - 18, 280, vx + 18, 300, 2, s.L({80, 90, 110, 255}));
    line(s.c, vx - 24, 290, vx + 24, 290, 2, s.L({170, 170, 180, 255}));
  }
  if (s.free(X(180) - 30, 300, X(180) + 60, 470)) planks(s, X(180) - 20, 470, 170);
  const float hx = flip ? 640.0f : 330.0f;
  // A sawhorse: a top bar and two splayed pairs of legs, painted only where free.
  if (s.free(hx - 60, 410, hx + 60, 480)) {
    rrect(s.c, hx - 60, 420, hx + 60, 430, 2, wood);
    for (float d : {-50.0f, 50.0f}) {
      line(s.c, hx + d, 430, hx + d - 12, 484, 3, darker(wood, 0.2f));
      line(s.c, hx + d, 430, hx + d + 12, 484, 3, darker(wood, 0.2f));
    }
  }
  // 90 tries at shavings on the floor from x 170, kept only where free.
  for (int i = 0; i < 90; ++i) {
    const float x = s.random.range(170, 800), y = s.random.range(440, 600);
    if (s.free(x - 5, y - 3, x + 5, y + 3)) {
      // Curled shavings: two short strokes each, never a closed ring.
      const float d = s.random.range(-3, 3);
      line(s.c, x - 5, y, x, y - 2 + d * 0.3f, 0.7f, s.L({230, 200, 140, 255}));
      line(s.c, x, y - 2 + d * 0.3f, x + 4, y + d, 0.7f, s.L({210, 180, 120, 255}));
    }
  }
  // A lamp glow over the bench, wider at night.
  glow(s.c, 560, 100, s.light.night ? 260.0f : 160.0f, {255, 220, 150, 70});
}

void forest(s_place& s) {
  // Forests paint three layouts by variant % 3.
  const int v = s.variant % 3;
  sky(s, 200);
  std::vector<float> back = ridge(800, 4500u + uint32_t(v), 250, 40, 120, 3);
  fill_below(s.c, back, flat(s.L({60, 90, 70, 255})));
  // Pines every 14 to 26 px along the back ridge, each standing 10 px below the ridge's edge at
  // its x.
  for (float x = -10; x < 810; x += s.random.range(14, 26))
    pine(s.c, x, edge_at(back, x) + 10, s.random.range(80, 130), s.L({40, 70, 50, 255}));
  // The ground covers everything below y 320.
  s.c.fill_shape([](float, float y) { return 320 - y; },
                 vertical_stops({{320, s.L({100, 140, 60, 255})}, {600, s.L({50, 80, 34, 255})}}));
  // Big trunks at the edges frame the clearing; a path winds through it.
  s.c.fill_shape([](float x, float y) { return std::fabs(x - 470 - (y - 320) * 0.5f) - (y - 300) * 0.3f; },
                 with_alpha(s.L({170, 140, 100, 255}), 0.6f), 6);
  // Two trunks at x 14 and 786 run from above the top to below the floor, shaded from left to
  // right, with bark marks every 34 px.
  for (float x : {14.0f, 786.0f}) {
    rrect(s.c, x - 26, -10, x + 26, 500, 10,
          linear_gradient(x - 26, 0, s.L({90, 60, 40, 255}), x + 26, 0, s.L({50, 34, 24, 255})));
    for (float y = 20; y < 480; y += 34) line(s.c, x - 14, y, x - 4, y + 18, 1, s.L({40, 26, 18, 255}));
  }
  for (int i = 0; i < 5; ++i) {
    const float x = s.random.range(60, 740);
    if (s.free(x - 30, 100, x + 30, 340))
      pine(s.c, x, 330 + s.random.range(0, 20), s.random.range(180, 240), s.L({30, 60, 36, 255}));
  }
  // Low branches from the big trunks.
  branch(s, 30, v == 1 ? 260.0f : 300.0f, v == 2 ? 170.0f : 210.0f);
  branch(s, 770, v == 1 ? 480.0f : 520.0f, v == 2 ? 230.0f : 160.0f);
  if (v == 2) branch(s, 770, 580, 110);
  if (v == 0) {
    // The stump's top at y 330 is the table rest from 170 to 230, and the log's top at 396 is the
    // one from 560 to 720.
    stump(s, 200, 330, 60, 50);
    ellipse(s.c, 620, 350, 110, 16, vertical_stops({{334, s.L({120, 170, 200, 255})}, {366, s.L({50, 90, 120, 255})}}));
    log_lying(s, 540, 740, 396, 30);
  } else if (v == 1) {
    stump(s, 630, 330, 60, 52);
    log_lying(s, 220, 430, 392, 32);
    ellipse(s.c, 160, 352, 90, 14, vertical_stops({{338, s.L({120, 170, 200, 255})}, {366, s.L({50, 90, 120, 255})}}));
  } else {
    stump(s, 410, 336, 60, 50);
    rock(s, 145, 352, 50, {120, 120, 110, 255});
    rrect(s.c, 95, 318, 195, 330, 6, s.L({110, 140, 80, 255}));
  }
  // i % 4 picks the plant: 0 mushrooms, 1 a fern, 2 and 3 grass. Tries whose box meets an item are
  // skipped.
  for (int i = 0; i < 24; ++i) {
    const float x = s.random.range(40, 780), y = s.random.range(360, 495);
    if (!s.free(x - 22, y - 24, x + 22, y + 2)) continue;
    if (i % 4 == 0) mushrooms(s, x, y);
    else if (i % 4 == 1) fern(s, x, y, 26, {70, 130, 50, 255});
    else grass_tuft(s.c, s.random, x, y, 18, s.L({80, 130, 50, 255}), 7);
  }
  // Small violet flecks over the ground where free.
  for (int i = 0; i < 40; ++i) {
    const float x = s.random.range(40, 780), y = s.random.range(340, 495);
    if (s.free(x - 4, y - 4, x + 4, y + 4)) soft_disc(s.c, x, y, 1.6f, s.L({130, 110, 220, 255}), 1);
  }
}

}  // namespace

// [SECTION] covers

s_ho_box cover_box(const s_ho_box& part) { return {part.left - 14, part.top - 14, part.right + 14, part.bottom + 14}; }

// The cover canvas is the part's box grown by 14 px on each side. A part from x 100 to 140 gets a
// cover from 86 to 154: 68 px wide, with the part at 14 to 54 inside it. It is seeded by the
// item's own seed, so the same part always gets the same cover.
s_canvas part_cover(const s_ho_box& part, e_rest rest, const s_light& light, uint32_t seed) {
  const s_ho_box box = cover_box(part);
  s_canvas c(int(box.right - box.left), int(box.bottom - box.top));
  s_art_random random(seed);
  // Part coordinates inside the cover canvas.
  const float l = part.left - box.left, t = part.top - box.top, r = part.right - box.left, b = part.bottom - box.top;
  const float w = r - l, h = b - t;
  // The first random draw picks the side a cover leans to; the cases below read it.
  const bool left = random.unit() < 0.5f;
  (void)t;
  switch (rest) {
    case e_rest::grass:
    case e_rest::moss: {
      // Blades in front of the lower part.
      const s_rgba g = lit(rest == e_rest::grass ? s_rgba{80, 140, 50, 255} : s_rgba{70, 120, 44, 255}, light);
      // Nine blades spread across the part from 5% to 93% of its width. Each blade is 22% to 42%
      // of the part's height, leans up to 6 px and is shaded a little lighter or darker in turns.
      for (int k = 0; k < 9; ++k) {
        const float x = l + w * (0.05f + 0.11f * float(k)), lean = random.range(-6, 6),
                    bh = h * random.range(0.22f, 0.42f);
        poly(c, {x - 2, b - 4, x + 2, b - 4, x + lean, b - 4 - bh},
             mix(g, k % 2 ? black : white, random.range(0.0f, 0.2f)));
      }
      break;
    }
    case e_rest::sand: {
      // Half buried on one side: a low drift of sand over it.
      const s_rgba sand = lit({220, 196, 146, 255}, light);
      // A sand drift over the chosen side's lower edge, 42% of the part's width across and 26% of
      // its height high.
      const float cx = left ? l + w * 0.2f : r - w * 0.2f;
      ellipse(c, cx, b - 2, w * 0.42f, h * 0.26f,
              vertical_stops({{b - h * 0.3f, lighter(sand, 0.1f)}, {b, darker(sand, 0.1f)}}), 2);
      break;
    }
    case e_rest::floor: {
      // A cushion dropped over one corner, its seam and a tassel.
      const s_rgba cloth = lit(random.unit() < 0.5f ? s_rgba{170, 70, 60, 255} : s_rgba{110, 120, 60, 255}, light);
      // The cushion's centre is 5% in from the chosen side and 8% above the bottom. The tassel
      // sits toward the middle of the part.
      const float cx = left ? l + w * 0.05f : r - w * 0.05f, cy = b - h * 0.08f;
      ellipse(c, cx, cy, w * 0.42f, h * 0.26f,
              radial_gradient(cx - 4, cy - 5, w * 0.5f, lighter(cloth, 0.2f), darker(cloth, 0.3f)));
      line(c, cx - w * 0.3f, cy, cx + w * 0.3f, cy, 0.6f, darker(cloth, 0.4f));
      soft_disc(c, cx + (left ? w * 0.36f : -w * 0.36f), cy - h * 0.16f, 2.2f, lit({230, 190, 90, 255}, light), 1);
      break;
    }
    case e_rest::wall: {
      // Hung on a peg: the peg's head in front of the top of it.
      const float cx = (l + r) / 2;
      // A peg head 18% of the way down the part, centred, with a lighter dot up and to the left.
      soft_disc(c, cx, t + h * 0.18f, 3.2f, lit({90, 70, 50, 255}, light), 1);
      soft_disc(c, cx - 0.8f, t + h * 0.18f - 0.8f, 1.4f, lit({170, 140, 100, 255}, light), 1);
      break;
    }
    default: {
      // Shelves and tables: a small jar or book stands in front of one side.
      const float x = left ? l + w * 0.12f : r - w * 0.12f;
      if (random.unit() < 0.5f) {
        rrect(c, x - 8, b - h * 0.55f, x + 8, b - 3, 3, with_alpha(lit({190, 210, 220, 255}, light), 0.9f));
        rrect(c, x - 6, b - h * 0.32f, x + 6, b - 4, 2, lit({150, 100, 60, 255}, light));
        rrect(c, x - 9, b - h * 0.6f, x + 9, b - h * 0.5f, 1, lit({150, 110, 70, 255}, light));
      } else {
        const s_rgba col = lit(random.unit() < 0.5f ? s_rgba{50, 80, 120, 255} : s_rgba{60, 100, 70, 255}, light);
        rrect(c, x - 7, b - h * 0.6f, x + 7, b - 3, 1, col);
        line(c, x - 5, b - h * 0.52f, x + 5, b - h * 0.52f, 0.7f, lit({200, 170, 90, 255}, light));
      }
      break;
    }
  }
  return c;
}

// [SECTION] scene

s_canvas scene_picture(const s_ho_level& level, const std::vector<s_scene_item>& items) {
  // The scene is a fixed 800 x 600 canvas, opaque black before anything is painted.
  s_canvas c(800, 600, {0, 0, 0, 255});
  // Each level number gives its own seed. Level 3, for example, gives 5000 + 159 = 5159.
  const uint32_t seed = 5000u + uint32_t(level.number) * 53u;
  const s_light& light = scene_light(level.palette);
  // The place holds a reference to items, which must outlive it. All of its random draws come from
  // the level's seed, so the same level paints the same scene.
  s_place s{c, light, items, s_art_random(seed), level.variant};
  switch (level.scene) {
    case 0: room(s); break;
    case 1: garden(s); break;
    case 2: shore(s); break;
    case 3: workshop(s); break;
    default: forest(s); break;
  }
  const std::vector<s_rest> rests = scene_rests(level.scene, level.variant);
  // The loose clutter goes onto the rests after the place is painted and before the shadows.
  scatter(s, rests, level.scene);
  // Contact shadows under what rests on a surface.
  for (const s_scene_item& i : items) {
    // A negative rest means the item stands on no surface. Items hung on a wall rest also cast no
    // contact shadow.
    if (i.rest < 0 || rests[size_t(i.rest)].kind == e_rest::wall) continue;
    const float cx = (i.box.left + i.box.right) / 2, w = (i.box.right - i.box.left) * 0.36f;
    // The shadow is 36% of the item's width on each side of its centre and 6 px (parts) or 8 px
    // above its bottom. For a 100 px wide item, that is rx 36 and ry 36 * 0.16 + 2 = 7.76.
    ellipse(c, cx, i.box.bottom - (i.part ? 6.0f : 8.0f), w, w * 0.16f + 2, with_alpha(black, 0.35f), 5);
  }
  // A painted look without smearing the edges of what stands there: short, thin strokes.
  c.add_brush_strokes(seed + 7, 1600, 9.0f, 4.0f, 0.05f);
  // A second grain pass, seeded from the same level seed.
  c.add_grain(seed ^ 0xA5A5u, 3.0f, 0.05f);
  // A distance of -10 everywhere fills the whole canvas. The gradient runs from clear at the
  // centre to 30% black 550 px out, darkening the corners.
  c.fill_shape([](float, float) { return -10.0f; },
               radial_gradient(400, 300, 550, {0, 0, 0, 0}, with_alpha(black, 0.3f)));
  // The covers go on after the finish, so they meet the parts' cut edges exactly.
  for (const s_scene_item& i : items) {
    // Only parts that stand on a rest get a cover, and its kind picks the case in part_cover.
    if (!i.part || i.rest < 0) continue;
    const s_ho_box cb = cover_box(i.box);
    // The cover is drawn at its box's corner, cut to whole pixels.
    c.draw(part_cover(i.box, rests[size_t(i.rest)].kind, light, i.seed), int(cb.left), int(cb.top));
  }
  // The velvet tray that the level screen's bar shows through its middle window,
  // under the panel icons.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 250, 544, 550, 610, 12); },
               vertical_stops({{544, {30, 18, 26, 255}}, {600, {70, 36, 52, 255}}}));
  // A final, lighter grain over everything, the tray and covers included.
  c.add_grain(seed + 11, 2.0f, 0.04f);
  return c;
}

}  // namespace tools
