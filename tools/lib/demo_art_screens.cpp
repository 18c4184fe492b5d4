// The art of the game's screens: parchment panels for the screens that open over
// others, the owl of the main menu (2 columns: eyes open, eyes closed), a mist
// band that tiles across its width, the user list's selector (2 columns: hover,
// selected), the loading picture; the level screen's wooden bar, small buttons,
// recharge bars, glows, skip brackets, the owl companion and its portrait
// button; the goal balloon's seven frame parts; the two splash pictures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_images.h"

namespace tools {

namespace {

// Dark brown shared as the outline colour of the panels' inner line, the recharge bars' rim and
// the goal buttons' outer ring.
constexpr s_rgba ink = {60, 34, 14, 255};
constexpr s_rgba black = {0, 0, 0, 255};

// Approximate signed distance to an ellipse, negative inside. It is exact on the outline and for
// circles. Elsewhere it is scaled by the smaller radius: with rx 10 and ry 5, a point 20 to the
// right of the centre gives (2 - 1) * 5 = 5, not 10. That is enough for a one-pixel soft edge.
float ellipse_distance(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

// The box is the ellipse's extent plus its soft edge and one spare pixel, so fill_shape only
// visits pixels that can change.
void ellipse(s_canvas& c, float cx, float cy, float rx, float ry, const s_canvas::paint& p, float softness = 1.0f) {
  const s_box box = box_around(cx, cy, rx + softness + 1, ry + softness + 1);
  c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, cx, cy, rx, ry); }, p, softness, &box);
}

// [panels]

s_canvas parchment_panel(int w, int h, uint32_t seed) {
  // Everything is painted on this separate canvas first, so its shadow can be cast before it is
  // drawn onto the returned canvas.
  s_canvas shape(w, h);
  const float r = 26;
  // Each frame(inset) is the panel's rounded rectangle shrunk by inset on every side. The bottom
  // starts 2 pixels higher than the other sides. The radius shrinks by half the inset, so the
  // nested layers keep their corners roughly concentric: inset 11 gives radius 20.5.
  auto frame = [=](float inset) {
    return [=](float x, float y) {
      return rounded_rect_distance(x, y, 6 + inset, 6 + inset, float(w) - 6 - inset, float(h) - 8 - inset, r - inset / 2);
    };
  };
  // Paint order makes the bands: dark gradient rim, lighter band from inset 3, ink line from inset
  // 9, then parchment from inset 11 over the rest.
  shape.fill_shape(frame(0), vertical_stops({{0, {112, 70, 36, 255}}, {float(h), {70, 40, 18, 255}}}));
  shape.fill_shape(frame(3), {150, 100, 52, 255});
  shape.fill_shape(frame(9), ink);
  shape.fill_shape(frame(11), [=](float x, float y) {
    const float n = value_noise(seed, x, y, 60, 4);
    // edge is 0 on a rectangle 17 pixels in and 1 from 30 pixels further in. A pixel 15 pixels
    // inside it gets edge 0.5, so it is pulled 0.3 of the way toward the darker tan, which darkens
    // the parchment toward its border.
    const float edge = std::clamp(-rounded_rect_distance(x, y, 17, 17, float(w) - 17, float(h) - 19, r - 5) / 30.0f, 0.0f, 1.0f);
    return mix(mix({196, 160, 108, 255}, {246, 230, 194, 255}, 0.55f + 0.45f * n), {214, 182, 128, 255}, 0.6f * (1 - edge));
  });
  // Gold studs in the corners.
  for (float cx : {22.0f, float(w) - 22}) {
    // The bottom studs sit at h - 24 rather than h - 22 to follow the frame's bottom, which is 2
    // pixels higher.
    for (float cy : {22.0f, float(h) - 24}) {
      // Each stud is a dark disc with a smaller light disc offset up and left as its highlight.
      soft_disc(shape, cx, cy, 5, {90, 56, 20, 255}, 1);
      soft_disc(shape, cx - 1, cy - 1, 3.5f, {250, 214, 120, 255}, 1.5f);
    }
  }
  // Grain goes onto the shape before the shadow is cast, so the shadow and the drawn panel come
  // from the same pixels.
  shape.add_grain(seed ^ 0x55u, 2.0f, 0.05f);
  s_canvas c(w, h);
  c.draw_shadow(shape, 0, 0, 0, 3, 2, {0, 0, 0, 160});
  c.draw(shape, 0, 0);
  return c;
}

// [main menu]

