// The hidden-object levels' painted things: main objects, parts, props, the
// round badges of the panel and the parts menu, the menu, hover and highlight
// pictures and the plate games' panels. Pure painting on s_canvas (see
// demo_hidden_art.h); no layout and no files here.
#include <algorithm>
#include <cmath>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_hidden.h"
#include "tools/lib/demo_hidden_art.h"

namespace tools {

namespace {

// Opaque black and white: the two ends that shade() mixes painted pixels toward.
constexpr s_rgba black = {0, 0, 0, 255};
constexpr s_rgba white = {255, 255, 255, 255};

}  // namespace

// An approximate signed distance to an ellipse: negative inside, zero on the rim, positive
// outside. It scales the point into a unit circle, subtracts 1 and multiplies by the smaller
// radius. For a circle this is exact: centre (0, 0), rx = ry = 5, point (10, 0) gives (2 - 1) * 5
// = 5. For rx = 10, ry = 5 and the point (20, 0), it gives 5 while the true gap is 10, so along
// the long axis the value is smaller than the real distance.
float ellipse_distance(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

namespace {

// Shapes in item units: (0, 0) is the centre and +-10 the edge of the item.
struct s_pen {
  // The canvas every shape of the pen is filled into.
  s_canvas& c;
  // Pixel centre of the item and pixels per item unit; paint_item sets u = half / 10, so item
  // units from -10 to +10 span the item's full size.
  float cx, cy, u;
  // Item units to pixels. For example, cx = 20, u = 1.5 and x = -10 give 5.
  float X(float x) const { return cx + x * u; }
  float Y(float y) const { return cy + y * u; }
  // Radius scaled by u; the last argument is the edge softness handed to soft_disc.
  void disc(float x, float y, float r, s_rgba col) { soft_disc(c, X(x), Y(y), r * u, col, 1); }
  void ell(float x, float y, float rx, float ry, s_rgba col) {
    // The box is padded 2 px past the radii on each side and passed to fill_shape, so the soft
    // edge fits inside the region it fills.
    const float ax = X(x), ay = Y(y), bx = rx * u, by = ry * u;
    const s_box b = box_around(ax, ay, bx + 2, by + 2);
    c.fill_shape([=](float px, float py) { return ellipse_distance(px, py, ax, ay, bx, by); }, col, 1, &b);
  }
  void box(float l, float t, float r, float b, float rad, s_rgba col) {
    const float L = X(l), T = Y(t), R = X(r), B = Y(b), rr = rad * u;
    c.fill_shape([=](float px, float py) { return rounded_rect_distance(px, py, L, T, R, B, rr); }, col);
  }
  void seg(float x0, float y0, float x1, float y1, float w, s_rgba col) {
    // The half-width is floored at 0.6 px so a stroke never goes thinner than that however small
    // the item is drawn. For example, w = 0.35 at u = 0.5 gives 0.175, which is raised to 0.6.
    const float a = X(x0), b = Y(y0), d = X(x1), e = Y(y1), hw = std::max(w * u, 0.6f);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, a, b, d, e, hw); }, col);
  }
  void ring(float x, float y, float r, float w, s_rgba col) {
    // |distance to the circle| minus the half-width gives a band 2 * hw wide centred on radius rr.
    const float a = X(x), b = Y(y), rr = r * u, hw = std::max(w * u, 0.6f);
    c.fill_shape([=](float px, float py) { return std::fabs(circle_distance(px, py, a, b, rr)) - hw; }, col);
  }
  void poly(std::vector<float> p, s_rgba col) {
    // The points come as x, y pairs in item units. The vector is taken by value, so converting
    // even indices with X and odd ones with Y does not touch the caller's list.
    for (size_t i = 0; i < p.size(); ++i) p[i] = i % 2 ? Y(p[i]) : X(p[i]);
    c.fill_shape([p](float px, float py) { return polygon_distance(px, py, p); }, col);
  }
};

}  // namespace

