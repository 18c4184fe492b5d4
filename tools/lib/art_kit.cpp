// Painting helpers shared by the screen and level art (see art_kit.h).
#include "tools/lib/art_kit.h"

#include <algorithm>
#include <cmath>

#include "tools/lib/alpha_mask.h"
#include "tools/lib/gif_writer.h"

namespace tools {

s_canvas::paint vertical_stops(std::vector<std::pair<float, s_rgba>> stops) {
  return [stops](float, float y) {
    if (y <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
      if (y <= stops[i].first)
        return mix(stops[i - 1].second, stops[i].second,
                   (y - stops[i - 1].first) / (stops[i].first - stops[i - 1].first));
    return stops.back().second;
  };
}

void soft_disc(s_canvas& c, float cx, float cy, float radius, s_rgba colour, float softness) {
  // Reaching radius + softness keeps the feathered rim, which extends softness / 2 beyond the
  // radius, inside the box.
  const s_box box = box_around(cx, cy, radius + softness, radius + softness);
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx, cy, radius); }, colour, softness, &box);
}

void glow(s_canvas& c, float cx, float cy, float radius, s_rgba colour) {
  const s_box box = box_around(cx, cy, radius, radius);
  // The edge is hard; the fade comes from the paint, whose alpha falls from the colour's own to
  // zero at the radius.
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx, cy, radius); },
               radial_gradient(cx, cy, radius, colour, with_alpha(colour, 0.0f)), 1.0f, &box);
}

std::vector<float> ridge(int width, uint32_t seed, float base, float amplitude, float scale, int octaves) {
  // There is at least one entry even for a width of zero or less, so edge_at never indexes an
  // empty vector.
  std::vector<float> y(size_t(std::max(width, 1)));
  for (int x = 0; x < width; ++x)
    y[size_t(x)] = base - amplitude * value_noise(seed, float(x) + 0.5f, 7.5f, scale, octaves);
  return y;
}

float edge_at(const std::vector<float>& edge, float x) {
  return edge[size_t(std::clamp(int(x), 0, int(edge.size()) - 1))];
}

void fill_below(s_canvas& c, const std::vector<float>& edge, const s_canvas::paint& p) {
  // edge − y is negative below the edge, so everything under the ridge is filled.
  c.fill_shape([&edge](float x, float y) { return edge_at(edge, x) - y; }, p);
}

void pine(s_canvas& c, float x, float ground, float height, s_rgba colour) {
  const float w = height * 0.32f;
  // Each tier sits 0.22 × height lower and is wider than the one above: with height 100 and ground
  // 200 the tops are 100, 122 and 144 and the half widths 17.6, 24 and 30.4.
  for (int tier = 0; tier < 3; ++tier) {
    const float top = ground - height + float(tier) * height * 0.22f;
    const float bottom = top + height * 0.45f;
    const float half = w * (0.55f + 0.2f * float(tier));
    const std::vector<float> points = {x, top, x + half, bottom, x - half, bottom};
    const s_box box = box_around(x, (top + bottom) / 2, half + 1, (bottom - top) / 2 + 1);
    c.fill_shape([points](float px, float py) { return polygon_distance(px, py, points); }, colour, 1.0f, &box);
  }
  const s_box trunk = box_around(x, ground - height * 0.05f, 3, height * 0.06f + 2);
  c.fill_shape(
      [=](float px, float py) { return segment_distance(px, py, x, ground - height * 0.12f, x, ground, 2.0f); }, colour,
      1.0f, &trunk);
}

void leafy_tree(s_canvas& c, float x, float ground, float height, s_rgba leaves, s_rgba trunk) {
  const s_box stem = box_around(x, ground - height * 0.25f, height * 0.08f + 2, height * 0.25f + 2);
  c.fill_shape([=](float px, float py) { return segment_distance(px, py, x, ground - height * 0.5f, x, ground, height * 0.05f); },
               trunk, 1.0f, &stem);
  const float r = height * 0.3f;
  const float cy = ground - height + r;
  // The two darker side discs go down first so the main crown covers their inner parts; the last,
  // pale and widely feathered disc lies over the crown's upper left.
  soft_disc(c, x - r * 0.45f, cy + r * 0.35f, r * 0.75f, mix(leaves, {0, 0, 0, 255}, 0.15f), 1.5f);
  soft_disc(c, x + r * 0.5f, cy + r * 0.3f, r * 0.7f, mix(leaves, {0, 0, 0, 255}, 0.1f), 1.5f);
  soft_disc(c, x, cy, r, leaves, 1.5f);
  soft_disc(c, x - r * 0.3f, cy - r * 0.35f, r * 0.4f, mix(leaves, {255, 255, 220, 255}, 0.18f), r * 0.4f);
}

