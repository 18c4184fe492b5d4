// The clutter and shape helpers of the hidden-object places (see demo_hidden_clutter.h).
#include "tools/lib/demo_hidden_clutter.h"

#include <algorithm>
#include <cmath>

namespace tools::scene_paint {

namespace {

// The two ends that darker and lighter mix toward; shadows and glass highlights below also take
// their alpha from them.
constexpr s_rgba black = {0, 0, 0, 255};
constexpr s_rgba white = {255, 255, 255, 255};

}  // namespace

// Rounds the padded box outward to whole pixels and adds one past the rounded-up right and bottom.
// For example, l 10.3, t 5, r 20.2, b 8 with no pad gives {10, 5, 22, 9}. The fill_shape calls
// here use it to limit the pixels they evaluate.
s_box bounds(float l, float t, float r, float b, float pad) {
  return {int(std::floor(l - pad)), int(std::floor(t - pad)), int(std::ceil(r + pad)) + 1, int(std::ceil(b + pad)) + 1};
}

// Filled rounded rectangle. The shape is a distance function, and the 1 is the same softness
// argument that ellipse passes on as soft.
void rrect(s_canvas& c, float l, float t, float r, float b, float rad, const s_canvas::paint& p) {
  const s_box box = bounds(l, t, r, b);
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, rad); }, p, 1, &box);
}
// Flat-colour form of the one above; every other colour overload in this file wraps its colour the
// same way.
void rrect(s_canvas& c, float l, float t, float r, float b, float rad, s_rgba col) {
  rrect(c, l, t, r, b, rad, flat(col));
}

// Thick segment with half-width hw. Its box grows by hw on every side, so the rounded ends and the
// width of a diagonal line stay inside the evaluated area.
void line(s_canvas& c, float x0, float y0, float x1, float y1, float hw, s_rgba col) {
  const s_box box = bounds(std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw, std::max(y0, y1) + hw);
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, x0, y0, x1, y1, hw); }, col, 1, &box);
}

// p holds x, y pairs in order. The loop reads whole pairs only, so a trailing odd value is
// ignored, and the box comes from their extremes. The lambda copies p.
void poly(s_canvas& c, const std::vector<float>& p, const s_canvas::paint& paint) {
  float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
  for (size_t i = 0; i + 1 < p.size(); i += 2)
    l = std::min(l, p[i]), r = std::max(r, p[i]), t = std::min(t, p[i + 1]), b = std::max(b, p[i + 1]);
  const s_box box = bounds(l, t, r, b);
  c.fill_shape([p](float x, float y) { return polygon_distance(x, y, p); }, paint, 1, &box);
}
void poly(s_canvas& c, const std::vector<float>& p, s_rgba col) { poly(c, p, flat(col)); }

// The box grows by soft as well as by the radii, so the faded fringe outside the ellipse is not
// cut off.
void ellipse(s_canvas& c, float cx, float cy, float rx, float ry, const s_canvas::paint& p, float soft) {
  const s_box box = bounds(cx - rx - soft, cy - ry - soft, cx + rx + soft, cy + ry + soft);
  c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, cx, cy, rx, ry); }, p, soft, &box);
}
void ellipse(s_canvas& c, float cx, float cy, float rx, float ry, s_rgba col, float soft) {
  ellipse(c, cx, cy, rx, ry, flat(col), soft);
}

// f is the fraction of the way toward black or white: with f 0.25, a quarter of the way.
s_rgba darker(s_rgba c, float f) { return mix(c, black, f); }
s_rgba lighter(s_rgba c, float f) { return mix(c, white, f); }

// [SECTION] clutter

