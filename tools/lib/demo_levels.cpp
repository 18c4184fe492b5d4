// The jigsaw levels (1, 2 and 14, and the jigsaw that level 7 attaches as a
// child game): four kinds of landscape (a valley with a cottage, a pine
// forest, mountains over a lake, a coast with a lighthouse), each painted under
// five skies, cut along a grid whose inner edges carry round tabs. A tab belongs
// to one of the two pieces it joins and is cut out of the other, so the pieces
// tile the picture exactly. Pieces start scattered on the table either side
// of and below the board, as far from each other, from the board and from the
// level screen's companion as the room allows.
#include "tools/lib/demo_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_child_games.h"
#include "tools/lib/demo_hidden.h"
#include "tools/lib/scene_text.h"

namespace tools {

namespace {

constexpr int pw = k_picture_w, ph = k_picture_h;
constexpr float play_bottom = 505;  // the level screen's wooden bar covers what lies below
// The child jigsaw's picture, 11/15 of the full size: its frame (504..792 x
// 28..250) stands clear of the balloon, and its four pieces find room on the
// table left of the frame and below it.
constexpr int k_child_picture_w = 264, k_child_picture_h = 198;

// [pictures]

struct s_sky {
  s_rgba top, middle, horizon;
  s_rgba sun;      // also the moon at night
  bool night;
  s_rgba far, near, ground;  // hills far away, the nearer range, the foreground
  s_rgba trees;
  s_rgba water;
};

const s_sky skies[5] = {
    // dawn
    {{70, 80, 150, 255}, {230, 150, 140, 255}, {255, 210, 150, 255}, {255, 240, 200, 255}, false,
     {150, 120, 150, 255}, {96, 110, 90, 255}, {70, 100, 60, 255}, {40, 66, 40, 255}, {200, 160, 150, 255}},
    // day
    {{70, 140, 220, 255}, {140, 190, 240, 255}, {220, 236, 250, 255}, {255, 255, 230, 255}, false,
     {120, 150, 180, 255}, {100, 150, 80, 255}, {90, 150, 60, 255}, {40, 90, 40, 255}, {90, 150, 200, 255}},
    // dusk
    {{40, 40, 100, 255}, {170, 90, 120, 255}, {250, 160, 80, 255}, {255, 220, 150, 255}, false,
     {120, 80, 120, 255}, {80, 60, 80, 255}, {60, 50, 60, 255}, {30, 26, 36, 255}, {200, 120, 100, 255}},
    // night
    {{6, 10, 30, 255}, {20, 34, 70, 255}, {50, 70, 110, 255}, {240, 240, 220, 255}, true,
     {40, 56, 90, 255}, {28, 40, 60, 255}, {20, 30, 40, 255}, {12, 20, 28, 255}, {40, 60, 100, 255}},
    // autumn afternoon
    {{90, 130, 190, 255}, {200, 200, 210, 255}, {250, 230, 190, 255}, {255, 245, 210, 255}, false,
     {150, 140, 150, 255}, {170, 110, 50, 255}, {150, 100, 40, 255}, {180, 80, 30, 255}, {120, 140, 160, 255}},
};

void sky_and_sun(s_canvas& c, const s_sky& sky, float horizon, float sun_x, float sun_y, uint32_t seed) {
  c.fill(vertical_stops({{0, sky.top}, {horizon * 0.6f, sky.middle}, {horizon, sky.horizon}}));
  s_art_random random(seed);
  if (sky.night) {
    for (int i = 0; i < 90; ++i) {
      const float x = random.range(0, pw), y = random.range(0, horizon * 0.9f), r = random.range(0.4f, 1.1f);
      soft_disc(c, x, y, r, {240, 240, 255, uint8_t(random.range(120, 255))}, 1);
    }
    glow(c, sun_x, sun_y, 70, with_alpha(sky.sun, 0.35f));
    soft_disc(c, sun_x, sun_y, 14, sky.sun, 1.5f);
    soft_disc(c, sun_x - 4, sun_y - 3, 3, mix(sky.sun, {150, 150, 150, 255}, 0.3f), 2);
  } else {
    glow(c, sun_x, sun_y, 120, with_alpha(sky.sun, 0.5f));
    soft_disc(c, sun_x, sun_y, 18, sky.sun, 2);
    for (int i = 0; i < 5; ++i) {
      const float cx = random.range(20, pw - 20), cy = random.range(20, horizon * 0.55f);
      for (int k = 0; k < 4; ++k) {
        const float r = random.range(10, 20);
        const float dx = random.range(-30, 30);
        const float dy = random.range(-5, 5);
        soft_disc(c, cx + dx, cy + dy, r, with_alpha(mix(sky.horizon, {255, 255, 255, 255}, 0.5f), 0.35f), 14);
      }
    }
  }
}

void valley(s_canvas& c, const s_sky& sky, uint32_t seed) {
  sky_and_sun(c, sky, 170, 260, 90, seed);
  fill_below(c, ridge(pw, seed + 1, 170, 70, 140, 4), flat(sky.far));
  std::vector<float> near = ridge(pw, seed + 2, 215, 50, 110, 3);
  fill_below(c, near, vertical_stops({{150, sky.near}, {270, mix(sky.near, {0, 0, 0, 255}, 0.3f)}}));
  std::vector<float> ground = ridge(pw, seed + 3, 270, 40, 200, 2);
  fill_below(c, ground, vertical_stops({{220, sky.ground}, {270, mix(sky.ground, {0, 0, 0, 255}, 0.35f)}}));
  s_art_random random(seed + 4);
  cottage(c, 120, edge_at(near, 120) + 14, 46, {220, 200, 170, 255}, {150, 60, 40, 255},
          sky.night ? s_rgba{255, 220, 120, 255} : s_rgba{90, 110, 140, 255});
  for (int i = 0; i < 7; ++i) {
    const float x = random.range(0, pw);
    leafy_tree(c, x, edge_at(near, x) + random.range(8, 20), random.range(30, 55), sky.trees,
               {70, 50, 30, 255});
  }
  for (int i = 0; i < 60; ++i) {
    const float x = random.range(0, pw), y = random.range(edge_at(ground, x) + 4, 268);
    soft_disc(c, x, y, random.range(1.0f, 2.0f),
              i % 3 == 0 ? s_rgba{250, 240, 120, 255} : (i % 3 == 1 ? s_rgba{240, 120, 140, 255} : s_rgba{255, 255, 255, 230}),
              1);
  }
}

void forest(s_canvas& c, const s_sky& sky, uint32_t seed) {
  sky_and_sun(c, sky, 190, 90, 70, seed);
  fill_below(c, ridge(pw, seed + 1, 180, 60, 160, 4), flat(sky.far));
  std::vector<float> back = ridge(pw, seed + 2, 215, 30, 90, 3);
  fill_below(c, back, flat(mix(sky.near, sky.far, 0.4f)));
  s_art_random random(seed + 3);
  for (float x = -6; x < pw + 6; x += random.range(8, 16))
    pine(c, x, edge_at(back, x) + 8, random.range(40, 70), mix(sky.trees, sky.far, 0.35f));
  c.fill_shape([](float, float y) { return y < 226 ? 226 - y : y - 246; }, with_alpha(sky.horizon, 0.3f), 30.0f);
  std::vector<float> ground = ridge(pw, seed + 4, 270, 30, 220, 2);
  fill_below(c, ground, vertical_stops({{230, sky.ground}, {270, mix(sky.ground, {0, 0, 0, 255}, 0.4f)}}));
  for (int i = 0; i < 9; ++i) {
    const float x = random.range(0, pw);
    pine(c, x, edge_at(ground, x) + 16, random.range(80, 140), mix(sky.trees, {0, 0, 0, 255}, 0.35f));
  }
  // A fox's den of mushrooms in the clearing.
  for (int i = 0; i < 6; ++i) {
    const float x = random.range(140, 240), y = random.range(250, 264);
    const s_box stem = box_around(x, y - 3, 4, 6);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x, y, x, y - 6, 1.2f); }, flat({240, 230, 210, 255}),
                 1.0f, &stem);
    soft_disc(c, x, y - 7, 3.5f, {200, 50, 40, 255}, 1);
  }
}

