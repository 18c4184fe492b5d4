// The hidden-object levels (see demo_hidden.h). Index: [SECTION] items (the
// painted objects, parts and props), [SECTION] scenes, [SECTION] plans (the
// layout of each level), [SECTION] files (level file, table, images).
// Everything is painted here in code; the layout is placed by a seeded search
// so that no part lies under a parts menu, a clickable or a simple object.
#include "tools/lib/demo_hidden.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <type_traits>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_child_games.h"

namespace tools {

namespace {

constexpr s_rgba black = {0, 0, 0, 255};
constexpr s_rgba white = {255, 255, 255, 255};

std::string two_digits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

// [SECTION] items

float ellipse_distance(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

// Shapes in item units: (0, 0) is the centre and +-10 the edge of the item.
struct s_pen {
  s_canvas& c;
  float cx, cy, u;
  float X(float x) const { return cx + x * u; }
  float Y(float y) const { return cy + y * u; }
  void disc(float x, float y, float r, s_rgba col) { soft_disc(c, X(x), Y(y), r * u, col, 1); }
  void ell(float x, float y, float rx, float ry, s_rgba col) {
    const float ax = X(x), ay = Y(y), bx = rx * u, by = ry * u;
    const s_box b = box_around(ax, ay, bx + 2, by + 2);
    c.fill_shape([=](float px, float py) { return ellipse_distance(px, py, ax, ay, bx, by); }, col, 1, &b);
  }
  void box(float l, float t, float r, float b, float rad, s_rgba col) {
    const float L = X(l), T = Y(t), R = X(r), B = Y(b), rr = rad * u;
    c.fill_shape([=](float px, float py) { return rounded_rect_distance(px, py, L, T, R, B, rr); }, col);
  }
  void seg(float x0, float y0, float x1, float y1, float w, s_rgba col) {
    const float a = X(x0), b = Y(y0), d = X(x1), e = Y(y1), hw = std::max(w * u, 0.6f);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, a, b, d, e, hw); }, col);
  }
  void ring(float x, float y, float r, float w, s_rgba col) {
    const float a = X(x), b = Y(y), rr = r * u, hw = std::max(w * u, 0.6f);
    c.fill_shape([=](float px, float py) { return std::fabs(circle_distance(px, py, a, b, rr)) - hw; }, col);
  }
  void poly(std::vector<float> p, s_rgba col) {
    for (size_t i = 0; i < p.size(); ++i) p[i] = i % 2 ? Y(p[i]) : X(p[i]);
    c.fill_shape([p](float px, float py) { return polygon_distance(px, py, p); }, col);
  }
};

// Lit from the upper left: every painted pixel a little lighter there and darker at the lower right.
void shade(s_canvas& c) {
  const float hw = float(c.width()) / 2, hh = float(c.height()) / 2;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      s_rgba p = c.at(x, y);
      if (p.a == 0) continue;
      const float t = ((float(x) - hw) / hw + (float(y) - hh) / hh) * 0.5f;
      const s_rgba keep = p;
      p = t < 0 ? mix(p, white, -t * 0.22f) : mix(p, black, t * 0.3f);
      p.a = keep.a;
      c.set(x, y, p);
    }
}

const s_rgba gold = {222, 178, 60, 255}, dark_gold = {150, 110, 30, 255}, wood = {130, 80, 44, 255},
             dark_wood = {80, 46, 24, 255}, brass = {200, 160, 80, 255}, cream = {244, 232, 200, 255},
             iron = {90, 90, 100, 255};