void owl_figure(s_canvas& c, float cx, float cy, float size, bool eyes_open, bool satchel) {
  // Every coordinate below is cx, cy plus a multiple of size, so the figure scales as a whole.
  // Later fills paint over earlier ones, so the order sets what overlaps what.
  const s_rgba feather_dark = {92, 62, 40, 255}, feather = {150, 104, 66, 255}, face = {224, 196, 150, 255};
  const float s = size;
  // Ears, body, wings, face.
  for (float side : {-1.0f, 1.0f}) {
    // Each ear is a triangle mirrored by side.
    const std::vector<float> ear = {cx + side * 0.18f * s, cy - 0.36f * s, cx + side * 0.36f * s, cy - 0.56f * s,
                                    cx + side * 0.40f * s, cy - 0.26f * s};
    c.fill_shape([ear](float x, float y) { return polygon_distance(x, y, ear); }, feather_dark);
  }
  // The body is slightly taller than wide and shaded from light at its top to dark at its bottom.
  ellipse(c, cx, cy + 0.05f * s, 0.40f * s, 0.46f * s,
          vertical_stops({{cy - 0.4f * s, feather}, {cy + 0.5f * s, feather_dark}}));
  for (float side : {-1.0f, 1.0f})
    ellipse(c, cx + side * 0.33f * s, cy + 0.12f * s, 0.13f * s, 0.30f * s, flat(mix(feather_dark, black, 0.2f)));
  // The belly disc has a wider soft edge (2) so it blends into the body.
  ellipse(c, cx, cy + 0.22f * s, 0.24f * s, 0.24f * s, flat({206, 170, 120, 255}), 2.0f);
  for (int row = 0; row < 3; ++row)
    for (int k = -1; k <= 1; ++k) {
      // Three rows of three chevrons. Odd rows are shifted right by 0.05 * size to stagger them.
      // Row 1, for example, sits at cy + 0.2 * size.
      const float x = cx + float(k) * 0.1f * s + (row % 2 ? 0.05f * s : 0), y = cy + (0.1f + 0.1f * float(row)) * s;
      c.fill_shape([=](float px, float py) {
        // Two segments make a small V pointing down. The + 0.4 keeps the strokes visible when size
        // is small, such as 38 on the goal buttons.
        return std::min(segment_distance(px, py, x - 0.03f * s, y, x, y + 0.03f * s, 0.012f * s + 0.4f),
                        segment_distance(px, py, x, y + 0.03f * s, x + 0.03f * s, y, 0.012f * s + 0.4f));
      },
                   flat(feather_dark));
    }
  // Face discs are painted after the belly and chevrons so they cover them. The eyes below use the
  // same centres.
  for (float side : {-1.0f, 1.0f}) ellipse(c, cx + side * 0.15f * s, cy - 0.16f * s, 0.17f * s, 0.16f * s, flat(face));
  for (float side : {-1.0f, 1.0f}) {
    const float ex = cx + side * 0.15f * s, ey = cy - 0.16f * s;
    if (eyes_open) {
      // Open eye: a yellow iris, a pupil, then a white catch-light offset up and left.
      soft_disc(c, ex, ey, 0.11f * s, {255, 206, 60, 255}, 1);
      soft_disc(c, ex, ey, 0.055f * s, {20, 14, 10, 255}, 1);
      soft_disc(c, ex - 0.02f * s, ey - 0.025f * s, 0.018f * s, {255, 255, 255, 255}, 1);
    } else {
      // Closed eye: a shallow V from 0.1 * size either side of the eye centre, dipping 0.035 *
      // size below it.
      c.fill_shape([=](float x, float y) {
        return std::min(segment_distance(x, y, ex - 0.1f * s, ey, ex, ey + 0.035f * s, 0.014f * s + 0.5f),
                        segment_distance(x, y, ex, ey + 0.035f * s, ex + 0.1f * s, ey, 0.014f * s + 0.5f));
      },
                   flat({60, 40, 24, 255}));
    }
  }
  // The beak is a downward triangle between the eyes, drawn after the face discs so it overlaps
  // them.
  const std::vector<float> beak = {cx - 0.05f * s, cy - 0.07f * s, cx + 0.05f * s, cy - 0.07f * s, cx, cy + 0.04f * s};
  c.fill_shape([beak](float x, float y) { return polygon_distance(x, y, beak); }, {236, 168, 50, 255});
  if (satchel) {
    // A strap from upper left to lower right, then the bag at the right hip, drawn after the strap
    // so the bag covers its end.
    c.fill_shape([=](float x, float y) {
      return segment_distance(x, y, cx - 0.3f * s, cy - 0.05f * s, cx + 0.28f * s, cy + 0.32f * s, 0.025f * s);
    },
                 flat({110, 40, 30, 255}));
    c.fill_shape([=](float x, float y) {
      return rounded_rect_distance(x, y, cx + 0.16f * s, cy + 0.26f * s, cx + 0.42f * s, cy + 0.46f * s, 0.04f * s);
    },
                 vertical_stops({{cy + 0.26f * s, {176, 70, 48, 255}}, {cy + 0.46f * s, {120, 44, 30, 255}}}));
  }
  // Three talons per foot at cy + 0.52 * size, which is the lowest part of the figure.
  for (float side : {-1.0f, 1.0f})
    for (int t = -1; t <= 1; ++t) {
      const float fx = cx + side * 0.13f * s + float(t) * 0.035f * s;
      soft_disc(c, fx, cy + 0.52f * s, 0.025f * s, {230, 170, 60, 255}, 1);
    }
}

