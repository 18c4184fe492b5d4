// The painted layers of the story slides: four skies (dawn, day, dusk, night) as
// opaque 800 x 600 JPEGs, the sun and the moon, the places of the story (the
// valley's hills, house and tree; the pines, the parlour, the garden, the shore,
// the workshop and the forest as 800 x 600 JPEGs with masks: the sky shows
// through, and through the rooms' windows), the walking traveller as a
// one-column sheet of eight cells (the slide player steps rows, never columns),
// a lantern and a sparkle as TGAs, a lantern glow as an additive GIF, the framed
// map of the valley that a clipped sprite reveals and its pin, a caption ribbon,
// and the title emblem with its Cyrillic variant. Every place keeps its tall
// things to the sides: the middle above y 300 is the map's, the top the caption's.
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

// The flat list is read as x0, y0, x1, y1, and so on. The lambda captures its own copy of the
// points, so the caller's vector may go away after the call.
void polygon(s_canvas& c, const std::vector<float>& points, const s_canvas::paint& p, float softness = 1.0f) {
  c.fill_shape([points](float x, float y) { return polygon_distance(x, y, points); }, p, softness);
}

void stroke(s_canvas& c, float x0, float y0, float x1, float y1, float half_width, s_rgba colour) {
  // The bounding box is centred on the segment's midpoint, with half extents of half the span plus
  // the half width plus 2 pixels, leaving room for the soft edge. For (24, 40) to (24, 110) with
  // half width 2.5, the box is centred at (24, 75) with half extents 4.5 and 39.5.
  const s_box box = box_around((x0 + x1) / 2, (y0 + y1) / 2, std::fabs(x1 - x0) / 2 + half_width + 2,
                               std::fabs(y1 - y0) / 2 + half_width + 2);
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, x0, y0, x1, y1, half_width); }, colour, 1.0f,
               &box);
}

// Brush strokes and grain over a cut-out without letting them spill into its
// transparent area: the alpha is kept as it was painted.
void paint_cut_out(s_canvas& c, uint32_t seed, int strokes, float length, float width) {
  // Snapshot of every pixel's alpha, in row-major order (index y * width + x), taken before
  // anything that could change it.
  std::vector<uint8_t> alpha(size_t(c.width()) * c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) alpha[size_t(y) * c.width() + x] = c.at(x, y).a;
  c.add_brush_strokes(seed, strokes, length, width, 0.08f);
  // The grain uses a seed derived from the stroke seed, so its pattern does not repeat the
  // strokes' pattern.
  c.add_grain(seed ^ 0x3C3Cu, 2.5f, 0.08f);
  // Only the alpha is put back; the colour the strokes and grain gave each pixel is kept, so
  // transparent areas stay transparent even where a stroke crossed into them.
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      s_rgba p = c.at(x, y);
      p.a = alpha[size_t(y) * c.width() + x];
      c.set(x, y, p);
    }
}

// Heavy, long strokes for the whole sky, followed by light grain. Callers run this after clouds,
// so the clouds get smeared, and before glows and stars, which must stay crisp.
void sky_finish(s_canvas& c, uint32_t seed) {
  c.add_brush_strokes(seed, 4000, 26.0f, 12.0f, 0.04f);
  c.add_grain(seed ^ 0xA5A5u, 3.0f, 0.05f);
}

// Each cloud is six soft discs scattered up to 80 pixels sideways and 10 pixels up or down around
// a centre. Every cloud takes 20 draws from the shared random stream, so changing the count shifts
// everything drawn from that stream afterwards.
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
  // Pairs of (y, colour) handed to vertical_stops; the last stop sits at the horizon, y 420.
  std::vector<std::pair<float, s_rgba>> stops;
  // Seed for the cloud bank's random stream, kept apart from the stroke seed so each can change
  // without moving the other.
  uint32_t cloud_seed;
  int clouds;
  float cloud_top, cloud_bottom;
  s_rgba cloud_colour;
  uint32_t stroke_seed;
  // Centre and radius of the horizon glow.
  float sun_x, sun_y, glow_radius;
  s_rgba glow_colour;
  // The sun's disc size and colour; paint_lit_sky does not draw a disc from them.
  float sun_radius;
  s_rgba sun_colour;
};

s_canvas paint_lit_sky(const lit_sky& sky) {
  // Starts opaque black; the gradient fill then covers every pixel, so the sky JPEG needs no mask.
  s_canvas c(screen_w, screen_h, {0, 0, 0, 255});
  c.fill(vertical_stops(sky.stops));
  s_art_random random(sky.cloud_seed);
  // A fresh random stream per sky means each sky's clouds stay the same whenever it is rebuilt.
  cloud_bank(c, random, sky.clouds, sky.cloud_top, sky.cloud_bottom, sky.cloud_colour);
  sky_finish(c, sky.stroke_seed);
  // The horizon's own warm light; the sun itself is a sprite of the slide,
  // placed where neither the caption nor the framed map covers it.
  glow(c, sky.sun_x, sky.sun_y, sky.glow_radius, sky.glow_colour);
  (void)sky.sun_radius;
  (void)sky.sun_colour;
  return c;
}

s_canvas sky_dawn() {
  // Dawn, traced: stops at y 0, 230 and 420; 7 clouds between y 120 and 300 from seed 501; strokes
  // from seed 511; a glow at (210, 400) with radius 300 that sits just above the horizon.
  return paint_lit_sky({{{0, {64, 72, 138, 255}}, {230, {206, 138, 156, 255}}, {420, {255, 206, 150, 255}}},
                        501, 7, 120, 300, {255, 196, 186, 70}, 511,
                        210, 400, 300, {255, 226, 170, 170}, 30, {255, 244, 214, 255}});
}

s_canvas sky_day() {
  // Day has only two stops and puts its glow high, at (620, 100), so it reads as the sun overhead
  // rather than at the horizon.
  return paint_lit_sky({{{0, {62, 120, 204, 255}}, {420, {178, 214, 240, 255}}},
                        502, 8, 90, 320, {255, 255, 255, 110}, 512,
                        620, 100, 220, {255, 252, 230, 150}, 28, {255, 253, 240, 255}});
}

s_canvas sky_dusk() {
  // Dusk uses darker, mauve clouds and a wide glow low on the right, at (560, 390), mirroring
  // dawn's low glow on the left.
  return paint_lit_sky({{{0, {36, 36, 96, 255}}, {220, {176, 90, 118, 255}}, {420, {250, 152, 78, 255}}},
                        503, 6, 100, 280, {120, 60, 96, 90}, 513,
                        560, 390, 320, {255, 180, 100, 170}, 36, {255, 220, 150, 255}});
}