void paint_item(s_canvas& c, const std::string& kind, float cx, float cy, float half) {
  s_pen p{c, cx, cy, half / 10};
  if (kind == "lantern") {
    p.ring(0, -8, 2, 0.6f, iron);
    p.box(-5, -7, 5, -5, 1, iron);
    p.box(-4.5f, -5, 4.5f, 6, 1, {255, 214, 110, 255});
    p.disc(0, 1, 3, {255, 250, 210, 255});
    for (float x : {-4.5f, 0.0f, 4.5f}) p.seg(x, -5, x, 6, 0.6f, iron);
    p.box(-6, 6, 6, 8.5f, 1, iron);
  } else if (kind == "clock") {
    p.disc(0, 0, 9, wood);
    p.disc(0, 0, 7.4f, cream);
    for (int k = 0; k < 12; ++k) {
      const float a = float(k) * art_pi / 6;
      p.seg(6.2f * art_cos(a), 6.2f * art_sin(a), 6.9f * art_cos(a), 6.9f * art_sin(a), 0.35f, dark_wood);
    }
    p.seg(0, 0, 0, -5.5f, 0.5f, black);
    p.seg(0, 0, 3.5f, 1.5f, 0.6f, black);
    p.disc(0, 0, 0.9f, dark_gold);
  } else if (kind == "vase") {
    p.poly({-2, -9, 2, -9, 2.5f, -6, 6.5f, -1, 6, 5, 3, 9, -3, 9, -6, 5, -6.5f, -1, -2.5f, -6}, {70, 110, 170, 255});
    p.seg(-6, 0, 6, 0, 0.8f, {230, 220, 160, 255});
    p.seg(-5, 4, 5, 4, 0.5f, {230, 220, 160, 255});
    p.box(-2.6f, -9.5f, 2.6f, -8, 0.5f, {50, 80, 130, 255});
  } else if (kind == "teapot") {
    p.seg(5, 1, 9.5f, -4, 1.2f, {200, 90, 70, 255});
    p.ring(-6.5f, 0, 3, 0.9f, {200, 90, 70, 255});
    p.ell(0, 2, 6.5f, 5.5f, {214, 100, 80, 255});
    p.ell(0, -3.5f, 4, 1.5f, {180, 76, 60, 255});
    p.disc(0, -5.5f, 1.2f, gold);
    p.seg(-4, 3, 4, 3, 0.5f, cream);
  } else if (kind == "globe") {
    p.ring(0, -1, 8.3f, 0.6f, brass);
    p.disc(0, -1, 7, {60, 120, 200, 255});
    p.ell(-2, -3, 3, 2, {90, 160, 80, 255});
    p.ell(3, 1, 2, 3, {90, 160, 80, 255});
    p.seg(0, 7, 0, 9, 0.9f, dark_wood);
    p.ell(0, 9, 5, 1, dark_wood);
  } else if (kind == "chest") {
    p.box(-9, -2, 9, 8, 1, wood);
    p.box(-9, -7, 9, -1, 3, {150, 96, 54, 255});
    for (float x : {-6.0f, 6.0f}) p.box(x - 1, -7, x + 1, 8, 0.3f, iron);
    p.box(-1.6f, -2.5f, 1.6f, 1.5f, 0.5f, gold);
  } else if (kind == "birdcage") {
    p.ring(0, -9, 1.3f, 0.4f, brass);
    for (float x : {-6.0f, -3.0f, 0.0f, 3.0f, 6.0f}) p.seg(x * 0.9f, -4 + std::fabs(x) * 0.1f, x, 7, 0.35f, brass);
    p.ring(0, -1, 6.5f, 0.4f, brass);
    p.box(-7.5f, 6.5f, 7.5f, 8.5f, 0.8f, {120, 70, 40, 255});
    p.ell(1, 2, 2.4f, 1.8f, {240, 200, 60, 255});
    p.disc(2.6f, 1, 0.9f, {240, 200, 60, 255});
  } else if (kind == "candlestick") {
    p.ell(0, 8.5f, 6, 1.5f, brass);
    p.seg(0, 8, 0, 0, 1.2f, brass);
    p.ell(0, 0, 3.5f, 1, dark_gold);
    p.box(-1.6f, -7, 1.6f, 0, 0.5f, cream);
    p.ell(0, -8.5f, 1, 1.8f, {255, 200, 80, 255});
  } else if (kind == "book") {
    p.poly({-8, -6, 6, -8, 8, 6, -6, 8}, {150, 40, 40, 255});
    p.poly({-6, 8, 8, 6, 8.5f, 7, -5.5f, 9.2f}, cream);
    p.seg(-3, -6.8f, -1, 8.6f, 0.6f, gold);
  } else if (kind == "hourglass") {
    p.box(-7, -9, 7, -7.5f, 0.6f, dark_wood);
    p.box(-7, 7.5f, 7, 9, 0.6f, dark_wood);
    p.poly({-5.5f, -7.5f, 5.5f, -7.5f, 0.8f, 0, 5.5f, 7.5f, -5.5f, 7.5f, -0.8f, 0}, {210, 230, 240, 255});
    p.poly({-3, -3.5f, 3, -3.5f, 0.5f, 0}, {230, 190, 110, 255});
    p.poly({-5, 7.4f, 5, 7.4f, 0, 3}, {230, 190, 110, 255});
    for (float x : {-6.5f, 6.5f}) p.seg(x, -7.5f, x, 7.5f, 0.5f, dark_wood);
  } else if (kind == "crown") {
    p.poly({-8, 6, -9, -5, -4.5f, 0, 0, -7, 4.5f, 0, 9, -5, 8, 6}, gold);
    p.box(-8, 4, 8, 7.5f, 0.5f, dark_gold);
    p.disc(0, 5.6f, 1.3f, {200, 30, 40, 255});
    p.disc(-5, 5.6f, 1, {40, 120, 200, 255});
    p.disc(5, 5.6f, 1, {40, 160, 80, 255});
    for (float x : {-9.0f, 0.0f, 9.0f}) p.disc(x, x == 0 ? -7.5f : -5.5f, 1, cream);
  } else if (kind == "basket") {
    p.ring(0, -1, 7, 0.7f, {160, 110, 60, 255});
    p.poly({-9, 0, 9, 0, 7, 8, -7, 8}, {190, 140, 80, 255});
    for (float y : {2.0f, 4.5f, 7.0f}) p.seg(-8.5f + (y * 0.2f), y, 8.5f - y * 0.2f, y, 0.35f, {130, 86, 44, 255});
  } else if (kind == "key") {
    p.ring(-5, 0, 3, 1, gold);
    p.seg(-2, 0, 8, 0, 0.9f, gold);
    p.seg(5, 0, 5, 3, 0.8f, gold);
    p.seg(7.5f, 0, 7.5f, 3.5f, 0.8f, gold);
  } else if (kind == "gem") {
    p.poly({-8, -2, -4, -7, 4, -7, 8, -2, 0, 8}, {40, 180, 200, 255});
    p.poly({-4, -7, 4, -7, 2, -2, -2, -2}, {150, 230, 240, 255});
    p.seg(-8, -2, 8, -2, 0.3f, {20, 110, 140, 255});
  } else if (kind == "gear") {
    for (int k = 0; k < 8; ++k) {
      const float a = float(k) * art_pi / 4;
      p.seg(0, 0, 8.5f * art_cos(a), 8.5f * art_sin(a), 1.4f, {150, 150, 160, 255});
    }
    p.disc(0, 0, 6.5f, {170, 170, 180, 255});
    p.disc(0, 0, 2.4f, {60, 60, 70, 255});
  } else if (kind == "coin") {
    p.disc(0, 0, 8, gold);
    p.ring(0, 0, 6, 0.5f, dark_gold);
    p.seg(0, -3, 0, 3, 0.8f, dark_gold);
  } else if (kind == "feather") {
    p.poly({-7, 7, -5, 0, 0, -6, 6, -8, 4, -2, -1, 4}, {90, 150, 200, 255});
    p.seg(-8, 8, 5, -7, 0.4f, cream);
  } else if (kind == "shell") {
    p.poly({0, 8, -8, -2, -5, -7, 0, -8, 5, -7, 8, -2}, {240, 190, 170, 255});
    for (float x : {-5.0f, -2.5f, 0.0f, 2.5f, 5.0f}) p.seg(0, 7, x, -6.5f, 0.35f, {200, 130, 110, 255});
  } else if (kind == "flower") {
    p.seg(0, 2, 0, 9.5f, 0.6f, {60, 130, 50, 255});
    for (int k = 0; k < 5; ++k) {
      const float a = float(k) * 2 * art_pi / 5 - art_pi / 2;
      p.disc(3.6f * art_cos(a), -2 + 3.6f * art_sin(a), 2.8f, {230, 90, 140, 255});
    }
    p.disc(0, -2, 2, {250, 220, 80, 255});
  } else if (kind == "candle") {
    p.box(-2.5f, -3, 2.5f, 9, 0.8f, cream);
    p.seg(0, -3, 0, -5, 0.3f, black);
    p.ell(0, -7, 1.6f, 2.6f, {255, 190, 70, 255});
  } else if (kind == "star") {
    std::vector<float> pts;
    for (int k = 0; k < 10; ++k) {
      const float a = float(k) * art_pi / 5 - art_pi / 2, r = k % 2 ? 3.8f : 9.0f;
      pts.push_back(r * art_cos(a));
      pts.push_back(r * art_sin(a));
    }
    p.poly(pts, {250, 210, 60, 255});
  } else if (kind == "leaf") {
    p.ell(0, 0, 4.5f, 8.5f, {90, 170, 60, 255});
    p.seg(0, -8, 0, 9.5f, 0.4f, {50, 110, 40, 255});
  } else if (kind == "pearl") {
    p.disc(0, 0, 7, {236, 232, 240, 255});
    p.disc(-2.4f, -2.4f, 2.2f, white);
  } else if (kind == "berry") {
    p.ell(3, -6, 3.5f, 1.8f, {70, 150, 60, 255});
    p.disc(-3, 1.5f, 3.6f, {190, 30, 60, 255});
    p.disc(3, 1.5f, 3.6f, {210, 40, 70, 255});
    p.disc(0, -2.5f, 3.6f, {180, 20, 50, 255});
  } else if (kind == "cupboard") {
    p.box(-9, -10, 9, 10, 0.8f, {120, 76, 46, 255});
    p.box(-8, -9, -0.5f, 8.5f, 0.4f, {150, 98, 60, 255});
    p.box(0.5f, -9, 8, 8.5f, 0.4f, {150, 98, 60, 255});
    p.disc(-1.6f, 0, 0.7f, gold);
    p.disc(1.6f, 0, 0.7f, gold);
  } else if (kind == "coffer") {
    p.box(-10, -3, 10, 8, 1, {90, 60, 110, 255});
    p.box(-10, -8, 10, -2, 3, {110, 76, 130, 255});
    p.seg(-10, -2.5f, 10, -2.5f, 0.5f, gold);
    p.box(-1.5f, -4, 1.5f, 0, 0.4f, gold);
  } else if (kind == "puzzle_box") {
    p.box(-9, -9, 9, 9, 1, {170, 120, 70, 255});
    for (int k = 0; k < 9; ++k) {
      const float x = -6 + 6 * float(k % 3), y = -6 + 6 * float(k / 3);
      p.box(x - 2.4f, y - 2.4f, x + 2.4f, y + 2.4f, 0.6f, k % 2 ? s_rgba{210, 170, 90, 255} : s_rgba{110, 70, 40, 255});
    }
  } else if (kind == "picture_frame") {
    p.box(-10, -8, 10, 8, 0.6f, gold);
    p.box(-8, -6, 8, 6, 0.3f, {120, 170, 220, 255});
    p.poly({-8, 6, -3, -1, 1, 3, 4, 0, 8, 6}, {70, 120, 60, 255});
    p.disc(4, -3, 1.4f, {255, 240, 180, 255});
  } else if (kind == "butterfly") {
    p.ell(-4, -3, 4, 4.5f, {240, 140, 40, 255});
    p.ell(4, -3, 4, 4.5f, {240, 140, 40, 255});
    p.ell(-3, 4, 3, 3.2f, {230, 100, 40, 255});
    p.ell(3, 4, 3, 3.2f, {230, 100, 40, 255});
    p.disc(-4, -3, 1.3f, black);
    p.disc(4, -3, 1.3f, black);
    p.ell(0, 0.5f, 0.9f, 6, {40, 30, 20, 255});
  } else if (kind == "ladybird") {
    p.disc(0, -6, 3, {30, 20, 20, 255});
    p.ell(0, 1, 7, 7.5f, {210, 30, 30, 255});
    p.seg(0, -6, 0, 8.5f, 0.35f, black);
    for (const float x : {-3.5f, 3.5f}) {
      p.disc(x, -1, 1.4f, black);
      p.disc(x * 1.1f, 4, 1.3f, black);
    }
  } else if (kind == "snail") {
    p.ell(0, 6, 9, 2.2f, {170, 150, 110, 255});
    p.disc(1, 0, 6, {180, 110, 60, 255});
    p.ring(1, 0, 3.5f, 0.6f, {120, 70, 30, 255});
    p.ring(1.5f, 0.5f, 1.4f, 0.5f, {120, 70, 30, 255});
    p.seg(-7, 5, -8.5f, 0, 0.4f, {170, 150, 110, 255});
  }
}

