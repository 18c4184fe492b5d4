// The menu art of the demo: two painted 800 x 600 backgrounds (a valley at dusk
// and a moonlit forest), the title lettering, the 4-column button sheet
// (disabled, normal, hover, pressed: the order in which buttons pick columns),
// the 2-column check box (checked, unchecked) and the slider's track, fill and handle.
#include <algorithm>
#include <functional>
#include <vector>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_images.h"

namespace tools {

namespace {

constexpr int screen_w = 800, screen_h = 600;

using distance_fn = std::function<float(float, float)>;

// [scenery helpers]

// The top edge of a range of hills, one y per pixel column.
std::vector<float> ridge(uint32_t seed, float base, float amplitude, float scale, int octaves) {
  // Samples noise along the fixed row 7.5, giving a one-dimensional profile. Higher noise lifts
  // the ridge, so y runs from base - amplitude to base; for example, 230..380 for ridge(21, 380,
  // 150, ...).
  std::vector<float> y(screen_w);
  for (int x = 0; x < screen_w; ++x)
    y[size_t(x)] = base - amplitude * value_noise(seed, float(x) + 0.5f, 7.5f, scale, octaves);
  return y;
}

void vignette(s_canvas& c, float strength) {
  const float cx = screen_w / 2.0f, cy = screen_h / 2.0f;
  // A distance of -10 everywhere puts every pixel inside, so the gradient darkens the whole
  // picture towards black of alpha strength at 560 pixels. The corners are 500 pixels from the
  // centre, so they stay short of that.
  c.fill_shape([](float, float) { return -10.0f; },
               radial_gradient(cx, cy, 560.0f, {0, 0, 0, 0}, with_alpha({0, 0, 0, 255}, strength)));
}

void paint_finish(s_canvas& c, uint32_t seed) {
  // Strokes come first because they sample the finished scene. The grain seed is xored so it
  // differs from the strokes' seed. The vignette comes last so it darkens the strokes too.
  c.add_brush_strokes(seed, 7000, 20.0f, 9.0f, 0.06f);
  c.add_grain(seed ^ 0xA5A5u, 3.0f, 0.06f);
  vignette(c, 0.45f);
}

// [backgrounds]

s_canvas valley_at_dusk() {
  s_canvas c(screen_w, screen_h, {0, 0, 0, 255});
  const float horizon = 420.0f;
  c.fill(vertical_stops({{0, {38, 52, 110, 255}}, {250, {168, 104, 120, 255}}, {horizon, {244, 168, 96, 255}}}));
  glow(c, 540, 285, 280, {255, 214, 150, 150});
  soft_disc(c, 540, 285, 34, {255, 238, 190, 255}, 3);
  s_art_random random(11);
  // Nine clusters of five faint puffs in the upper sky; each puff is offset up to 70 pixels across
  // and 12 up or down.
  for (int i = 0; i < 9; ++i) {
    const float cx = random.range(40, 760), cy = random.range(60, 230);
    for (int k = 0; k < 5; ++k) {
      // Drawn one per statement: the order of arguments is the compiler's choice.
      const float r = random.range(18, 36);
      const float dy = random.range(-12, 12);
      const float dx = random.range(-70, 70);
      soft_disc(c, cx + dx, cy + dy, r, {250, 190, 170, 70}, 26);
    }
  }
  // Far hills fill y 230..380, then nearer ones at 336..426 are painted over them; the painting
  // order decides which covers which.
  fill_below(c, ridge(21, 380, 150, 230, 4),
             vertical_stops({{230, {132, 98, 140, 255}}, {horizon, {168, 118, 140, 255}}}));
  fill_below(c, ridge(22, horizon + 6, 90, 150, 4),
             vertical_stops({{330, {78, 64, 98, 255}}, {horizon, {98, 78, 110, 255}}}));
  // The lake mirrors the sky's warm band and darkens towards the viewer.
  c.fill_shape([horizon](float, float y) { return horizon - y; },
               vertical_stops({{horizon, {214, 140, 104, 255}}, {screen_h, {36, 38, 70, 255}}}));
  // Sixty streaks of the sun's reflection below its x of 540. The half length shrinks with depth
  // by 1 - (y - 420) / 260; for example, by 0.5 at y = 550.
  for (int i = 0; i < 60; ++i) {
    const float y = random.range(horizon + 4, 560), half = random.range(8, 40) * (1.0f - (y - horizon) / 260.0f);
    const float x = 540 + random.range(-30, 30);
    // Only the streak's pixels, with room for its width and edge, are visited instead of the whole
    // 800 x 600 canvas.
    const s_box box = box_around(x, y, half + 3, 4);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x - half, y, x + half, y, 1.2f); },
                 {255, 220, 160, 120}, 2.0f, &box);
  }
  // The shore spans y 430..680, so part of it falls below the picture.
  std::vector<float> shore = ridge(23, 680, 250, 260, 3);
  fill_below(c, shore, vertical_stops({{380, {44, 62, 48, 255}}, {screen_h, {22, 30, 28, 255}}}));
  for (int i = 0; i < 26; ++i) {
    const float x = random.range(0, screen_w);
    // The clamp keeps the index in 0..799 whatever the float x is.
    const float ground = shore[size_t(std::clamp(int(x), 0, screen_w - 1))] + 6;
    // No pine is drawn where the shore is within 10 pixels of the bottom or off screen.
    if (ground < screen_h - 10) pine(c, x, ground, random.range(50, 110), {20, 30, 26, 255});
  }
  paint_finish(c, 101);
  return c;
}