// Standing books along a shelf from x0 to x1, their feet on y, up to height tall.
void books(s_place& s, float x0, float x1, float y, float height, bool lean_ok) {
  // Spine colours, chosen by s.random.next() % 6.
  const s_rgba spines[6] = {{60, 80, 120, 255}, {40, 90, 70, 255}, {120, 90, 50, 255},
                            {90, 60, 90, 255},  {70, 70, 60, 255}, {40, 60, 90, 255}};
  // Fills the shelf from the left. Each book draws its width (7 to 14, rounded) and its height
  // (0.6 to 1 of height; for height 40, 24 to 40) before any test. A skipped book still uses those
  // draws, so every later draw is unchanged by what was skipped.
  float x = x0;
  while (x < x1) {
    const float w = std::round(s.random.range(7, 14)), h = std::round(s.random.range(height * 0.6f, height));
    // A book that would pass x1 ends the row, so no spine overhangs the shelf end.
    if (x + w > x1) break;
    // About one book in eight, or any book whose rectangle s.free rejects, leaves a gap of its
    // width plus 6 instead.
    if (s.random.unit() < 0.12f || !s.free(x, y - h, x + w, y)) {
      x += w + 6;
      continue;
    }
    const s_rgba col = s.L(spines[s.random.next() % 6]);
    // A leaning book is allowed only when lean_ok is set and s.free accepts the wider footprint.
    // Its top reaches about h * 0.45 to the right, so it takes w + h * 0.5 of the row.
    if (lean_ok && s.random.unit() < 0.1f && s.free(x, y - h, x + h * 0.5f + w, y)) {
      poly(s.c, {x, y, x + w, y, x + w + h * 0.45f, y - h * 0.9f + w * 0.4f, x + h * 0.45f, y - h * 0.9f}, col);
      x += w + h * 0.5f;
      continue;
    }
    // An upright book is lighter at the top and darker at the foot. It gets gold bands 5 pixels
    // below its top and 6 above its foot, and is followed by a 1-pixel gap.
    rrect(s.c, x, y - h, x + w, y, 1, vertical_stops({{y - h, lighter(col, 0.12f)}, {y, darker(col, 0.25f)}}));
    line(s.c, x + 1.5f, y - h + 5, x + w - 1.5f, y - h + 5, 0.7f, s.L({200, 170, 90, 255}));
    line(s.c, x + 1.5f, y - 6, x + w - 1.5f, y - 6, 0.7f, s.L({200, 170, 90, 255}));
    x += w + 1;
  }
}

// x is the centre and y the foot. The glass is 75 % opaque over the whole height, the contents
// fill about the lower half, and the lid sits across the top edge from 4 above to 2 below it.
void jar(s_place& s, float x, float y, float w, float h, s_rgba glass, s_rgba inside) {
  rrect(s.c, x - w / 2, y - h, x + w / 2, y, w * 0.2f, with_alpha(s.L(glass), 0.75f));
  rrect(s.c, x - w / 2 + 2, y - h * 0.55f, x + w / 2 - 2, y - 2, w * 0.15f, s.L(inside));
  rrect(s.c, x - w / 2 - 1, y - h - 4, x + w / 2 + 1, y - h + 2, 1.5f, s.L({150, 110, 70, 255}));
  line(s.c, x - w / 2 + 3, y - h + 5, x - w / 2 + 3, y - 5, 1.2f, with_alpha(white, 0.45f));
}

// Width follows height: h 26 gives a body about 8.3 wide. The body covers the lower 65 %, and the
// neck runs from the top down to 60 %, overlapping the body so that no seam shows.
void bottle(s_place& s, float x, float y, float h, s_rgba glass) {
  const float w = h * 0.32f;
  rrect(s.c, x - w / 2, y - h * 0.65f, x + w / 2, y, w * 0.3f, s.L(glass));
  rrect(s.c, x - w * 0.18f, y - h, x + w * 0.18f, y - h * 0.6f, 1, s.L(glass));
  rrect(s.c, x - w * 0.22f, y - h - 3, x + w * 0.22f, y - h + 1, 1, s.L({150, 110, 70, 255}));
  line(s.c, x - w * 0.25f, y - h * 0.55f, x - w * 0.25f, y - 4, 1, with_alpha(white, 0.35f));
}

void potted_plant(s_place& s, float x, float y, float h) {
  const s_rgba pot = s.L({178, 96, 60, 255}), leaf = s.L({60, 120, 60, 255});
  for (int k = 0; k < 9; ++k) {
    const float a = -art_pi / 2 + (float(k) - 4) * 0.28f, len = h * s.random.range(0.55f, 0.9f);
    const float tx = x + art_cos(a) * len, ty = y - h * 0.3f + art_sin(a) * len;
    line(s.c, x, y - h * 0.3f, tx, ty, h * 0.05f, k % 2 ? leaf : darker(leaf, 0.2f));
    ellipse(s.c, tx, ty, h * 0.09f, h * 0.05f, k % 2 ? lighter(leaf, 0.1f) : leaf);
  }
  // The pot is painted after the leaves so that it covers their stems. It is a trapezoid 0.44 h
  // wide at the rim and 0.32 h at the foot.
  poly(s.c, {x - h * 0.22f, y - h * 0.32f, x + h * 0.22f, y - h * 0.32f, x + h * 0.16f, y, x - h * 0.16f, y},
       vertical_stops({{y - h * 0.32f, lighter(pot, 0.15f)}, {y, darker(pot, 0.3f)}}));
  rrect(s.c, x - h * 0.25f, y - h * 0.36f, x + h * 0.25f, y - h * 0.29f, 1, darker(pot, 0.1f));
}