// An item painted on a transparent canvas, lit, with a soft shadow under it.
s_canvas lit_item(s_canvas item) {
  shade(item);
  s_canvas out(item.width(), item.height());
  out.draw_shadow(item, 0, 0, 1, 2, 1, {0, 0, 0, 110});
  out.draw(item, 0, 0);
  return out;
}

s_canvas item_picture(const std::string& kind, int size) {
  s_canvas item(size, size);
  paint_item(item, kind, float(size) / 2, float(size) / 2, float(size) / 2 - 4);
  return lit_item(item);
}

s_canvas item_picture(void (*paint)(s_canvas&, float, float, float), int size) {
  s_canvas item(size, size);
  paint(item, float(size) / 2, float(size) / 2, float(size) / 2 - 4);
  return lit_item(item);
}

// A small round badge with the item on it: part icons and panel icons.
s_canvas badge_picture(const std::string& kind, s_rgba rim) {
  s_canvas c(40, 40);
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 20, 20, 19); },
               radial_gradient(15, 14, 26, {250, 238, 206, 255}, {196, 168, 120, 255}));
  c.fill_shape([](float x, float y) { return std::fabs(circle_distance(x, y, 20, 20, 18)) - 1.2f; }, rim);
  s_canvas item(40, 40);
  paint_item(item, kind, 20, 20, 13);
  shade(item);
  c.draw(item, 0, 0);
  return c;
}

// The panel's own pictures: a done tick, a blocked slot, the rings drawn over icons.
s_canvas panel_picture(int which) {
  s_canvas c(40, 40);
  if (which == 0 || which == 1) {
    c.fill_shape([](float x, float y) { return circle_distance(x, y, 20, 20, 19); },
                 radial_gradient(15, 14, 26, which == 0 ? s_rgba{190, 236, 170, 255} : s_rgba{150, 140, 130, 255},
                                 which == 0 ? s_rgba{70, 140, 60, 255} : s_rgba{70, 62, 56, 255}));
    if (which == 0) {
      c.fill_shape([](float x, float y) {
        return std::min(segment_distance(x, y, 11, 21, 17, 28, 2.6f), segment_distance(x, y, 17, 28, 30, 12, 2.6f));
      },
                   white);
    } else {
      c.fill_shape([](float x, float y) { return std::fabs(circle_distance(x, y, 20, 20, 8)) - 2.0f; },
                   {40, 36, 32, 255});
      c.fill_shape([](float x, float y) { return segment_distance(x, y, 14, 26, 26, 14, 2.0f); }, {40, 36, 32, 255});
    }
  }
  // Every picture keeps the golden rim; the two rings are nothing else.
  c.fill_shape([](float x, float y) { return std::fabs(circle_distance(x, y, 20, 20, 18)) - 1.6f; },
               which == 3 ? s_rgba{240, 220, 150, 255} : s_rgba{210, 160, 60, 255});
  return c;
}

s_canvas menu_picture() {
  const int size = int(2 * k_ho_menu_half);
  s_canvas c(size, size);
  const float m = float(size) / 2;
  c.fill_shape([m](float x, float y) { return circle_distance(x, y, m, m, m - 2); },
               radial_gradient(m, m, m, {255, 244, 214, 150}, {120, 80, 40, 60}), 2.0f);
  c.fill_shape([m](float x, float y) { return std::fabs(circle_distance(x, y, m, m, m - 6)) - 2.0f; },
               {220, 180, 90, 200});
  c.fill_shape([m](float x, float y) { return std::fabs(circle_distance(x, y, m, m, m * 0.35f)) - 1.2f; },
               {220, 180, 90, 140});
  return c;
}

s_canvas hover_picture() {
  s_canvas c(64, 64);
  glow(c, 32, 32, 31, {120, 90, 40, 255});
  c.fill_shape([](float x, float y) {
    return std::min(std::fabs(circle_distance(x, y, 28, 28, 11)) - 2.4f, segment_distance(x, y, 36, 36, 47, 47, 3.0f));
  },
               {255, 240, 190, 255});
  return c;
}

s_canvas highlight_picture() {
  s_canvas c(96, 96);
  glow(c, 48, 48, 47, {255, 230, 150, 200});
  return c;
}

// A plate game's panel: the inside of the piece of furniture it opens.
s_canvas plate_picture(const std::string& kind, int w, int h) {
  s_canvas c(w, h);
  const bool coffer = kind == "coffer";
  const s_rgba frame = coffer ? s_rgba{90, 60, 110, 255} : s_rgba{120, 76, 46, 255};
  const s_rgba inside = coffer ? s_rgba{130, 30, 50, 255} : s_rgba{70, 44, 26, 255};
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 1, 1, float(w) - 1, float(h) - 1, 10); },
               frame);
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 12, 12, float(w) - 12, float(h) - 12, 6); },
               radial_gradient(float(w) / 2, float(h) / 3, float(w) * 0.7f, mix(inside, white, 0.25f), inside));
  if (!coffer)
    for (int k = 1; k < 3; ++k) {
      const float y = 12 + float(k) * (float(h) - 24) / 3;
      c.fill_shape([=](float x, float py) { return rounded_rect_distance(x, py, 12, y - 3, float(w) - 12, y + 3, 1); },
                   mix(frame, white, 0.15f));
    }
  c.fill_shape([=](float x, float y) {
    return std::fabs(rounded_rect_distance(x, y, 5, 5, float(w) - 5, float(h) - 5, 8)) - 1.5f;
  },
               gold);
  c.add_grain(77, 3.0f, 0.05f);
  return c;
}

// [SECTION] scenes

struct s_light {
  s_rgba sky_top, sky_low, tint;  // tint: the light over everything
  bool night;
};
const s_light lights[4] = {
    {{90, 150, 220, 255}, {220, 236, 250, 255}, {255, 250, 240, 255}, false},  // day
    {{60, 50, 110, 255}, {250, 170, 100, 255}, {255, 210, 170, 255}, false},   // dusk
    {{10, 16, 40, 255}, {50, 70, 120, 255}, {170, 180, 230, 255}, true},       // night
    {{110, 140, 190, 255}, {250, 226, 180, 255}, {255, 226, 180, 255}, false},  // autumn
};

s_rgba lit(s_rgba c, const s_light& light) {
  return {uint8_t(c.r * light.tint.r / 255), uint8_t(c.g * light.tint.g / 255), uint8_t(c.b * light.tint.b / 255), c.a};
}

void sky(s_canvas& c, const s_light& light, float horizon, uint32_t seed) {
  c.fill_shape([horizon](float, float y) { return y - horizon; },
               vertical_stops({{0, light.sky_top}, {horizon, light.sky_low}}));
  s_art_random random(seed);
  if (light.night) {
    for (int i = 0; i < 120; ++i)
      soft_disc(c, random.range(0, 800), random.range(0, horizon * 0.9f), random.range(0.5f, 1.3f),
                {240, 240, 255, uint8_t(random.range(120, 255))}, 1);
    glow(c, 640, 90, 90, {240, 240, 220, 90});
    soft_disc(c, 640, 90, 20, {240, 240, 220, 255}, 1.5f);
  } else {
    glow(c, 150, 90, 160, with_alpha(light.tint, 0.5f));
    for (int i = 0; i < 6; ++i) {
      const float x = random.range(60, 740), y = random.range(30, horizon * 0.5f);
      for (int k = 0; k < 5; ++k)
        soft_disc(c, x + random.range(-50, 50), y + random.range(-8, 8), random.range(14, 28), {255, 255, 255, 90}, 16);
    }
  }
}