void cottage(s_canvas& c, float x, float ground, float width, s_rgba walls, s_rgba roof, s_rgba window) {
  const float h = width * 0.6f, left = x - width / 2, right = x + width / 2, top = ground - h;
  const s_box body = box_around(x, ground - h / 2, width / 2 + 2, h / 2 + 2);
  c.fill_shape([=](float px, float py) { return rounded_rect_distance(px, py, left, top, right, ground, 1.0f); }, walls,
               1.0f, &body);
  // The gable overhangs the walls by 0.12 × width on each side, with its apex 0.45 × width above
  // the wall top; its base sits one pixel below that top so no gap shows.
  const std::vector<float> gable = {left - width * 0.12f, top + 1, x, top - width * 0.45f, right + width * 0.12f, top + 1};
  const s_box roof_box = box_around(x, top - width * 0.22f, width * 0.65f, width * 0.26f);
  c.fill_shape([gable](float px, float py) { return polygon_distance(px, py, gable); }, roof, 1.0f, &roof_box);
  const float ww = width * 0.18f;
  const s_box win = box_around(x - width * 0.2f, top + h * 0.45f, ww, ww);
  c.fill_shape([=](float px, float py) {
    return rounded_rect_distance(px, py, x - width * 0.2f - ww / 2, top + h * 0.3f, x - width * 0.2f + ww / 2,
                                 top + h * 0.3f + ww, 1.0f);
  },
               window, 1.0f, &win);
  const s_box door = box_around(x + width * 0.2f, ground - h * 0.3f, ww, h * 0.32f);
  c.fill_shape([=](float px, float py) {
    return rounded_rect_distance(px, py, x + width * 0.12f, ground - h * 0.55f, x + width * 0.28f, ground, 2.0f);
  },
               mix(walls, {0, 0, 0, 255}, 0.5f), 1.0f, &door);
}

void painted_finish(s_canvas& c, uint32_t seed, int strokes, float vignette) {
  // Sizes follow the width relative to 800: width 800 gives strokes 24 long and 11 wide, width 400
  // gives 14 and 6.5.
  const float scale = float(c.width()) / 800.0f;
  c.add_brush_strokes(seed, strokes, 20.0f * scale + 4.0f, 9.0f * scale + 2.0f, 0.06f);
  c.add_grain(seed ^ 0xA5A5u, 3.0f, 0.06f);
  const float cx = float(c.width()) / 2, cy = float(c.height()) / 2;
  // Reach is 1.1 × the half-diagonal, so for 800 × 600 it is 550 and the corners sit at about 91%
  // of the fade.
  const float reach = std::sqrt(cx * cx + cy * cy) * 1.1f;
  // A constant distance of −10 gives full coverage everywhere, so the radial paint darkens the
  // picture from nothing at the centre toward vignette alpha at reach.
  c.fill_shape([](float, float) { return -10.0f; },
               radial_gradient(cx, cy, reach, {0, 0, 0, 0}, with_alpha({0, 0, 0, 255}, vignette)));
}

// [stroke letters]

namespace {

// Coordinates are in units of a 4 by 6 grid with y down, offset by left and top; characters
// outside the switch add no strokes.
void add_letter(std::vector<s_stroke>* out, char letter, float left, float top, float unit) {
  auto line = [&](std::initializer_list<float> path) {
    const std::vector<float> p(path);
    // The path holds x, y pairs and each consecutive pair of points becomes one segment, so six
    // numbers give two segments.
    for (size_t i = 2; i + 1 < p.size(); i += 2)
      out->push_back({left + p[i - 2] * unit, top + p[i - 1] * unit, left + p[i] * unit, top + p[i + 1] * unit});
  };
  // Each arc is 16 segments; with y down, increasing angle turns clockwise on screen.
  auto arc = [&](float cx, float cy, float rx, float ry, float from, float to) {
    const int steps = 16;
    for (int i = 0; i < steps; ++i) {
      const float a0 = from + (to - from) * float(i) / steps, a1 = from + (to - from) * float(i + 1) / steps;
      out->push_back({left + (cx + rx * art_cos(a0)) * unit, top + (cy + ry * art_sin(a0)) * unit,
                      left + (cx + rx * art_cos(a1)) * unit, top + (cy + ry * art_sin(a1)) * unit});
    }
  };
  switch (letter) {
    case 'A': line({0, 6, 2, 0, 4, 6}); line({0.9f, 4, 3.1f, 4}); break;
    case 'D': line({0, 0, 0, 6}); line({0, 0, 1.5f, 0}); line({0, 6, 1.5f, 6}); arc(1.5f, 3, 2.5f, 3, -art_pi / 2, art_pi / 2); break;
    case 'E': line({4, 0, 0, 0, 0, 6, 4, 6}); line({0, 3, 3, 3}); break;
    case 'I': line({2, 0, 2, 6}); line({1, 0, 3, 0}); line({1, 6, 3, 6}); break;
    case 'L': line({0, 0, 0, 6, 4, 6}); break;
    case 'M': line({0, 6, 0, 0, 2, 3.2f, 4, 0, 4, 6}); break;
    case 'O': arc(2, 3, 2, 3, 0, 2 * art_pi); break;
    case 'R': line({0, 6, 0, 0, 3, 0, 4, 0.8f, 4, 2.2f, 3, 3, 0, 3}); line({1.8f, 3, 4, 6}); break;
    case 'S': line({4, 0.7f, 3, 0, 1, 0, 0, 0.8f, 0, 2.2f, 1, 3, 3, 3, 4, 3.8f, 4, 5.2f, 3, 6, 1, 6, 0, 5.3f}); break;
    case 'T': line({0, 0, 4, 0}); line({2, 0, 2, 6}); break;
    case 'U': line({0, 0, 0, 4}); line({4, 0, 4, 4}); arc(2, 4, 2, 2, 0, art_pi); break;
    case 'V': line({0, 0, 2, 6, 4, 0}); break;
    default: break;
  }
}

}  // namespace