// A frame with a sky panel inset by 5. The hill polygon starts at the inner bottom-left, crosses
// nine noise-shaped points and closes at the inner bottom-right.
void framed_picture(s_place& s, float l, float t, float r, float b, uint32_t seed) {
  rrect(s.c, l, t, r, b, 2, s.L({120, 84, 40, 255}));
  rrect(s.c, l + 5, t + 5, r - 5, b - 5, 1, s.L({160, 190, 210, 255}));
  std::vector<float> hill = {l + 5, b - 5};
  for (int k = 0; k <= 8; ++k) {
    const float x = l + 5 + (r - l - 10) * float(k) / 8;
    hill.push_back(x);
    // Each point lies 0.2 plus 0.25 times the noise of the frame's height above the inner bottom.
    hill.push_back(b - 5 - (b - t) * (0.2f + 0.25f * value_noise(seed, x, 3, 20, 1)));
  }
  hill.push_back(r - 5);
  hill.push_back(b - 5);
  poly(s.c, hill, s.L({90, 130, 80, 255}));
}

void rug(s_place& s, float cx, float cy, float rx, float ry, s_rgba col) {
  // The shadow is the rug's own ellipse, 3 pixels lower, at quarter alpha and softened by 4.
  ellipse(s.c, cx, cy + 3, rx, ry, with_alpha(black, 0.25f), 4);
  ellipse(s.c, cx, cy, rx, ry, radial_gradient(cx, cy, rx, s.L(lighter(col, 0.1f)), s.L(darker(col, 0.3f))));
  const s_box b = bounds(cx - rx, cy - ry, cx + rx, cy + ry);
  // |distance| minus 2 is negative within 2 pixels of the smaller ellipse's outline, so this
  // paints a ring about 4 wide rather than a disc. The inner ring below is about 3 wide. Both stay
  // within the rug's box.
  s.c.fill_shape([=](float x, float y) { return std::fabs(ellipse_distance(x, y, cx, cy, rx * 0.86f, ry * 0.8f)) - 2; },
                 s.L({230, 190, 90, 255}), 1, &b);
  s.c.fill_shape(
      [=](float x, float y) { return std::fabs(ellipse_distance(x, y, cx, cy, rx * 0.45f, ry * 0.4f)) - 1.5f; },
      s.L({230, 190, 90, 255}), 1, &b);
}

void chair(s_place& s, float x, float floor, bool facing_right) {
  const s_rgba w = s.L({110, 66, 36, 255});
  // d flips the side of every x offset. Facing right, the tall back post (120) stands 22 to the
  // left and the front leg (50) 18 to the right.
  const float d = facing_right ? -1.0f : 1.0f;
  line(s.c, x + d * 22, floor - 120, x + d * 22, floor, 3.5f, darker(w, 0.1f));
  line(s.c, x - d * 18, floor - 50, x - d * 18, floor, 3.5f, w);
  line(s.c, x + d * 22, floor - 55, x - d * 18, floor - 55, 4, lighter(w, 0.1f));
  // Two back slats, at 110 and 90 above the floor, run 16 pixels from the back post toward the
  // seat.
  for (float y : {floor - 110.0f, floor - 90.0f}) line(s.c, x + d * 22, y, x + d * 6, y + 2, 2.5f, w);
}

void window(s_place& s, float l, float t, float r, float b) {
  // The view is painted on its own canvas, sized to the window with truncation, and then drawn at
  // (l, t).
  s_canvas view(int(r - l), int(b - t));
  const float h = float(view.height());
  // y - h is never positive inside the canvas, so the sky gradient covers the whole view before
  // the hills go over it.
  view.fill_shape([h](float, float y) { return y - h; },
                  vertical_stops({{0, s.light.sky_top}, {h * 0.8f, s.light.sky_low}}));
  // The hill ridge starts at 0.8 of the view's height, where the sky gradient ends. Its seed comes
  // from the variant, so windows in scenes of one variant get the same ridge.
  fill_below(view, ridge(view.width(), uint32_t(s.variant) + 91, h * 0.8f, 30, 60, 3), flat(s.L({80, 130, 70, 255})));
  if (s.light.night) soft_disc(view, float(view.width()) * 0.7f, h * 0.25f, 8, {240, 240, 220, 255}, 1.5f);
  s.c.draw(view, int(l), int(t));
  const s_rgba frame = s.L({236, 226, 206, 255});
  const s_box box = bounds(l - 8, t - 8, r + 8, b + 8);
  // The frame is a band 12 wide centred on the window's edge (|distance| minus 6). Its box is
  // padded by 8 so that the outer half is not cut off.
  s.c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, l, t, r, b, 2)) - 6; }, frame, 1,
                 &box);
  line(s.c, (l + r) / 2, t, (l + r) / 2, b, 3, frame);
  line(s.c, l, (t + b) / 2, r, (t + b) / 2, 3, frame);
  rrect(s.c, l - 14, b + 2, r + 14, b + 12, 2, s.L({220, 208, 186, 255}));  // the sill
}