s_canvas sky_night() {
  // Night has no clouds and no glow. The strokes go on before the stars so the stars are not
  // smeared.
  s_canvas c(screen_w, screen_h, {0, 0, 0, 255});
  c.fill(vertical_stops({{0, {8, 12, 38, 255}}, {420, {34, 54, 96, 255}}}));
  sky_finish(c, 514);
  s_art_random random(504);
  // 220 stars kept above y 380, so none sit below the horizon, with radius 0.5 to 1.6 and alpha
  // 110 to 255. The stars use seed 504, separate from the stroke seed 514.
  for (int i = 0; i < 220; ++i) {
    const float x = random.range(0, screen_w);
    const float y = random.range(0, 380);
    const float r = random.range(0.5f, 1.6f);
    const float a = random.range(110, 255);
    soft_disc(c, x, y, r, {236, 238, 255, uint8_t(a)}, 1);
  }
  return c;
}

// [hills] Light, neutral greens: each slide tints them to its time of day.

s_canvas hills_far() {
  // The canvas starts fully transparent, so only what lies below the ridges is opaque and the sky
  // shows above them.
  const int w = screen_w, h = 300;
  s_canvas c(w, h, {120, 150, 150, 0});
  // Back ridge: base 140 and amplitude 120. Its gradient runs down to the canvas bottom, so the
  // lowest rows are filled too.
  fill_below(c, ridge(601, w, 140, 120, 240, 4),
             vertical_stops({{30, {136, 164, 168, 255}}, {h, {112, 146, 140, 255}}}));
  // The second ridge is kept in a variable because the trees below stand on it.
  std::vector<float> second = ridge(602, w, 200, 80, 170, 4);
  fill_below(c, second, vertical_stops({{110, {104, 142, 120, 255}}, {h, {84, 124, 96, 255}}}));
  s_art_random random(603);
  for (int i = 0; i < 30; ++i) {
    const float x = random.range(0, float(w));
    // The clamp keeps the index in range even if x reaches w. The 4 pixels sink each tree's base
    // into the hill.
    const float ground = second[size_t(std::clamp(int(x), 0, w - 1))] + 4;
    const float height = random.range(14, 30);
    // Triangle pines, with the apex `height` above the ground and a base 0.6 times `height` wide.
    // With a height of 20, the base runs from x - 6 to x + 6.
    polygon(c, {x, ground - height, x + height * 0.3f, ground, x - height * 0.3f, ground}, flat({66, 100, 80, 255}));
  }
  paint_cut_out(c, 604, 2500, 18.0f, 8.0f);
  return c;
}

s_canvas hills_near() {
  // Near hills are 240 tall, with a ridge between y 20 and 80. All later detail starts at y 70 or
  // lower down, so it lands on the grass.
  const int w = screen_w, h = 240;
  s_canvas c(w, h, {110, 160, 80, 0});
  fill_below(c, ridge(611, w, 80, 60, 300, 3), vertical_stops({{20, {132, 178, 90, 255}}, {h, {70, 116, 52, 255}}}));
  s_art_random random(612);
  // 900 grass blades, each a short stroke of 4 to 9 pixels going upwards and leaning up to 3
  // pixels either way.
  for (int i = 0; i < 900; ++i) {
    const float x = random.range(0, float(w));
    const float y = random.range(70, float(h));
    const float lean = random.range(-3, 3);
    const float length = random.range(4, 9);
    stroke(c, x, y, x + lean, y - length, 0.7f, {54, 96, 40, 140});
  }
  // The flowers continue the same random stream after the blades; odd i gives yellow and even i
  // gives white.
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
  // The tree is painted on its own canvas first, so the shadow can be cast from the finished
  // shape.
  const int w = 160, h = 220;
  s_canvas shape(w, h, {70, 110, 50, 0});
  // Trunk with two forks. The gradient runs across x 64 to 96, darkening the right side.
  polygon(shape, {72, 214, 88, 214, 86, 120, 96, 92, 84, 96, 80, 70, 76, 96, 64, 90, 74, 120},
          linear_gradient(64, 0, {110, 76, 50, 255}, 96, 0, {70, 46, 30, 255}));
  s_art_random random(621);
  for (int i = 0; i < 26; ++i) {
    // 26 leaf clumps on a ring around (80, 78), stretched 1.1 times sideways and squashed to 0.8
    // times vertically. The colour mix weight is (110 - cy) / 80, so higher clumps are lighter: at
    // cy 70 the weight is 0.5.
    const float a = 2 * art_pi * float(i) / 26;
    const float d = random.range(10, 46);
    const float r = random.range(18, 28);
    const float cx = 80 + art_cos(a) * d * 1.1f, cy = 78 + art_sin(a) * d * 0.8f;
    soft_disc(shape, cx, cy, r, mix({58, 104, 44, 255}, {120, 168, 70, 255}, (110 - cy) / 80), 2);
  }
  // Translucent highlights kept to the upper middle of the crown.
  for (int i = 0; i < 10; ++i) {
    const float x = random.range(50, 110);
    const float y = random.range(40, 90);
    soft_disc(shape, x, y, 9, {160, 200, 100, 120}, 8);
  }
  // Done before the shadow, so the shadow follows the final alpha of the shape.
  paint_cut_out(shape, 622, 500, 10.0f, 5.0f);
  s_canvas c(w, h, {70, 110, 50, 0});
  // The shadow goes on first, and the shape is drawn over it at the same place.
  c.draw_shadow(shape, 0, 0, 4, 3, 3, {20, 30, 20, 90});
  c.draw(shape, 0, 0);
  return c;
}

s_canvas house() {
  // The body is x 30 to 170 by y 80 to 166. The roof overhangs it on both sides, from x 14 to 186,
  // with its apex at (100, 14).
  const int w = 200, h = 170;
  s_canvas shape(w, h, {200, 170, 130, 0});
  polygon(shape, {30, 80, 170, 80, 170, 166, 30, 166},
          linear_gradient(0, 80, {232, 206, 160, 255}, 0, 166, {190, 160, 118, 255}));
  polygon(shape, {14, 86, 100, 14, 186, 86}, linear_gradient(0, 14, {170, 70, 52, 255}, 0, 86, {120, 44, 36, 255}));
  // Drawn after the roof so the chimney stands in front of the roof slope.
  polygon(shape, {128, 40, 144, 40, 144, 70, 128, 56}, flat({110, 80, 70, 255}));    // chimney
  polygon(shape, {86, 116, 114, 116, 114, 166, 86, 166}, flat({100, 64, 40, 255}));  // door
  // Two windows: a 24-pixel dark frame with a lit pane inset 3 pixels on every side.
  for (float x : {46.0f, 132.0f}) {
    polygon(shape, {x, 100, x + 24, 100, x + 24, 124, x, 124}, flat({90, 62, 40, 255}));
    polygon(shape, {x + 3, 103, x + 21, 103, x + 21, 121, x + 3, 121},
            linear_gradient(0, 103, {255, 226, 140, 255}, 0, 121, {240, 170, 80, 255}));
  }
  // Doorknob.
  soft_disc(shape, 108, 142, 2, {230, 200, 120, 255}, 1);
  paint_cut_out(shape, 631, 500, 10.0f, 4.0f);
  s_canvas c(w, h, {200, 170, 130, 0});
  c.draw_shadow(shape, 0, 0, 4, 2, 2, {20, 20, 20, 100});
  c.draw(shape, 0, 0);
  return c;
}