void mountains(s_canvas& c, const s_sky& sky, uint32_t seed) {
  sky_and_sun(c, sky, 160, 280, 60, seed);
  s_art_random random(seed + 1);
  for (int i = 0; i < 4; ++i) {
    const float px = 40 + 95 * float(i) + random.range(-20, 20), top = random.range(50, 90), half = random.range(70, 100);
    const std::vector<float> peak = {px - half, 175, px, top, px + half, 175};
    const s_box around = box_around(px, (top + 175) / 2, half + 2, (175 - top) / 2 + 2);
    c.fill_shape([peak](float x, float y) { return polygon_distance(x, y, peak); },
                 vertical_stops({{top, mix(sky.far, {255, 255, 255, 255}, 0.2f)}, {175, sky.far}}), 1.0f, &around);
    const float snow = (175 - top) * 0.28f;
    const std::vector<float> cap = {px - half * snow / (175 - top), top + snow, px, top, px + half * snow / (175 - top),
                                    top + snow, px + 6, top + snow * 0.8f, px - 5, top + snow * 1.1f};
    c.fill_shape([cap](float x, float y) { return polygon_distance(x, y, cap); }, flat({245, 248, 255, 255}), 1.0f,
                 &around);
  }
  // The lake mirrors the sky and the far shore.
  c.fill_shape([](float, float y) { return 175 - y; },
               vertical_stops({{175, mix(sky.water, sky.horizon, 0.4f)}, {270, mix(sky.water, {0, 0, 0, 255}, 0.3f)}}));
  for (int i = 0; i < 40; ++i) {
    const float y = random.range(180, 262), x = random.range(0, pw), half = random.range(6, 22);
    const s_box line = box_around(x, y, half + 3, 3);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x - half, y, x + half, y, 0.7f); },
                 with_alpha(sky.horizon, 0.5f), 1.5f, &line);
  }
  std::vector<float> shore = ridge(pw, seed + 2, 290, 70, 120, 3);
  fill_below(c, shore, flat(sky.ground));
  for (int i = 0; i < 10; ++i) {
    const float x = random.range(0, pw);
    pine(c, x, edge_at(shore, x) + 10, random.range(50, 90), mix(sky.trees, {0, 0, 0, 255}, 0.3f));
  }
}