void curtain(s_place& s, float l, float t, float r, float b, s_rgba col) {
  const s_rgba c0 = s.L(col);
  // Strips 9 wide every 8 pixels overlap by 1, which avoids gaps. |sin| of the distance from l
  // sets how dark each fold is, and the foot is at least 10 % darker than the top.
  for (float x = l; x < r; x += 8) {
    const float k = std::fabs(art_sin((x - l) * 0.4f));
    rrect(s.c, x, t, x + 9, b, 2,
          vertical_stops({{t, mix(c0, black, 0.25f * k)}, {b, mix(c0, black, 0.35f * k + 0.1f)}}));
  }
  rrect(s.c, l - 4, t - 8, r + 4, t, 2, s.L({150, 110, 60, 255}));
}

void shelf_plank(s_place& s, float x0, float x1, float y, s_rgba wood) {
  // The plank is 9 thick, with a soft shadow strip 5 pixels tall under it and two brackets 16
  // pixels in from each end that reach down to y + 28.
  rrect(s.c, x0, y, x1, y + 9, 1.5f, vertical_stops({{y, lighter(wood, 0.2f)}, {y + 9, darker(wood, 0.2f)}}));
  rrect(s.c, x0 + 2, y + 9, x1 - 2, y + 14, 1, with_alpha(black, 0.25f));
  for (float x : {x0 + 16, x1 - 16})
    poly(s.c, {x - 3, y + 9, x + 3, y + 9, x + 3, y + 28, x - 3, y + 18}, darker(wood, 0.3f));
}

// A rack of planks on two posts (a fisher's stall, a potting bench), standing on floor.
void rack(s_place& s, float l, float r, float y0, float y1, float floor, s_rgba wood) {
  // The posts, 8 pixels in from each end, rise from floor to 40 above the top plank. The crossbar
  // at 48 to 40 above it caps them, and planks follow at y0 and y1.
  for (float x : {l + 8, r - 8})
    rrect(s.c, x - 5, y0 - 40, x + 5, floor, 2,
          linear_gradient(x - 5, 0, lighter(wood, 0.1f), x + 5, 0, darker(wood, 0.3f)));
  rrect(s.c, l - 4, y0 - 48, r + 4, y0 - 40, 2, darker(wood, 0.1f));
  for (float y : {y0, y1}) shelf_plank(s, l, r, y, wood);
}

// A thick branch reaching in from a trunk at the edge, its top a place to rest.
void branch(s_place& s, float from, float to, float y) {
  const s_rgba bark = s.L({90, 60, 40, 255});
  // The branch is 28 thick at from and 10 at to, so it tapers toward its tip in either direction.
  poly(s.c, {from, y - 6, to, y - 2, to, y + 8, from, y + 22},
       vertical_stops({{y - 6, lighter(bark, 0.15f)}, {y + 22, darker(bark, 0.35f)}}));
  // min and max let from lie on either side of to. Moss patches with three-blade tufts are placed
  // every 40, starting 30 in and stopping 20 short of the far end.
  for (float x = std::min(from, to) + 30; x < std::max(from, to) - 20; x += 40) {
    ellipse(s.c, x, y - 2, 12, 3, s.L({90, 140, 60, 255}));
    grass_tuft(s.c, s.random, x + 8, y - 1, 8, s.L({80, 130, 50, 255}), 3);
  }
}

void rock(s_place& s, float x, float y, float r, s_rgba col) {
  // The shadow lies just below y. The body's centre is 0.45 r above y, and the gradient's light
  // centre sits up and to the left of it.
  ellipse(s.c, x, y + r * 0.1f, r * 1.25f, r * 0.35f, with_alpha(black, 0.3f), 4);
  ellipse(s.c, x, y - r * 0.45f, r * 1.1f, r * 0.6f,
          radial_gradient(x - r * 0.4f, y - r * 0.8f, r * 1.6f, s.L(lighter(col, 0.2f)), s.L(darker(col, 0.35f))));
}

void fern(s_place& s, float x, float y, float h, s_rgba col) {
  // Seven fronds, 0.33 radians apart around straight up. Each step from the centre shortens a
  // frond by 12 %, so the outer ones are 64 % of h, and their height is squashed to 0.8.
  for (int k = -3; k <= 3; ++k) {
    const float a = -art_pi / 2 + float(k) * 0.33f, len = h * (1 - std::fabs(float(k)) * 0.12f);
    const float tx = x + art_cos(a) * len, ty = y + art_sin(a) * len * 0.8f;
    line(s.c, x, y, tx, ty, 1.1f, darker(s.L(col), 0.2f));
    // Six leaflet pairs sit at sevenths of each frond. Their length shrinks from 0.16 h toward 40
    // % of that at the tip, and the two sides differ in shade.
    for (int j = 1; j < 7; ++j) {
      const float f = float(j) / 7, px = x + (tx - x) * f, py = y + (ty - y) * f, l = h * 0.16f * (1 - f * 0.6f);
      line(s.c, px, py, px - l * art_sin(a) * 0.9f - l * 0.3f, py + l * art_cos(a) * 0.5f - l * 0.2f, 1.2f, s.L(col));
      line(s.c, px, py, px + l * art_sin(a) * 0.9f + l * 0.3f, py - l * art_cos(a) * 0.5f - l * 0.2f, 1.2f,
           lighter(s.L(col), 0.1f));
    }
  }
}