s_canvas moonlit_forest() {
  s_canvas c(screen_w, screen_h, {0, 0, 0, 255});
  const float horizon = 400.0f;
  c.fill(vertical_stops({{0, {10, 16, 42, 255}}, {horizon, {44, 74, 112, 255}}}));
  s_art_random random(31);
  // 160 stars in the top 330 rows, each with a random alpha from 120 up to just under 255.
  for (int i = 0; i < 160; ++i) {
    const float x = random.range(0, screen_w), y = random.range(0, 330), r = random.range(0.6f, 1.5f);
    soft_disc(c, x, y, r, {240, 240, 255, uint8_t(random.range(120, 255))}, 1);
  }
  glow(c, 620, 120, 200, {200, 220, 255, 110});
  // The moon, then two faint craters drawn over it.
  soft_disc(c, 620, 120, 36, {244, 242, 222, 255}, 2);
  soft_disc(c, 608, 112, 7, {214, 212, 196, 200}, 6);
  soft_disc(c, 632, 132, 5, {214, 212, 196, 180}, 5);
  fill_below(c, ridge(41, horizon, 110, 260, 4),
             vertical_stops({{290, {38, 58, 92, 255}}, {horizon, {52, 76, 106, 255}}}));
  std::vector<float> forest = ridge(42, 470, 60, 200, 3);
  fill_below(c, forest, flat({22, 38, 52, 255}));
  // A pine every 10..22 pixels from x = -10 to past 810, so the row runs off both edges; the count
  // depends on the random draws.
  for (float x = -10; x < screen_w + 10; x += random.range(10, 22)) {
    const float ground = forest[size_t(std::clamp(int(x), 0, screen_w - 1))] + 10;
    pine(c, x, ground, random.range(60, 130), {16, 30, 42, 255});
  }
  // Mist over the trees' feet.
  c.fill_shape([](float, float y) { return y < 480 ? 480 - y : y - 520; }, {170, 190, 210, 70}, 60.0f);
  // The foreground ground spans 510..600, with taller, darker pines set 20 pixels below its edge.
  std::vector<float> ground = ridge(43, 600, 90, 340, 3);
  fill_below(c, ground, vertical_stops({{500, {16, 28, 34, 255}}, {screen_h, {8, 14, 20, 255}}}));
  for (int i = 0; i < 12; ++i) {
    const float x = random.range(0, screen_w);
    pine(c, x, ground[size_t(std::clamp(int(x), 0, screen_w - 1))] + 20, random.range(120, 200), {6, 12, 16, 255});
  }
  paint_finish(c, 202);
  return c;
}

// [title lettering]

struct s_segment {
  float x0, y0, x1, y1;
};

// Letters on a 4 x 6 grid, as strokes.
void add_letter(std::vector<s_segment>* out, char letter, float left, float top, float unit) {
  // Turns a flat list x0, y0, x1, y1, ... in grid units into segments between successive points,
  // scaled by unit and moved to (left, top); n points give n - 1 segments.
  auto line = [&](std::initializer_list<float> path) {
    const std::vector<float> p(path);
    for (size_t i = 2; i + 1 < p.size(); i += 2)
      out->push_back({left + p[i - 2] * unit, top + p[i - 1] * unit, left + p[i] * unit, top + p[i + 1] * unit});
  };
  switch (letter) {
    case 'V':
      line({0, 0, 2, 6, 4, 0});
      break;
    case 'E':
      line({4, 0, 0, 0, 0, 6, 4, 6});
      line({0, 3, 3, 3});
      break;
    case 'L':
      line({0, 0, 0, 6, 4, 6});
      break;
    case 'M':
      line({0, 6, 0, 0, 2, 3.2f, 4, 0, 4, 6});
      break;
    case 'R':
      line({0, 6, 0, 0, 3, 0, 4, 0.8f, 4, 2.2f, 3, 3, 0, 3});
      line({1.8f, 3, 4, 6});
      break;
    case 'A':
      line({0, 6, 2, 0, 4, 6});
      line({0.9f, 4, 3.1f, 4});
      break;
    case 'O': {
      // 24 chords around an ellipse 4 units wide and 6 units tall, centred at (2, 3).
      const int steps = 24;
      for (int i = 0; i < steps; ++i) {
        const float a0 = 2 * art_pi * float(i) / steps, a1 = 2 * art_pi * float(i + 1) / steps;
        out->push_back({left + (2 + 2 * art_cos(a0)) * unit, top + (3 + 3 * art_sin(a0)) * unit,
                        left + (2 + 2 * art_cos(a1)) * unit, top + (3 + 3 * art_sin(a1)) * unit});
      }
      break;
    }
    // Any other letter adds no strokes and leaves a blank cell.
    default:
      break;
  }
}