s_canvas owl_sheet() {
  // Two cells of 110 by 130: column 0 has the eyes open, column 1 closed. Nothing else differs.
  const int w = 110, h = 130;
  s_canvas sheet(2 * w, h);
  for (int column = 0; column < 2; ++column) {
    s_canvas cell(w, h);
    // The branch it sits on.
    cell.fill_shape([](float x, float y) { return segment_distance(x, y, 0, 118, 110, 112, 5.5f); },
                    vertical_stops({{106, {96, 66, 40, 255}}, {124, {46, 30, 20, 255}}}));
    // Two twigs, each ending in a leaf disc 12 pixels right of its base.
    for (float lx : {14.0f, 92.0f}) {
      cell.fill_shape([lx](float x, float y) { return segment_distance(x, y, lx, 116, lx + 10, 100, 2.0f); },
                      flat({60, 40, 26, 255}));
      soft_disc(cell, lx + 12, 98, 5, {70, 110, 60, 255}, 1.5f);
    }
    owl_figure(cell, 55, 60, 100, column == 0, false);
    s_canvas c(w, h);
    // Each cell is shadowed on its own before being placed at column * w, so no shadow spills into
    // the other cell.
    c.draw_shadow(cell, 0, 0, 2, 3, 2, {0, 0, 0, 120});
    c.draw(cell, 0, 0);
    sheet.draw(c, column * w, 0);
  }
  return sheet;
}

// Soft mist that repeats every width pixels, so a scrolling band has no seam.
s_canvas mist_band() {
  const int w = 512, h = 96;
  // Starting with the mist colour at zero alpha means soft edges blend toward that colour rather
  // than toward black.
  s_canvas c(w, h, {236, 226, 240, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      // Vertical profile: rises over y 0..40, is full from 40 to 56, and falls to nothing by y 96.
      const float profile = smoothstep(0, 40, fy) * (1 - smoothstep(56, 96, fy));
      // The inner wave warps the outer wave's input by up to 30 pixels. Every wave is given the
      // width w as its period, and the band relies on that to tile.
      const float wave = periodic_wave(fx + 30 * periodic_wave(fx, float(w), 5, 3), float(w), 9, 6);
      const float band = smoothstep(0.25f, 0.85f, wave * (0.7f + 0.3f * periodic_wave(fx, float(w), 13, 4)));
      // Alpha peaks at 150, so the band never becomes fully opaque.
      c.set(x, y, {236, 226, 240, uint8_t(std::lround(150 * profile * band))});
    }
  return c;
}

// Drawn in the list's colour (white), under the rows' white text on the
// list's dark backing: a faint light band under the pointer, an amber band with
// a golden rim under the chosen row.
s_canvas list_selector() {
  const int w = 340, h = 28;
  s_canvas sheet(2 * w, h);
  for (int column = 0; column < 2; ++column) {
    s_canvas c(w, h);
    // Both looks share a shape inset 2 pixels from the cell edges.
    const float l = 2, t = 2, r = float(w) - 2, b = float(h) - 2;
    if (column == 0) {
      c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, 10); }, {255, 236, 200, 56});
      // The absolute distance minus 0.6 paints a ring about 1.2 pixels wide centred on the
      // outline.
      c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, l, t, r, b, 10)) - 0.6f; },
                   {255, 236, 200, 110});
    } else {
      // Selected look: the golden rim is the full shape. The amber face is inset by 2, leaving the
      // rim showing, and a faint highlight strip 6 pixels tall sits near the top.
      c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, 10); }, {244, 204, 116, 255});
      c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l + 2, t + 2, r - 2, b - 2, 8); },
                   vertical_stops({{t, {176, 96, 36, 255}}, {b, {116, 52, 18, 255}}}));
      c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l + 8, t + 3, r - 8, t + 9, 3); },
                   {255, 240, 200, 50});
    }
    sheet.draw(c, column * w, 0);
  }
  return sheet;
}

// The band under the main menu's welcome line: dark and see-through, with
// thin golden rules along its long edges, fading out at its ends.
s_canvas welcome_ribbon() {
  const int w = 400, h = 36;
  s_canvas c(w, h);
  // The shape spans the whole width and y 3..33. Its colour alone sets the alpha.
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 0, 3, float(w), float(h) - 3, 14); },
               [=](float x, float) {
                 // ends ramps from 0 to 1 over the first and last 60 pixels. At x 30 it is 0.5,
                 // giving alpha 70.
                 const float ends = smoothstep(0, 60, x) * smoothstep(0, 60, float(w) - x);
                 return s_rgba{20, 12, 8, uint8_t(std::lround(140 * ends))};
               });
  for (float y : {4.5f, float(h) - 4.5f}) {
    // The rules run at y 4.5 and 31.5 from x 30 to 370, 1.2 pixels thick. Their alpha ramps in
    // over x 30..110 from each end, so they fade later than the band.
    c.fill_shape([=](float x, float py) { return segment_distance(x, py, 30, y, float(w) - 30, y, 0.6f); },
                 [=](float x, float) {
                   const float ends = smoothstep(30, 110, x) * smoothstep(30, 110, float(w) - x);
                   return s_rgba{240, 200, 120, uint8_t(std::lround(200 * ends))};
                 });
  }
  return c;
}