// Lit from the upper left: every painted pixel a little lighter there and darker at the lower right.
void shade(s_canvas& c) {
  // Half the canvas size, the divisors that put the pixel position on a -1..1 scale in each axis.
  const float hw = float(c.width()) / 2, hh = float(c.height()) / 2;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      s_rgba p = c.at(x, y);
      // Transparent pixels are skipped, so the background stays empty and only the item is shaded.
      if (p.a == 0) continue;
      // t runs from -1 at the top-left corner, through 0 on the diagonal from top right to bottom
      // left, to nearly +1 at the bottom right. On a 40 x 40 canvas, pixel (0, 0) gives -1 and is
      // mixed 22% toward white. Pixel (39, 39) gives 0.95 and is mixed 28.5% toward black.
      const float t = ((float(x) - hw) / hw + (float(y) - hh) / hh) * 0.5f;
      // The alpha is saved and put back after the mix, so only the colour changes and anti-aliased
      // edges keep their coverage.
      const s_rgba keep = p;
      p = t < 0 ? mix(p, white, -t * 0.22f) : mix(p, black, t * 0.3f);
      p.a = keep.a;
      c.set(x, y, p);
    }
}

namespace {

// Colours shared by several of the items below.
const s_rgba gold = {222, 178, 60, 255}, dark_gold = {150, 110, 30, 255}, wood = {130, 80, 44, 255},
             dark_wood = {80, 46, 24, 255}, brass = {200, 160, 80, 255}, cream = {244, 232, 200, 255},
             iron = {90, 90, 100, 255};

}  // namespace

