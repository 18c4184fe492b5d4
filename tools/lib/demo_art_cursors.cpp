// The five cursors of the demo, 32 x 32 pictures with their masks. The cursor's
// hot spot is the picture's top-left corner, so every cursor points there: the
// arrow's tip, the hand's finger, and a small arrow tip beside the eye, the
// puzzle piece and the spray can (whose mist also drifts towards the corner).
#include <algorithm>
#include <functional>
#include <vector>

#include "tools/lib/demo_images.h"

namespace tools {

namespace {

// Every cursor is drawn on a square of this size. The hot spot is the top-left corner, so each
// shape's tip sits near (1.5, 1.5), the centre of pixel (1, 1).
constexpr int cursor_size = 32;
// Used both for the ring drawn around every shape and as the RGB of the transparent pixels that
// blank_cursor starts with.
constexpr s_rgba outline = {24, 20, 18, 255};

using distance_fn = std::function<float(float, float)>;

// The lambda holds its own copy of the point list, so the returned function stays valid after the
// caller's vector is gone.
distance_fn polygon(std::vector<float> points) {
  return [points](float x, float y) { return polygon_distance(x, y, points); };
}

distance_fn capsule(float x0, float y0, float x1, float y1, float half_width) {
  return [=](float x, float y) { return segment_distance(x, y, x0, y0, x1, y1, half_width); };
}

distance_fn disc(float cx, float cy, float r) {
  return [=](float x, float y) { return circle_distance(x, y, cx, cy, r); };
}

// Union of shapes: the smallest distance wins. Starting at 1e9 means an empty list gives a shape
// that is outside everywhere and paints nothing.
distance_fn unite(std::vector<distance_fn> parts) {
  return [parts](float x, float y) {
    float best = 1e9f;
    for (const distance_fn& d : parts) best = std::min(best, d(x, y));
    return best;
  };
}

// Lowers every distance by the given amount, which moves the boundary outward. For example, a disc
// of radius 3 grown by 1.4 fills like a disc of radius 4.4.
distance_fn grown(distance_fn d, float by) {
  return [d, by](float x, float y) { return d(x, y) - by; };
}

// The transparent area carries the outline colour (see add_jpeg_with_mask).
s_canvas blank_cursor() { return s_canvas(cursor_size, cursor_size, {outline.r, outline.g, outline.b, 0}); }

// An outlined shape with a top-to-bottom shading.
void outlined(s_canvas& c, const distance_fn& shape, s_rgba light, s_rgba dark, float top, float bottom) {
  // The outline is the shape grown by 1.4 pixels, painted first. The body then covers all of it
  // but a 1.4-pixel ring, so swapping the two calls would hide the body.
  c.fill_shape(grown(shape, 1.4f), outline);
  // Both gradient ends have x = 0, so the shading depends only on y, running from light at the top
  // to dark at the bottom.
  c.fill_shape(shape, linear_gradient(0, top, light, 0, bottom, dark));
}

void pointer_tip(s_canvas& c) {
  outlined(c, polygon({1.5f, 1.5f, 1.5f, 11, 4.5f, 8.5f, 10, 8}), {255, 252, 236, 255}, {214, 206, 180, 255}, 1, 11);
}

s_canvas arrow_cursor() {
  s_canvas c = blank_cursor();
  outlined(c, polygon({1.5f, 1.5f, 1.5f, 23, 7, 18.5f, 10.5f, 27, 14.5f, 25.2f, 11, 17, 18.5f, 17}),
           {255, 252, 236, 255}, {206, 196, 168, 255}, 1, 27);
  return c;
}

s_canvas hand_cursor() {
  s_canvas c = blank_cursor();
  const distance_fn hand =
      unite({capsule(3.5f, 3.5f, 13, 13, 3.0f), grown(polygon({11, 12, 21, 9.5f, 27, 17, 22, 27, 13, 26}), 2.0f),
             capsule(11, 20, 6, 24.5f, 2.6f)});
  outlined(c, hand, {255, 250, 242, 255}, {212, 200, 186, 255}, 2, 29);
  // Creases between the curled fingers.
  for (int i = 0; i < 3; ++i) {
    const float y = 14.5f + 3.5f * float(i);
    c.fill_shape(capsule(17, y, 24, y + 1.5f, 0.5f), {120, 100, 84, 200});
  }
  return c;
}

s_canvas eye_cursor() {
  s_canvas c = blank_cursor();
  pointer_tip(c);
  // Intersection of two radius-14 circles 20 pixels apart. Only y 16..24 lies inside both, and at
  // y = 20 each centre is 10 away, giving x from about 9.2 to 28.8: an almond centred at (19, 20).
  const distance_fn lens = [](float x, float y) {
    return std::max(circle_distance(x, y, 19, 30, 14), circle_distance(x, y, 19, 10, 14));
  };
  outlined(c, lens, {255, 255, 250, 255}, {220, 216, 206, 255}, 14, 26);
  c.fill_shape(disc(19, 20, 4.6f), {60, 120, 190, 255});
  c.fill_shape(disc(19, 20, 2.1f), {10, 12, 20, 255});
  c.fill_shape(disc(17.6f, 18.6f, 1.0f), {255, 255, 255, 230});
  return c;
}

s_canvas puzzle_cursor() {
  s_canvas c = blank_cursor();
  pointer_tip(c);
  const distance_fn square = [](float x, float y) { return rounded_rect_distance(x, y, 11, 12, 27, 28, 2); };
  // The square covers 11..27 by 12..28. min adds knobs centred 2 pixels past its top and right
  // edges, and max with the negated circle cuts a notch out of the left edge.
  const distance_fn piece = [square](float x, float y) {
    const float with_knobs =
        std::min({square(x, y), circle_distance(x, y, 19, 10, 3.6f), circle_distance(x, y, 29, 20, 3.6f)});
    // A notch on the left side, where a neighbour's knob would fit.
    return std::max(with_knobs, -circle_distance(x, y, 11, 20, 3.4f));
  };
  outlined(c, piece, {150, 210, 110, 255}, {70, 140, 50, 255}, 7, 28);
  return c;
}

s_canvas spray_cursor() {
  s_canvas c = blank_cursor();
  const float mist[][3] = {{2.5f, 2.5f, 1.4f}, {6.5f, 2, 1.1f},  {2, 6.5f, 1.1f}, {6.5f, 6.5f, 1.3f},
                           {10, 4.5f, 1.0f},   {4.5f, 10, 1.0f}, {9.5f, 9, 1.0f}};
  for (const auto& m : mist) outlined(c, disc(m[0], m[1], m[2]), {255, 255, 255, 255}, {220, 230, 240, 255}, 0, 12);
  outlined(c, capsule(12.5f, 11, 16, 11, 1.2f), {200, 200, 204, 255}, {140, 140, 146, 255}, 9, 13);
  outlined(
      c, [](float x, float y) { return rounded_rect_distance(x, y, 15.5f, 8.5f, 24.5f, 13, 1.5f); },
      {214, 214, 220, 255}, {130, 130, 138, 255}, 8, 13);
  outlined(
      c, [](float x, float y) { return rounded_rect_distance(x, y, 14, 13, 26, 30, 3); }, {236, 84, 64, 255},
      {150, 30, 24, 255}, 13, 30);
  c.fill_shape(capsule(17, 16, 17, 27, 1.0f), {255, 200, 190, 150});
  return c;
}

}  // namespace

bool add_cursor_art(generated_files* out) {
  struct cursor {
    const char* path;
    s_canvas (*draw)();
  };
  const cursor cursors[] = {
      {"img/cursors/cursor.jpg", arrow_cursor},       {"img/cursors/cursor_hand.jpg", hand_cursor},
      {"img/cursors/cursor_eye.jpg", eye_cursor},     {"img/cursors/cursor_puzzle.jpg", puzzle_cursor},
      {"img/cursors/cursor_spray.jpg", spray_cursor},
  };
  // Returns at the first failed write, so the later cursors are not even drawn.
  for (const cursor& k : cursors)
    if (!add_jpeg_with_mask(out, k.path, k.draw(), 95)) return false;
  return true;
}

}  // namespace tools
