// Painting helpers of the hidden-object places (internal to tools/lib): shape
// primitives with their own bounding boxes, the painter of one scene (s_place:
// its light, its seed and what stands in it, so clutter goes only where nothing
// does) and the clutter itself: furniture, books, jars, plants, tools, rocks,
// grass. Nothing here is shaped like a part or an object a level asks for.
#pragma once

#include <vector>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_hidden_art.h"

namespace tools::scene_paint {

// The painter of one scene: its light, its seed and what stands in it.
struct s_place {
  s_canvas& c;
  const s_light& light;
  const std::vector<s_scene_item>& items;
  s_art_random random;
  int variant;

  s_rgba L(s_rgba col) const { return lit(col, light); }
  // True when nothing that stands in the scene meets the box: clutter goes only there.
  bool free(float l, float t, float r, float b) const {
    for (const s_scene_item& i : items)
      if (std::min(r, i.box.right + 3) > std::max(l, i.box.left - 3) &&
          std::min(b, i.box.bottom + 3) > std::max(t, i.box.top - 3))
        return false;
    return true;
  }
};

// [primitives]
s_box bounds(float l, float t, float r, float b, float pad = 2);
void rrect(s_canvas& c, float l, float t, float r, float b, float rad, const s_canvas::paint& p);
void rrect(s_canvas& c, float l, float t, float r, float b, float rad, s_rgba col);
void line(s_canvas& c, float x0, float y0, float x1, float y1, float hw, s_rgba col);
void poly(s_canvas& c, const std::vector<float>& p, const s_canvas::paint& paint);
void poly(s_canvas& c, const std::vector<float>& p, s_rgba col);
void ellipse(s_canvas& c, float cx, float cy, float rx, float ry, const s_canvas::paint& p, float soft = 1);
void ellipse(s_canvas& c, float cx, float cy, float rx, float ry, s_rgba col, float soft = 1);
s_rgba darker(s_rgba c, float f);
s_rgba lighter(s_rgba c, float f);

// [clutter]
void books(s_place& s, float x0, float x1, float y, float height, bool lean_ok);
void jar(s_place& s, float x, float y, float w, float h, s_rgba glass, s_rgba inside);
void bottle(s_place& s, float x, float y, float h, s_rgba glass);
void potted_plant(s_place& s, float x, float y, float h);
void framed_picture(s_place& s, float l, float t, float r, float b, uint32_t seed);
void rug(s_place& s, float cx, float cy, float rx, float ry, s_rgba col);
void chair(s_place& s, float x, float floor, bool facing_right);
void window(s_place& s, float l, float t, float r, float b);
void curtain(s_place& s, float l, float t, float r, float b, s_rgba col);
void shelf_plank(s_place& s, float x0, float x1, float y, s_rgba wood);
void rack(s_place& s, float l, float r, float y0, float y1, float floor, s_rgba wood);
void branch(s_place& s, float from, float to, float y);
void rock(s_place& s, float x, float y, float r, s_rgba col);
void fern(s_place& s, float x, float y, float h, s_rgba col);
void grass_tuft(s_canvas& c, s_art_random& random, float x, float y, float h, s_rgba col, int blades);
void mushrooms(s_place& s, float x, float y);
void tulip(s_place& s, float x, float y, float h, s_rgba col);
void lupin(s_place& s, float x, float y, float h, s_rgba col);
void crate(s_place& s, float l, float t, float r, float b);
void barrel(s_place& s, float x, float y, float w, float h);
void rope_coil(s_place& s, float x, float y, float r);
void hanging_net(s_place& s, float l, float t, float r, float b);
void saw(s_place& s, float x, float y, float len);
void hammer(s_place& s, float x, float y, float len);
void spanner(s_place& s, float x, float y, float len);
void planks(s_place& s, float x, float floor, float h);
void paint_tin(s_place& s, float x, float y, s_rgba col);
void stump(s_place& s, float x, float top, float w, float h);
void log_lying(s_place& s, float l, float r, float top, float d);
void book_stack(s_place& s, float x, float y);
void mug(s_place& s, float x, float y);
void small_box(s_place& s, float x, float y);
void pebbles(s_place& s, float x, float y);
void seaweed(s_place& s, float x, float y);
void twig(s_place& s, float x, float y);
void offcut(s_place& s, float x, float y);
void scatter(s_place& s, const std::vector<s_rest>& rests, int scene);

}  // namespace tools::scene_paint