void window(s_canvas& c, float l, float t, float r, float b, const s_light& light, uint32_t seed) {
  s_canvas view(int(r - l), int(b - t));
  sky(view, light, float(view.height()) * 0.75f, seed);
  fill_below(view, ridge(view.width(), seed + 1, float(view.height()) * 0.8f, 30, 60, 3), flat(lit({80, 130, 70, 255}, light)));
  c.draw(view, int(l), int(t));
  c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, l, t, r, b, 2)) - 6; },
               flat({240, 230, 210, 255}));
  c.fill_shape([=](float x, float y) {
    return std::min(segment_distance(x, y, (l + r) / 2, t, (l + r) / 2, b, 3), segment_distance(x, y, l, (t + b) / 2, r, (t + b) / 2, 3));
  },
               flat({240, 230, 210, 255}));
}

void room(s_canvas& c, const s_light& light, uint32_t seed) {
  const s_rgba wall = lit(seed % 2 ? s_rgba{170, 120, 110, 255} : s_rgba{120, 140, 120, 255}, light);
  c.fill([=](float x, float y) {
    const bool stripe = int(x / 40) % 2 == 0;
    s_rgba w = stripe ? wall : mix(wall, black, 0.1f);
    return y < 390 ? mix(w, black, y / 390 * 0.2f) : w;
  });
  window(c, 420, 50, 620, 230, light, seed);
  c.fill_shape([](float, float y) { return 360 - y; }, [=](float x, float y) {
    const int board = int(x / 70 + (int(y / 30) % 2) * 0.5f);
    const float g = value_noise(seed + uint32_t(board), x * 0.05f, y * 0.5f, 20, 3);
    return mix(lit({110, 70, 40, 255}, light), lit({160, 110, 64, 255}, light), g);
  });
  c.fill_shape([](float, float y) { return std::fabs(y - 362) - 4; }, flat(lit({80, 50, 30, 255}, light)));
  // A rug, a shelf, a table and a hanging lamp.
  const s_box rug = box_around(470, 450, 260, 50);
  c.fill_shape([](float x, float y) { return ellipse_distance(x, y, 470, 450, 250, 40); },
               radial_gradient(470, 450, 250, lit({170, 50, 50, 255}, light), lit({100, 30, 40, 255}, light)), 1, &rug);
  c.fill_shape([](float x, float y) { return std::fabs(ellipse_distance(x, y, 470, 450, 220, 32)) - 2; },
               flat(lit({230, 190, 90, 255}, light)), 1, &rug);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 80, 180, 330, 192, 2); },
               flat(lit({110, 70, 40, 255}, light)));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 600, 300, 780, 316, 3); },
               flat(lit({130, 84, 48, 255}, light)));
  for (float x : {612.0f, 766.0f})
    c.fill_shape([x](float px, float py) { return segment_distance(px, py, x, 316, x, 420, 5); },
                 flat(lit({100, 62, 36, 255}, light)));
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 260, 0, 260, 40, 1.5f); }, flat({40, 30, 20, 255}));
  glow(c, 260, 52, light.night ? 160.0f : 90.0f, {255, 210, 130, 110});
  soft_disc(c, 260, 48, 12, {255, 230, 160, 255}, 2);
}

void garden(s_canvas& c, const s_light& light, uint32_t seed) {
  sky(c, light, 230, seed);
  fill_below(c, ridge(800, seed + 1, 240, 60, 200, 4), flat(lit({110, 140, 110, 255}, light)));
  cottage(c, 620, 250, 120, lit({220, 200, 170, 255}, light), lit({150, 60, 40, 255}, light),
          light.night ? s_rgba{255, 220, 120, 255} : s_rgba{90, 110, 140, 255});
  std::vector<float> hedge = ridge(800, seed + 2, 290, 30, 60, 3);
  fill_below(c, hedge, flat(lit({50, 100, 50, 255}, light)));
  c.fill_shape([](float, float y) { return 300 - y; },
               vertical_stops({{300, lit({110, 170, 70, 255}, light)}, {600, lit({60, 110, 40, 255}, light)}}));
  c.fill_shape([](float x, float y) { return std::fabs(x - 400 - (y - 300) * 0.6f) - (y - 290) * 0.35f; },
               flat(lit({200, 180, 140, 255}, light)));
  s_art_random random(seed + 3);
  for (int i = 0; i < 5; ++i) {
    const float x = random.range(20, 780);
    leafy_tree(c, x, 300 + random.range(0, 10), random.range(110, 170), lit({70, 140, 60, 255}, light), {80, 56, 34, 255});
  }
  for (int i = 0; i < 260; ++i) {
    const float x = random.range(0, 800), y = random.range(310, 560);
    const s_rgba petals[3] = {{240, 90, 120, 255}, {250, 220, 90, 255}, {255, 255, 255, 255}};
    soft_disc(c, x, y, random.range(1.5f, 3.0f), lit(petals[i % 3], light), 1);
  }
}

void shore(s_canvas& c, const s_light& light, uint32_t seed) {
  sky(c, light, 220, seed);
  c.fill_shape([](float, float y) { return 220 - y; },
               vertical_stops({{220, lit({90, 150, 190, 255}, light)}, {380, lit({30, 80, 120, 255}, light)}}));
  s_art_random random(seed + 1);
  for (int i = 0; i < 120; ++i) {
    const float y = random.range(224, 380), x = random.range(0, 800), half = random.range(6, 24) * (y - 200) / 80;
    const s_box b = box_around(x, y, half + 3, 3);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x - half, y, x + half, y, 0.9f); },
                 {255, 255, 255, 80}, 1.5f, &b);
  }
  std::vector<float> beach(800);
  for (int x = 0; x < 800; ++x) beach[size_t(x)] = 360 + 30 * value_noise(seed + 2, float(x), 3, 200, 2);
  fill_below(c, beach, vertical_stops({{350, lit({230, 210, 160, 255}, light)}, {600, lit({190, 160, 110, 255}, light)}}));
  for (int x = 0; x < 800; x += 2) {
    const float y = edge_at(beach, float(x));
    soft_disc(c, float(x), y, 2.5f, {255, 255, 255, 120}, 2);
  }
  for (int i = 0; i < 6; ++i) {
    const float x = random.range(0, 800), y = random.range(380, 480), r = random.range(14, 34);
    soft_disc(c, x, y, r, lit({110, 100, 96, 255}, light), 2);
    soft_disc(c, x - r * 0.3f, y - r * 0.3f, r * 0.5f, lit({150, 140, 130, 255}, light), r * 0.4f);
  }
  // The pier on the left.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, -10, 300, 260, 316, 2); },
               flat(lit({120, 84, 50, 255}, light)));
  for (float x : {30.0f, 110.0f, 190.0f})
    c.fill_shape([x](float px, float py) { return segment_distance(px, py, x, 316, x, 380, 5); },
                 flat(lit({90, 60, 36, 255}, light)));
}