distance_fn strokes_distance(const std::vector<s_segment>& segments, float half_width) {
  // Union of capsules around every segment; an empty list paints nothing.
  return [segments, half_width](float x, float y) {
    float best = 1e9f;
    for (const s_segment& s : segments)
      best = std::min(best, segment_distance(x, y, s.x0, s.y0, s.x1, s.y1, half_width));
    return best;
  };
}

}  // namespace

s_canvas title_logo() {
  const int w = 480, h = 150;
  const float unit = 12, letter = 4 * unit, gap = 18;
  std::vector<s_segment> segments;
  const char* name = "VELMORA";
  // Seven letters of 48 pixels plus six gaps of 18 take 444 pixels, so the name starts at (480 -
  // 444) / 2 = 18.
  float x = (float(w) - (7 * letter + 6 * gap)) / 2;
  for (const char* p = name; *p; ++p, x += letter + gap) add_letter(&segments, *p, x, 22, unit);
  // A swash under the name, a shallow arc.
  for (int i = 0; i < 32; ++i) {
    const float t0 = float(i) / 32, t1 = float(i + 1) / 32;
    // y is 124 at the swash's ends and 114 at its middle, so the arc bows upward.
    auto at = [](float t) { return 124.0f - 10.0f * art_sin(art_pi * t); };
    segments.push_back({70 + 340 * t0, at(t0), 70 + 340 * t1, at(t1)});
  }
  s_canvas letters(w, h);
  // Dark strokes of half width 6.5 under light ones of half width 4 leave a 2.5-pixel outline.
  letters.fill_shape(strokes_distance(segments, 6.5f), {58, 30, 12, 255});
  letters.fill_shape(strokes_distance(segments, 4.0f),
                     linear_gradient(0, 22, {255, 240, 170, 255}, 0, 96, {196, 124, 36, 255}));
  // An eight-point star around (240, 124), at the swash's middle x, outlined 2 pixels wide in the
  // same way.
  const std::vector<float> star = {240, 104, 246, 118, 260, 124, 246, 130, 240, 144, 234, 130, 220, 124, 234, 118};
  letters.fill_shape([star](float px, float py) { return polygon_distance(px, py, star) - 2.0f; }, {58, 30, 12, 255});
  letters.fill_shape([star](float px, float py) { return polygon_distance(px, py, star); }, {255, 236, 160, 255});
  s_canvas c(w, h);
  // The shadow, offset by (3, 5) with blur radius 3, goes into a fresh canvas first; the letters
  // are then drawn over it.
  c.draw_shadow(letters, 0, 0, 3, 5, 3, {0, 0, 0, 150});
  c.draw(letters, 0, 0);
  return c;
}

namespace {

// [widgets]

struct s_button_look {
  s_rgba top, bottom, border;
  int press;  // the body moves down this many pixels
};

s_canvas button_cell(const s_button_look& look) {
  const int w = 192, h = 56;
  // press moves the top and bottom down together, so the pressed look sits 1 pixel lower.
  const float l = 6, t = float(4 + look.press), r = 186, b = float(48 + look.press);
  // Shrinks the rectangle and its corner radius by inset, keeping the inner edge parallel to the
  // outer one; body(2.5f) leaves a 2.5-pixel border.
  auto body = [=](float inset) {
    return [=](float x, float y) {
      return rounded_rect_distance(x, y, l + inset, t + inset, r - inset, b - inset, 12 - inset);
    };
  };
  s_canvas shape(w, h);
  shape.fill_shape(body(0), look.border);
  shape.fill_shape(body(2.5f), linear_gradient(0, t, look.top, 0, b, look.bottom));
  // A glossy band along the top.
  shape.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l + 8, t + 4, r - 8, t + 16, 6); },
                   {255, 255, 255, 46});
  s_canvas c(w, h);
  // Only looks with press 0 get a shadow, 2 pixels down.
  if (look.press == 0) c.draw_shadow(shape, 0, 0, 0, 2, 1, {0, 0, 0, 120});
  c.draw(shape, 0, 0);
  return c;
}

