// Painting helpers shared by the screen and level art: gradients through stops,
// glows, hills, pines, cottages, stroke lettering, tiling bands, and the colour
// GIF (with its mask) that the balloon frame needs. Deterministic like the canvas.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

// A vertical gradient through (y, colour) stops given in order of y.
s_canvas::paint vertical_stops(std::vector<std::pair<float, s_rgba>> stops);

void soft_disc(s_canvas& c, float cx, float cy, float radius, s_rgba colour, float softness);
// A radial glow fading to nothing at the radius.
void glow(s_canvas& c, float cx, float cy, float radius, s_rgba colour);

// The top edge of a range of hills, one y per pixel column of a picture width wide.
std::vector<float> ridge(int width, uint32_t seed, float base, float amplitude, float scale, int octaves);
void fill_below(s_canvas& c, const std::vector<float>& edge, const s_canvas::paint& p);
float edge_at(const std::vector<float>& edge, float x);

void pine(s_canvas& c, float x, float ground, float height, s_rgba colour);
// A round-topped broad-leaved tree.
void leafy_tree(s_canvas& c, float x, float ground, float height, s_rgba leaves, s_rgba trunk);
// A cottage standing on ground at x: walls, roof and a lit window.
void cottage(s_canvas& c, float x, float ground, float width, s_rgba walls, s_rgba roof, s_rgba window);

// Brush strokes, grain and a darkened rim: the painted look of every picture.
void painted_finish(s_canvas& c, uint32_t seed, int strokes, float vignette);

// Capital letters of a small stroke alphabet on a 4 x 6 grid of the given unit,
// spaced by gap; letters outside the alphabet leave a space. The distance to
// the strokes of the whole text, for fill_shape.
struct s_stroke {
  float x0, y0, x1, y1;
};
std::vector<s_stroke> stroke_text(const char* text, float left, float top, float unit, float gap);
float stroke_text_width(const char* text, float unit, float gap);
float strokes_distance(const std::vector<s_stroke>& strokes, float x, float y, float half_width);

// Alpha of a band that tiles across its width: a sum of sines whose periods
// divide the width, so the right edge continues the left one exactly.
float periodic_wave(float x, float width, uint32_t seed, int terms);

// The picture as a GIF whose palette is the given ramp (each pixel takes the
// nearest ramp colour), and its alpha as the mask beside it.
bool add_colour_gif_with_mask(generated_files* out, const std::string& path, const s_canvas& image,
                              const std::vector<s_rgba>& ramp);
// 256 colours through the stops, evenly spaced.
std::vector<s_rgba> colour_ramp(const std::vector<s_rgba>& stops);

}  // namespace tools