void workshop(s_canvas& c, const s_light& light, uint32_t seed) {
  c.fill([=](float x, float y) {
    const int plank = int(x / 60);
    const float g = value_noise(seed + uint32_t(plank), x * 0.3f, y * 0.02f, 12, 3);
    s_rgba w = mix(lit({110, 72, 44, 255}, light), lit({150, 100, 60, 255}, light), g);
    if (std::fabs(x - float(plank) * 60) < 1.5f) w = mix(w, black, 0.5f);
    return w;
  });
  window(c, 90, 60, 250, 200, light, seed);
  c.fill_shape([](float, float y) { return 380 - y; },
               vertical_stops({{380, lit({150, 120, 80, 255}, light)}, {600, lit({100, 80, 56, 255}, light)}}));
  // The bench and the tools on the wall.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 330, 300, 790, 322, 3); },
               flat(lit({170, 120, 70, 255}, light)));
  for (float x : {350.0f, 770.0f})
    c.fill_shape([x](float px, float py) { return segment_distance(px, py, x, 322, x, 440, 7); },
                 flat(lit({120, 80, 46, 255}, light)));
  const s_rgba steel = lit({170, 170, 180, 255}, light), handle = lit({90, 50, 30, 255}, light);
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 420, 90, 420, 190, 4); }, flat(handle));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 400, 80, 440, 98, 3); }, flat(steel));
  c.fill_shape([](float x, float y) { return polygon_distance(x, y, {480, 80, 600, 80, 600, 120, 480, 170}); }, flat(steel));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 600, 76, 640, 124, 6); }, flat(handle));
  c.fill_shape([](float x, float y) { return std::fabs(circle_distance(x, y, 720, 130, 34)) - 6; }, flat(steel));
  glow(c, 560, 240, light.night ? 260.0f : 160.0f, {255, 220, 150, 70});
  s_art_random random(seed + 5);
  for (int i = 0; i < 200; ++i)
    soft_disc(c, random.range(0, 800), random.range(440, 600), random.range(1, 2.5f), lit({220, 190, 130, 255}, light), 1);
}

void forest(s_canvas& c, const s_light& light, uint32_t seed) {
  sky(c, light, 200, seed);
  s_art_random random(seed + 1);
  std::vector<float> back = ridge(800, seed + 2, 250, 40, 120, 3);
  fill_below(c, back, flat(lit({60, 90, 70, 255}, light)));
  for (float x = -10; x < 810; x += random.range(14, 26))
    pine(c, x, edge_at(back, x) + 10, random.range(80, 130), lit({40, 70, 50, 255}, light));
  c.fill_shape([](float, float y) { return 320 - y; },
               vertical_stops({{320, lit({100, 140, 60, 255}, light)}, {600, lit({50, 80, 34, 255}, light)}}));
  for (int i = 0; i < 7; ++i) {
    const float x = random.range(0, 800);
    pine(c, x, 330 + random.range(0, 30), random.range(180, 260), lit({30, 60, 36, 255}, light));
  }
  // A stump and a pond in the clearing.
  c.fill_shape([](float x, float y) { return ellipse_distance(x, y, 560, 420, 130, 34); },
               vertical_stops({{386, lit({120, 170, 200, 255}, light)}, {454, lit({50, 90, 120, 255}, light)}}));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 160, 330, 230, 390, 8); },
               flat(lit({120, 80, 50, 255}, light)));
  c.fill_shape([](float x, float y) { return ellipse_distance(x, y, 195, 332, 35, 9); }, flat(lit({190, 150, 100, 255}, light)));
  for (int i = 0; i < 120; ++i)
    soft_disc(c, random.range(0, 800), random.range(330, 600), random.range(1.5f, 3), lit({160, 200, 80, 255}, light), 1.5f);
}

s_canvas scene_picture(const s_ho_level& level) {
  s_canvas c(800, 600, {0, 0, 0, 255});
  const uint32_t seed = 5000u + uint32_t(level.number) * 53u;
  const s_light& light = lights[level.palette % 4];
  switch (level.scene) {
    case 0: room(c, light, seed); break;
    case 1: garden(c, light, seed); break;
    case 2: shore(c, light, seed); break;
    case 3: workshop(c, light, seed); break;
    default: forest(c, light, seed); break;
  }
  painted_finish(c, seed + 7, 2600, 0.3f);
  // The velvet tray that the level screen's bar shows through its middle window,
  // under the panel icons.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 250, 544, 550, 610, 12); },
               vertical_stops({{544, {30, 18, 26, 255}}, {600, {70, 36, 52, 255}}}));
  c.add_grain(seed + 11, 2.0f, 0.04f);
  return c;
}

// [SECTION] plans

constexpr float k_main_size = 84, k_part_size = 36, k_simple_size = 50;
float centre_x(const s_ho_box& b) { return (b.left + b.right) / 2; }
float centre_y(const s_ho_box& b) { return (b.top + b.bottom) / 2; }

// Part places inside the k-th plate's picture: a row left of its close button
// (the second plate, opened in the same place, a little apart).
s_ho_box plate_spot(const s_ho_box& p, int k, int slot) {
  return {p.left + 72 + 35 * float(k) + 70 * float(slot), p.top + 52 + 10 * float(slot % 2),
          p.left + 108 + 35 * float(k) + 70 * float(slot), p.top + 88 + 10 * float(slot % 2)};
}

float prop_size(const std::string& kind) {
  if (kind == "cupboard") return 120;
  if (kind == "coffer") return 110;
  if (kind == "picture_frame") return 100;
  return 70;
}

// Parts each main object is assembled from, in the order they are taken.
const std::map<std::string, std::vector<std::string>>& part_kinds() {
  static const std::map<std::string, std::vector<std::string>> kinds = {
      {"lantern", {"candle", "gem", "key"}},        {"clock", {"gear", "key", "star", "coin"}},
      {"vase", {"flower", "leaf", "shell"}},        {"teapot", {"leaf", "berry", "pearl"}},
      {"globe", {"star", "coin", "shell", "gem"}},  {"chest", {"key", "coin", "pearl", "gem"}},
      {"birdcage", {"feather", "berry", "leaf"}},   {"candlestick", {"candle", "star"}},
      {"book", {"feather", "leaf", "star"}},        {"hourglass", {"pearl", "gem", "gear"}},
      {"crown", {"gem", "pearl", "star", "coin"}},  {"basket", {"berry", "flower", "shell", "leaf"}},
  };
  return kinds;
}

struct s_level_spec {
  int number, scene, palette;
  std::vector<const char*> mains;
  int plates;          // 0..2 plate games (each behind a cupboard or a coffer)
  int simples;         // 1..2 simple objects
  bool reveal;         // the first simple object hides a part until it is clicked
};

const s_level_spec specs[] = {
    {3, 0, 0, {"lantern", "clock", "vase"}, 1, 1, false},
    {4, 1, 0, {"basket", "birdcage", "teapot"}, 0, 2, true},
    {5, 2, 0, {"chest", "globe", "lantern", "vase"}, 1, 1, false},
    {6, 3, 0, {"clock", "hourglass", "lantern", "candlestick"}, 1, 2, true},
    {7, 4, 3, {"basket", "book", "lantern"}, 0, 1, false},
    {8, 0, 1, {"teapot", "candlestick", "book", "clock"}, 1, 1, true},
    {9, 1, 1, {"vase", "birdcage", "basket", "globe", "crown"}, 1, 2, false},
    {10, 2, 1, {"chest", "lantern", "globe", "basket"}, 0, 2, true},
    {11, 3, 2, {"clock", "hourglass", "candlestick", "lantern", "chest"}, 2, 1, false},
    {12, 4, 1, {"book", "birdcage", "basket", "lantern", "teapot"}, 1, 2, true},
    {13, 0, 2, {"crown", "candlestick", "clock", "book", "vase"}, 1, 1, false},
    {15, 1, 3, {"teapot", "vase", "basket", "birdcage", "globe"}, 0, 2, true},
    {16, 2, 2, {"chest", "lantern", "globe", "crown", "basket", "hourglass"}, 2, 1, false},
    {17, 3, 3, {"clock", "hourglass", "globe", "lantern", "candlestick"}, 1, 2, true},
    {18, 4, 0, {"basket", "birdcage", "book", "teapot", "lantern", "crown"}, 1, 2, false},
    {19, 0, 3, {"clock", "vase", "book", "crown", "candlestick", "teapot"}, 2, 1, true},
    {20, 1, 2, {"globe", "birdcage", "basket", "vase", "crown", "chest"}, 1, 2, false},
};