// A lantern on a post at the roadside, under a deep blue night.
s_canvas loading_picture() {
  const int w = 800, h = 600;
  s_canvas c(w, h, {0, 0, 0, 255});
  // The sky darkens upward. The random stars below are kept to its top 320 pixels.
  c.fill(vertical_stops({{0, {8, 12, 34, 255}}, {330, {40, 48, 96, 255}}, {420, {86, 74, 110, 255}}}));
  // One fixed seed feeds the stars and then the pines. Adding, removing or reordering calls shifts
  // every later value.
  s_art_random random(77);
  for (int i = 0; i < 180; ++i) {
    const float x = random.range(0, float(w)), y = random.range(0, 320), r = random.range(0.5f, 1.4f);
    soft_disc(c, x, y, r, {240, 240, 255, uint8_t(random.range(110, 255))}, 1);
  }
  // The far ridge is filled first, so the nearer one paints over its lower part.
  fill_below(c, ridge(w, 81, 400, 120, 240, 4), vertical_stops({{280, {40, 46, 80, 255}}, {420, {58, 60, 92, 255}}}));
  fill_below(c, ridge(w, 82, 460, 60, 180, 3), flat({26, 34, 50, 255}));
  // The road: a pale band narrowing to the hills.
  const std::vector<float> road = {330, 600, 470, 600, 412, 452, 396, 452};
  c.fill_shape([road](float x, float y) { return polygon_distance(x, y, road); },
               vertical_stops({{452, {70, 66, 80, 255}}, {600, {120, 100, 90, 255}}}), 2.0f);
  // Each pass places one pine left of the road (x below 330) and one right of it (x 480..800),
  // with bases between y 470 and 560.
  for (int i = 0; i < 14; ++i) {
    const float x = random.range(0, 330), ground = 470 + random.range(0, 90);
    pine(c, x, ground, random.range(70, 140), {12, 20, 28, 255});
    const float x2 = random.range(480, 800), g2 = 470 + random.range(0, 90);
    pine(c, x2, g2, random.range(70, 140), {12, 20, 28, 255});
  }
  // The wide glow goes down before the post and lantern so they are drawn over it.
  glow(c, 560, 380, 220, {255, 190, 100, 110});
  // The post rises from y 560 to 392, and an arm reaches left to x 536. The lantern box (524..548
  // by 398..430) hangs under that arm, centred at 536, 414, where the small bright glow is placed.
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 560, 392, 560, 560, 4); }, flat({30, 22, 18, 255}));
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 560, 392, 536, 392, 3); }, flat({30, 22, 18, 255}));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 524, 398, 548, 430, 4); },
               flat({255, 214, 130, 255}));
  glow(c, 536, 414, 60, {255, 230, 160, 200});
  painted_finish(c, 303, 5000, 0.5f);
  return c;
}

// [level screen]

s_canvas wooden_bar() {
  const int w = 800, h = 100;
  s_canvas c(w, h);
  // The wavy top edge swings 4 pixels either side of y 12.
  auto top_edge = [](float x) { return 12.0f + 4.0f * art_sin(x * 0.02f); };
  // top_edge(x) - y is negative below the edge, so the wood fills everything beneath it.
  c.fill_shape([&](float x, float y) { return top_edge(x) - y; }, [](float x, float y) {
    // Scaling x down and y up stretches the noise into horizontal streaks like wood grain.
    const float grain = value_noise(17, x * 0.25f, y * 3.0f, 24, 3);
    return mix({70, 42, 22, 255}, {128, 84, 46, 255}, 0.3f + 0.6f * grain);
  });
  c.fill_shape([&](float x, float y) { return std::fabs(y - top_edge(x) - 3) - 1.5f; }, {214, 170, 96, 200});
  // No studs or nails on the bar: the buttons, their bars and glows cover most
  // of it, and anything small painted here shows as a stray dot beside them.
  // A window in the middle for the hidden-object panel: the level scene (drawn
  // under the bar, with the panel icons on it) shows through it. Icons of 40 x 40
  // centred on x 400, 45 apart, at y 580.5 (bar y 80.5): six span x 267..533.
  const float l = 258, t = 50, r = 542, b = 112;
  // Alpha is cut rather than painted over, so the scene under the bar shows through. The window's
  // bottom (112) lies below the canvas (100), so it opens into the bar's lower edge, and its lower
  // corners fall off-canvas.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = rounded_rect_distance(float(x) + 0.5f, float(y) + 0.5f, l, t, r, b, 12);
      // Pixels 0.5 or more outside the window keep their wood untouched.
      if (d >= 0.5f) continue;
      s_rgba p = c.at(x, y);
      // Alpha scales linearly across the outline. Pixels 0.5 or more inside become fully clear,
      // and a pixel on the outline keeps half its alpha.
      p.a = uint8_t(std::lround(float(p.a) * std::clamp(d + 0.5f, 0.0f, 1.0f)));
      c.set(x, y, p);
    }
  // The gold rim is drawn after the cut so it stays opaque around the hole.
  c.fill_shape([=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, l, t, r, b, 12)) - 1.5f; },
               {214, 170, 96, 230});
  return c;
}