void coast(s_canvas& c, const s_sky& sky, uint32_t seed) {
  sky_and_sun(c, sky, 150, 90, 80, seed);
  c.fill_shape([](float, float y) { return 150 - y; },
               vertical_stops({{150, mix(sky.water, sky.horizon, 0.5f)}, {270, mix(sky.water, {0, 20, 40, 255}, 0.4f)}}));
  s_art_random random(seed + 1);
  for (int i = 0; i < 70; ++i) {
    const float y = random.range(154, 268), x = random.range(0, pw), half = random.range(4, 14) * (y - 140) / 60;
    const s_box line = box_around(x, y, half + 3, 3);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x - half, y, x + half, y, 0.8f); },
                 {255, 255, 255, 90}, 1.5f, &line);
  }
  // The cliff on the right with its lighthouse.
  std::vector<float> cliff(pw);
  for (int x = 0; x < pw; ++x) {
    const float t = std::clamp((float(x) - 200) / 60, 0.0f, 1.0f);
    cliff[size_t(x)] = 300 - t * 130 - 12 * value_noise(seed + 2, float(x), 3, 30, 3);
  }
  fill_below(c, cliff, vertical_stops({{160, sky.near}, {270, mix(sky.near, {0, 0, 0, 255}, 0.45f)}}));
  const float lx = 300, base = edge_at(cliff, 300) + 4;
  const std::vector<float> tower = {lx - 13, base, lx - 8, base - 80, lx + 8, base - 80, lx + 13, base};
  c.fill_shape([tower](float x, float y) { return polygon_distance(x, y, tower); }, [=](float, float y) {
    return int((base - y) / 16) % 2 ? s_rgba{200, 40, 40, 255} : s_rgba{245, 240, 230, 255};
  });
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, lx - 10, base - 96, lx + 10, base - 80, 2); },
               flat({60, 50, 50, 255}));
  soft_disc(c, lx, base - 88, 5, {255, 240, 160, 255}, 2);
  glow(c, lx, base - 88, sky.night ? 60.0f : 26.0f, {255, 230, 150, 160});
  for (int i = 0; i < 5; ++i) {
    const float bx = random.range(40, 220), by = random.range(30, 110), s = random.range(4, 7);
    const s_box bird = box_around(bx, by, s + 3, s + 3);
    c.fill_shape([=](float x, float y) {
      return std::min(segment_distance(x, y, bx - s, by - s * 0.4f, bx, by, 0.8f),
                      segment_distance(x, y, bx, by, bx + s, by - s * 0.4f, 0.8f));
    },
                 flat(sky.night ? s_rgba{200, 200, 220, 255} : s_rgba{40, 40, 50, 255}), 1.0f, &bird);
  }
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 0, 266, 210, 262, 5); }, flat({220, 200, 150, 255}), 3.0f);
}