s_ho_box box_at(float cx, float cy, float size) { return {cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2}; }

float overlap(const s_ho_box& a, const s_ho_box& b) {
  const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

s_ho_box grown(const s_ho_box& b, float by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

// The room the level screen leaves: above its bar, clear of the owl companion at the bottom left.
constexpr s_ho_box k_companion = {0, 360, 170, 500};

struct s_placer {
  s_art_random random;
  std::vector<s_ho_box> taken;
  // A free place for a square of that size in the box, as far from what is
  // down as the tries find (overlap with the margin counted).
  s_ho_box place(float size, s_ho_box within = {16, 30, 784, 488}, float margin = 14) {
    s_ho_box best{};
    float best_cost = 1e30f;
    for (int attempt = 0; attempt < 300; ++attempt) {
      const float x = std::round(random.range(within.left + size / 2, within.right - size / 2));
      const float y = std::round(random.range(within.top + size / 2, within.bottom - size / 2));
      const s_ho_box b = box_at(x, y, size);
      float cost = 10 * overlap(b, k_companion);
      for (const s_ho_box& other : taken) cost += overlap(grown(b, margin), other);
      if (cost < best_cost) best_cost = cost, best = b;
      if (cost == 0) break;
    }
    taken.push_back(best);
    return best;
  }
};

s_ho_level plan_level(const s_level_spec& spec) {
  s_ho_level level;
  level.number = spec.number;
  level.scene = spec.scene;
  level.palette = spec.palette;
  level.help_time = 30 + 2 * int(spec.mains.size());
  level.skip_time = 90 + 10 * int(spec.mains.size());
  s_placer placer{s_art_random(9000u + uint32_t(spec.number) * 31u), {}};
  s_art_random random(7000u + uint32_t(spec.number) * 17u);
  // The plates' pictures take the middle of the play area; nothing of the
  // scene that must be clicked lies under them while they are open.
  const float plate_w = 260, plate_h = 180;
  for (int k = 0; k < spec.plates; ++k) {
    s_ho_plate plate;
    plate.picture = k == 0 ? "cupboard" : "coffer";
    plate.name = "plate_" + plate.picture;
    // Both plates of a level open in the same place (one is open at a time), the second a little lower.
    const float cx = 430, cy = 240 + 10 * float(k);
    plate.box = {cx - plate_w / 2, cy - plate_h / 2, cx + plate_w / 2, cy + plate_h / 2};
    plate.close = {plate.box.right - 104, plate.box.bottom - 44, plate.box.right - 14, plate.box.bottom - 14};
    level.plates.push_back(plate);
  }
  // Where the parts in a plate lie (its first two places), known before any is
  // given out: the main objects keep their menus off them.
  std::vector<s_ho_box> plate_spots;
  for (size_t k = 0; k < level.plates.size(); ++k)
    for (int slot = 0; slot < 2; ++slot) plate_spots.push_back(plate_spot(level.plates[k].box, int(k), slot));
  // Props first (they are the largest), then the objects, their parts and the simple objects.
  for (size_t k = 0; k < level.plates.size(); ++k) {
    s_ho_clickable c;
    c.kind = level.plates[k].picture;
    c.name = c.kind;
    c.plate = int(k);
    c.box = placer.place(prop_size(c.kind));
    level.clickables.push_back(c);
  }
  // A level's first child game opens from the puzzle target's place, every
  // further one from a place of its own; the opener is a puzzle target too.
  const std::vector<const s_demo_child_game*> games = demo_child_games_of(spec.number);
  for (size_t k = 0; k < std::max<size_t>(games.size(), 1); ++k) {
    s_ho_clickable c;
    const s_demo_child_game* game = k < games.size() ? games[k] : nullptr;
    c.kind = game ? game->opener : "puzzle_box";
    c.name = c.kind;
    c.puzzle = true;
    c.game = game ? int(k) : -1;
    c.box = placer.place(game ? game->opener_size : prop_size(c.kind));
    level.clickables.push_back(c);
    if (game) level.games.push_back({game->game, c.name, "", game->needed});
  }
  {
    // Each object's menu opens around it (a click on the object lands in its
    // menu): a square of the menu's size around the object keeps off the plate
    // spots, and the object stays far enough from the sides for its icons.
    const size_t before_mains = placer.taken.size();
    const float reach = k_ho_menu_half - k_main_size / 2;
    for (const s_ho_box& b : plate_spots) placer.taken.push_back(grown(b, reach));
    for (const char* main : spec.mains) {
      s_ho_object o;
      o.name = main;
      o.box = placer.place(k_main_size, {110, 40, 690, 470});
      level.objects.push_back(o);
    }
    // The mains themselves stay taken.
    placer.taken.erase(placer.taken.begin() + long(before_mains),
                       placer.taken.begin() + long(before_mains + plate_spots.size()));
  }
  // Scene parts keep off the plates' pictures and the menus: the taken boxes gain them for a while.
  std::vector<s_ho_box> plate_boxes;
  for (const s_ho_object& o : level.objects) plate_boxes.push_back(box_at(centre_x(o.box), centre_y(o.box), 2 * k_ho_menu_half));
  for (const s_ho_plate& plate : level.plates) plate_boxes.push_back(grown(plate.box, 6));
  const size_t before_parts = placer.taken.size();
  for (const s_ho_box& b : plate_boxes) placer.taken.push_back(b);
  int plate_turn = 0;
  std::vector<int> in_plate(level.plates.size(), 0);
  for (size_t i = 0; i < level.objects.size(); ++i) {
    s_ho_object& o = level.objects[i];
    const std::vector<std::string>& kinds = part_kinds().at(o.name);
    int count = 1 + int(random.next() % uint32_t(std::min<size_t>(kinds.size(), 3)));
    if (spec.number == 3) count = o.name == "lantern" ? 2 : 1;
    for (int j = 0; j < count; ++j) {
      s_ho_part part;
      part.kind = kinds[size_t(j)];
      part.name = o.name + "_" + part.kind;
      // Every second object gives one part to a plate, until each holds two.
      if (j == count - 1 && !level.plates.empty() && (i % 2 == 0 || spec.number == 3) &&
          in_plate[size_t(plate_turn)] < 2 && count > 1) {
        part.plate = plate_turn;
        ++in_plate[size_t(plate_turn)];
        plate_turn = (plate_turn + 1) % int(level.plates.size());
      }
      o.parts.push_back(part);
    }
  }
  // A plate still empty takes the last part of the first object that has one left in the scene.
  for (size_t k = 0; k < level.plates.size(); ++k)
    for (s_ho_object& o : level.objects) {
      if (in_plate[k] != 0) break;
      if (o.parts.size() > 1 && o.parts.back().plate < 0) o.parts.back().plate = int(k), ++in_plate[k];
    }
  for (s_ho_object& o : level.objects)
    for (s_ho_part& part : o.parts) {
      if (part.plate >= 0) continue;
      part.box = placer.place(k_part_size, {16, 30, 784, 488}, 30);
    }
  for (size_t k = 0; k < level.plates.size(); ++k) {
    // Inside the picture, left of the close button, in a row.
    const s_ho_box& p = level.plates[k].box;
    int slot = 0;
    for (s_ho_object& o : level.objects)
      for (s_ho_part& part : o.parts)
        if (part.plate == int(k)) {
          part.box = plate_spot(p, int(k), slot++);
        }
  }
  const char* simple_kinds[] = {"butterfly", "ladybird", "snail"};
  for (int k = 0; k < spec.simples; ++k) {
    s_ho_simple s;
    s.kind = simple_kinds[(spec.number + k) % 3];
    s.name = s.kind;
    s_ho_part* hidden = nullptr;
    if (k == 0 && spec.reveal)
      for (s_ho_object& o : level.objects)
        for (s_ho_part& part : o.parts)
          if (!hidden && part.plate < 0) hidden = &part;
    if (hidden) {
      // It sits on the part it hides, which shows once it has flown off.
      hidden->hidden = true;
      s.reveals = hidden->name;
      s.box = box_at((hidden->box.left + hidden->box.right) / 2, (hidden->box.top + hidden->box.bottom) / 2, k_simple_size);
    } else {
      s.box = placer.place(k_simple_size, {16, 30, 784, 488}, 24);
    }
    level.simples.push_back(s);
  }
  // A game that gives a reward hides a scene part until it is won: the last
  // object's last part that lies in the scene and hides under nothing else.
  for (size_t k = 0; k < level.games.size(); ++k) {
    if (!games[k]->reward) continue;
    for (auto o = level.objects.rbegin(); o != level.objects.rend() && level.games[k].reward.empty(); ++o)
      for (auto part = o->parts.rbegin(); part != o->parts.rend(); ++part)
        if (part->plate < 0 && !part->hidden) {
          part->hidden = true;
          level.games[k].reward = part->name;
          break;
        }
  }
  placer.taken.erase(placer.taken.begin() + long(before_parts), placer.taken.begin() + long(before_parts + plate_boxes.size()));
  // The menu opens around its object; its icons fan out over it, or under it
  // when the object is too near the top of the screen for them.
  for (size_t i = 0; i < level.objects.size(); ++i) {
    s_ho_object& o = level.objects[i];
    o.menu_dx = 0;
    o.menu_dy = 0;
    const float n = float(o.parts.size());
    const float middle = centre_y(o.box) < k_ho_menu_radius + 40 ? 1.5707964f : -1.5707964f;
    o.angle = middle - 0.38f * (n - 1);
    if (i % 3 == 2) o.collect_sound = "data\\sound\\p_right.ogg";
  }
  return level;
}

// [SECTION] files

std::string number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", int(std::lround(v)));
  return buffer;
}

// "rect" order: bottom-left, top-left, bottom-right, top-right.
std::string rect(const s_ho_box& b) {
  return number(b.left) + "," + number(b.bottom) + "," + number(b.left) + "," + number(b.top) + "," + number(b.right) +
         "," + number(b.bottom) + "," + number(b.right) + "," + number(b.top);
}

std::string sprite(const std::string& image, const s_ho_box& box, const std::string& name, const char* indent = "\t",
                   bool additive = false) {
  return std::string(indent) + "<sprite img=\"" + image + "\"" + (additive ? " mode=\"1\"" : "") + " rect=\"" +
         rect(box) + "\" >" + name + "</sprite>\n";
}

std::string level_file(const s_ho_level& level) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- Level " + std::to_string(level.number) + ": a hidden-object scene with " +
         std::to_string(level.objects.size()) +
         " objects to find. Made by make_levels (tools/lib/demo_hidden.cpp): do not edit. -->\n";
  xml += "<q_game skip_time=\"" + std::to_string(level.skip_time) + "\" help_time=\"" +
         std::to_string(level.help_time) + "\" img_help_1=\"data\\img\\fx\\sparkle.tga\" >level_" +
         std::to_string(level.number) + "\n";
  xml += sprite(ho_scene_image(level.number), {0, 0, 800, 600}, "scene");
  for (const s_ho_clickable& c : level.clickables) xml += sprite(ho_item_image(c.kind), c.box, c.name);
  for (const s_ho_object& o : level.objects) xml += sprite(ho_item_image(o.name), o.box, o.name);
  for (const s_ho_object& o : level.objects)
    for (const s_ho_part& part : o.parts)
      if (part.plate < 0) xml += sprite(ho_part_image(part.kind), part.box, part.name);
  for (const s_ho_simple& s : level.simples) {
    xml += sprite(ho_item_image(s.kind), s.box, s.name);
    xml += sprite(k_ho_highlight_image, grown(s.box, 14), s.name + "_glow", "\t", true);
  }
  for (size_t k = 0; k < level.plates.size(); ++k) {
    const s_ho_plate& plate = level.plates[k];
    xml += "\t<plate_game act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.25\" dact_anim=\"menu_hide\" dact_tr=\"0\" "
           "dact_d=\"0.25\" >" +
           plate.name + "\n";
    xml += sprite(ho_plate_image(plate.picture), plate.box, plate.name + "_back", "\t\t");
    for (const s_ho_object& o : level.objects)
      for (const s_ho_part& part : o.parts)
        if (part.plate == int(k)) xml += sprite(ho_part_image(part.kind), part.box, part.name, "\t\t");
    xml += "\t\t<button img=\"data\\img\\game\\button_small.tga\" cols=\"4\" font=\"timesnewromancyr14\" "
           "key_text=\"btn_close\" rect=\"" +
           rect(plate.close) + "\" >" + plate.name + "_close</button>\n";
    xml += "\t</plate_game>\n";
  }
  xml += "</q_game>\n";
  return xml;
}

