// The painting side of the hidden-object levels, shared by demo_hidden.cpp (the
// plans and files), demo_hidden_items.cpp (objects, parts, props, badges) and
// demo_hidden_scenes.cpp (the places: rooms, gardens, shores, workshops,
// forests, each with its furniture, the surfaces things rest on and its clutter).
// Internal to tools/lib; the plans' own types are in demo_hidden.h.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_hidden.h"

namespace tools {

// [items] (demo_hidden_items.cpp)
float ellipse_distance(float x, float y, float cx, float cy, float rx, float ry);
// Paints the kind centred at (cx, cy), its edge half pixels from the centre.
void paint_item(s_canvas& c, const std::string& kind, float cx, float cy, float half);
// Lit from the upper left, with a soft shadow under it.
s_canvas lit_item(const s_canvas& item);
s_canvas item_picture(const std::string& kind, int size);
s_canvas item_picture(void (*paint)(s_canvas&, float, float, float), int size);
// The round badge of the panel and the parts menu with the kind on it (40 x 40).
// Badges are 40 x 40; the panel's keep their rim inside k_panel_radius of the centre.
constexpr float k_panel_radius = 17.0f;
s_canvas badge_picture(const std::string& kind, s_rgba rim, float radius = 19.0f);
s_canvas panel_picture(int which);
s_canvas menu_picture();
s_canvas hover_picture();
s_canvas highlight_picture();
s_canvas plate_picture(const std::string& kind, int w, int h);

// [light]
struct s_light {
  s_rgba sky_top, sky_low, tint;  // tint: the light over everything
  bool night;
};
const s_light& scene_light(int palette);
s_rgba lit(s_rgba c, const s_light& light);
// The picture under the scene's light, a little less than the scene itself so
// that what is to be found still reads; alpha kept.
s_canvas under_light(const s_canvas& picture, const s_light& light);

// [places]
// Where an item may rest: the bottom of what it shows lies between y0 and y1
// (logical pixels, y down) and its centre between x0 and x1.
enum class e_rest { shelf, table, floor, grass, sand, moss, wall };  // wall: hung on a peg
struct s_rest {
  float x0, x1, y0, y1;
  e_rest kind;
};
// The surfaces of a level's scene (scene kind, variant), in a fixed order.
std::vector<s_rest> scene_rests(int scene, int variant);

// What stands in the scene, so that the painting leaves room for it, puts a
// contact shadow under it and, for a part, the cover that hides a little of it.
struct s_scene_item {
  s_ho_box box;
  int rest = -1;      // index into scene_rests, -1 for none (hanging or flying)
  bool part = false;  // a part lying in the scene: it gets a cover
  uint32_t seed = 0;
};
// The box around a part in which its cover is painted (larger than the part).
s_ho_box cover_box(const s_ho_box& part);
// The cover in front of a part: a canvas of cover_box's size whose alpha is
// what hides the part (the scene paints it; the part's image is cut by it).
s_canvas part_cover(const s_ho_box& part, e_rest rest, const s_light& light, uint32_t seed);
// The whole scene picture (800 x 600, opaque).
s_canvas scene_picture(const s_ho_level& level, const std::vector<s_scene_item>& items);

}  // namespace tools