s_canvas level_picture(int number) {
  s_canvas c(pw, ph, {0, 0, 0, 255});
  const int kind = (number - 1) % 4, sky = ((number - 1) / 4 + kind) % 5;  // each kind under all five skies
  const uint32_t seed = 1000u + uint32_t(number) * 37u;
  switch (kind) {
    case 0: valley(c, skies[sky], seed); break;
    case 1: forest(c, skies[sky], seed); break;
    case 2: mountains(c, skies[sky], seed); break;
    default: coast(c, skies[sky], seed); break;
  }
  painted_finish(c, seed + 9, 1400, 0.3f);
  return c;
}

// The level's picture at the size its plan assembles it: painted at full size
// and, for a smaller board, averaged over 4 x 4 samples per pixel (the
// painters' coordinates are those of the full size).
s_canvas plan_picture(const s_level_plan& plan) {
  const s_canvas full = level_picture(plan.number);
  if (plan.picture_w == pw && plan.picture_h == ph) return full;
  s_canvas c(plan.picture_w, plan.picture_h, {0, 0, 0, 255});
  const float sx = float(pw) / float(plan.picture_w), sy = float(ph) / float(plan.picture_h);
  for (int y = 0; y < plan.picture_h; ++y)
    for (int x = 0; x < plan.picture_w; ++x) {
      float sum[3] = {0, 0, 0};
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          const s_rgba p = full.at(std::min(int((float(x) + (float(i) + 0.5f) / 4) * sx), pw - 1),
                                   std::min(int((float(y) + (float(j) + 0.5f) / 4) * sy), ph - 1));
          sum[0] += float(p.r), sum[1] += float(p.g), sum[2] += float(p.b);
        }
      c.set(x, y, {uint8_t(std::lround(sum[0] / 16)), uint8_t(std::lround(sum[1] / 16)), uint8_t(std::lround(sum[2] / 16)), 255});
    }
  return c;
}

// [cutting]

struct s_tab {
  float cx = 0, cy = 0;  // circle centre, picture pixels
  int owner = -1;        // piece index that the circle adds to; the other piece loses it
  int other = -1;
};

struct s_cut {
  int width = 0, height = 0;  // the picture cut, pixels
  int columns = 0, rows = 0;
  float cell_w = 0, cell_h = 0, radius = 0;
  int margin = 0;
  std::vector<s_tab> tabs;
  std::vector<std::vector<s_tab>> piece_tabs;  // per piece, the tabs it gains or loses
};

s_cut make_cut(const s_level_plan& plan) {
  const int columns = plan.columns, rows = plan.rows;
  s_cut cut;
  cut.width = plan.picture_w;
  cut.height = plan.picture_h;
  cut.columns = columns;
  cut.rows = rows;
  cut.cell_w = float(cut.width) / float(columns);
  cut.cell_h = float(cut.height) / float(rows);
  const float small = std::min(cut.cell_w, cut.cell_h);
  cut.radius = std::floor(small * 0.17f);
  const float offset = cut.radius * 0.55f;
  cut.margin = int(std::ceil(cut.radius + offset)) + 3;
  s_art_random random(2000u + uint32_t(plan.number));
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < columns; ++col) {
      const int index = r * columns + col;
      if (col + 1 < columns) {  // the edge to the right
        const bool out = random.unit() < 0.5f;
        const float y = (float(r) + 0.5f + random.range(-0.08f, 0.08f)) * cut.cell_h, x = float(col + 1) * cut.cell_w;
        cut.tabs.push_back({out ? x + offset : x - offset, y, out ? index : index + 1, out ? index + 1 : index});
      }
      if (r + 1 < rows) {  // the edge below
        const bool out = random.unit() < 0.5f;
        const float x = (float(col) + 0.5f + random.range(-0.08f, 0.08f)) * cut.cell_w, y = float(r + 1) * cut.cell_h;
        cut.tabs.push_back({x, out ? y + offset : y - offset, out ? index : index + columns, out ? index + columns : index});
      }
    }
  cut.piece_tabs.resize(size_t(columns * rows));
  for (const s_tab& tab : cut.tabs) {
    cut.piece_tabs[size_t(tab.owner)].push_back(tab);
    cut.piece_tabs[size_t(tab.other)].push_back(tab);
  }
  return cut;
}