// Takes a canvas and a random source rather than a place, so branch can call it too. Each blade is
// a triangle 3.2 wide at y that leans by up to 0.35 h.
void grass_tuft(s_canvas& c, s_art_random& random, float x, float y, float h, s_rgba col, int blades) {
  for (int k = 0; k < blades; ++k) {
    const float bx = x + random.range(-h * 0.4f, h * 0.4f), lean = random.range(-h * 0.35f, h * 0.35f),
                bh = h * random.range(0.6f, 1.0f);
    // Every third blade (k 0, 3, 6) is mixed toward white and the rest toward black, each by up to
    // 20 %.
    const s_rgba g = mix(col, k % 3 ? black : white, random.range(0.0f, 0.2f));
    poly(c, {bx - 1.6f, y, bx + 1.6f, y, bx + lean, y - bh}, g);
  }
}

void mushrooms(s_place& s, float x, float y) {
  for (int k = 0; k < 3; ++k) {
    // No random draws here. The caps sit at x - 9, x and x + 9, with heights 10, 14 and 18 and
    // radii 6, 8 and 6.
    const float mx = x + float(k) * 9 - 9, h = 10 + float((k * 7) % 5) * 2, r = 6 + float(k % 2) * 2;
    line(s.c, mx, y, mx, y - h, 2, s.L({236, 226, 200, 255}));
    poly(s.c,
         {mx - r, y - h + 1, mx + r, y - h + 1, mx + r * 0.6f, y - h - r * 0.6f, mx, y - h - r * 0.8f, mx - r * 0.6f,
          y - h - r * 0.6f},
         s.L({170, 120, 70, 255}));
  }
}

void tulip(s_place& s, float x, float y, float h, s_rgba col) {
  line(s.c, x, y, x, y - h, 1.2f, s.L({60, 120, 50, 255}));
  ellipse(s.c, x + 3, y - h * 0.4f, 2, h * 0.2f, s.L({70, 140, 60, 255}));
  poly(s.c,
       {x - 4.5f, y - h, x - 4.5f, y - h - 7, x - 1.5f, y - h - 4, x, y - h - 9, x + 1.5f, y - h - 4, x + 4.5f,
        y - h - 7, x + 4.5f, y - h, x, y - h + 3},
       s.L(col));
}

void lupin(s_place& s, float x, float y, float h, s_rgba col) {
  line(s.c, x, y, x, y - h, 1.2f, s.L({60, 110, 50, 255}));
  for (int k = 0; k < 8; ++k) {
    // Eight florets from 0.45 h to 0.94 h up the stem. Each step up narrows them by 0.35 and adds
    // 5 % white.
    const float py = y - h * 0.45f - float(k) * h * 0.07f, w = 4.0f - float(k) * 0.35f;
    ellipse(s.c, x, py, w, 2.2f, s.L(mix(col, white, float(k) * 0.05f)));
  }
}

void crate(s_place& s, float l, float t, float r, float b) {
  const s_rgba w = s.L({170, 130, 80, 255});
  rrect(s.c, l, t, r, b, 1.5f, w);
  // The step is a third of the height and the loop ends 2 above the bottom, so this draws the two
  // boards at a third and two thirds.
  for (float y = t + (b - t) / 3; y < b - 2; y += (b - t) / 3) line(s.c, l + 2, y, r - 2, y, 0.8f, darker(w, 0.35f));
  line(s.c, l + 3, t + 3, r - 3, b - 3, 2.5f, darker(w, 0.15f));
  const s_box box = bounds(l, t, r, b);
  s.c.fill_shape(
      [=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, l + 2, t + 2, r - 2, b - 2, 1)) - 2; },
      darker(w, 0.2f), 1, &box);
}

