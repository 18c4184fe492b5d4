// The arcade maps' images (data/arcade/img/): sky, tiling hills and ground,
// clouds, a glow for the lamps, a waterfall and its scrolling water, grass,
// a rock ledge, a foreground tree, the hook game's catch and the fire sheet
// (the jump pad's own sheets are in demo_art_jumpad.cpp). Sheets stack frames vertically.
// Tiling images use sines whose periods divide their size, so they repeat seamlessly.
#include <algorithm>
#include <cmath>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_images.h"

namespace tools {

namespace {

constexpr float two_pi = 2.0f * art_pi;

// A value in 0..1 that tiles over w x h: a few sines of whole periods.
float tiling_noise(float x, float y, float w, float h, uint32_t seed) {
  s_art_random random(seed);
  float sum = 0.0f, weight = 0.0f;
  for (int i = 0; i < 6; ++i) {
    const float kx = float(1 + random.next() % 5), ky = float(1 + random.next() % 5), phase = random.range(0, two_pi);
    const float a = 1.0f / float(1 + i);
    sum += a * art_sin(two_pi * (kx * x / w + ky * y / h) + phase);
    weight += a;
  }
  return 0.5f + 0.5f * sum / weight;
}

s_canvas sky() {
  s_canvas c(800, 600);
  c.fill(vertical_stops({{0, {70, 120, 196, 255}}, {380, {150, 192, 232, 255}}, {600, {236, 222, 196, 255}}}));
  glow(c, 620, 140, 120, {255, 244, 214, 150});
  soft_disc(c, 620, 140, 34, {255, 250, 232, 255}, 3);
  return c;
}

// 512 x 384: far and near ridges over a field that reaches the bottom, so the
// band hides the horizon however low the camera looks; tiles side by side.
s_canvas hills() {
  constexpr int w = 512, h = 384;
  s_canvas c(w, h, {60, 110, 70, 0});
  std::vector<float> far(w), near(w);
  for (int x = 0; x < w; ++x) {
    far[x] = 70 + 40 * periodic_wave(float(x), w, 11, 4);
    near[x] = 140 + 36 * periodic_wave(float(x), w, 23, 3);
  }
  fill_below(c, far, vertical_stops({{60, {120, 150, 170, 255}}, {384, {96, 128, 140, 255}}}));
  fill_below(c, near, [](float x, float y) {
    const float n = tiling_noise(x, y, w, h, 5);
    return mix(s_rgba{86, 140, 74, 255}, s_rgba{58, 104, 58, 255}, 0.4f * n + (y - 140) / 400);
  });
  return c;
}

s_canvas ground() {
  constexpr int w = 128, h = 128;
  s_canvas c(w, h);
  c.fill([](float x, float y) {
    const float n = tiling_noise(x, y, w, h, 31), m = tiling_noise(x * 2, y * 2, w, h, 47);
    return mix(s_rgba{122, 86, 54, 255}, s_rgba{86, 60, 40, 255}, 0.6f * n + 0.4f * m);
  });
  // Pebbles placed so that each also appears across the wrap.
  s_art_random random(9);
  for (int i = 0; i < 14; ++i) {
    const float px = random.range(0, w), py = random.range(0, h), r = random.range(2, 5);
    for (float dx : {-float(w), 0.0f, float(w)}) {
      for (float dy : {-float(h), 0.0f, float(h)}) soft_disc(c, px + dx, py + dy, r, {150, 130, 110, 255}, 1.5f);
    }
  }
  return c;
}

s_canvas cloud() {
  s_canvas c(256, 128, {255, 255, 255, 0});
  s_art_random random(77);
  const float puffs[][3] = {{70, 80, 38}, {120, 62, 50}, {176, 76, 40}, {210, 90, 26}, {40, 92, 24}};
  for (const auto& p : puffs) soft_disc(c, p[0], p[1], p[2], {250, 250, 252, 230}, 10);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 30, 86, 226, 108, 10); },
               {236, 238, 244, 230}, 6);
  (void)random;
  return c;
}

s_canvas light() {
  s_canvas c(64, 64, {255, 255, 255, 0});
  glow(c, 32, 32, 31, {255, 255, 255, 255});
  soft_disc(c, 32, 32, 7, {255, 255, 255, 255}, 3);
  return c;
}