// Distance to the piece's outline in picture pixels, negative inside.
float piece_distance(const s_cut& cut, int index, float x, float y) {
  const int col = index % cut.columns, row = index / cut.columns;
  const float l = float(col) * cut.cell_w, t = float(row) * cut.cell_h;
  float d = rounded_rect_distance(x, y, l, t, l + cut.cell_w, t + cut.cell_h, 0.0f);
  for (const s_tab& tab : cut.piece_tabs[size_t(index)]) {
    const float dc = circle_distance(x, y, tab.cx, tab.cy, cut.radius);
    d = tab.owner == index ? std::min(d, dc) : std::max(d, -dc);
  }
  return d;
}

s_rgba sample(const s_canvas& picture, float x, float y) {
  return picture.at(std::clamp(int(x), 0, picture.width() - 1), std::clamp(int(y), 0, picture.height() - 1));
}

s_canvas cut_piece(const s_canvas& picture, const s_cut& cut, int index) {
  const int col = index % cut.columns, row = index / cut.columns;
  const float l = float(col) * cut.cell_w - float(cut.margin), t = float(row) * cut.cell_h - float(cut.margin);
  const int w = int(std::lround(cut.cell_w)) + 2 * cut.margin, h = int(std::lround(cut.cell_h)) + 2 * cut.margin;
  s_canvas c(w, h);
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const float x = l + float(px) + 0.5f, y = t + float(py) + 0.5f;
      const float d = piece_distance(cut, index, x, y);
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      s_rgba colour = sample(picture, x, y);
      // A darker rim and a lit upper-left edge give the cardboard its thickness.
      const float rim = 1.0f - smoothstep(0.0f, 3.0f, -d);
      if (rim > 0.0f) {
        const bool lit = piece_distance(cut, index, x + 1.5f, y + 1.5f) <= 0;
        colour = mix(colour, lit ? s_rgba{255, 250, 235, 255} : s_rgba{30, 20, 10, 255}, rim * (lit ? 0.25f : 0.45f));
      }
      colour.a = uint8_t(std::lround(255 * coverage));
      c.set(px, py, colour);
    }
  return c;
}

constexpr int board_frame = 12;

s_canvas board_picture(const s_canvas& picture, const s_cut& cut) {
  const int w = cut.width + 2 * board_frame, h = cut.height + 2 * board_frame;
  s_canvas c(w, h);
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 1, 1, float(w) - 1, float(h) - 1, 10); },
               {40, 26, 16, 230});
  c.fill_shape([=](float x, float y) {
    return std::fabs(rounded_rect_distance(x, y, 4, 4, float(w) - 4, float(h) - 4, 8)) - 1.2f;
  },
               {200, 160, 90, 200});
  for (int py = 0; py < cut.height; ++py)
    for (int px = 0; px < cut.width; ++px) {
      const float x = float(px) + 0.5f, y = float(py) + 0.5f;
      // The picture as a faint ghost, the cuts as pale lines. A tab reaches only
      // into the next cell, so the outlines near a point belong to the piece of
      // its cell and the four beside it.
      s_rgba colour = mix({30, 24, 20, 255}, picture.at(px, py), 0.22f);
      const int col = std::min(int(x / cut.cell_w), cut.columns - 1), row = std::min(int(y / cut.cell_h), cut.rows - 1);
      float line = 1e9f;
      const int near[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      // Past this distance from the shared edge no tab of a neighbour comes near.
      const float reach = float(cut.margin) + 2.0f;
      const float to_edge[5] = {0, x - float(col) * cut.cell_w, float(col + 1) * cut.cell_w - x, y - float(row) * cut.cell_h,
                                float(row + 1) * cut.cell_h - y};
      for (int k = 0; k < 5; ++k) {
        const int c = col + near[k][0], r = row + near[k][1];
        if (c < 0 || r < 0 || c >= cut.columns || r >= cut.rows || to_edge[k] > reach) continue;
        line = std::min(line, std::fabs(piece_distance(cut, r * cut.columns + c, x, y)));
      }
      colour = mix(colour, {230, 210, 170, 255}, 0.45f * (1.0f - smoothstep(0.3f, 1.3f, line)));
      c.set(px + board_frame, py + board_frame, colour);
    }
  return c;
}