// What the bar's window shows while a child game is open (the panel is the
// hidden-object scene's, and a child game covers the scene): a recessed tray
// of darker wood, shaded under the bar's edge. Drawn under the bar at x
// 254..546, y 546..600 (the window with 4 pixels to spare on each side, which
// the bar's wood covers).
s_canvas panel_window_cover() {
  const int w = 292, h = 54;
  const float l = 4, t = 4, r = 288;
  s_canvas c(w, h);
  // The shape reaches 16 pixels below the canvas, so only its top two corners are rounded.
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 0, 0, float(w), float(h) + 16, 4); },
               [=](float x, float y) {
                 const float grain = value_noise(29, x * 0.25f, y * 3.0f, 24, 3);
                 s_rgba p = mix({40, 24, 14, 255}, {84, 54, 30, 255}, 0.3f + 0.6f * grain);
                 // The bar's edge and the window's sides cast a soft shade inwards.
                 const float inside = std::min({y - t, x - l, r - x});
                 // The shade is 0.5 at and beyond those lines and reaches 1 at 10 pixels in. A
                 // pixel 5 pixels from the top line in the middle gets smoothstep 0.5, so its
                 // colour is multiplied by 0.75.
                 const float shade = 1.0f - 0.5f * (1.0f - smoothstep(0, 10, inside));
                 p.r = uint8_t(std::lround(float(p.r) * shade));
                 p.g = uint8_t(std::lround(float(p.g) * shade));
                 p.b = uint8_t(std::lround(float(p.b) * shade));
                 return p;
               });
  return c;
}

s_canvas small_button_sheet() {
  const int w = 128, h = 44;
  // One look per cell: face gradient top and bottom, border, and how many pixels the button is
  // pushed down.
  struct look {
    s_rgba top, bottom, border;
    int press;
  };
  const look looks[4] = {
      {{150, 146, 140, 255}, {98, 94, 90, 255}, {60, 58, 56, 255}, 0},
      {{108, 150, 86, 255}, {52, 88, 40, 255}, {24, 44, 18, 255}, 0},
      {{148, 196, 112, 255}, {76, 120, 56, 255}, {28, 52, 20, 255}, 0},
      {{48, 82, 36, 255}, {92, 134, 70, 255}, {20, 38, 14, 255}, 1},
  };
  s_canvas sheet(4 * w, h);
  for (int i = 0; i < 4; ++i) {
    // press moves both the top and the bottom down, so the button keeps its height.
    const float l = 4, t = float(3 + looks[i].press), r = float(w) - 4, b = float(h) - 5 + float(looks[i].press);
    s_canvas shape(w, h);
    // Layers: the border as the full shape, the gradient face inset by 2, then a faint white gloss
    // strip 9 pixels tall near the top.
    shape.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, 10); }, looks[i].border);
    shape.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l + 2, t + 2, r - 2, b - 2, 8); },
                     linear_gradient(0, t, looks[i].top, 0, b, looks[i].bottom));
    shape.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l + 7, t + 3, r - 7, t + 12, 4); },
                     {255, 255, 255, 40});
    s_canvas cell(w, h);
    if (looks[i].press == 0) cell.draw_shadow(shape, 0, 0, 0, 2, 1, {0, 0, 0, 120});
    cell.draw(shape, 0, 0);
    sheet.draw(cell, i * w, 0);
  }
  return sheet;
}

s_canvas recharge_bar(bool fill) {
  const int w = 120, h = 16;
  s_canvas c(w, h);
  // Both bar images share the same rim and inner rectangle, so the fill image lines up exactly
  // over the back.
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 2, 3, float(w) - 2, float(h) - 3, 5); }, ink);
  if (fill)
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 4, 5, float(w) - 4, float(h) - 5, 3); },
                 linear_gradient(0, 5, {160, 230, 255, 255}, 0, 11, {40, 120, 200, 255}));
  else
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 4, 5, float(w) - 4, float(h) - 5, 3); },
                 linear_gradient(0, 5, {30, 24, 20, 255}, 0, 11, {90, 76, 60, 255}));
  return c;
}

s_canvas soft_glow(int size, s_rgba colour) {
  // The canvas starts as the glow colour at zero alpha, so the faint outer part fades toward that
  // colour rather than toward black.
  s_canvas c(size, size, with_alpha(colour, 0));
  const float h = float(size) / 2;
  // A glow of the full half-size radius, then a denser one at half that radius for the core.
  glow(c, h, h, h, colour);
  glow(c, h, h, h * 0.5f, with_alpha(colour, 0.6f));
  return c;
}

