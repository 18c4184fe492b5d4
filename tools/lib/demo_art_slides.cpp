// The painted layers of the story slides: four skies (dawn, day, dusk, night) as
// opaque 800 x 600 JPEGs, two ranges of hills and the props as JPEGs with masks
// (soft painted edges), the walking traveller as a one-column sheet of eight
// cells (the slide player steps rows, never columns), a lantern and a sparkle as
// TGAs, a lantern glow as an additive GIF, a small framed picture that a clipped
// sprite reveals, a caption ribbon, and the title emblem with its Cyrillic variant.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_images.h"
#include "tools/lib/slides_writer.h"

namespace tools {

namespace {

constexpr int screen_w = 800, screen_h = 600;

// [helpers]

std::vector<float> ridge(uint32_t seed, int width, float base, float amplitude, float scale, int octaves) {
  std::vector<float> y(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    y[size_t(x)] = base - amplitude * value_noise(seed, float(x) + 0.5f, 3.5f, scale, octaves);
  return y;
}

void polygon(s_canvas& c, const std::vector<float>& points, const s_canvas::paint& p, float softness = 1.0f) {
  c.fill_shape([points](float x, float y) { return polygon_distance(x, y, points); }, p, softness);
}

void stroke(s_canvas& c, float x0, float y0, float x1, float y1, float half_width, s_rgba colour) {
  const s_box box = box_around((x0 + x1) / 2, (y0 + y1) / 2, std::fabs(x1 - x0) / 2 + half_width + 2,
                               std::fabs(y1 - y0) / 2 + half_width + 2);
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, x0, y0, x1, y1, half_width); }, colour, 1.0f,
               &box);
}

// Brush strokes and grain over a cut-out without letting them spill into its
// transparent area: the alpha is kept as it was painted.
void paint_cut_out(s_canvas& c, uint32_t seed, int strokes, float length, float width) {
  std::vector<uint8_t> alpha(size_t(c.width()) * c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) alpha[size_t(y) * c.width() + x] = c.at(x, y).a;
  c.add_brush_strokes(seed, strokes, length, width, 0.08f);
  c.add_grain(seed ^ 0x3C3Cu, 2.5f, 0.08f);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      s_rgba p = c.at(x, y);
      p.a = alpha[size_t(y) * c.width() + x];
      c.set(x, y, p);
    }
}

void sky_finish(s_canvas& c, uint32_t seed) {
  c.add_brush_strokes(seed, 4000, 26.0f, 12.0f, 0.04f);
  c.add_grain(seed ^ 0xA5A5u, 3.0f, 0.05f);
}

void cloud_bank(s_canvas& c, s_art_random& random, int count, float top, float bottom, s_rgba colour) {
  for (int i = 0; i < count; ++i) {
    const float cx = random.range(20, 780);
    const float cy = random.range(top, bottom);
    for (int k = 0; k < 6; ++k) {
      const float r = random.range(16, 34);
      const float dx = random.range(-80, 80);
      const float dy = random.range(-10, 10);
      soft_disc(c, cx + dx, cy + dy, r, colour, 24);
    }
  }
}

// [skies] The horizon sits near y 420, below the far hills' ridge. Sun, moon and
// stars go on after the brush strokes, which would smear them.

// A lit sky: gradient, a cloud bank, brush strokes, then the sun's glow and disc.
struct lit_sky {
  std::vector<std::pair<float, s_rgba>> stops;
  uint32_t cloud_seed;
  int clouds;
  float cloud_top, cloud_bottom;
  s_rgba cloud_colour;
  uint32_t stroke_seed;
  float sun_x, sun_y, glow_radius;
  s_rgba glow_colour;
  float sun_radius;
  s_rgba sun_colour;
};

s_canvas paint_lit_sky(const lit_sky& sky) {
  s_canvas c(screen_w, screen_h, {0, 0, 0, 255});
  c.fill(vertical_stops(sky.stops));
  s_art_random random(sky.cloud_seed);
  cloud_bank(c, random, sky.clouds, sky.cloud_top, sky.cloud_bottom, sky.cloud_colour);
  sky_finish(c, sky.stroke_seed);
  glow(c, sky.sun_x, sky.sun_y, sky.glow_radius, sky.glow_colour);
  soft_disc(c, sky.sun_x, sky.sun_y, sky.sun_radius, sky.sun_colour, 3);
  return c;
}