std::vector<s_stroke> stroke_text(const char* text, float left, float top, float unit, float gap) {
  std::vector<s_stroke> out;
  float x = left;
  for (const char* p = text; *p; ++p, x += 4 * unit + gap) add_letter(&out, *p, x, top, unit);
  return out;
}

float stroke_text_width(const char* text, float unit, float gap) {
  const float n = float(std::string(text).size());
  // This matches stroke_text's advance without the trailing gap: four letters at unit 5 and gap 3
  // span 80 + 9 = 89.
  return n <= 0 ? 0.0f : n * 4 * unit + (n - 1) * gap;
}

float strokes_distance(const std::vector<s_stroke>& strokes, float x, float y, float half_width) {
  float best = 1e9f;
  for (const s_stroke& s : strokes) best = std::min(best, segment_distance(x, y, s.x0, s.y0, s.x1, s.y1, half_width));
  return best;
}

float periodic_wave(float x, float width, uint32_t seed, int terms) {
  // The generator is reseeded on every call, so a given seed gives the same phases for every x.
  s_art_random random(seed);
  float sum = 0, weight = 0;
  for (int k = 1; k <= terms; ++k) {
    const float phase = random.range(0, 2 * art_pi);
    const float w = 1.0f / float(k);
    // Term k has period width / k, so x and x + width give the same sum.
    sum += w * art_sin(2 * art_pi * float(k) * x / width + phase);
    weight += w;
  }
  // The weighted mean of sines lies in [−1, 1] and is mapped to [0, 1]; three terms weigh 1, 0.5
  // and 1/3.
  return 0.5f + 0.5f * sum / weight;
}

std::vector<s_rgba> colour_ramp(const std::vector<s_rgba>& stops) {
  std::vector<s_rgba> ramp;
  for (int i = 0; i < 256; ++i) {
    const float t = float(i) / 255.0f * float(stops.size() - 1);
    // Clamping k to the last pair makes entry 255 take that pair at fraction 1, exactly the last
    // stop; with three stops entry 128 has t ≈ 1.004, so k = 1.
    const size_t k = std::min(size_t(t), stops.size() - 2);
    ramp.push_back(mix(stops[k], stops[k + 1], t - float(k)));
  }
  return ramp;
}

bool add_colour_gif_with_mask(generated_files* out, const std::string& path, const s_canvas& image,
                              const std::vector<s_rgba>& ramp) {
  s_indexed_image indexed;
  indexed.width = image.width();
  indexed.height = image.height();
  indexed.palette = ramp;
  // Each pixel takes the ramp index at the least squared RGB distance, ties going to the lower
  // index because of the strict comparison; alpha goes only into the mask.
  for (const s_rgba& p : image.pixels()) {
    int best = 0, best_d = 1 << 30;
    for (size_t i = 0; i < ramp.size(); ++i) {
      const int dr = int(p.r) - ramp[i].r, dg = int(p.g) - ramp[i].g, db = int(p.b) - ramp[i].b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < best_d) best_d = d, best = int(i);
    }
    indexed.indices.push_back(uint16_t(best));
  }
  const std::string bytes = encode_gif(indexed);
  const std::string mask = encode_alpha_mask(image);
  // Nothing is appended unless both encodings are non-empty, so out never gains a GIF without its
  // mask.
  if (bytes.empty() || mask.empty()) return false;
  out->push_back({path, bytes});
  out->push_back({alpha_mask_path(path), mask});
  return true;
}

}  // namespace tools