s_canvas star_glow(int size) {
  // As in soft_glow, the clear background is the ray colour.
  s_canvas c(size, size, {255, 250, 210, 0});
  const float h = float(size) / 2;
  for (int i = 0; i < 8; ++i) {
    // Eight rays 45 degrees apart. Even ones are long (0.95 of the half-size) and thicker (2.5).
    // Odd ones are short (0.55) and thinner (1.5). At size 128 the long rays reach 60.8 pixels.
    const float a = art_pi * float(i) / 4, len = i % 2 ? h * 0.55f : h * 0.95f;
    const float ex = h + art_cos(a) * len, ey = h + art_sin(a) * len;
    // Each ray's gradient is opaque at the centre and clear at that ray's own length, so short
    // rays fade sooner.
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, h, h, ex, ey, i % 2 ? 1.5f : 2.5f); },
                 radial_gradient(h, h, len, {255, 250, 210, 255}, {255, 250, 210, 0}), 2.0f);
  }
  // A bright glow over the centre hides where the rays meet.
  glow(c, h, h, h * 0.3f, {255, 250, 220, 220});
  return c;
}

s_canvas skip_bracket(bool left) {
  const int w = 24, h = 60;
  s_canvas c(w, h);
  // For the left bracket the arms run from x 20 back to a spine at x 6, so it opens to the right.
  // The right bracket is the mirror, with its spine at x 18.
  const float x0 = left ? 20 : 4, x1 = left ? 6 : 18;
  auto bracket = [=](float x, float y) {
    return std::min({segment_distance(x, y, x0, 6, x1, 6, 2.5f), segment_distance(x, y, x1, 6, x1, 54, 2.5f),
                     segment_distance(x, y, x1, 54, x0, 54, 2.5f)});
  };
  // The dark pass is 1.5 pixels wider than the bracket, so it shows as an outline once the gold is
  // drawn on top.
  c.fill_shape([=](float x, float y) { return bracket(x, y) - 1.5f; }, {80, 40, 0, 200});
  c.fill_shape(bracket, linear_gradient(0, 0, {255, 240, 150, 255}, 0, 60, {230, 150, 40, 255}));
  return c;
}

s_canvas hero_picture() {
  const int w = 120, h = 150;
  s_canvas cell(w, h);
  // A size of 112 at y 80 puts the talons at about 138, inside the 150-pixel cell, which leaves
  // room below for the shadow.
  owl_figure(cell, 60, 80, 112, true, true);
  s_canvas c(w, h);
  c.draw_shadow(cell, 0, 0, 2, 4, 3, {0, 0, 0, 130});
  c.draw(cell, 0, 0);
  return c;
}

s_canvas goals_button_sheet() {
  const int size = 64;
  // One rim colour per cell. Cell 0 is also greyed over, and cell 3 is drawn 1 pixel lower.
  const s_rgba rims[4] = {{120, 116, 110, 255}, {200, 150, 70, 255}, {250, 210, 110, 255}, {150, 100, 40, 255}};
  s_canvas sheet(4 * size, size);
  for (int i = 0; i < 4; ++i) {
    s_canvas cell(size, size);
    const float cy = i == 3 ? 33.0f : 32.0f;
    // Nested discs: an ink ring (radius 29 down to 27), a coloured rim (27 down to 23), then a
    // pale face (23).
    soft_disc(cell, 32, cy, 29, ink, 1);
    soft_disc(cell, 32, cy, 27, rims[i], 1);
    soft_disc(cell, 32, cy, 23, {230, 214, 180, 255}, 1);
    // At size 38 the owl's ear tips reach 15 pixels above the disc centre, inside the face disc.
    owl_figure(cell, 32, cy + 6, 38, true, false);
    // A translucent grey disc over the face dulls the owl in cell 0 only.
    if (i == 0) soft_disc(cell, 32, cy, 23, {120, 120, 120, 150}, 1);
    s_canvas c(size, size);
    c.draw_shadow(cell, 0, 0, 0, 2, 1, {0, 0, 0, 120});
    c.draw(cell, 0, 0);
    sheet.draw(c, i * size, 0);
  }
  return sheet;
}

// [goal balloon] 20-pixel frame parts: corners, edges and the fill. The bottom
// and right edges are the top and left ones mirrored, so the parts agree.
constexpr int k_balloon_edge = 20;
// A dark night-blue balloon with a gold rim: the goal text is drawn in the
// hero's colour (white), so the fill must be dark for it to read.
constexpr s_rgba k_balloon_fill = {34, 40, 68, 255};
constexpr s_rgba k_balloon_rim = {204, 160, 84, 255};
constexpr s_rgba k_balloon_inner = {92, 82, 86, 255};

// The outer 2.5 pixels are rim colour. From there to 9 pixels in, the colour blends from the inner
// colour into the dark fill.
s_rgba balloon_colour(float inside) {
  // inside: distance into the shape (0 at the outline).
  if (inside < 2.5f) return k_balloon_rim;
  return mix(k_balloon_inner, k_balloon_fill, smoothstep(2.5f, 9.0f, inside));
}