s_canvas sky_dawn() {
  return paint_lit_sky({{{0, {64, 72, 138, 255}}, {230, {206, 138, 156, 255}}, {420, {255, 206, 150, 255}}},
                        501, 7, 120, 300, {255, 196, 186, 70}, 511,
                        210, 400, 300, {255, 226, 170, 170}, 30, {255, 244, 214, 255}});
}

s_canvas sky_day() {
  return paint_lit_sky({{{0, {62, 120, 204, 255}}, {420, {178, 214, 240, 255}}},
                        502, 8, 90, 320, {255, 255, 255, 110}, 512,
                        620, 100, 220, {255, 252, 230, 150}, 28, {255, 253, 240, 255}});
}

s_canvas sky_dusk() {
  return paint_lit_sky({{{0, {36, 36, 96, 255}}, {220, {176, 90, 118, 255}}, {420, {250, 152, 78, 255}}},
                        503, 6, 100, 280, {120, 60, 96, 90}, 513,
                        560, 390, 320, {255, 180, 100, 170}, 36, {255, 220, 150, 255}});
}

s_canvas sky_night() {
  s_canvas c(screen_w, screen_h, {0, 0, 0, 255});
  c.fill(vertical_stops({{0, {8, 12, 38, 255}}, {420, {34, 54, 96, 255}}}));
  sky_finish(c, 514);
  s_art_random random(504);
  for (int i = 0; i < 220; ++i) {
    const float x = random.range(0, screen_w);
    const float y = random.range(0, 380);
    const float r = random.range(0.5f, 1.6f);
    const float a = random.range(110, 255);
    soft_disc(c, x, y, r, {236, 238, 255, uint8_t(a)}, 1);
  }
  glow(c, 640, 120, 190, {190, 210, 255, 100});
  soft_disc(c, 640, 120, 32, {246, 244, 226, 255}, 2);
  soft_disc(c, 630, 112, 6, {216, 214, 198, 200}, 5);
  soft_disc(c, 652, 130, 4, {216, 214, 198, 180}, 4);
  return c;
}

// [hills] Light, neutral greens: each slide tints them to its time of day.

s_canvas hills_far() {
  const int w = screen_w, h = 300;
  s_canvas c(w, h, {120, 150, 150, 0});
  fill_below(c, ridge(601, w, 140, 120, 240, 4),
             vertical_stops({{30, {136, 164, 168, 255}}, {h, {112, 146, 140, 255}}}));
  std::vector<float> second = ridge(602, w, 200, 80, 170, 4);
  fill_below(c, second, vertical_stops({{110, {104, 142, 120, 255}}, {h, {84, 124, 96, 255}}}));
  s_art_random random(603);
  for (int i = 0; i < 30; ++i) {
    const float x = random.range(0, float(w));
    const float ground = second[size_t(std::clamp(int(x), 0, w - 1))] + 4;
    const float height = random.range(14, 30);
    polygon(c, {x, ground - height, x + height * 0.3f, ground, x - height * 0.3f, ground}, flat({66, 100, 80, 255}));
  }
  paint_cut_out(c, 604, 2500, 18.0f, 8.0f);
  return c;
}

s_canvas hills_near() {
  const int w = screen_w, h = 240;
  s_canvas c(w, h, {110, 160, 80, 0});
  fill_below(c, ridge(611, w, 80, 60, 300, 3), vertical_stops({{20, {132, 178, 90, 255}}, {h, {70, 116, 52, 255}}}));
  s_art_random random(612);
  for (int i = 0; i < 900; ++i) {
    const float x = random.range(0, float(w));
    const float y = random.range(70, float(h));
    const float lean = random.range(-3, 3);
    const float length = random.range(4, 9);
    stroke(c, x, y, x + lean, y - length, 0.7f, {54, 96, 40, 140});
  }
  for (int i = 0; i < 70; ++i) {
    const float x = random.range(0, float(w));
    const float y = random.range(90, float(h));
    soft_disc(c, x, y, 1.8f, i % 2 ? s_rgba{250, 240, 150, 230} : s_rgba{250, 250, 250, 230}, 1);
  }
  paint_cut_out(c, 613, 2500, 16.0f, 7.0f);
  return c;
}

// [props]