// Paints one item by its kind, centred at (cx, cy), with half the pixel distance from the centre
// to ±10 item units. A kind that matches no branch paints nothing. Within a branch, later shapes
// cover earlier ones, so the order of calls sets what shows. item_picture at size 64 calls this
// with cx = cy = 32 and half = 28, so u = 2.8.
void paint_item(s_canvas& c, const std::string& kind, float cx, float cy, float half) {
  s_pen p{c, cx, cy, half / 10};
  if (kind == "lantern") {
    p.ring(0, -8, 2, 0.6f, iron);
    p.box(-5, -7, 5, -5, 1, iron);
    p.box(-4.5f, -5, 4.5f, 6, 1, {255, 214, 110, 255});
    p.disc(0, 1, 3, {255, 250, 210, 255});
    // Three bars drawn over the glass, from the top cap down to the base.
    for (float x : {-4.5f, 0.0f, 4.5f}) p.seg(x, -5, x, 6, 0.6f, iron);
    p.box(-6, 6, 6, 8.5f, 1, iron);
  } else if (kind == "clock") {
    p.disc(0, 0, 9, wood);
    p.disc(0, 0, 7.4f, cream);
    // Twelve hour ticks at 30° steps, each a short stroke from radius 6.2 to 6.9, just inside the
    // cream face of radius 7.4.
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
    // Five bars that fan toward the top: each bar's upper end is pulled in to 0.9 of its foot's x.
    // Its y of -4 + |x| * 0.1 starts the outer bars a little lower. For example, x = 6 runs from
    // (5.4, -3.4) to (6, 7).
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
    // The outline has three peaks: the middle one at y = -7 and the two outer ones at -5.
    p.poly({-8, 6, -9, -5, -4.5f, 0, 0, -7, 4.5f, 0, 9, -5, 8, 6}, gold);
    p.box(-8, 4, 8, 7.5f, 0.5f, dark_gold);
    p.disc(0, 5.6f, 1.3f, {200, 30, 40, 255});
    p.disc(-5, 5.6f, 1, {40, 120, 200, 255});
    p.disc(5, 5.6f, 1, {40, 160, 80, 255});
    // Three cream balls sit on the tips: the middle one at -7.5, just above its peak at -7, and
    // the outer ones at -5.5, just above theirs at -5.
    for (float x : {-9.0f, 0.0f, 9.0f}) p.disc(x, x == 0 ? -7.5f : -5.5f, 1, cream);
  } else if (kind == "basket") {
    p.ring(0, -1, 7, 0.7f, {160, 110, 60, 255});
    p.poly({-9, 0, 9, 0, 7, 8, -7, 8}, {190, 140, 80, 255});
    // The weave lines shorten as they go down, matching the tapering body. At y = 7 a line runs
    // from -7.1 to 7.1, while the body at y = 8 is ±7 wide.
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
    // Eight thick spokes every 45°, reaching radius 8.5. The disc of radius 6.5 painted next
    // covers their inner parts, so only their ends stick out as teeth.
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
      // Five petals at 72° steps. Starting at -90° points one petal straight up; the petals circle
      // the centre at y = -2.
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
      // Ten points alternating between the outer radius 9 (even k) and the inner radius 3.8 (odd
      // k), starting at the top. Together they give a five-pointed outline.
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
  } else if (kind == "ring") {
    // The band passes through the middle, where a click takes it.
    p.ring(0, 4, 4.6f, 1.5f, gold);
    // A thin darker line painted along the middle of the wide band.
    p.ring(0, 4, 4.6f, 0.4f, dark_gold);
    // The stone is two triangles on top of the band: the full stone, then a lighter facet over its
    // left half.
    p.poly({-3.5f, -1, 3.5f, -1, 0, -6.5f}, {220, 40, 80, 255});
    p.poly({-3.5f, -1, 0, -6.5f, -1.5f, -1}, {250, 130, 160, 255});
  } else if (kind == "bell") {
    p.ring(0, -8, 1.4f, 0.5f, dark_gold);
    p.poly({-2.5f, -6.5f, 2.5f, -6.5f, 4.5f, -1, 5.5f, 4, 8, 6, -8, 6, -5.5f, 4, -4.5f, -1}, brass);
    p.seg(-7.5f, 5.8f, 7.5f, 5.8f, 0.5f, dark_gold);
    p.disc(0, 7.6f, 1.7f, dark_gold);
  } else if (kind == "acorn") {
    p.ell(0, 2.5f, 4.8f, 6, {176, 120, 54, 255});
    p.ell(0, -3, 6, 3.2f, {110, 74, 40, 255});
    for (float x : {-3.5f, -1.2f, 1.2f, 3.5f}) p.seg(x, -5, x + 0.8f, -1.5f, 0.25f, {80, 52, 28, 255});
    p.seg(0, -6, 1.5f, -9, 0.6f, {90, 60, 30, 255});
  } else if (kind == "ribbon") {
    p.poly({0, -1, -8, -6, -8, 4}, {60, 100, 200, 255});
    p.poly({0, -1, 8, -6, 8, 4}, {60, 100, 200, 255});
    p.poly({-1, 0, -5, 9, -2, 8, 0, 1}, {40, 76, 170, 255});
    p.poly({1, 0, 5, 9, 2, 8, 0, 1}, {40, 76, 170, 255});
    p.disc(0, -1, 2, {90, 130, 230, 255});
  } else if (kind == "spoon") {
    p.seg(-7, 7, 3, -3, 0.8f, {200, 200, 210, 255});
    p.ell(4.6f, -4.6f, 3.2f, 2.4f, {215, 215, 225, 255});
    p.ell(4.3f, -4.3f, 1.8f, 1.1f, {160, 160, 176, 255});
  } else if (kind == "button") {
    p.disc(0, 0, 7, {110, 190, 120, 255});
    p.ring(0, 0, 5.4f, 0.6f, {60, 130, 70, 255});
    for (float x : {-1.6f, 1.6f})
      for (float y : {-1.6f, 1.6f}) p.disc(x, y, 0.9f, {40, 90, 50, 255});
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
      // A 3 x 3 grid: k % 3 gives the column and k / 3 the row, with centres at -6, 0 and 6.
      // Because a row has an odd count, alternating the colour by k % 2 gives a checker pattern.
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
s_canvas lit_item(const s_canvas& raw) {
  // The const input is copied so it can be shaded in place. The shadow goes onto the empty output
  // before the item, so the item covers it.
  s_canvas item = raw;
  shade(item);
  s_canvas out(item.width(), item.height());
  out.draw_shadow(item, 0, 0, 1, 2, 1, {0, 0, 0, 110});
  out.draw(item, 0, 0);
  return out;
}

// The item's half-size leaves a 4 px margin. At size 64, half = 28, so the item's ±10 units span
// pixels 4 to 60, with room for the shadow.
s_canvas item_picture(const std::string& kind, int size) {
  s_canvas item(size, size);
  paint_item(item, kind, float(size) / 2, float(size) / 2, float(size) / 2 - 4);
  return lit_item(item);
}

// The same framing for a painting function that takes (canvas, cx, cy, half) like paint_item, so
// items drawn elsewhere get the same lighting and shadow.
s_canvas item_picture(void (*paint)(s_canvas&, float, float, float), int size) {
  s_canvas item(size, size);
  paint(item, float(size) / 2, float(size) / 2, float(size) / 2 - 4);
  return lit_item(item);
}

// A small round badge with the item on it: part icons and panel icons. The
// panel's row is centred 19.5 px above the screen's bottom, so its badges (and
// the panel's own pictures below) keep their rim within k_panel_radius.
s_canvas badge_picture(const std::string& kind, s_rgba rim, float radius) {
  // A fixed 40 x 40 canvas centred at (20, 20); the radius must stay under 20 for the disc and rim
  // to fit.
  s_canvas c(40, 40);
  c.fill_shape([radius](float x, float y) { return circle_distance(x, y, 20, 20, radius); },
               radial_gradient(15, 14, 26, {250, 238, 206, 255}, {196, 168, 120, 255}));
  // The rim is a band 1.2 px each side of radius - 1, so its outer edge lies at radius + 0.2.
  c.fill_shape([radius](float x, float y) { return std::fabs(circle_distance(x, y, 20, 20, radius - 1)) - 1.2f; }, rim);
  s_canvas item(40, 40);
  // The item is scaled to the badge, so it sits inside the rim. For example, radius 19 gives half
  // = 13, so the item spans pixels 7 to 33.
  paint_item(item, kind, 20, 20, radius * 13 / 19);
  // The badge's item is shaded but gets no drop shadow, unlike item_picture.
  shade(item);
  c.draw(item, 0, 0);
  return c;
}

// The panel's own pictures: a done tick, a blocked slot, the rings drawn over icons.
s_canvas panel_picture(int which) {
  // which picks the picture: 0 a green disc with a white tick, 1 a grey disc with a crossed ring.
  // Any other value gets only the rim, and 3 gets a paler rim than the rest.
  const float r = k_panel_radius;
  s_canvas c(40, 40);
  // Only the first two pictures get a filled disc; the others stay transparent inside, so an icon
  // under them shows through.
  if (which == 0 || which == 1) {
    c.fill_shape([r](float x, float y) { return circle_distance(x, y, 20, 20, r); },
                 radial_gradient(15, 14, 26, which == 0 ? s_rgba{190, 236, 170, 255} : s_rgba{150, 140, 130, 255},
                                 which == 0 ? s_rgba{70, 140, 60, 255} : s_rgba{70, 62, 56, 255}));
    if (which == 0) {
      c.fill_shape(
          [](float x, float y) {
            // The min of two segment distances joins them into one tick: a short stroke down to
            // (17, 27), then a long one up to the right.
            return std::min(segment_distance(x, y, 12, 21, 17, 27, 2.4f), segment_distance(x, y, 17, 27, 28, 13, 2.4f));
          },
          white);
    } else {
      c.fill_shape([](float x, float y) { return std::fabs(circle_distance(x, y, 20, 20, 8)) - 2.0f; },
                   {40, 36, 32, 255});
      // A slash from lower left to upper right across the ring drawn just before.
      c.fill_shape([](float x, float y) { return segment_distance(x, y, 14, 26, 26, 14, 2.0f); }, {40, 36, 32, 255});
    }
  }
  // Every picture keeps the golden rim; the two rings are nothing else.
  c.fill_shape([r](float x, float y) { return std::fabs(circle_distance(x, y, 20, 20, r - 1)) - 1.6f; },
               which == 3 ? s_rgba{240, 220, 150, 255} : s_rgba{210, 160, 60, 255});
  return c;
}

s_canvas menu_picture() {
  // The canvas side is twice k_ho_menu_half, truncated to whole pixels.
  const int size = int(2 * k_ho_menu_half);
  s_canvas c(size, size);
  const float m = float(size) / 2;
  // A translucent disc 2 px inside the canvas edge, with edge softness 2. Its alpha falls from 150
  // at the centre to 60 at the edge.
  c.fill_shape([m](float x, float y) { return circle_distance(x, y, m, m, m - 2); },
               radial_gradient(m, m, m, {255, 244, 214, 150}, {120, 80, 40, 60}), 2.0f);
  // An outer ring 6 px inside the edge, then a fainter inner ring at 35% of the half-size.
  c.fill_shape([m](float x, float y) { return std::fabs(circle_distance(x, y, m, m, m - 6)) - 2.0f; },
               {220, 180, 90, 200});
  c.fill_shape([m](float x, float y) { return std::fabs(circle_distance(x, y, m, m, m * 0.35f)) - 1.2f; },
               {220, 180, 90, 140});
  return c;
}

s_canvas hover_picture() {
  // A glow with a magnifier drawn over it. The min joins a ring of radius 11 at (28, 28) with a
  // handle running down to the right, so both are filled in one pass.
  s_canvas c(64, 64);
  glow(c, 32, 32, 31, {120, 90, 40, 255});
  c.fill_shape(
      [](float x, float y) {
        return std::min(std::fabs(circle_distance(x, y, 28, 28, 11)) - 2.4f,
                        segment_distance(x, y, 36, 36, 47, 47, 3.0f));
      },
      {255, 240, 190, 255});
  return c;
}

s_canvas highlight_picture() {
  // Only a soft glow, nearly filling its 96 x 96 canvas.
  s_canvas c(96, 96);
  glow(c, 48, 48, 47, {255, 230, 150, 200});
  return c;
}

// A plate game's panel: the inside of the piece of furniture it opens.
s_canvas plate_picture(const std::string& kind, int w, int h) {
  // Only "coffer" changes the look; every other kind gets the wooden colours and the shelf.
  s_canvas c(w, h);
  const bool coffer = kind == "coffer";
  const s_rgba frame = coffer ? s_rgba{90, 60, 110, 255} : s_rgba{120, 76, 46, 255};
  const s_rgba inside = coffer ? s_rgba{130, 30, 50, 255} : s_rgba{70, 44, 26, 255};
  // The frame fills the canvas with a 1 px margin; the inner panel is inset 12 px. The panel's
  // gradient is brightest a third of the way down.
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 1, 1, float(w) - 1, float(h) - 1, 10); },
               frame);
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 12, 12, float(w) - 12, float(h) - 12, 6); },
               radial_gradient(float(w) / 2, float(h) / 3, float(w) * 0.7f, mix(inside, white, 0.25f), inside));
  // The shelf the parts stand on (their row lies just above it), or the coffer's cushion.
  if (!coffer)
    c.fill_shape([=](float x, float py) { return rounded_rect_distance(x, py, 12, 76, float(w) - 12, 83, 1); },
                 mix(frame, white, 0.15f));
  else
    c.fill_shape([=](float x, float py) { return rounded_rect_distance(x, py, 24, 60, float(w) - 24, 84, 10); },
                 mix(inside, black, 0.25f));
  // A gold line inset 5 px: the band 1.5 px each side of a rounded rectangle's edge.
  c.fill_shape(
      [=](float x, float y) {
        return std::fabs(rounded_rect_distance(x, y, 5, 5, float(w) - 5, float(h) - 5, 8)) - 1.5f;
      },
      gold);
  // Grain over the whole panel, seeded with a fixed 77, so every panel of the same size and kind
  // comes out alike.
  c.add_grain(77, 3.0f, 0.05f);
  return c;
}

}  // namespace tools