void barrel(s_place& s, float x, float y, float w, float h) {
  const s_rgba wood = s.L({130, 84, 48, 255});
  // The ellipse gives the bulging sides. The narrower rectangle (0.84 of w) gives the flat top and
  // foot; its hoops at 18 % and 82 % of the height are a little wider.
  ellipse(s.c, x, y - h / 2, w / 2, h / 2,
          linear_gradient(x - w / 2, 0, lighter(wood, 0.1f), x + w / 2, 0, darker(wood, 0.35f)));
  rrect(s.c, x - w * 0.42f, y - h, x + w * 0.42f, y, 3,
        linear_gradient(x - w / 2, 0, lighter(wood, 0.1f), x + w / 2, 0, darker(wood, 0.35f)));
  for (float f : {0.18f, 0.82f})
    rrect(s.c, x - w * 0.46f, y - h * f - 3, x + w * 0.46f, y - h * f + 3, 1, s.L({80, 80, 86, 255}));
}

void rope_coil(s_place& s, float x, float y, float r) {
  // Four loops, each 20 % smaller than the one below and 2 pixels higher; k 3 is 0.4 r. Each is a
  // band 4.8 wide, alternating two shades.
  for (int k = 0; k < 4; ++k) {
    const float rr = r - float(k) * r * 0.2f;
    const s_box b = bounds(x - rr - 3, y - rr * 0.45f - 3, x + rr + 3, y + rr * 0.45f + 3);
    s.c.fill_shape(
        [=](float px, float py) {
          return std::fabs(ellipse_distance(px, py, x, y - float(k) * 2, rr, rr * 0.42f)) - 2.4f;
        },
        s.L(k % 2 ? s_rgba{200, 170, 110, 255} : s_rgba{180, 150, 96, 255}), 1, &b);
  }
}

void hanging_net(s_place& s, float l, float t, float r, float b) {
  const s_rgba cord = with_alpha(s.L({70, 60, 50, 255}), 0.8f);
  // Vertical cords every 9 lean right by 0.15 of the height and end higher the further they are
  // from the middle, so the net sags. Horizontal cords every 9 start 6 below the top.
  for (float x = l; x <= r; x += 9)
    line(s.c, x, t + (x - l) * 0.05f, x + (b - t) * 0.15f, b - std::fabs(x - (l + r) / 2) * 0.2f, 0.6f, cord);
  for (float y = t + 6; y < b; y += 9)
    line(s.c, l + (y - t) * 0.15f, y, r + (y - t) * 0.15f - (y - t) * 0.1f, y + 4, 0.6f, cord);
}

void saw(s_place& s, float x, float y, float len) {
  // The blade is 30 tall at the handle (x) and 14 at its tip. The teeth follow its lower edge,
  // which rises 10 over len, and hang 4 below it.
  poly(s.c, {x, y, x + len, y + 6, x + len, y + 20, x, y + 30}, s.L({190, 190, 200, 255}));
  for (float t = 0; t < len; t += 5)
    poly(s.c,
         {x + t, y + 30 - t * 10 / len, x + t + 5, y + 30 - (t + 5) * 10 / len, x + t + 2.5f, y + 34 - t * 10 / len},
         s.L({160, 160, 170, 255}));
  rrect(s.c, x - 26, y - 2, x + 2, y + 32, 6, s.L({120, 70, 36, 255}));
  ellipse(s.c, x - 12, y + 15, 6, 8, s.L({80, 56, 40, 255}));
}

void hammer(s_place& s, float x, float y, float len) {
  line(s.c, x, y, x, y + len, 3.2f, s.L({120, 76, 40, 255}));
  rrect(s.c, x - 14, y - 8, x + 12, y + 3, 2, s.L({110, 110, 120, 255}));
}

void spanner(s_place& s, float x, float y, float len) {
  line(s.c, x, y, x, y + len, 3, s.L({150, 150, 160, 255}));
  const s_box b = bounds(x - 10, y - 10, x + 10, y + 10);
  s.c.fill_shape(
      [=](float px, float py) {
        // max of the outer disc and the negated inner distance subtracts a radius-5 disc centred 6
        // above, which leaves the open jaw.
        return std::max(circle_distance(px, py, x, y, 8), -circle_distance(px, py, x, y - 6, 5));
      },
      s.L({150, 150, 160, 255}), 1, &b);
}

void planks(s_place& s, float x, float floor, float h) {
  for (int k = 0; k < 3; ++k) {
    const float bx = x + float(k) * 16;
    // Three boards 14 wide, every 16, leaning right by 0.2 h. Their colours step 0, 0.4 and 0.8 of
    // the way to the darker wood.
    poly(s.c, {bx, floor, bx + 14, floor, bx + 14 + h * 0.2f, floor - h, bx + h * 0.2f, floor - h + 3},
         s.L(mix({190, 150, 100, 255}, {150, 110, 70, 255}, float(k) * 0.4f)));
  }
}