// [the bar's middle] A jigsaw has no object panel, so the level screen's bar
// would show an empty window there (x 258..542, y 550..600). The level lays a
// wooden plate under that window instead, grained as the bar itself is (the
// same noise at the same screen places), with a small framed copy of the
// picture being put together: what a panel would show, what to make.
constexpr float bar_window_l = 258, bar_window_t = 550, bar_window_r = 542, bar_window_b = 600;

s_canvas bar_plate_picture(const s_canvas& picture) {
  const int w = int(bar_window_r - bar_window_l), h = int(bar_window_b - bar_window_t);
  s_canvas c(w, h, {0, 0, 0, 255});
  c.fill([](float x, float y) {
    // Bar coordinates: the bar's picture starts at screen y 500.
    const float bx = x + bar_window_l, by = y + bar_window_t - 500;
    const float grain = value_noise(17, bx * 0.25f, by * 3.0f, 24, 3);
    return mix(mix({70, 42, 22, 255}, {128, 84, 46, 255}, 0.3f + 0.6f * grain), {0, 0, 0, 255}, 0.18f);
  });
  // The thumbnail, 60 x 45, in a gilt rim, in the middle of the window's row.
  const int tw = 60, th = 45, tl = (w - tw) / 2, tt = 4;
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x)
      c.set(tl + x, tt + y, sample(picture, (float(x) + 0.5f) * float(picture.width()) / float(tw),
                                      (float(y) + 0.5f) * float(picture.height()) / float(th)));
  const float l = float(tl), t = float(tt), r = float(tl + tw), b = float(tt + th);
  c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, l - 1, t - 1, r + 1, b + 1, 2)) - 1.6f; },
               linear_gradient(l, t, {250, 214, 120, 255}, r, b, {160, 110, 40, 255}));
  return c;
}

// A dark wooden table of planks under a warm lamp.
s_canvas table_picture() {
  s_canvas c(800, 600, {0, 0, 0, 255});
  c.fill([](float x, float y) {
    const int plank = int(y / 75);
    const float grain = value_noise(500u + uint32_t(plank), x * 0.15f + float(plank) * 40, y * 2.5f, 30, 4);
    const float streak = value_noise(700u + uint32_t(plank), x * 0.02f, y * 0.6f, 10, 2);
    s_rgba colour = mix({62, 36, 20, 255}, {120, 74, 40, 255}, 0.25f + 0.5f * grain + 0.2f * streak);
    const float seam = std::fabs(y - float(plank) * 75 - 1);
    if (seam < 2) colour = mix(colour, {20, 10, 6, 255}, 0.7f * (1 - seam / 2));
    return colour;
  });
  c.fill_shape([](float, float) { return -10.0f; },
               radial_gradient(560, 180, 620, {255, 210, 150, 40}, {0, 0, 0, 170}));
  c.add_grain(808, 2.0f, 0.05f);
  return c;
}

// [scattering]

struct s_rect {
  float l, t, r, b;
};