s_canvas balloon_part(int w, int h, float corner_x, float corner_y, bool corner, bool horizontal) {
  // Every pixel is set below, so this starting colour never shows.
  s_canvas c(w, h, k_balloon_rim);
  const float e = float(k_balloon_edge);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      float inside;
      if (corner) {
        // In corners, inside is measured from a circle of radius e - 2 (18) centred on (corner_x,
        // corner_y). For the top-left part the centre is (20, 20), so pixel (0.5, 0.5) is about
        // 27.6 away, giving inside -9.6 and full transparency. Pixel (10.5, 19.5) is about 9.5
        // away, giving inside 8.5, nearly the fill colour.
        inside = e - 2 - std::sqrt((px - corner_x) * (px - corner_x) + (py - corner_y) * (py - corner_y));
      } else {
        // Edge parts have a straight outline 2 pixels from the top (horizontal) or from the left.
        inside = horizontal ? py - 2 : px - 2;
      }
      // Coverage goes from 0 to 1 across the outline, anti-aliasing it into the alpha.
      const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
      s_rgba colour = balloon_colour(inside);
      colour.a = uint8_t(std::lround(255 * coverage));
      c.set(x, y, colour);
    }
  return c;
}

bool add_balloon(generated_files* out) {
  const float e = float(k_balloon_edge);
  // All seven parts are written with the same three-colour ramp, so their colours match.
  const std::vector<s_rgba> ramp = colour_ramp({k_balloon_rim, k_balloon_inner, k_balloon_fill});
  const std::string folder = "img/hero/baloon/";
  s_canvas fill(32, 32, k_balloon_fill);
  // Corner centres sit at the inner corner of each 20-pixel part, so the arcs bulge outward. The
  // edge parts are 32 long, the same size as the 32 by 32 fill. The chain stops at the first part
  // that fails.
  return add_colour_gif_with_mask(out, folder + "lu.gif", balloon_part(20, 20, e, e, true, false), ramp) &&
         add_colour_gif_with_mask(out, folder + "ru.gif", balloon_part(20, 20, 0, e, true, false), ramp) &&
         add_colour_gif_with_mask(out, folder + "rd.gif", balloon_part(20, 20, 0, 0, true, false), ramp) &&
         add_colour_gif_with_mask(out, folder + "ld.gif", balloon_part(20, 20, e, 0, true, false), ramp) &&
         add_colour_gif_with_mask(out, folder + "fon.gif", fill, ramp) &&
         add_colour_gif_with_mask(out, folder + "hr.gif", balloon_part(32, 20, 0, 0, false, true), ramp) &&
         add_colour_gif_with_mask(out, folder + "vr.gif", balloon_part(20, 32, 0, 0, false, false), ramp);
}

// [splash] Both pictures fade at their rims into the backdrop colour that
// param.ini gives their position, so no edge shows against it.
void fade_rim(s_canvas& c, s_rgba backdrop, float width) {
  const float w = float(c.width()), h = float(c.height());
  // A constant negative distance covers every pixel, so only the colour function decides the
  // result.
  c.fill_shape([](float, float) { return -10.0f; }, [=](float x, float y) {
    // d is the distance to the nearest canvas edge. The backdrop's alpha is 1 at the edge and 0
    // from width pixels in: with width 60, a pixel 30 pixels in gets 0.5.
    const float d = std::min({x, y, w - x, h - y});
    return with_alpha(backdrop, 1.0f - smoothstep(0, width, d));
  });
}

s_canvas studio_splash() {
  const int w = 640, h = 400;
  const s_rgba backdrop = {12, 16, 30, 255};
  s_canvas c(w, h, backdrop);
  // A wide blue glow first, then the warm lantern glow and the lantern itself over it.
  glow(c, 320, 190, 230, {90, 110, 180, 90});
  // A lantern: the studio's emblem.
  glow(c, 320, 196, 120, {255, 200, 110, 150});
  // The hanger is a vertical rod with a ring 5 pixels thick on top, followed by the cap, the body,
  // the glass, the base and the flame, each painted over the one before.
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 320, 96, 320, 128, 3); }, flat({200, 170, 120, 255}));
  c.fill_shape([](float x, float y) { return std::fabs(circle_distance(x, y, 320, 96, 12)) - 2.5f; },
               flat({200, 170, 120, 255}));
  const std::vector<float> cap = {286, 140, 354, 140, 334, 124, 306, 124};
  c.fill_shape([cap](float x, float y) { return polygon_distance(x, y, cap); }, flat({150, 110, 60, 255}));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 292, 140, 348, 240, 10); },
               flat({70, 46, 24, 255}));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 300, 148, 340, 232, 8); },
               radial_gradient(320, 190, 50, {255, 246, 200, 255}, {255, 170, 60, 255}));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 284, 240, 356, 252, 4); },
               flat({150, 110, 60, 255}));
  soft_disc(c, 320, 194, 9, {255, 255, 240, 255}, 6);
  const char* word = "VELMORA STUDIO";
  // The text is centred by its measured width. It is drawn twice: a wider, soft, half-transparent
  // dark stroke as a shadow, then the thinner gradient face over it.
  const float unit = 6, gap = 10, tw = stroke_text_width(word, unit, gap);
  const std::vector<s_stroke> letters = stroke_text(word, (float(w) - tw) / 2, 290, unit, gap);
  c.fill_shape([&](float x, float y) { return strokes_distance(letters, x, y, 4.0f); }, {0, 0, 0, 160}, 3.0f);
  c.fill_shape([&](float x, float y) { return strokes_distance(letters, x, y, 2.5f); },
               linear_gradient(0, 290, {250, 236, 200, 255}, 0, 326, {200, 160, 90, 255}));
  // Grain is added before fade_rim, so the rims end in flat backdrop colour.
  c.add_grain(909, 2.0f, 0.04f);
  fade_rim(c, backdrop, 60);
  return c;
}