s_canvas cloud() {
  const int w = 192, h = 96;
  // Transparent canvas. Nine discs at alpha 170 overlap in the middle band, and a denser centre
  // disc makes the middle the most opaque part.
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
  // Drawn back to front: post and foot, frame, lit glass, roof, then the middle bar over the
  // glass.
  stroke(shape, 24, 40, 24, 110, 2.5f, {54, 40, 30, 255});                    // post
  stroke(shape, 14, 108, 34, 108, 3.0f, {54, 40, 30, 255});                   // foot
  polygon(shape, {14, 16, 34, 16, 38, 40, 10, 40}, flat({60, 44, 32, 255}));  // frame
  // The radial gradient is centred on the glass, so its middle is the palest.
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
  // Opaque black everywhere except the glow, since the glow is meant to be added rather than
  // blended. A wide glow and a tighter, brighter core stack at the centre.
  s_canvas c(128, 128, {0, 0, 0, 255});
  glow(c, 64, 64, 64, {255, 255, 255, 200});
  glow(c, 64, 64, 24, {255, 255, 255, 160});
  return c;
}

s_canvas sparkle() {
  // With size 32, h is 16, the centre.
  const int size = 32;
  const float h = size / 2.0f;
  s_canvas c(size, size, {255, 255, 255, 0});
  glow(c, h, h, h * 0.6f, {255, 255, 255, 140});
  for (int i = 0; i < 4; ++i) {
    // Four rays at 0, 90, 180 and 270 degrees. Even i gives the horizontal rays, of length h - 4 =
    // 12; odd i gives the vertical rays, of length h - 1 = 15. Each ray fades from white at the
    // centre to clear at its tip.
    const float a = art_pi / 2 * float(i), l = i % 2 ? h - 1 : h - 4;
    const float ex = h + art_cos(a) * l, ey = h + art_sin(a) * l;
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, h, h, ex, ey, 1.3f); },
                 radial_gradient(h, h, l, {255, 255, 255, 255}, {255, 255, 255, 0}), 1.5f);
  }
  // A small solid core over the rays' meeting point.
  soft_disc(c, h, h, 2.5f, {255, 255, 255, 255}, 2);
  return c;
}

// [the walking traveller] Cell k shows the stride at phase 2 pi k / 8; the feet
// stand on the cell's bottom row, the figure faces right.

s_canvas walker_cell(int k) {
  const int w = 48, h = 64;
  // With eight cells, k 2 gives a phase of pi / 2: swing is 1 and bob is 0. At k 0, swing is 0 and
  // bob is 1.5, which raises the hip to y 38.5 while the legs pass each other.
  const float phase = 2 * art_pi * float(k) / float(slide_walk_cells);
  const float swing = art_sin(phase), bob = 1.5f * std::fabs(art_cos(phase));
  const float hip_x = 24, hip_y = 40 - bob;
  s_canvas c(w, h);
  const s_rgba trousers = {62, 52, 70, 255}, skin = {236, 196, 160, 255}, outline = {40, 30, 30, 255};
  auto leg = [&](float s, s_rgba colour) {
    // The forward foot (s > 0) rests on y 61. A back foot rises by 2 * (1 - |s|): s -0.5 puts it
    // at y 60, and s 0 at y 59. The knee is the hip-to-foot midpoint pushed 1 pixel right, so the
    // knee bends forward.
    const float foot_x = hip_x + 9 * s, foot_y = 61 - (s > 0 ? 0 : 2 * (1 - std::fabs(s)));
    stroke(c, hip_x, hip_y, (hip_x + foot_x) / 2 + 1, (hip_y + foot_y) / 2, 3.2f, colour);
    stroke(c, (hip_x + foot_x) / 2 + 1, (hip_y + foot_y) / 2, foot_x, foot_y, 3.0f, colour);
    // A short stroke to the right for the shoe, matching the figure facing right.
    stroke(c, foot_x, foot_y, foot_x + 4, foot_y, 2.2f, outline);
  };
  auto arm = [&](float s, s_rgba colour) {
    // The shoulder bobs with the hip, so the whole upper body rises and falls together.
    const float sx = 24, sy = 24 - bob;
    stroke(c, sx, sy, sx + 8 * s, sy + 13, 2.4f, colour);
    soft_disc(c, sx + 8 * s, sy + 13, 2.4f, skin, 1);
  };
  // Draw order gives depth: far leg and far arm (darker) first, then near leg, body, pack, head,
  // eye, hat, and finally the near arm over the cloak.
  leg(-swing, {48, 40, 56, 255});
  arm(swing, {120, 50, 40, 255});
  leg(swing, trousers);
  // Cloak, head, pointed hat, and a pack on the back.
  polygon(c, {17, 21 - bob, 31, 21 - bob, 33, 43 - bob, 15, 43 - bob},
          linear_gradient(0, 20, {176, 74, 54, 255}, 0, 44, {128, 48, 38, 255}));
  // The pack sits at x 10 to 18, behind the cloak, since the figure faces right.
  polygon(c, {10, 24 - bob, 18, 22 - bob, 18, 38 - bob, 11, 37 - bob}, flat({120, 90, 56, 255}));
  soft_disc(c, 25, 15 - bob, 6.5f, skin, 1);
  soft_disc(c, 28, 14 - bob, 1.0f, outline, 1);
  // Hat point at y 1 - bob; the brim stroke on y 12 hides the join with the head.
  polygon(c, {16, 12 - bob, 34, 12 - bob, 26, 0 - bob + 1}, flat({72, 86, 120, 255}));
  stroke(c, 14, 12 - bob, 36, 12 - bob, 1.6f, {60, 72, 104, 255});
  arm(-swing, {150, 62, 48, 255});
  return c;
}

s_canvas walker_sheet() {
  // One column, with the cells stacked downwards: cell k is drawn at y k * slide_walker_h.
  s_canvas sheet(slide_walker_w, slide_walker_h * slide_walk_cells);
  for (int k = 0; k < slide_walk_cells; ++k) sheet.draw(walker_cell(k), 0, k * slide_walker_h);
  return sheet;
}

// [sun and moon] White discs with their glow, tinted by the slide's sky.