s_canvas button_sheet() {
  const s_button_look looks[4] = {
      {{160, 156, 150, 255}, {104, 100, 96, 255}, {64, 62, 60, 255}, 0},  // disabled
      {{200, 144, 74, 255}, {122, 72, 30, 255}, {60, 34, 14, 255}, 0},    // normal
      {{240, 188, 102, 255}, {164, 102, 44, 255}, {72, 42, 16, 255}, 0},  // hover
      {{116, 68, 30, 255}, {170, 112, 54, 255}, {50, 28, 10, 255}, 1},    // pressed
  };
  // The columns start at x = 0, 192, 384 and 576, in the order of looks.
  s_canvas sheet(4 * 192, 56);
  for (int i = 0; i < 4; ++i) sheet.draw(button_cell(looks[i]), i * 192, 0);
  return sheet;
}

s_canvas check_box_sheet() {
  const int cell = 40;
  s_canvas sheet(2 * cell, cell);
  for (int column = 0; column < 2; ++column) {
    s_canvas c(cell, cell);
    auto box = [](float inset) {
      return [=](float x, float y) {
        // The corner radius shrinks by only half the inset: 6 on the outside, 4.75 at inset 2.5.
        return rounded_rect_distance(x, y, 6 + inset, 6 + inset, 34 - inset, 34 - inset, 6 - inset / 2);
      };
    };
    c.fill_shape(box(0), {60, 34, 14, 255});
    c.fill_shape(box(2.5f), linear_gradient(0, 8, {252, 244, 222, 255}, 0, 32, {222, 204, 164, 255}));
    // Column 0 is the checked box and column 1 the empty one.
    if (column == 0) {
      const std::vector<s_segment> tick = {{12, 20, 18, 28}, {18, 28, 31, 11}};
      // Two passes, with half widths 4.5 and then 2.8, give the tick a dark outline.
      c.fill_shape(strokes_distance(tick, 4.5f), {24, 60, 20, 255});
      c.fill_shape(strokes_distance(tick, 2.8f), {70, 160, 60, 255});
    }
    sheet.draw(c, column * cell, 0);
  }
  return sheet;
}

s_canvas slider_bar(bool fill) {
  s_canvas c(256, 24);
  auto groove = [](float inset) {
    return [=](float x, float y) {
      return rounded_rect_distance(x, y, 4 + inset, 7 + inset, 252 - inset, 17 - inset, 5 - inset / 2);
    };
  };
  c.fill_shape(groove(0), {50, 30, 14, 255});
  // The fill and the track share the groove and its border; only the inner gradient differs.
  if (fill)
    c.fill_shape(groove(2), linear_gradient(0, 9, {255, 226, 130, 255}, 0, 15, {206, 140, 48, 255}));
  else
    c.fill_shape(groove(2), linear_gradient(0, 9, {44, 30, 22, 255}, 0, 15, {120, 96, 70, 255}));
  return c;
}

s_canvas slider_handle() {
  s_canvas shape(28, 36);
  auto knob = [](float inset) {
    return [=](float x, float y) {
      return rounded_rect_distance(x, y, 4 + inset, 3 + inset, 24 - inset, 31 - inset, 8 - inset / 2);
    };
  };
  shape.fill_shape(knob(0), {60, 34, 14, 255});
  shape.fill_shape(knob(2), linear_gradient(0, 5, {240, 190, 110, 255}, 0, 30, {150, 92, 38, 255}));
  for (int i = 0; i < 3; ++i) {
    // Three grip lines, at y 12, 17 and 22.
    const float y = 12.0f + 5.0f * float(i);
    shape.fill_shape([y](float x, float py) { return segment_distance(x, py, 10, y, 18, y, 0.8f); }, {90, 52, 20, 220});
  }
  s_canvas c(28, 36);
  // A shadow 2 pixels down with blur radius 1, under the knob.
  c.draw_shadow(shape, 0, 0, 0, 2, 1, {0, 0, 0, 110});
  c.draw(shape, 0, 0);
  return c;
}

}  // namespace

bool add_menu_art(generated_files* out) {
  // && stops at the first failed write, so the later images are not painted.
  return add_jpeg(out, "img/menu/bg_main.jpg", valley_at_dusk(), 82) &&
         add_jpeg(out, "img/menu/bg_options.jpg", moonlit_forest(), 82) &&
         add_tga(out, "img/menu/logo.tga", title_logo()) && add_tga(out, "img/menu/button.tga", button_sheet()) &&
         add_tga(out, "img/menu/checkbox.tga", check_box_sheet()) &&
         add_tga(out, "img/menu/slider_track.tga", slider_bar(false)) &&
         add_tga(out, "img/menu/slider_fill.tga", slider_bar(true)) &&
         add_tga(out, "img/menu/slider_handle.tga", slider_handle());
}

}  // namespace tools