s_canvas tree() {
  const int w = 160, h = 220;
  s_canvas shape(w, h, {70, 110, 50, 0});
  polygon(shape, {72, 214, 88, 214, 86, 120, 96, 92, 84, 96, 80, 70, 76, 96, 64, 90, 74, 120},
          linear_gradient(64, 0, {110, 76, 50, 255}, 96, 0, {70, 46, 30, 255}));
  s_art_random random(621);
  for (int i = 0; i < 26; ++i) {
    const float a = 2 * art_pi * float(i) / 26;
    const float d = random.range(10, 46);
    const float r = random.range(18, 28);
    const float cx = 80 + art_cos(a) * d * 1.1f, cy = 78 + art_sin(a) * d * 0.8f;
    soft_disc(shape, cx, cy, r, mix({58, 104, 44, 255}, {120, 168, 70, 255}, (110 - cy) / 80), 2);
  }
  for (int i = 0; i < 10; ++i) {
    const float x = random.range(50, 110);
    const float y = random.range(40, 90);
    soft_disc(shape, x, y, 9, {160, 200, 100, 120}, 8);
  }
  paint_cut_out(shape, 622, 500, 10.0f, 5.0f);
  s_canvas c(w, h, {70, 110, 50, 0});
  c.draw_shadow(shape, 0, 0, 4, 3, 3, {20, 30, 20, 90});
  c.draw(shape, 0, 0);
  return c;
}

s_canvas house() {
  const int w = 200, h = 170;
  s_canvas shape(w, h, {200, 170, 130, 0});
  polygon(shape, {30, 80, 170, 80, 170, 166, 30, 166},
          linear_gradient(0, 80, {232, 206, 160, 255}, 0, 166, {190, 160, 118, 255}));
  polygon(shape, {14, 86, 100, 14, 186, 86}, linear_gradient(0, 14, {170, 70, 52, 255}, 0, 86, {120, 44, 36, 255}));
  polygon(shape, {128, 40, 144, 40, 144, 70, 128, 56}, flat({110, 80, 70, 255}));    // chimney
  polygon(shape, {86, 116, 114, 116, 114, 166, 86, 166}, flat({100, 64, 40, 255}));  // door
  for (float x : {46.0f, 132.0f}) {
    polygon(shape, {x, 100, x + 24, 100, x + 24, 124, x, 124}, flat({90, 62, 40, 255}));
    polygon(shape, {x + 3, 103, x + 21, 103, x + 21, 121, x + 3, 121},
            linear_gradient(0, 103, {255, 226, 140, 255}, 0, 121, {240, 170, 80, 255}));
  }
  soft_disc(shape, 108, 142, 2, {230, 200, 120, 255}, 1);
  paint_cut_out(shape, 631, 500, 10.0f, 4.0f);
  s_canvas c(w, h, {200, 170, 130, 0});
  c.draw_shadow(shape, 0, 0, 4, 2, 2, {20, 20, 20, 100});
  c.draw(shape, 0, 0);
  return c;
}

s_canvas cloud() {
  const int w = 192, h = 96;
  s_canvas c(w, h, {255, 255, 255, 0});
  s_art_random random(641);
  for (int i = 0; i < 9; ++i) {
    const float x = random.range(50, 142);
    const float y = random.range(44, 60);
    const float r = random.range(16, 26);
    soft_disc(c, x, y, r, {255, 255, 255, 170}, 18);
  }
  soft_disc(c, 96, 50, 22, {255, 255, 255, 220}, 20);
  return c;
}

s_canvas lantern() {
  const int w = 48, h = 112;
  s_canvas shape(w, h);
  stroke(shape, 24, 40, 24, 110, 2.5f, {54, 40, 30, 255});                    // post
  stroke(shape, 14, 108, 34, 108, 3.0f, {54, 40, 30, 255});                   // foot
  polygon(shape, {14, 16, 34, 16, 38, 40, 10, 40}, flat({60, 44, 32, 255}));  // frame
  polygon(shape, {17, 19, 31, 19, 34, 37, 14, 37},
          radial_gradient(24, 28, 14, {255, 246, 190, 255}, {250, 170, 70, 255}));
  polygon(shape, {10, 16, 24, 4, 38, 16}, flat({70, 50, 36, 255}));  // roof
  stroke(shape, 24, 19, 24, 37, 0.8f, {60, 44, 32, 200});
  s_canvas c(w, h);
  c.draw_shadow(shape, 0, 0, 2, 1, 1, {0, 0, 0, 110});
  c.draw(shape, 0, 0);
  return c;
}