void paint_tin(s_place& s, float x, float y, s_rgba col) {
  rrect(s.c, x - 11, y - 24, x + 11, y, 2,
        linear_gradient(x - 11, 0, s.L({200, 200, 206, 255}), x + 11, 0, s.L({130, 130, 140, 255})));
  rrect(s.c, x - 11, y - 18, x + 11, y - 8, 0.5f, s.L(col));
  line(s.c, x - 12, y - 23, x + 12, y - 23, 1, s.L(col));
}

void stump(s_place& s, float x, float top, float w, float h) {
  const s_rgba bark = s.L({100, 66, 40, 255});
  rrect(s.c, x - w / 2, top, x + w / 2, top + h, 6,
        linear_gradient(x - w / 2, 0, lighter(bark, 0.1f), x + w / 2, 0, darker(bark, 0.35f)));
  // Two root flares at the foot, one each side. The cut face at the top, and its rings at 0.3 and
  // 0.6 of its size, share one box.
  poly(s.c, {x - w / 2 - 8, top + h, x - w / 2 + 4, top + h - 14, x - w / 2 + 8, top + h}, darker(bark, 0.2f));
  poly(s.c, {x + w / 2 + 8, top + h, x + w / 2 - 4, top + h - 12, x + w / 2 - 8, top + h}, darker(bark, 0.25f));
  ellipse(s.c, x, top, w / 2, w * 0.14f, s.L({200, 160, 110, 255}));
  const s_box b = bounds(x - w / 2, top - w * 0.15f, x + w / 2, top + w * 0.15f);
  for (float f : {0.3f, 0.6f})
    s.c.fill_shape(
        [=](float px, float py) {
          return std::fabs(ellipse_distance(px, py, x, top, w / 2 * f, w * 0.14f * f)) - 0.8f;
        },
        s.L({160, 120, 80, 255}), 1, &b);
}

void log_lying(s_place& s, float l, float r, float top, float d) {
  const s_rgba bark = s.L({96, 64, 40, 255});
  // The corner radius d / 2 rounds both ends fully. The light cut face is drawn at the right end
  // only, and the bark marks every 26 stop 20 short of each end.
  rrect(s.c, l, top, r, top + d, d / 2, vertical_stops({{top, lighter(bark, 0.15f)}, {top + d, darker(bark, 0.4f)}}));
  ellipse(s.c, r - 2, top + d / 2, d * 0.22f, d / 2 - 1, s.L({200, 160, 110, 255}));
  for (float x = l + 20; x < r - 20; x += 26) line(s.c, x, top + 4, x + 10, top + d - 5, 0.9f, darker(bark, 0.3f));
}

void book_stack(s_place& s, float x, float y) {
  const s_rgba cols[4] = {{120, 50, 40, 255}, {50, 70, 110, 255}, {60, 90, 60, 255}, {110, 90, 60, 255}};
  float top = y;
  // Three books stacked upward, each with a random width of 20 to 28, a thickness of 5 to 7 and a
  // sideways shift of up to 3. top rises by each book's thickness.
  for (int k = 0; k < 3; ++k) {
    const float w = s.random.range(20, 28), h = s.random.range(5, 7), dx = s.random.range(-3, 3);
    rrect(s.c, x - w / 2 + dx, top - h, x + w / 2 + dx, top, 1, s.L(cols[s.random.next() % 4]));
    line(s.c, x - w / 2 + dx + 1, top - h / 2, x + w / 2 + dx - 3, top - h / 2, 0.5f, s.L({236, 226, 200, 255}));
    top -= h;
  }
}

void mug(s_place& s, float x, float y) {
  const s_rgba col = s.L(s.random.unit() < 0.5f ? s_rgba{230, 230, 236, 255} : s_rgba{90, 130, 170, 255});
  const s_box b = bounds(x + 3, y - 14, x + 12, y - 4);
  // The handle ring is painted before the body, so the body hides its inner half.
  s.c.fill_shape([=](float px, float py) { return std::fabs(circle_distance(px, py, x + 7, y - 9, 4)) - 1.3f; }, col, 1,
                 &b);
  rrect(s.c, x - 7, y - 16, x + 7, y, 2, linear_gradient(x - 7, 0, lighter(col, 0.2f), x + 7, 0, darker(col, 0.25f)));
}

void small_box(s_place& s, float x, float y) {
  const s_rgba w = s.L({160, 120, 80, 255});
  rrect(s.c, x - 11, y - 14, x + 11, y, 1.5f,
        linear_gradient(x - 11, 0, lighter(w, 0.15f), x + 11, 0, darker(w, 0.25f)));
  line(s.c, x - 11, y - 10, x + 11, y - 10, 0.6f, darker(w, 0.4f));
}