s_canvas sun() {
  // White on a transparent ground so the slide can tint it. Two glows widen the halo, and the
  // solid disc has radius 26.
  s_canvas c(128, 128, {255, 255, 255, 0});
  glow(c, 64, 64, 64, {255, 255, 255, 120});
  glow(c, 64, 64, 40, {255, 255, 255, 150});
  soft_disc(c, 64, 64, 26, {255, 255, 255, 255}, 2);
  return c;
}

s_canvas moon() {
  s_canvas c(128, 128, {240, 240, 255, 0});
  glow(c, 64, 64, 64, {220, 230, 255, 90});
  soft_disc(c, 64, 64, 24, {246, 244, 226, 255}, 2);
  // Three greyish crater discs, offset from the centre, over the bright disc.
  soft_disc(c, 56, 58, 5, {214, 212, 196, 220}, 4);
  soft_disc(c, 72, 72, 4, {214, 212, 196, 200}, 3);
  soft_disc(c, 70, 54, 3, {220, 218, 200, 200}, 2);
  return c;
}

// [places] 800 x 600 with alpha: the sky (and a room's windows) transparent.

void planks(s_canvas& c, float top, float bottom, s_rgba light, s_rgba dark, uint32_t seed) {
  // The signed value is negative only between top and bottom. Boards are 26 pixels tall, and each
  // row seeds its noise with seed + row so neighbouring boards differ. Noise sampled with x scaled
  // far less than y gives long horizontal grain. The top 2 pixels of each board are darkened 45%
  // as the seam: y at top + 27 is row 1, offset 1, so it is seam.
  c.fill_shape([=](float, float y) { return std::max(top - y, y - bottom); }, [=](float x, float y) {
    const float row = std::floor((y - top) / 26);
    const float grain = value_noise(seed + uint32_t(row), x * 0.08f, y * 0.6f, 30, 3);
    s_rgba p = mix(dark, light, 0.35f + 0.5f * grain);
    if (std::fmod(y - top, 26.0f) < 2.0f) p = mix(p, {0, 0, 0, 255}, 0.45f);
    return p;
  });
}

// A window of a room: the panes are cut out so the sky shows; a frame and bars.
void window_hole(s_canvas& c, float l, float t, float r, float b) {
  // The pane area is set to alpha 0 first; int() truncates, so the hole runs from int(l) up to but
  // not including int(b) and int(r). The frame and bars are painted after, over its edges. The
  // later paint_cut_out keeps this alpha, so the sky shows through.
  for (int y = int(t); y < int(b); ++y)
    for (int x = int(l); x < int(r); ++x) c.set(x, y, {0, 0, 0, 0});
  const s_rgba frame = {236, 226, 204, 255};
  // The absolute distance minus 6 gives a band 6 pixels either side of the rounded rectangle's
  // outline, so the frame reaches 6 pixels into the hole.
  c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, l, t, r, b, 2)) - 6; }, frame);
  const float mx = (l + r) / 2, my = (t + b) / 2;
  // A cross of bars at the midpoints, 3 pixels wide on each side of the centre line.
  c.fill_shape([=](float x, float y) {
    return std::min(segment_distance(x, y, mx, t, mx, b, 3), segment_distance(x, y, l, my, r, my, 3));
  },
               frame);
  // Sill from b + 4 to b + 14, reaching 14 pixels past each side of the window.
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l - 14, b + 4, r + 14, b + 14, 3); },
               linear_gradient(0, b + 4, {200, 180, 150, 255}, 0, b + 14, {140, 110, 80, 255}));
}

void pot_plant(s_canvas& c, float x, float floor, float size) {
  for (int i = 0; i < 7; ++i) {
    // Seven leaves fanned around straight up (-pi / 2) in steps of 0.35 radians; i 3 points
    // vertically. The colour cycles over i % 3 through three greens.
    const float a = -art_pi / 2 + (float(i) - 3) * 0.35f;
    const float ex = x + art_cos(a) * size * 1.1f, ey = floor - size * 0.9f + art_sin(a) * size;
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x, floor - size * 0.8f, ex, ey, size * 0.12f); },
                 flat(mix({60, 120, 60, 255}, {110, 170, 80, 255}, float(i % 3) / 2)));
  }
  // Trapezoid pot from floor - 0.8 size down to the floor, narrower at the bottom. Drawn after the
  // leaves so it covers their bases.
  polygon(c, {x - size * 0.45f, floor - size * 0.8f, x + size * 0.45f, floor - size * 0.8f, x + size * 0.35f, floor,
              x - size * 0.35f, floor},
          linear_gradient(x - size, 0, {200, 110, 70, 255}, x + size, 0, {130, 64, 40, 255}));
}

s_canvas place_parlour() {
  // Opaque: only the two window holes become transparent.
  s_canvas c(screen_w, screen_h, {150, 100, 100, 255});
  c.fill([](float x, float y) {
    // sin(0.16 x) gives stripes about 39 pixels apart. y / 900 darkens towards the floor: at y 600
    // the colour is two-thirds of the way to the dark shade.
    const float stripe = 0.5f + 0.5f * art_sin(x * 0.16f);
    return mix(mix({150, 96, 96, 255}, {176, 120, 112, 255}, stripe), {90, 56, 56, 255}, y / 900);
  });
  // Wainscot from y 380 to 440, with a gold rail centred on 382 that is 3 pixels each way.
  c.fill_shape([](float, float y) { return std::max(380 - y, y - 440); },
               vertical_stops({{380, {120, 74, 46, 255}}, {440, {84, 50, 30, 255}}}));
  c.fill_shape([](float, float y) { return std::fabs(y - 382) - 3; }, flat({214, 170, 96, 255}));
  // Floorboards fill the rest of the canvas down from the wainscot.
  planks(c, 440, 600, {170, 118, 70, 255}, {110, 70, 40, 255}, 701);
  // The rug and the fireplace in the middle, below where the map hangs.
  c.fill_shape([](float x, float y) { return (std::hypot((x - 400) / 300, (y - 530) / 50) - 1) * 50; },
               radial_gradient(400, 530, 300, {170, 40, 40, 255}, {110, 24, 30, 255}));
  // A gold ring traced on a slightly smaller ellipse, 280 by 42, inside the rug.
  c.fill_shape([](float x, float y) { return std::fabs(std::hypot((x - 400) / 280, (y - 530) / 42) - 1) * 42 - 2; },
               flat({220, 180, 90, 255}));
  // Fireplace surround, then a wider mantel shelf, then the dark opening; each later polygon
  // covers part of the one before.
  polygon(c, {300, 330, 500, 330, 500, 446, 300, 446}, flat({200, 186, 170, 255}));
  polygon(c, {288, 318, 512, 318, 512, 334, 288, 334}, flat({236, 226, 210, 255}));
  polygon(c, {340, 360, 460, 360, 460, 446, 340, 446}, flat({36, 24, 20, 255}));
  // Fire glow and three coals just above the hearth line at y 446.
  glow(c, 400, 430, 60, {255, 150, 60, 200});
  for (float x : {380.0f, 400.0f, 420.0f}) soft_disc(c, x, 436, 8, {255, 200, 90, 255}, 4);
  soft_disc(c, 350, 306, 10, {210, 170, 80, 255}, 1);  // candlesticks on the mantel
  soft_disc(c, 450, 306, 10, {210, 170, 80, 255}, 1);
  // Windows at the sides (x 60 to 220 and 580 to 740), leaving the middle above y 300 free for the
  // map.
  window_hole(c, 60, 120, 220, 320);
  window_hole(c, 580, 120, 740, 320);
  // Plants stand under the windows, on a floor line of 450.
  pot_plant(c, 110, 450, 40);
  pot_plant(c, 690, 450, 40);
  // Runs after the window holes, so they stay cut out through the strokes.
  paint_cut_out(c, 702, 3500, 12.0f, 6.0f);
  return c;
}