float overlap(const s_rect& a, const s_rect& b) {
  const float w = std::min(a.r, b.r) - std::max(a.l, b.l), h = std::min(a.b, b.b) - std::max(a.t, b.t);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

// The owl's balloon, lower left, its top at y 282 for four lines: over a
// child jigsaw it tells how to play while the game is open, and no piece
// starts under it (a few pixels to spare); over a jigsaw level it tells the
// goal at the start, and pieces keep out from under it where there is room.
constexpr s_rect balloon = {120, 276, 448, 460};

std::vector<s_piece_plan> scatter(const s_level_plan& level, const s_cut& cut, bool child) {
  const int pieces = cut.columns * cut.rows;
  const float w = std::round(cut.cell_w) + 2.0f * float(cut.margin), h = std::round(cut.cell_h) + 2.0f * float(cut.margin);
  const s_rect board = {float(level.board_left - board_frame), float(level.board_top - board_frame),
                        float(level.board_left + level.picture_w + board_frame),
                        float(level.board_top + level.picture_h + board_frame)};
  // The level screen's owl companion stands at the bottom left, over the table.
  const s_rect companion = {0, 372, 140, play_bottom};
  s_art_random random(3000u + uint32_t(level.number));
  std::vector<s_piece_plan> plans;
  std::vector<s_rect> placed;
  for (int i = 0; i < pieces; ++i) {
    s_piece_plan plan;
    const int col = i % cut.columns, row = i / cut.columns;
    plan.must_left = float(level.board_left) + float(col) * cut.cell_w - float(cut.margin);
    plan.must_top = float(level.board_top) + float(row) * cut.cell_h - float(cut.margin);
    plan.must_left = std::round(plan.must_left);
    plan.must_top = std::round(plan.must_top);
    // The best of many tries: least overlap with the board (counted heavily)
    // and with the pieces already down.
    s_rect best{};
    float best_cost = 1e30f;
    for (int attempt = 0; attempt < 160; ++attempt) {
      const float x = std::round(random.range(6, 794 - w)), y = std::round(random.range(6, play_bottom - h));
      const s_rect candidate = {x, y, x + w, y + h};
      float cost = 4.0f * overlap(candidate, board) + 4.0f * overlap(candidate, companion) +
                   4.0f * overlap(candidate, balloon);
      // Nothing a child game needs lies under the balloon or behind the owl.
      if (child && (overlap(candidate, balloon) > 0 || overlap(candidate, companion) > 0)) continue;
      for (const s_rect& other : placed) cost += overlap(candidate, other);
      if (cost < best_cost) best_cost = cost, best = candidate;
    }
    placed.push_back(best);
    plan.left = best.l;
    plan.top = best.t;
    plan.right = best.r;
    plan.bottom = best.b;
    plans.push_back(plan);
  }
  return plans;
}

struct s_grid {
  int columns, rows;
};
// Pieces per level: 4 at first, up to 12, easier ones now and then.
const s_grid grids[k_demo_levels] = {{2, 2}, {3, 2}, {2, 3}, {3, 2}, {4, 2}, {3, 3}, {2, 2}, {4, 2}, {3, 3}, {4, 3},
                                     {3, 2}, {4, 2}, {3, 3}, {4, 3}, {3, 2}, {4, 2}, {3, 3}, {4, 3}, {3, 3}, {4, 3}};

std::string two_digits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

// A jigsaw level's file, or (child) the jigsaw that a hidden-object level's
// script attaches: named jigsaw_N, it fades in and out as a child game, and its
// fade-out hands the level screen back to the scene under it.
std::string level_file(const s_level_plan& plan, bool child) {
  const std::string folder = "data\\img\\levels\\l" + two_digits(plan.number) + "\\";
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += std::string(child ? "<!-- The jigsaw of level " : "<!-- Level ") + std::to_string(plan.number) + ": " +
         (child ? "a child game " : "") + "a jigsaw of " + std::to_string(plan.pieces.size()) +
         " pieces. Made by make_levels (tools/lib/demo_levels.cpp): do not edit. -->\n";
  xml += "<puzzle_game skip_time=\"" + std::to_string(plan.skip_time) + "\" help_time=\"0\" " +
         (child ? "act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.3\" "
                : "") +
         ">" + (child ? "jigsaw_" : "level_") + std::to_string(plan.number) + "\n";
  xml += "\t<sprite img=\"data\\img\\levels\\table.jpg\" rect=\"" + scene_rect(0, 0, 800, 600) + "\" >table</sprite>\n";
  if (!child)
    xml += "\t<sprite img=\"" + folder + "bar.tga\" rect=\"" +
           scene_rect(bar_window_l, bar_window_t, bar_window_r, bar_window_b) + "\" >bar_plate</sprite>\n";
  const float l = float(plan.board_left), t = float(plan.board_top);
  const float r = l + float(plan.picture_w), b = t + float(plan.picture_h);
  xml += "\t<sprite img=\"" + folder + "board.tga\" rect=\"" +
         scene_rect(l - board_frame, t - board_frame, r + board_frame, b + board_frame) + "\" >board</sprite>\n";
  // Decorations the level module shows, hides and animates.
  xml += "\t<sprite img=\"data\\img\\game\\glow.tga\" mode=\"1\" rect=\"" +
         scene_rect(r - 60, t - 40, r + 40, t + 60) + "\" >corner_glow</sprite>\n";
  xml += "\t<sprite img=\"data\\img\\game\\glow_star.tga\" mode=\"1\" rect=\"" +
         scene_rect(l - 44, b - 44, l + 44, b + 44) + "\" >corner_star</sprite>\n";
  for (size_t i = 0; i < plan.pieces.size(); ++i) {
    const s_piece_plan& p = plan.pieces[i];
    const float w = p.right - p.left, h = p.bottom - p.top;
    xml += "\t<puzzle_piece img=\"" + folder + "p" + std::to_string(i) + ".tga\" rect=\"" +
           scene_rect(p.left, p.top, p.right, p.bottom) + "\" rect_must=\"" +
           scene_rect(p.must_left, p.must_top, p.must_left + w, p.must_top + h) + "\" >piece_" + std::to_string(i) +
           "</puzzle_piece>\n";
  }
  xml += "</puzzle_game>\n";
  return xml;
}

}  // namespace