void pebbles(s_place& s, float x, float y) {
  for (int k = 0; k < 3; ++k) {
    // Three pebbles at x - 7, x and x + 7 with random radii of 3 to 6. Each centre sits half a
    // radius above y, so the pebbles rest on it.
    const float r = s.random.range(3, 6);
    ellipse(s.c, x + float(k) * 7 - 7, y - r * 0.5f, r * 1.3f, r * 0.8f,
            radial_gradient(x + float(k) * 7 - 8, y - r, r * 2, s.L({180, 170, 156, 255}), s.L({110, 104, 96, 255})));
  }
}

void seaweed(s_place& s, float x, float y) {
  for (int k = 0; k < 5; ++k)
    line(s.c, x - 10 + float(k) * 5, y, x - 12 + float(k) * 5 + s.random.range(-5, 5), y - s.random.range(6, 12), 1.4f,
         s.L(k % 2 ? s_rgba{60, 90, 50, 255} : s_rgba{80, 100, 40, 255}));
}

void twig(s_place& s, float x, float y) {
  const s_rgba w = s.L({110, 80, 50, 255});
  line(s.c, x - 14, y - 2, x + 14, y - 5, 1.6f, w);
  line(s.c, x + 2, y - 4, x + 8, y - 11, 1.1f, w);
}

void offcut(s_place& s, float x, float y) {
  const s_rgba w = s.L({200, 160, 110, 255});
  rrect(s.c, x - 13, y - 8, x + 13, y, 1, vertical_stops({{y - 8, lighter(w, 0.1f)}, {y, darker(w, 0.2f)}}));
  line(s.c, x - 9, y - 5, x + 9, y - 4, 0.5f, darker(w, 0.3f));
}

// Small things that take no click, spread over the surfaces where nothing
// stands, about the size of a part: what makes a part one among many.
void scatter(s_place& s, const std::vector<s_rest>& rests, int scene) {
  // Ninety tries. rests must not be empty, since the index is taken modulo its size. Position and
  // pick are drawn before the tests, so skipped tries still use their draws.
  for (int i = 0; i < 90; ++i) {
    const s_rest& r = rests[s.random.next() % rests.size()];
    const float x = std::round(s.random.range(r.x0, r.x1)), y = std::round(s.random.range(r.y0, r.y1 + 0.99f));
    const int pick = int(s.random.next() % 4);
    // Nothing is hung on wall surfaces. A try is dropped when s.free rejects the area 18 to either
    // side, from 30 above the foot to 2 below it.
    if (r.kind == e_rest::wall || !s.free(x - 18, y - 30, x + 18, y + 2)) continue;
    switch (r.kind) {
      case e_rest::grass:
        // Grass gets pebbles for pick 0, a tulip for pick 1, and a seven-blade tuft for picks 2
        // and 3.
        if (pick == 0) pebbles(s, x, y);
        else if (pick == 1) tulip(s, x, y, s.random.range(14, 22), {230, 120, 40, 255});
        else grass_tuft(s.c, s.random, x, y, s.random.range(14, 22), s.L({60, 120, 40, 255}), 7);
        break;
      case e_rest::sand:
        if (pick == 0) seaweed(s, x, y);
        else if (pick == 1) twig(s, x, y);
        else pebbles(s, x, y);
        break;
      case e_rest::moss:
        if (pick == 0) mushrooms(s, x, y);
        else if (pick == 1) fern(s, x, y, 20, {70, 130, 50, 255});
        else if (pick == 2) twig(s, x, y);
        else pebbles(s, x, y);
        break;
      // Shelf, table and floor surfaces choose by scene kind. Scene 3 gets tins, jars and offcuts;
      // 2 gets rope, boxes and pebbles; 4 gets mushrooms or twigs; 1 gets a pot or pebbles.
      default:
        if (scene == 3) {
          if (pick == 0) paint_tin(s, x, y, {90, 140, 90, 255});
          else if (pick == 1) jar(s, x, y, 16, 22, {200, 214, 220, 255}, {110, 110, 120, 255});
          else offcut(s, x, y);
        } else if (scene == 2) {
          if (pick == 0) rope_coil(s, x, y - 6, 12);
          else if (pick == 1) small_box(s, x, y);
          else pebbles(s, x, y);
        } else if (scene == 4) {
          if (pick == 0) mushrooms(s, x, y);
          else twig(s, x, y);
        } else if (scene == 1) {
          if (pick == 0) potted_plant(s, x, y, 30);
          else pebbles(s, x, y);
        } else {
          // For any other scene kind, pick 3 puts a book stack on the floor and a bottle on
          // shelves and tables.
          if (pick == 0) book_stack(s, x, y);
          else if (pick == 1) mug(s, x, y);
          else if (pick == 2) small_box(s, x, y);
          else if (r.kind == e_rest::floor) book_stack(s, x, y);
          else bottle(s, x, y, 26, {60, 110, 80, 255});
        }
        break;
    }
  }
}

}  // namespace tools::scene_paint