s_canvas product_splash() {
  const int w = 640, h = 400;
  const s_rgba backdrop = {30, 18, 10, 255};
  s_canvas c(w, h, backdrop);
  // This fill covers the whole canvas. The backdrop colour passed to the constructor only matters
  // again in fade_rim.
  c.fill(vertical_stops({{0, {60, 70, 130, 255}}, {220, {230, 150, 100, 255}}, {280, {250, 200, 130, 255}}}));
  glow(c, 420, 250, 200, {255, 220, 160, 140});
  soft_disc(c, 420, 250, 30, {255, 240, 200, 255}, 3);
  fill_below(c, ridge(w, 91, 270, 90, 180, 4), vertical_stops({{180, {130, 96, 130, 255}}, {280, {160, 110, 120, 255}}}));
  // The near ridge is kept so pines, the cottage and the path can be placed on its edge with
  // edge_at.
  std::vector<float> near = ridge(w, 92, 330, 60, 150, 3);
  fill_below(c, near, vertical_stops({{270, {70, 60, 70, 255}}, {400, {36, 28, 30, 255}}}));
  s_art_random random(93);
  for (int i = 0; i < 18; ++i) {
    const float x = random.range(0, float(w));
    if (x > 180 && x < 280) continue;  // the cottage's clearing
    // Trees are set 8 pixels below the ridge line so their bases sink into it.
    pine(c, x, edge_at(near, x) + 8, random.range(40, 90), {26, 22, 26, 255});
  }
  // The warm glow is drawn before the cottage so the cottage sits over it.
  glow(c, 222, edge_at(near, 230) - 8, 60, {255, 200, 120, 90});
  cottage(c, 230, edge_at(near, 230) + 10, 56, {96, 72, 64, 255}, {60, 34, 30, 255}, {255, 214, 130, 255});
  // A path winding down from its door.
  for (int i = 0; i < 12; ++i) {
    // t runs from 0 to 11/12. Each step moves down the hill and sways sideways, and the discs
    // widen as they come nearer. At i 6, t is 0.5, so x is about 240 + 59.8 + 15 = 314.8 and the
    // radius is 8.
    const float t = float(i) / 12, x = 240 + 60 * art_sin(t * 3) + 30 * t, y = edge_at(near, 230) + 12 + t * 90;
    soft_disc(c, x, y, 4 + 8 * t, {120, 96, 90, 140}, 3 + 4 * t);
  }
  painted_finish(c, 94, 2500, 0.35f);
  // The logo is drawn after painted_finish, so the finish does not alter it. It is centred
  // horizontally 40 pixels from the top.
  const s_canvas logo = title_logo();
  c.draw(logo, (w - logo.width()) / 2, 40);
  fade_rim(c, backdrop, 50);
  return c;
}

}  // namespace

// Writes every image of the file in turn. The && chain stops at the first add that fails and
// returns false, leaving the later files unwritten.
bool add_screen_art(generated_files* out) {
  return add_tga(out, "img/menu/panel.tga", parchment_panel(520, 440, 401)) &&
         add_tga(out, "img/menu/panel_wide.tga", parchment_panel(480, 240, 402)) &&
         add_tga(out, "img/menu/owl.tga", owl_sheet()) && add_tga(out, "img/menu/mist.tga", mist_band()) &&
         add_tga(out, "img/menu/list_selector.tga", list_selector()) &&
         add_tga(out, "img/menu/ribbon.tga", welcome_ribbon()) &&
         add_jpeg(out, "img/menu/bg_loading.jpg", loading_picture(), 82) &&
         add_tga(out, "img/game/hud.tga", wooden_bar()) &&
         add_tga(out, "img/game/hud_window.tga", panel_window_cover()) &&
         add_tga(out, "img/game/button_small.tga", small_button_sheet()) &&
         add_tga(out, "img/game/bar_back.tga", recharge_bar(false)) &&
         add_tga(out, "img/game/bar_fill.tga", recharge_bar(true)) &&
         add_tga(out, "img/game/glow.tga", soft_glow(160, {255, 220, 130, 255})) &&
         add_tga(out, "img/game/glow_star.tga", star_glow(128)) &&
         add_tga(out, "img/game/skip_border_l.tga", skip_bracket(true)) &&
         add_tga(out, "img/game/skip_border_r.tga", skip_bracket(false)) &&
         add_tga(out, "img/game/hero.tga", hero_picture()) &&
         add_tga(out, "img/game/goals.tga", goals_button_sheet()) && add_balloon(out) &&
         add_jpeg(out, "splash/splash_1.jpg", product_splash(), 90) &&
         add_jpeg(out, "splash/splash_2.jpg", studio_splash(), 90);
}

}  // namespace tools