s_canvas place_workshop() {
  s_canvas c(screen_w, screen_h, {120, 80, 50, 255});
  // Wall of horizontal boards 34 pixels tall, each with its own noise seed. The top 2.5 pixels of
  // each board make a dark seam.
  c.fill([](float x, float y) {
    const float row = std::floor(y / 34);
    const float grain = value_noise(711 + uint32_t(row), x * 0.05f, y * 0.5f, 40, 3);
    s_rgba p = mix({96, 62, 38, 255}, {150, 104, 64, 255}, 0.3f + 0.6f * grain);
    if (std::fmod(y, 34.0f) < 2.5f) p = mix(p, {30, 18, 10, 255}, 0.6f);
    return p;
  });
  planks(c, 470, 600, {176, 140, 96, 255}, {120, 90, 60, 255}, 712);
  // A single window, on the right; the tool board takes the left wall.
  window_hole(c, 590, 130, 740, 300);
  // A tool board on the left wall: a saw, a hammer, pliers, hung on pegs.
  polygon(c, {50, 150, 230, 150, 230, 300, 50, 300}, flat({180, 150, 110, 255}));
  polygon(c, {64, 180, 150, 168, 150, 196, 64, 204}, flat({190, 196, 206, 255}));   // saw blade
  polygon(c, {150, 166, 178, 166, 178, 198, 150, 198}, flat({130, 70, 40, 255}));   // its handle
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 200, 190, 200, 280, 4); }, flat({120, 80, 40, 255}));
  polygon(c, {184, 176, 216, 176, 216, 194, 184, 194}, flat({80, 84, 96, 255}));    // hammer head
  // Pliers: two handles meeting at (110, 290).
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 90, 230, 110, 290, 3); }, flat({70, 74, 90, 255}));
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 130, 230, 110, 290, 3); }, flat({70, 74, 90, 255}));
  // The workbench along the bottom, with shavings and a vice.
  polygon(c, {120, 420, 680, 420, 680, 444, 120, 444}, linear_gradient(0, 420, {196, 150, 96, 255}, 0, 444, {140, 96, 56, 255}));
  // Bench legs at x 140 and 650, from the bench top's underside down to y 560.
  for (float x : {140.0f, 650.0f}) polygon(c, {x, 444, x + 20, 444, x + 20, 560, x, 560}, flat({110, 74, 44, 255}));
  // Vice resting on the bench top, at x 560 to 620.
  polygon(c, {560, 396, 620, 396, 620, 420, 560, 420}, flat({80, 84, 96, 255}));
  s_art_random random(713);
  for (int i = 0; i < 40; ++i) {
    // Shavings lie in the thin strip just above the bench top. Floor dust follows from the same
    // random stream.
    const float x = random.range(160, 640), y = random.range(412, 420);
    soft_disc(c, x, y, random.range(2, 5), {230, 200, 140, 255}, 2);
  }
  for (int i = 0; i < 90; ++i) soft_disc(c, random.range(0, 800), random.range(480, 600), random.range(1, 3), {220, 190, 130, 200}, 1.5f);
  paint_cut_out(c, 714, 2500, 10.0f, 5.0f);  // fine strokes: the tools keep their edges
  return c;
}

s_canvas place_garden() {
  // Transparent start: the sky shows above the hedge.
  s_canvas c(screen_w, screen_h, {80, 130, 60, 0});
  std::vector<float> hedge = ridge(721, screen_w, 380, 30, 60, 3);
  fill_below(c, hedge, vertical_stops({{330, {70, 120, 60, 255}}, {420, {44, 86, 40, 255}}}));
  // Negative below y 420: the lawn covers the hedge's lower part.
  c.fill_shape([](float, float y) { return 420 - y; }, vertical_stops({{420, {120, 170, 80, 255}}, {600, {80, 130, 50, 255}}}));
  // The gravel path from the front to a gate in the hedge.
  polygon(c, {330, 600, 470, 600, 420, 420, 380, 420}, vertical_stops({{420, {200, 186, 150, 255}}, {600, {170, 150, 120, 255}}}), 2);
  // Gate slab in the hedge at x 372 to 428, then four darker slats.
  polygon(c, {372, 370, 428, 370, 428, 424, 372, 424}, flat({150, 110, 70, 255}));
  for (float x : {380.0f, 392.0f, 404.0f, 416.0f}) c.fill_shape([x](float px, float py) { return segment_distance(px, py, x, 372, x, 424, 2); }, flat({110, 76, 46, 255}));
  leafy_tree(c, 80, 430, 320, {70, 130, 60, 255}, {90, 60, 36, 255});
  leafy_tree(c, 730, 430, 300, {80, 140, 64, 255}, {90, 60, 36, 255});
  // Flower beds on both sides of the path.
  s_art_random random(722);
  const s_rgba petals[4] = {{230, 80, 90, 255}, {250, 210, 80, 255}, {240, 240, 250, 255}, {180, 110, 210, 255}};
  // Odd i goes to the left bed and even i to the right. Because petals[i % 4] follows the same
  // parity, the left bed gets only yellow and purple, and the right bed only red and white.
  for (int i = 0; i < 260; ++i) {
    const float x = i % 2 ? random.range(140, 320) : random.range(480, 660);
    const float y = random.range(440, 590);
    soft_disc(c, x, y, random.range(2.5f, 5), petals[i % 4], 1.5f);
  }
  // Posts every 58 pixels from x 150. Those between 300 and 500 (324, 382, 440, 498) are skipped
  // for the path, leaving 150, 208, 266, 556, 614 and 672.
  for (int i = 0; i < 10; ++i) {
    const float x = 150 + float(i) * 58;
    if (x > 300 && x < 500) continue;
    c.fill_shape([x](float px, float py) { return segment_distance(px, py, x, 400, x, 446, 3); }, flat({236, 230, 214, 255}));
  }
  // Two rails, at y 412 and 432. Adding 100 to the distance keeps it positive, so no rail is
  // painted over the path gap (x 300 to 500) or outside x 146 to 634.
  c.fill_shape([](float x, float y) { return std::min(std::fabs(y - 412) - 2.5f, std::fabs(y - 432) - 2.5f) + ((x > 300 && x < 500) ? 100 : 0) + ((x < 146 || x > 634) ? 100 : 0); },
               flat({236, 230, 214, 255}));
  paint_cut_out(c, 723, 5000, 16.0f, 7.0f);
  return c;
}