s_canvas waterfall() {
  constexpr int w = 128, h = 512;
  s_canvas c(w, h, {200, 230, 255, 0});
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 12, -8, 116, 520, 20); },
               [](float x, float y) {
                 const float streak = 0.5f + 0.5f * art_sin(x * 0.45f + 3 * art_sin(y * 0.01f));
                 return mix(s_rgba{120, 170, 220, 170}, s_rgba{226, 242, 255, 220}, streak);
               },
               8);
  // Foam at the foot.
  for (int i = 0; i < 7; ++i) soft_disc(c, 20.0f + 15 * i, 496, 14, {250, 252, 255, 220}, 6);
  return c;
}

s_canvas water() {
  constexpr int w = 64, h = 64;
  s_canvas c(w, h);
  c.fill([](float x, float y) {
    const float s = 0.5f + 0.5f * art_sin(two_pi * (2 * x / w + art_sin(two_pi * y / h) * 0.15f));
    return mix(s_rgba{140, 190, 240, 255}, s_rgba{255, 255, 255, 255}, s * s);
  });
  return c;
}

s_canvas grass() {
  s_canvas c(128, 64, {70, 140, 60, 0});
  s_art_random random(5);
  for (int i = 0; i < 34; ++i) {
    const float x = random.range(6, 122), tip = random.range(-14, 14), height = random.range(24, 46);
    const s_rgba colour = mix(s_rgba{64, 132, 52, 255}, s_rgba{140, 190, 80, 255}, random.unit());
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x, 60, x + tip, 60 - height, 2.0f); },
                 colour, 1.2f);
  }
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 0, 54, 128, 64, 4); }, {60, 118, 48, 255});
  return c;
}

s_canvas rock() {
  s_canvas c(256, 64, {120, 120, 120, 0});
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 2, 8, 254, 60, 14); },
               [](float x, float y) {
                 const float n = value_noise(13, x, y, 14, 3);
                 return mix(s_rgba{150, 146, 140, 255}, s_rgba{96, 92, 90, 255}, 0.5f * n + (y - 8) / 80);
               });
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 6, 8, 250, 18, 8); }, {110, 150, 80, 255}, 2);
  return c;
}

s_canvas tree() {
  s_canvas c(256, 384, {30, 50, 30, 0});
  leafy_tree(c, 128, 380, 360, {34, 70, 40, 255}, {46, 34, 26, 255});
  return c;
}

s_canvas catch_bar() {
  s_canvas c(300, 24, {120, 80, 40, 0});
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 2, 4, 298, 20, 8); },
               [](float x, float y) {
                 const float grain = 0.5f + 0.5f * art_sin(x * 0.2f + 2 * art_sin(y * 0.5f));
                 return mix(s_rgba{156, 104, 58, 255}, s_rgba{110, 70, 38, 255}, grain);
               });
  for (const float x : {24.0f, 276.0f}) soft_disc(c, x, 12, 5, {70, 70, 76, 255}, 1.5f);
  return c;
}

// Four frames of 64 x 64: a flame that flickers.
s_canvas fire() {
  s_canvas c(64, 256, {255, 160, 40, 0});
  for (int f = 0; f < 4; ++f) {
    const float top = float(f * 64), lean = 4.0f * art_sin(float(f) * 1.7f);
    glow(c, 32, top + 44, 28, {255, 140, 40, 160});
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, 32, top + 52, 32 + lean, top + 14 + 3 * f % 7, 11); },
                 linear_gradient(0, top + 10, {255, 236, 150, 255}, 0, top + 60, {240, 90, 30, 255}), 4);
  }
  return c;
}

}  // namespace

bool add_arcade_art(generated_files* out) {
  const struct {
    const char* name;
    s_canvas (*paint)();
  } images[] = {{"sky", sky},     {"hills", hills}, {"ground", ground},     {"cloud", cloud}, {"light", light},
                {"waterfall", waterfall}, {"water", water}, {"grass", grass}, {"rock", rock},   {"tree", tree},
                {"catch", catch_bar}, {"fire", fire}};
  for (const auto& image : images) {
    if (!add_tga(out, std::string("arcade/img/") + image.name + ".tga", image.paint())) return false;
  }
  return true;
}

}  // namespace tools