std::string py(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '\\' || ch == '"') out += '\\';
    out += ch;
  }
  return out + "\"";
}

std::string py_float(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", double(v));
  return buffer;
}

std::string table_file(const std::vector<s_ho_level>& levels) {
  std::string t =
      "\"\"\"The demo's hidden-object levels as their scripts set them up. Made by\n"
      "make_levels (tools/lib/demo_hidden.cpp) with the level files: do not edit.\n\n"
      "Per level: the panel icons' path; the objects to find (main object, menu\n"
      "image, parts as (scene name, colour icon, carried image), menu angle and\n"
      "offset, collect sound or None); clickable objects (sprite, hover icon,\n"
      "linked plate game); the plate games (hidden at start); simple objects\n"
      "(sprite, highlight, part it reveals or None); puzzle targets; parts hidden\n"
      "at start (until a simple object or a child game reveals them); the child\n"
      "games (opener, file, game name, part revealed when it is won or None);\n"
      "the indices of the child games the level's win does not wait for.\"\"\"\n\n";
  t += "LEVELS = {\n";
  for (const s_ho_level& level : levels) {
    t += "    " + std::to_string(level.number) + ": {\n";
    t += "        \"icons\": " + py(ho_small_icon_path(level.number)) + ",\n";
    t += "        \"objects\": [\n";
    for (const s_ho_object& o : level.objects) {
      t += "            (" + py(o.name) + ", " + py(k_ho_menu_image) + ", [";
      for (size_t j = 0; j < o.parts.size(); ++j)
        t += std::string(j ? ", " : "") + "(" + py(o.parts[j].name) + ", " + py(ho_part_icon_image(o.parts[j].kind)) +
             ", " + py(ho_part_image(o.parts[j].kind)) + ")";
      t += "], " + py_float(o.angle) + ", " + py_float(o.menu_dx) + ", " + py_float(o.menu_dy) + ", " +
           (o.collect_sound.empty() ? std::string("None") : py(o.collect_sound)) + "),\n";
    }
    t += "        ],\n        \"clickables\": [";
    bool first = true;
    for (const s_ho_clickable& c : level.clickables) {
      if (c.plate < 0) continue;
      t += std::string(first ? "" : ", ") + "(" + py(c.name) + ", " + py(k_ho_hover_image) + ", " +
           py(level.plates[size_t(c.plate)].name) + ")";
      first = false;
    }
    t += "],\n        \"plates\": [";
    for (size_t k = 0; k < level.plates.size(); ++k) t += std::string(k ? ", " : "") + py(level.plates[k].name);
    t += "],\n        \"simple\": [";
    for (size_t k = 0; k < level.simples.size(); ++k)
      t += std::string(k ? ", " : "") + "(" + py(level.simples[k].name) + ", " + py(level.simples[k].name + "_glow") +
           ", " + (level.simples[k].reveals.empty() ? std::string("None") : py(level.simples[k].reveals)) + ")";
    t += "],\n        \"puzzles\": [";
    first = true;
    for (const s_ho_clickable& c : level.clickables) {
      if (!c.puzzle) continue;
      t += std::string(first ? "" : ", ") + py(c.name);
      first = false;
    }
    t += "],\n        \"hidden\": [";
    first = true;
    for (const s_ho_object& o : level.objects)
      for (const s_ho_part& part : o.parts)
        if (part.hidden) t += std::string(first ? "" : ", ") + py(part.name), first = false;
    t += "],\n        \"games\": [";
    for (size_t k = 0; k < level.games.size(); ++k) {
      const s_ho_game& g = level.games[k];
      t += std::string(k ? ", " : "") + "(" + py(g.opener) + ", " + py("data\\menu\\levels\\" + g.name) + ", " +
           py(g.name) + ", " + (g.reward.empty() ? std::string("None") : py(g.reward)) + ")";
    }
    t += "],\n        \"optional_games\": [";
    first = true;
    for (size_t k = 0; k < level.games.size(); ++k) {
      if (level.games[k].needed) continue;
      t += std::string(first ? "" : ", ") + std::to_string(k);
      first = false;
    }
    t += "],\n    },\n";
  }
  t += "}\n";
  return t;
}