s_canvas place_shore() {
  // Transparent start; the water begins at y 330, so the sky shows above it.
  s_canvas c(screen_w, screen_h, {60, 110, 160, 0});
  c.fill_shape([](float, float y) { return 330 - y; }, vertical_stops({{330, {90, 150, 190, 255}}, {440, {40, 100, 150, 255}}}));
  s_art_random random(731);
  for (int i = 0; i < 60; ++i) {
    // 60 pale wave strokes across the water band, y 340 to 440.
    const float y = random.range(340, 440), x = random.range(0, 800), w = random.range(10, 40);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x - w, y, x + w, y, 1.0f); }, {220, 240, 250, 150});
  }
  std::vector<float> beach = ridge(732, screen_w, 450, 20, 160, 2);
  fill_below(c, beach, vertical_stops({{430, {236, 214, 160, 255}}, {600, {200, 170, 120, 255}}}));
  // A 4-pixel foam band that starts at the beach edge and runs down into the sand.
  c.fill_shape([&](float x, float y) { return std::fabs(y - edge_at(beach, x) - 2) - 2; }, {250, 250, 250, 200});
  // A cliff with a lighthouse at one end, rocks and a boat at the other.
  polygon(c, {0, 200, 90, 230, 150, 330, 190, 460, 0, 470}, vertical_stops({{200, {150, 130, 110, 255}}, {470, {90, 76, 66, 255}}}));
  polygon(c, {40, 140, 70, 140, 76, 214, 34, 214}, linear_gradient(0, 140, {250, 250, 240, 255}, 0, 214, {200, 190, 180, 255}));
  for (float y : {160.0f, 190.0f}) polygon(c, {38, y, 72, y, 73, y + 10, 37, y + 10}, flat({200, 60, 50, 255}));
  polygon(c, {36, 126, 74, 126, 70, 140, 40, 140}, flat({60, 50, 50, 255}));
  soft_disc(c, 55, 118, 9, {255, 230, 150, 255}, 3);
  // Rocks, lit from the upper left, with wet dark feet.
  for (float x : {760.0f, 640.0f, 705.0f}) {
    // Sizes are derived from x. For 760, cy is 478 + 10 = 488, rx is 34 + 12 = 46, and ry is about
    // 28.5. For 705, cy is 493 and rx is 42.
    const float cy = 478 + std::fmod(x, 30.0f), rx = 34 + std::fmod(x, 17.0f), ry = rx * 0.62f;
    c.fill_shape([=](float px, float py) { return (std::hypot((px - x) / rx, (py - cy) / ry) - 1) * ry; },
                 radial_gradient(x - rx * 0.35f, cy - ry * 0.5f, rx * 1.3f, {170, 160, 150, 255}, {70, 64, 62, 255}), 2);
    // The max with cy + 0.55 ry - py keeps only the lowest part of each rock, which is then
    // darkened.
    c.fill_shape([=](float px, float py) { return std::max((std::hypot((px - x) / rx, (py - cy) / ry) - 1) * ry, cy + ry * 0.55f - py); },
                 {50, 46, 44, 200}, 2);
  }
  // The boat's hull, then its gunwale line along the top edge.
  polygon(c, {560, 520, 700, 520, 680, 546, 580, 546}, flat({120, 70, 44, 255}));
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 560, 520, 700, 520, 2); }, flat({80, 44, 28, 255}));
  // The pebbles continue the 731 stream, after the wave strokes.
  for (int i = 0; i < 80; ++i) soft_disc(c, random.range(0, 800), random.range(480, 600), random.range(1, 2.5f), {250, 240, 220, 220}, 1);
  paint_cut_out(c, 733, 5000, 16.0f, 7.0f);
  return c;
}

s_canvas place_forest() {
  s_canvas c(screen_w, screen_h, {60, 100, 50, 0});
  // Transparent start; the sky shows above the far treeline ridge.
  std::vector<float> far = ridge(741, screen_w, 330, 40, 80, 3);
  fill_below(c, far, vertical_stops({{280, {90, 130, 90, 255}}, {400, {60, 100, 60, 255}}}));
  // Ground from y 420 down.
  c.fill_shape([](float, float y) { return 420 - y; }, vertical_stops({{420, {110, 150, 70, 255}}, {600, {70, 110, 40, 255}}}));
  s_art_random random(742);
  for (int i = 0; i < 12; ++i) {
    // Odd i keeps a small tree within x 300 to 500, the clearing's middle; even i may fall
    // anywhere.
    const float x = i % 2 ? random.range(300, 500) : random.range(0, 800);
    leafy_tree(c, x, 400, random.range(70, 110), {60, 110, 56, 255}, {70, 50, 30, 255});
  }
  for (float x : {40.0f, 150.0f, 650.0f, 760.0f}) {
    // Heights follow x: 40 gives 380, 150 gives 410, 650 gives 390, and 760 gives 380. The trunk
    // is drawn first, rising to 0.6 h above y 470, with the crown drawn over it.
    const float h = 380 + std::fmod(x, 40.0f);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x, 470 - h * 0.6f, x, 470, 16); }, flat({80, 56, 36, 255}));
    leafy_tree(c, x, 470, h, {70, 124, 58, 255}, {80, 56, 36, 255});
  }
  // The clearing: a fallen log, mushrooms, ferns.
  polygon(c, {230, 520, 330, 500, 336, 520, 236, 542}, flat({110, 80, 50, 255}));
  soft_disc(c, 333, 510, 11, {170, 130, 90, 255}, 1);
  for (float x : {480.0f, 500.0f, 560.0f}) {
    // Stem first, then the cap over its top.
    c.fill_shape([x](float px, float py) { return segment_distance(px, py, x, 540, x, 552, 2.5f); }, flat({240, 230, 210, 255}));
    c.fill_shape([x](float px, float py) { return (std::hypot((px - x) / 10, (py - 540) / 6) - 1) * 6; }, flat({200, 50, 40, 255}));
  }
  for (int i = 0; i < 60; ++i) {
    const float x = random.range(0, 800), y = random.range(440, 600), l = random.range(8, 18);
    // 60 fern fronds slanting up to the right.
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x, y, x + l * 0.6f, y - l, 1.5f); }, {50, 100, 40, 220});
  }
  paint_cut_out(c, 743, 5000, 16.0f, 7.0f);
  return c;
}