std::vector<s_level_plan> demo_level_plans() {
  std::vector<s_level_plan> plans;
  for (int n = 1; n <= k_demo_levels; ++n) {
    if (!is_jigsaw_level(n) && n != k_jigsaw_child_level) continue;
    s_level_plan plan;
    plan.number = n;
    plan.columns = grids[n - 1].columns;
    plan.rows = grids[n - 1].rows;
    plan.skip_time = 20 + 2 * plan.columns * plan.rows;
    if (!is_jigsaw_level(n)) {
      // The child jigsaw's frame stands right of and above the owl's balloon.
      plan.picture_w = k_child_picture_w;
      plan.picture_h = k_child_picture_h;
      plan.board_left = k_child_board_left;
      plan.board_top = k_child_board_top;
    }
    const s_cut cut = make_cut(plan);
    plan.pieces = scatter(plan, cut, !is_jigsaw_level(n));
    plans.push_back(plan);
  }
  return plans;
}

namespace {

std::string level_folder(int number) { return "img/levels/l" + two_digits(number) + "/"; }
std::string level_file_path(int number) {
  return is_jigsaw_level(number) ? "menu/levels/loc_" + std::to_string(number) + "_1.xml"
                                 : "menu/levels/jigsaw_" + std::to_string(number) + ".xml";
}
std::string piece_path(int number, int piece) { return level_folder(number) + "p" + std::to_string(piece) + ".tga"; }
const char* const k_table_path = "img/levels/table.jpg";

}  // namespace

bool make_level_content(generated_files* out) {
  out->clear();
  if (!add_jpeg(out, k_table_path, table_picture(), 84)) return false;
  for (const s_level_plan& plan : demo_level_plans()) {
    const s_cut cut = make_cut(plan);
    const s_canvas picture = plan_picture(plan);
    if (!add_tga(out, level_folder(plan.number) + "board.tga", board_picture(picture, cut))) return false;
    if (is_jigsaw_level(plan.number) && !add_tga(out, level_folder(plan.number) + "bar.tga", bar_plate_picture(picture)))
      return false;
    for (int i = 0; i < plan.columns * plan.rows; ++i)
      if (!add_tga(out, piece_path(plan.number, i), cut_piece(picture, cut, i))) return false;
    out->push_back({level_file_path(plan.number), level_file(plan, !is_jigsaw_level(plan.number))});
  }
  if (!add_hidden_level_content(out)) return false;
  for (const s_demo_child_game& game : demo_child_games())
    if (game.add_files && !game.add_files(out)) return false;
  return true;
}

std::vector<std::string> level_content_paths() {
  std::vector<std::string> paths = {k_table_path};
  for (int n = 1; n <= k_demo_levels; ++n) {
    if (!is_jigsaw_level(n) && n != k_jigsaw_child_level) continue;
    paths.push_back(level_folder(n) + "board.tga");
    if (is_jigsaw_level(n)) paths.push_back(level_folder(n) + "bar.tga");
    for (int i = 0; i < grids[n - 1].columns * grids[n - 1].rows; ++i) paths.push_back(piece_path(n, i));
    paths.push_back(level_file_path(n));
  }
  for (const std::string& path : hidden_level_content_paths()) paths.push_back(path);
  for (const s_demo_child_game& game : demo_child_games())
    if (game.file_paths)
      for (const std::string& path : game.file_paths()) paths.push_back(path);
  return paths;
}

}  // namespace tools