// White on black, drawn additively: the slide tints it warm.
s_canvas lantern_glow() {
  s_canvas c(128, 128, {0, 0, 0, 255});
  glow(c, 64, 64, 64, {255, 255, 255, 200});
  glow(c, 64, 64, 24, {255, 255, 255, 160});
  return c;
}

s_canvas sparkle() {
  const int size = 32;
  const float h = size / 2.0f;
  s_canvas c(size, size, {255, 255, 255, 0});
  glow(c, h, h, h * 0.6f, {255, 255, 255, 140});
  for (int i = 0; i < 4; ++i) {
    const float a = art_pi / 2 * float(i), l = i % 2 ? h - 1 : h - 4;
    const float ex = h + art_cos(a) * l, ey = h + art_sin(a) * l;
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, h, h, ex, ey, 1.3f); },
                 radial_gradient(h, h, l, {255, 255, 255, 255}, {255, 255, 255, 0}), 1.5f);
  }
  soft_disc(c, h, h, 2.5f, {255, 255, 255, 255}, 2);
  return c;
}

// [the walking traveller] Cell k shows the stride at phase 2 pi k / 8; the feet
// stand on the cell's bottom row, the figure faces right.

s_canvas walker_cell(int k) {
  const int w = 48, h = 64;
  const float phase = 2 * art_pi * float(k) / float(slide_walk_cells);
  const float swing = art_sin(phase), bob = 1.5f * std::fabs(art_cos(phase));
  const float hip_x = 24, hip_y = 40 - bob;
  s_canvas c(w, h);
  const s_rgba trousers = {62, 52, 70, 255}, skin = {236, 196, 160, 255}, outline = {40, 30, 30, 255};
  auto leg = [&](float s, s_rgba colour) {
    const float foot_x = hip_x + 9 * s, foot_y = 61 - (s > 0 ? 0 : 2 * (1 - std::fabs(s)));
    stroke(c, hip_x, hip_y, (hip_x + foot_x) / 2 + 1, (hip_y + foot_y) / 2, 3.2f, colour);
    stroke(c, (hip_x + foot_x) / 2 + 1, (hip_y + foot_y) / 2, foot_x, foot_y, 3.0f, colour);
    stroke(c, foot_x, foot_y, foot_x + 4, foot_y, 2.2f, outline);
  };
  auto arm = [&](float s, s_rgba colour) {
    const float sx = 24, sy = 24 - bob;
    stroke(c, sx, sy, sx + 8 * s, sy + 13, 2.4f, colour);
    soft_disc(c, sx + 8 * s, sy + 13, 2.4f, skin, 1);
  };
  leg(-swing, {48, 40, 56, 255});
  arm(swing, {120, 50, 40, 255});
  leg(swing, trousers);
  // Cloak, head, pointed hat, and a pack on the back.
  polygon(c, {17, 21 - bob, 31, 21 - bob, 33, 43 - bob, 15, 43 - bob},
          linear_gradient(0, 20, {176, 74, 54, 255}, 0, 44, {128, 48, 38, 255}));
  polygon(c, {10, 24 - bob, 18, 22 - bob, 18, 38 - bob, 11, 37 - bob}, flat({120, 90, 56, 255}));
  soft_disc(c, 25, 15 - bob, 6.5f, skin, 1);
  soft_disc(c, 28, 14 - bob, 1.0f, outline, 1);
  polygon(c, {16, 12 - bob, 34, 12 - bob, 26, 0 - bob + 1}, flat({72, 86, 120, 255}));
  stroke(c, 14, 12 - bob, 36, 12 - bob, 1.6f, {60, 72, 104, 255});
  arm(-swing, {150, 62, 48, 255});
  return c;
}

s_canvas walker_sheet() {
  s_canvas sheet(slide_walker_w, slide_walker_h * slide_walk_cells);
  for (int k = 0; k < slide_walk_cells; ++k) sheet.draw(walker_cell(k), 0, k * slide_walker_h);
  return sheet;
}

// [the picture] A lake at sunset with a boat, in a gilt frame.