// A palette for the colour GIFs: a 6 x 6 x 6 cube and forty greys.
const std::vector<s_rgba>& gif_palette() {
  static const std::vector<s_rgba> palette = [] {
    std::vector<s_rgba> p;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 255});
    for (int k = 0; k < 40; ++k) {
      const uint8_t v = uint8_t(6 + k * 6);
      p.push_back({v, v, v, 255});
    }
    return p;
  }();
  return palette;
}

std::string data_path(std::string game_path) {
  game_path = game_path.substr(5);  // below "data\"
  for (char& ch : game_path)
    if (ch == '\\') ch = '/';
  return game_path;
}

std::string mask_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + "_" + path.substr(slash + 1, path.size() - slash - 5) + ".gif";
}

const char* const k_main_kinds[] = {"lantern", "clock",       "vase", "teapot",    "globe", "chest",
                                    "birdcage", "candlestick", "book", "hourglass", "crown", "basket"};
const char* const k_part_kinds[] = {"key",    "gem",    "gear", "coin",  "feather", "shell",
                                    "flower", "candle", "star", "leaf",  "pearl",   "berry"};
const char* const k_prop_kinds[] = {"cupboard", "coffer", "puzzle_box", "picture_frame", "butterfly", "ladybird", "snail"};

// Every file in its order: (path, what to paint); painting only when asked.
template <typename F>
bool each_file(const F& visit) {
  for (int which = 0; which < 4; ++which) {
    const std::string path = data_path(k_ho_panel_images[which]);
    if (!visit(path, [which](generated_files* out, const std::string& p) {
          return add_jpeg_with_mask(out, p, panel_picture(which), 92);
        }) ||
        !visit(mask_of(path), nullptr))
      return false;
  }
  auto tga = [&](const std::string& path, s_canvas (*paint)()) {
    return visit(path, [paint](generated_files* out, const std::string& p) { return add_tga(out, p, paint()); });
  };
  if (!tga(data_path(k_ho_menu_image), menu_picture) || !tga(data_path(k_ho_hover_image), hover_picture) ||
      !tga(data_path(k_ho_highlight_image), highlight_picture))
    return false;
  for (const char* kind : k_main_kinds)
    if (!visit(data_path(ho_item_image(kind)), [kind](generated_files* out, const std::string& p) {
          return add_tga(out, p, item_picture(kind, int(k_main_size)));
        }))
      return false;
  for (const char* kind : k_prop_kinds)
    if (!visit(data_path(ho_item_image(kind)), [kind](generated_files* out, const std::string& p) {
          const std::string k = kind;
          const bool simple = k == "butterfly" || k == "ladybird" || k == "snail";
          return add_tga(out, p, item_picture(kind, int(simple ? k_simple_size : prop_size(k))));
        }))
      return false;
  for (const s_demo_child_game& game : demo_child_games()) {
    if (!game.paint_opener) continue;
    if (!visit(data_path(ho_item_image(game.opener)), [&game](generated_files* out, const std::string& p) {
          return add_tga(out, p, item_picture(game.paint_opener, int(game.opener_size)));
        }))
      return false;
  }
  for (const char* kind : {"cupboard", "coffer"})
    if (!visit(data_path(ho_plate_image(kind)), [kind](generated_files* out, const std::string& p) {
          return add_tga(out, p, plate_picture(kind, 260, 180));
        }))
      return false;
  for (const char* kind : k_part_kinds) {
    if (!visit(data_path(ho_part_image(kind)), [kind](generated_files* out, const std::string& p) {
          return add_tga(out, p, item_picture(kind, int(k_part_size)));
        }) ||
        !visit(data_path(ho_part_icon_image(kind)), [kind](generated_files* out, const std::string& p) {
          return add_tga(out, p, badge_picture(kind, {160, 110, 40, 255}));
        }))
      return false;
  }
  const std::vector<s_ho_level> levels = hidden_level_plans();
  for (const s_ho_level& level : levels) {
    if (!visit(data_path(ho_scene_image(level.number)), [&level](generated_files* out, const std::string& p) {
          return add_jpeg(out, p, scene_picture(level), 82);
        }))
      return false;
    for (size_t i = 0; i < level.objects.size(); ++i) {
      const std::string icon = data_path(ho_small_icon_path(level.number)) + "i" + std::to_string(i + 1) + ".gif";
      const std::string kind = level.objects[i].name;
      // The GIF and its mask come together from one call; the mask is listed as its own path.
      if (!visit(icon, [kind](generated_files* out, const std::string& p) {
            return add_colour_gif_with_mask(out, p, badge_picture(kind, {90, 60, 30, 255}), gif_palette());
          }) ||
          !visit(mask_of(icon), nullptr))
        return false;
    }
    if (!visit("menu/levels/loc_" + std::to_string(level.number) + "_1.xml",
               [&level](generated_files* out, const std::string& p) {
                 out->push_back({p, level_file(level)});
                 return true;
               }))
      return false;
  }
  return visit("menu/levels/hidden_levels.py", [&levels](generated_files* out, const std::string& p) {
    out->push_back({p, table_file(levels)});
    return true;
  });
}

}  // namespace

const char* const k_ho_menu_image = "data\\img\\ho\\menu.tga";
const char* const k_ho_hover_image = "data\\img\\ho\\hover.tga";
const char* const k_ho_highlight_image = "data\\img\\ho\\highlight.tga";
const char* const k_ho_panel_images[4] = {"data\\img\\menu\\game\\icon_ok.jpg", "data\\img\\menu\\game\\icon_block.jpg",
                                          "data\\img\\menu\\game\\icon_circle.jpg", "data\\img\\menu\\game\\circle.jpg"};

bool is_jigsaw_level(int number) { return number == 1 || number == 2 || number == 14; }

std::string ho_scene_image(int number) { return "data\\img\\ho\\l" + two_digits(number) + "\\scene.jpg"; }
std::string ho_small_icon_path(int number) { return "data\\img\\ho\\l" + two_digits(number) + "\\"; }
std::string ho_item_image(const std::string& kind) { return "data\\img\\ho\\items\\" + kind + ".tga"; }
std::string ho_part_image(const std::string& kind) { return "data\\img\\ho\\parts\\" + kind + ".tga"; }
std::string ho_part_icon_image(const std::string& kind) { return "data\\img\\ho\\parts\\icon_" + kind + ".tga"; }
std::string ho_plate_image(const std::string& kind) { return "data\\img\\ho\\plate_" + kind + ".tga"; }

std::vector<s_ho_level> hidden_level_plans() {
  std::vector<s_ho_level> levels;
  for (const s_level_spec& spec : specs) levels.push_back(plan_level(spec));
  return levels;
}

bool add_hidden_level_content(generated_files* out) {
  return each_file([out](const std::string& path, const auto& paint) {
    if constexpr (std::is_same_v<std::decay_t<decltype(paint)>, std::nullptr_t>) {
      return true;  // made with the file before it
    } else {
      return paint(out, path);
    }
  });
}

std::vector<std::string> hidden_level_content_paths() {
  std::vector<std::string> paths;
  each_file([&paths](const std::string& path, const auto&) {
    paths.push_back(path);
    return true;
  });
  return paths;
}

}  // namespace tools