s_canvas place_pines() {
  s_canvas c(screen_w, screen_h, {60, 100, 80, 0});
  // Transparent start; the sky shows above this ridge.
  std::vector<float> far = ridge(751, screen_w, 320, 60, 150, 3);
  fill_below(c, far, vertical_stops({{250, {110, 140, 140, 255}}, {400, {80, 110, 100, 255}}}));
  s_art_random random(752);
  for (int i = 0; i < 40; ++i) {
    const float x = random.range(0, 800);
    // Each small pine stands 30 pixels below the ridge at its x, so its base sinks into the hill.
    pine(c, x, edge_at(far, x) + 30, random.range(40, 70), {50, 86, 70, 255});
  }
  // Ground from 430, drawn after the small pines so it covers their lower parts.
  c.fill_shape([](float, float y) { return 430 - y; }, vertical_stops({{430, {110, 140, 80, 255}}, {600, {70, 100, 50, 255}}}));
  // Six big pines, kept to x 190 or less and 610 or more. With x 110, the base is 480 + 20 = 500
  // and the height is 330 + (770 mod 60) = 380.
  for (float x : {30.0f, 110.0f, 190.0f, 610.0f, 690.0f, 770.0f})
    pine(c, x, 480 + std::fmod(x, 30.0f), 330 + std::fmod(x * 7, 60.0f), {36, 70, 50, 255});
  // Brown patches kept in the middle band, x 200 to 600.
  for (int i = 0; i < 50; ++i) soft_disc(c, random.range(200, 600), random.range(450, 600), random.range(3, 6), {140, 100, 60, 200}, 2);
  paint_cut_out(c, 753, 5000, 16.0f, 7.0f);
  return c;
}

// [the map] The valley on parchment in a gilt frame; the pin marks the chapter's place.

s_canvas map_picture() {
  const int w = slide_picture_w, h = slide_picture_h;
  // Opaque: it is written as a plain JPEG without a mask.
  s_canvas c(w, h, {0, 0, 0, 255});
  c.fill([](float x, float y) {
    const float n = value_noise(761, x, y, 40, 3);
    return mix({214, 188, 140, 255}, {244, 228, 190, 255}, 0.4f + 0.5f * n);
  });
  // The sea in the upper right, the river from the hills down to it.
  c.fill_shape([](float x, float y) { return (std::hypot((x - 250) / 90, (y + 10) / 80) - 1) * 60; }, flat({120, 160, 190, 255}));
  c.fill_shape([](float x, float y) {
    // The river wiggles around x 130 as y changes, is 3 pixels wide on each side, and is cut off
    // below y 170.
    const float cx = 130 + 30 * art_sin(y * 0.05f);
    return std::max(std::fabs(x - cx) - 3, y - 170);
  },
               flat({120, 160, 190, 255}));
  const s_rgba ink_line = {90, 60, 34, 255};
  // Places: pines (upper left), forest (top middle), parlour (the manor in the
  // middle), garden (right), shore (by the sea), workshop (left), cottage (bottom).
  for (int i = 0; i < 4; ++i) polygon(c, {30.0f + i * 12, 56, 36.0f + i * 12, 36, 42.0f + i * 12, 56}, flat({60, 100, 70, 255}));
  for (int i = 0; i < 3; ++i) soft_disc(c, 100.0f + i * 12, 40, 7, {80, 130, 70, 255}, 1);
  polygon(c, {104, 96, 136, 96, 136, 80, 120, 68, 104, 80}, flat({190, 120, 90, 255}));
  for (int i = 0; i < 5; ++i) soft_disc(c, 172.0f + (i % 3) * 8, 110.0f + (i / 3) * 8, 3, {220, 80, 90, 255}, 1);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 166, 104, 198, 128, 3) ; }, {80, 130, 70, 120});
  polygon(c, {176, 66, 196, 66, 190, 72, 182, 72}, flat({120, 70, 44, 255}));
  polygon(c, {40, 132, 66, 132, 66, 116, 40, 116}, flat({150, 110, 70, 255}));
  polygon(c, {36, 116, 70, 116, 53, 104}, flat({110, 70, 50, 255}));
  polygon(c, {108, 158, 132, 158, 132, 146, 120, 136, 108, 146}, flat({200, 170, 130, 255}));
  // The dotted road that joins them in the story's order.
  const float road[][2] = {{120, 150}, {50, 62}, {120, 100}, {180, 116}, {186, 78}, {54, 128}, {116, 48}, {120, 150}};
  // 7 legs with 8 dots each, 56 dots in all. t only reaches 7/8, so each leg's end dot comes from
  // the next leg's first dot.
  for (int i = 0; i + 1 < 8; ++i)
    for (int k = 0; k < 8; ++k) {
      const float t = float(k) / 8;
      soft_disc(c, road[i][0] + (road[i + 1][0] - road[i][0]) * t, road[i][1] + (road[i + 1][1] - road[i][1]) * t, 1.2f, ink_line, 1);
    }
  // Grain goes on before the frame, so the frame is left smooth.
  c.add_grain(762, 2.0f, 0.06f);
  const float fw = float(w), fh = float(h);
  // A band 5 pixels either side of a rectangle inset 5, covering the outer 10 pixels. The thin
  // dark line at inset 10 marks its inner edge.
  c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 5, 5, fw - 5, fh - 5, 2)) - 5.0f; },
               linear_gradient(0, 0, {240, 200, 110, 255}, fw, fh, {150, 100, 40, 255}));
  c.fill_shape(
      [=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 10, 10, fw - 10, fh - 10, 1)) - 1; },
      {70, 44, 20, 255});
  return c;
}

// A red pin, its point at the bottom middle of the 20 x 30 picture.
s_canvas pin() {
  s_canvas shape(20, 30);
  // Needle first, then the head over its top, then a highlight up and to the left.
  polygon(shape, {7, 14, 13, 14, 10, 29}, flat({80, 80, 90, 255}));
  soft_disc(shape, 10, 10, 8, {210, 40, 40, 255}, 1);
  soft_disc(shape, 8, 8, 3, {255, 170, 160, 255}, 2);
  // The shadow sits under the pin shape, as with the other props.
  s_canvas c(20, 30);
  c.draw_shadow(shape, 0, 0, 1, 1, 1, {0, 0, 0, 120});
  c.draw(shape, 0, 0);
  return c;
}

// [caption ribbon] Black with a soft alpha: stretched behind the texts.