s_canvas picture() {
  const int w = slide_picture_w, h = slide_picture_h;
  s_canvas c(w, h, {0, 0, 0, 255});
  const float horizon = 100;
  c.fill(vertical_stops({{0, {80, 70, 130, 255}}, {horizon, {250, 170, 100, 255}}, {h, {40, 50, 90, 255}}}));
  soft_disc(c, 170, 92, 16, {255, 226, 160, 255}, 2);
  fill_below(c, ridge(651, w, horizon + 2, 30, 70, 3), flat({90, 70, 100, 255}));
  c.fill_shape([=](float, float y) { return horizon + 4 - y; },
               vertical_stops({{horizon, {220, 140, 100, 255}}, {float(h), {40, 44, 80, 255}}}));
  for (int i = 0; i < 14; ++i) {
    const float y = horizon + 8 + 5 * float(i), half = 22 - float(i);
    stroke(c, 170 - half, y, 170 + half, y, 0.8f, {255, 220, 160, 120});
  }
  // The boat and its sail.
  polygon(c, {60, 138, 120, 138, 110, 150, 70, 150}, flat({60, 36, 30, 255}));
  polygon(c, {90, 136, 90, 90, 118, 134}, flat({240, 226, 200, 255}));
  polygon(c, {88, 136, 88, 100, 68, 134}, flat({220, 200, 176, 255}));
  stroke(c, 89, 88, 89, 138, 1.0f, {50, 30, 24, 255});
  c.add_brush_strokes(652, 900, 10.0f, 5.0f, 0.05f);
  c.add_grain(653, 2.0f, 0.06f);
  // Frame: an outer gilt band and an inner dark line.
  const float fw = float(w), fh = float(h);
  c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 5, 5, fw - 5, fh - 5, 2)) - 5.0f; },
               linear_gradient(0, 0, {240, 200, 110, 255}, fw, fh, {150, 100, 40, 255}));
  c.fill_shape(
      [=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 10, 10, fw - 10, fh - 10, 1)) - 1; },
      {70, 44, 20, 255});
  return c;
}

// [caption ribbon] Black with a soft alpha: stretched behind the texts.

s_canvas ribbon() {
  s_canvas c(256, 64, {0, 0, 0, 0});
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 8, 6, 248, 58, 14); }, {0, 0, 0, 150}, 12.0f);
  return c;
}

// [the emblem] A medallion with a hill, a star and the name in stroked letters.

struct s_stroke {
  float x0, y0, x1, y1;
};

// Letters on a 4 x 6 grid; Latin and the Cyrillic ones the name needs.
void add_letter(std::vector<s_stroke>* out, const char* letter, float left, float top, float unit) {
  auto line = [&](std::initializer_list<float> path) {
    const std::vector<float> p(path);
    for (size_t i = 2; i + 1 < p.size(); i += 2)
      out->push_back({left + p[i - 2] * unit, top + p[i - 1] * unit, left + p[i] * unit, top + p[i + 1] * unit});
  };
  const std::string l = letter;
  if (l == "V") {
    line({0, 0, 2, 6, 4, 0});
  } else if (l == "E") {
    line({4, 0, 0, 0, 0, 6, 4, 6});
    line({0, 3, 3, 3});
  } else if (l == "L") {
    line({0, 0, 0, 6, 4, 6});
  } else if (l == "M") {
    line({0, 6, 0, 0, 2, 3.2f, 4, 0, 4, 6});
  } else if (l == "R") {
    line({0, 6, 0, 0, 3, 0, 4, 0.8f, 4, 2.2f, 3, 3, 0, 3});
    line({1.8f, 3, 4, 6});
  } else if (l == "P") {  // Cyrillic er
    line({0, 6, 0, 0, 3, 0, 4, 0.8f, 4, 2.2f, 3, 3, 0, 3});
  } else if (l == "A") {
    line({0, 6, 2, 0, 4, 6});
    line({0.9f, 4, 3.1f, 4});
  } else if (l == "B") {  // Cyrillic ve
    line({0, 3, 0, 0, 2.8f, 0, 3.6f, 0.7f, 3.6f, 2.3f, 2.8f, 3, 0, 3});
    line({0, 3, 0, 6, 3, 6, 4, 5.2f, 4, 3.8f, 3, 3});
  } else if (l == "Л") {
    line({0, 6, 0.8f, 5.6f, 1.4f, 0, 4, 0, 4, 6});
  } else if (l == "O") {
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
      const float a0 = 2 * art_pi * float(i) / steps, a1 = 2 * art_pi * float(i + 1) / steps;
      out->push_back({left + (2 + 2 * art_cos(a0)) * unit, top + (3 + 3 * art_sin(a0)) * unit,
                      left + (2 + 2 * art_cos(a1)) * unit, top + (3 + 3 * art_sin(a1)) * unit});
    }
  }
}