s_canvas ribbon() {
  s_canvas c(256, 64, {0, 0, 0, 0});
  // Softness 12 fades the rounded edges so the stretched ribbon has no hard border.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 8, 6, 248, 58, 14); }, {0, 0, 0, 150}, 12.0f);
  return c;
}

// [the emblem] A medallion with a hill, a star and the name in stroked letters.

struct s_stroke {
  // One straight pen stroke of a letter, already in canvas coordinates.
  float x0, y0, x1, y1;
};

// Letters on a 4 x 6 grid; Latin and the Cyrillic ones the name needs.
void add_letter(std::vector<s_stroke>* out, const char* letter, float left, float top, float unit) {
  // Turns a flat list of grid points into consecutive segments. For V, {0, 0, 2, 6, 4, 0} gives
  // (0, 0) to (2, 6) and (2, 6) to (4, 0), each scaled by unit and offset by left and top.
  auto line = [&](std::initializer_list<float> path) {
    const std::vector<float> p(path);
    for (size_t i = 2; i + 1 < p.size(); i += 2)
      out->push_back({left + p[i - 2] * unit, top + p[i - 1] * unit, left + p[i] * unit, top + p[i + 1] * unit});
  };
  // The letter is compared as a whole string, so the multi-byte "Л" matches as one. A letter with
  // no case adds no strokes.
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
    // The O is 24 chords around an ellipse 2 units wide and 3 units tall on each side of the
    // grid's centre.
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
      const float a0 = 2 * art_pi * float(i) / steps, a1 = 2 * art_pi * float(i + 1) / steps;
      out->push_back({left + (2 + 2 * art_cos(a0)) * unit, top + (3 + 3 * art_sin(a0)) * unit,
                      left + (2 + 2 * art_cos(a1)) * unit, top + (3 + 3 * art_sin(a1)) * unit});
    }
  }
}

std::function<float(float, float)> strokes_distance(const std::vector<s_stroke>& strokes, float half_width) {
  // The strokes are copied into the closure. The result is the nearest segment's distance; with no
  // strokes it stays at 1e9, so nothing is filled.
  return [strokes, half_width](float x, float y) {
    float best = 1e9f;
    for (const s_stroke& s : strokes) best = std::min(best, segment_distance(x, y, s.x0, s.y0, s.x1, s.y1, half_width));
    return best;
  };
}

s_canvas emblem(const std::vector<const char*>& name) {
  const int w = slide_logo_w, h = slide_logo_h;
  // The medal is centred at (70, 70) with radius 56; the letters begin to its right, at x 150.
  const float medal_x = 70, medal_y = 70, medal_r = 56;
  s_canvas shape(w, h, {60, 34, 14, 0});
  soft_disc(shape, medal_x, medal_y, medal_r, {60, 34, 14, 255}, 1);
  // Dark rim, then a gilt ring 4 pixels in, then the sky disc 10 pixels in.
  shape.fill_shape([=](float x, float y) { return circle_distance(x, y, medal_x, medal_y, medal_r - 4); },
                   linear_gradient(0, 18, {250, 226, 150, 255}, 0, 122, {190, 120, 40, 255}));
  shape.fill_shape([=](float x, float y) { return circle_distance(x, y, medal_x, medal_y, medal_r - 10); },
                   linear_gradient(0, 24, {70, 100, 170, 255}, 0, 116, {230, 160, 100, 255}));
  shape.fill_shape(
      [=](float x, float y) {
        // The hill is where the inner disc and the area below the wave y = 80 + 14 cos((x - 70) /
        // 20) overlap.
        return std::max(circle_distance(x, y, medal_x, medal_y, medal_r - 10),
                        80 + 14 * art_cos((x - medal_x) / 20) - y);
      },
      flat({60, 110, 60, 255}));
  // A four-pointed star: eight vertices alternating tip and notch around (70, 46).
  const std::vector<float> star = {70, 30, 74, 42, 86, 46, 74, 50, 70, 62, 66, 50, 54, 46, 66, 42};
  polygon(shape, star, flat({255, 244, 190, 255}));
  // With unit 8, letters are 32 pixels wide and 48 tall, from y 46 to 94, and advance 42 each. The
  // seventh starts at x 402.
  const float unit = 8, letter = 4 * unit, gap = 10;
  std::vector<s_stroke> strokes;
  float x = 150;
  for (const char* l : name) {
    add_letter(&strokes, l, x, 46, unit);
    x += letter + gap;
  }
  // A dark stroke at half width 5, then gilt at 3, leaving a 2-pixel dark border. The gilt
  // gradient spans the letter height, 46 to 94.
  shape.fill_shape(strokes_distance(strokes, 5.0f), {58, 30, 12, 255});
  shape.fill_shape(strokes_distance(strokes, 3.0f),
                   linear_gradient(0, 46, {255, 240, 170, 255}, 0, 94, {196, 124, 36, 255}));
  s_canvas c(w, h, {60, 34, 14, 0});
  // The finished shape is drawn over its shadow on a transparent canvas.
  c.draw_shadow(shape, 0, 0, 3, 4, 3, {0, 0, 0, 140});
  c.draw(shape, 0, 0);
  return c;
}

}  // namespace

bool add_slide_art(generated_files* out) {
  // The && chain stops at the first add that returns false, so later images are not generated and
  // the function returns false.
  const std::string images = "data/slide/images/";
  // JPEG quality is 80 for skies, hills and places, 85 for props, the ribbon and the map, and 88
  // for the emblems. Images with transparency go through add_jpeg_with_mask or TGA.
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
         add_tga(out, images + "sparkle.tga", sparkle()) && add_jpeg(out, images + "map.jpg", map_picture(), 85) &&
         add_tga(out, images + "pin.tga", pin()) && add_tga(out, images + "sun.tga", sun()) &&
         add_tga(out, images + "moon.tga", moon()) &&
         add_jpeg_with_mask(out, images + "place_pines.jpg", place_pines(), 80) &&
         add_jpeg_with_mask(out, images + "place_parlour.jpg", place_parlour(), 80) &&
         add_jpeg_with_mask(out, images + "place_garden.jpg", place_garden(), 80) &&
         add_jpeg_with_mask(out, images + "place_shore.jpg", place_shore(), 80) &&
         add_jpeg_with_mask(out, images + "place_workshop.jpg", place_workshop(), 80) &&
         add_jpeg_with_mask(out, images + "place_forest.jpg", place_forest(), 80) &&
         add_jpeg_with_mask(out, images + "intro/logo.jpg", emblem({"V", "E", "L", "M", "O", "R", "A"}), 88) &&
         add_jpeg_with_mask(out, std::string("loc/") + slide_language + "/images/logo.jpg",
                            emblem({"B", "E", "Л", "M", "O", "P", "A"}), 88);
}

}  // namespace tools