std::function<float(float, float)> strokes_distance(const std::vector<s_stroke>& strokes, float half_width) {
  return [strokes, half_width](float x, float y) {
    float best = 1e9f;
    for (const s_stroke& s : strokes) best = std::min(best, segment_distance(x, y, s.x0, s.y0, s.x1, s.y1, half_width));
    return best;
  };
}

s_canvas emblem(const std::vector<const char*>& name) {
  const int w = slide_logo_w, h = slide_logo_h;
  const float medal_x = 70, medal_y = 70, medal_r = 56;
  s_canvas shape(w, h, {60, 34, 14, 0});
  soft_disc(shape, medal_x, medal_y, medal_r, {60, 34, 14, 255}, 1);
  shape.fill_shape([=](float x, float y) { return circle_distance(x, y, medal_x, medal_y, medal_r - 4); },
                   linear_gradient(0, 18, {250, 226, 150, 255}, 0, 122, {190, 120, 40, 255}));
  shape.fill_shape([=](float x, float y) { return circle_distance(x, y, medal_x, medal_y, medal_r - 10); },
                   linear_gradient(0, 24, {70, 100, 170, 255}, 0, 116, {230, 160, 100, 255}));
  shape.fill_shape(
      [=](float x, float y) {
        return std::max(circle_distance(x, y, medal_x, medal_y, medal_r - 10),
                        80 + 14 * art_cos((x - medal_x) / 20) - y);
      },
      flat({60, 110, 60, 255}));
  const std::vector<float> star = {70, 30, 74, 42, 86, 46, 74, 50, 70, 62, 66, 50, 54, 46, 66, 42};
  polygon(shape, star, flat({255, 244, 190, 255}));
  const float unit = 8, letter = 4 * unit, gap = 10;
  std::vector<s_stroke> strokes;
  float x = 150;
  for (const char* l : name) {
    add_letter(&strokes, l, x, 46, unit);
    x += letter + gap;
  }
  shape.fill_shape(strokes_distance(strokes, 5.0f), {58, 30, 12, 255});
  shape.fill_shape(strokes_distance(strokes, 3.0f),
                   linear_gradient(0, 46, {255, 240, 170, 255}, 0, 94, {196, 124, 36, 255}));
  s_canvas c(w, h, {60, 34, 14, 0});
  c.draw_shadow(shape, 0, 0, 3, 4, 3, {0, 0, 0, 140});
  c.draw(shape, 0, 0);
  return c;
}

}  // namespace

bool add_slide_art(generated_files* out) {
  const std::string images = "data/slide/images/";
  return add_jpeg(out, images + "sky_dawn.jpg", sky_dawn(), 80) &&
         add_jpeg(out, images + "sky_day.jpg", sky_day(), 80) &&
         add_jpeg(out, images + "sky_dusk.jpg", sky_dusk(), 80) &&
         add_jpeg(out, images + "sky_night.jpg", sky_night(), 80) &&
         add_jpeg_with_mask(out, images + "hills_far.jpg", hills_far(), 80) &&
         add_jpeg_with_mask(out, images + "hills_near.jpg", hills_near(), 80) &&
         add_jpeg_with_mask(out, images + "tree.jpg", tree(), 85) &&
         add_jpeg_with_mask(out, images + "house.jpg", house(), 85) &&
         add_jpeg_with_mask(out, images + "cloud.jpg", cloud(), 85) &&
         add_jpeg_with_mask(out, images + "ribbon.jpg", ribbon(), 85) &&
         add_tga(out, images + "walker.tga", walker_sheet()) && add_tga(out, images + "lantern.tga", lantern()) &&
         add_gif(out, images + "lantern_glow.gif", lantern_glow(), {255, 255, 255, 255}, false) &&
         add_tga(out, images + "sparkle.tga", sparkle()) && add_jpeg(out, images + "picture.jpg", picture(), 85) &&
         add_jpeg_with_mask(out, images + "intro/logo.jpg", emblem({"V", "E", "L", "M", "O", "R", "A"}), 88) &&
         add_jpeg_with_mask(out, std::string("loc/") + slide_language + "/images/logo.jpg",
                            emblem({"B", "E", "Л", "M", "O", "P", "A"}), 88);
}

}  // namespace tools
