// Every slide comes from one parameterised layout: the slide's chapter picks
// the place and the light of the level it comes before, the index which side
// the sun and the tall things take, which way the traveller walks and how far,
// and how long the slide lasts. The caption band (y 0..92) and the map in the
// middle below it (280..520 x 110..290) have nothing under them but the sky or
// a room's wall. Draw order: sky, sun or moon, cloud, the place (the valley's
// hills, house and tree), lantern and its glow, traveller, the map and its pin
// (or the emblem), sparkles, caption.
#include "tools/lib/slides_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tools {

namespace {

// [a small XML printer] attributes on the tag's own line, a blank before "/>".

using attributes = std::vector<std::pair<std::string, std::string>>;

class s_xml_out {
 public:
  s_xml_out() { m_text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"; }

  void comment(const std::string& text) { line("<!-- " + text + " -->"); }
  void open(const std::string& name, const attributes& list = {}) {
    line("<" + name + attribute_text(list) + ">");
    m_names.push_back(name);
  }
  void leaf(const std::string& name, const attributes& list) { line("<" + name + attribute_text(list) + " />"); }
  void close() {
    const std::string name = m_names.back();
    m_names.pop_back();
    line("</" + name + ">");
  }
  const std::string& text() const { return m_text; }

 private:
  static std::string attribute_text(const attributes& list) {
    std::string s;
    for (const auto& [name, value] : list) s += " " + name + "=\"" + value + "\"";
    return s;
  }
  void line(const std::string& s) { m_text += std::string(m_names.size(), '\t') + s + "\n"; }

  std::string m_text;
  std::vector<std::string> m_names;
};

// [value formats]

// Up to three decimals, trailing zeros dropped: 1.05, 400, -1.
std::string num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string pair(double x, double y) { return num(x) + "; " + num(y); }

struct s_colour {
  int r = 255, g = 255, b = 255, a = 255;
};

std::string colour(s_colour c) {
  return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a);
}

s_colour with_alpha(s_colour c, int a) {
  c.a = a;
  return c;
}

// The quad of a w x h picture with its top-left corner at the object's origin.
std::string quad(double w, double h) { return "0; 0; " + num(w) + "; 0; " + num(w) + "; " + num(h) + "; 0; " + num(h); }

// One key: the values that differ from a key's defaults, and the kind's own.
struct s_key {
  int frame = 0;
  double x = 0, y = 0;
  double centre_x = 0, centre_y = 0;
  double scale_x = 1, scale_y = 1;
  double angle = 0;
  s_colour colour;
  bool inherit = false;
  bool hold = false;  // no interpolation towards the following key
  double acc = 0.5;
  attributes extra;  // kind attributes, written last
};

attributes key_attributes(const s_key& k) {
  attributes a = {{"frame", std::to_string(k.frame)}, {"position", pair(k.x, k.y)}};
  if (k.centre_x != 0 || k.centre_y != 0) a.push_back({"center", pair(k.centre_x, k.centre_y)});
  if (k.scale_x != 1 || k.scale_y != 1) a.push_back({"scale", pair(k.scale_x, k.scale_y)});
  if (k.angle != 0) a.push_back({"angle", num(k.angle)});
  a.push_back({"color", colour(k.colour)});
  if (k.inherit) a.push_back({"inherit_color", "1"});
  if (k.hold) a.push_back({"interpolation", "0"});
  if (k.acc != 0.5) a.push_back({"acc", num(k.acc)});
  for (const auto& e : k.extra) a.push_back(e);
  return a;
}

void animation(s_xml_out& x, const std::vector<s_key>& keys, bool loop = false, double frame_time = 0.1) {
  x.open("animation", {{"ftl", num(frame_time)}, {"loop", loop ? "1" : "0"}});
  for (const s_key& k : keys) x.leaf("key", key_attributes(k));
  x.close();
}

// [the slide's plan]

enum class e_sky { dawn, day, dusk, night, autumn };
enum class e_place { valley, pines, parlour, garden, shore, workshop, forest };

// Chapter by chapter, the place and the light of the level it comes before
// (slide 21 closes the story where it began).
struct s_chapter {
  e_place place;
  e_sky sky;
};
constexpr s_chapter chapters[slide_count] = {
    {e_place::valley, e_sky::dawn},    {e_place::pines, e_sky::day},      {e_place::parlour, e_sky::day},
    {e_place::garden, e_sky::day},     {e_place::shore, e_sky::day},      {e_place::workshop, e_sky::day},
    {e_place::forest, e_sky::autumn},  {e_place::parlour, e_sky::dusk},   {e_place::garden, e_sky::dusk},
    {e_place::shore, e_sky::dusk},     {e_place::workshop, e_sky::night}, {e_place::forest, e_sky::dusk},
    {e_place::parlour, e_sky::night},  {e_place::pines, e_sky::autumn},   {e_place::garden, e_sky::autumn},
    {e_place::shore, e_sky::night},    {e_place::workshop, e_sky::autumn}, {e_place::forest, e_sky::day},
    {e_place::parlour, e_sky::autumn}, {e_place::garden, e_sky::night},   {e_place::valley, e_sky::dawn},
};

const char* place_name(e_place place) {
  switch (place) {
    case e_place::valley: return "valley";
    case e_place::pines: return "pines";
    case e_place::parlour: return "parlour";
    case e_place::garden: return "garden";
    case e_place::shore: return "shore";
    case e_place::workshop: return "workshop";
    case e_place::forest: return "forest";
  }
  return "valley";
}

bool indoors(e_place place) { return place == e_place::parlour || place == e_place::workshop; }

const char* sky_name(e_sky sky) {
  switch (sky) {
    case e_sky::dawn: return "dawn";
    case e_sky::day: return "day";
    case e_sky::dusk: return "dusk";
    case e_sky::night: return "night";
    case e_sky::autumn: return "autumn";
  }
  return "day";
}

// The sky picture: an autumn afternoon is the day's sky in warmer light.
const char* sky_picture(e_sky sky) { return sky == e_sky::autumn ? "day" : sky_name(sky); }

s_colour land_tint(e_sky sky) {
  switch (sky) {
    case e_sky::dawn: return {255, 224, 212, 255};
    case e_sky::day: return {255, 255, 255, 255};
    case e_sky::dusk: return {236, 190, 178, 255};
    case e_sky::night: return {104, 118, 172, 255};
    case e_sky::autumn: return {255, 214, 160, 255};
  }
  return {};
}

s_colour sky_tint(e_sky sky) { return sky == e_sky::autumn ? s_colour{255, 226, 190, 255} : s_colour{}; }

// Where the map hangs, under the caption band, in the middle of every slide.
constexpr double caption_h = slide_caption_h;
constexpr double map_left = slide_map_left, map_top = slide_map_top;
// The pin's point on the map, by place (map pixels).
void pin_point(e_place place, double* x, double* y) {
  static const double points[7][2] = {{120, 146}, {50, 56}, {120, 94}, {182, 112}, {186, 74}, {53, 126}, {112, 42}};
  *x = points[int(place)][0];
  *y = points[int(place)][1];
}

struct s_plan {
  int index = 1;
  e_place place = e_place::valley;
  e_sky sky = e_sky::day;
  int seconds = 4;
  int last = 40;  // the root's last frame (frame time 0.1 s)
  bool sun_left = true;  // the sun or moon on the left, the cloud and the tall things on the right
  bool walks_right = true;
  s_colour tint;
  bool has_logo = false;
};

s_plan plan_for(int index) {
  s_plan p;
  p.index = index;
  p.place = chapters[index - 1].place;
  p.sky = chapters[index - 1].sky;
  p.seconds = 4 + (index * 3) % 5;
  p.last = p.seconds * 10;
  p.sun_left = index % 2 == 1;
  p.walks_right = (index % 4) < 2;
  // A room at night is lamplit: dimmer and warmer, never the blue of the night outside.
  p.tint = indoors(p.place) && p.sky == e_sky::night ? s_colour{196, 172, 160, 255} : land_tint(p.sky);
  p.has_logo = index == 1 || index == slide_count;
  return p;
}

std::string image(const std::string& name) { return "data\\slide\\images\\" + name; }

// [the objects]

void sprite_open(s_xml_out& x, const std::string& id, const std::string& texture, attributes more = {}) {
  attributes a = {{"type", "sprite"}, {"id", id}, {"texture", texture}};
  for (auto& m : more) a.push_back(std::move(m));
  x.open("object", a);
}

// A layer that stands still: one key, shown by the rewind and never played.
void still_layer(s_xml_out& x, const std::string& id, const std::string& texture, double w, double h, s_key k) {
  sprite_open(x, id, texture);
  k.extra.push_back({"quad", quad(w, h)});
  animation(x, {k});
  x.close();
}

void sky(s_xml_out& x, const s_plan& p) {
  // A slow push in towards the middle of the sky.
  sprite_open(x, "sky", image(std::string("sky_") + sky_picture(p.sky) + ".jpg"));
  s_key from;
  from.x = 400;
  from.y = 300;
  from.centre_x = 400;
  from.centre_y = 300;
  from.colour = sky_tint(p.sky);
  from.extra = {{"quad", quad(800, 600)}};
  s_key to = from;
  to.frame = p.last;
  to.scale_x = to.scale_y = 1.06;
  animation(x, {from, to});
  x.close();
}

// The sun (or the moon at night) rises a little, on the side away from the
// map, below the caption band: its 128-pixel quad spans y 120..248 at most.
void sun(s_xml_out& x, const s_plan& p) {
  if (indoors(p.place)) return;
  const bool night = p.sky == e_sky::night;
  sprite_open(x, night ? "moon" : "sun", image(night ? "moon.tga" : "sun.tga"));
  s_key from;
  from.x = p.sun_left ? 150 : 650;
  from.y = p.sky == e_sky::dawn || p.sky == e_sky::dusk ? 204 : 188;
  from.centre_x = from.centre_y = 64;
  from.colour = p.sky == e_sky::dawn   ? s_colour{255, 230, 190, 255}
                : p.sky == e_sky::dusk ? s_colour{255, 190, 120, 255}
                : night               ? s_colour{}
                                      : s_colour{255, 250, 230, 255};
  from.extra = {{"quad", quad(128, 128)}};
  s_key to = from;
  to.frame = p.last;
  to.y = from.y - (p.sky == e_sky::dusk ? -12 : 12);
  animation(x, {from, to});
  x.close();
}

// A cloud drifts slowly on the side of the sky opposite the sun, clear of the map.
void cloud(s_xml_out& x, const s_plan& p) {
  if (p.sky == e_sky::night || indoors(p.place)) return;
  // Its 192-pixel quad stays within x 585..800 or 0..212: clear of the map and the emblem.
  const double start = p.sun_left ? 592 - (p.index * 7) % 8 : 8 + (p.index * 13) % 12;
  sprite_open(x, "cloud", image("cloud.jpg"));
  s_key from;
  from.x = start;
  from.y = 100 + (p.index * 17) % 40;
  from.colour = with_alpha(p.tint, 210);
  from.extra = {{"quad", quad(192, 96)}};
  s_key to = from;
  to.frame = p.last;
  to.x = start + (p.sun_left ? 8 : -8);
  animation(x, {from, to});
  x.close();
}

void hills(s_xml_out& x, const s_plan& p, const std::string& id, double top, double h) {
  s_key k;
  k.x = p.sun_left ? 0 : 800;
  k.y = top;
  k.scale_x = p.sun_left ? 1 : -1;
  k.colour = p.tint;
  still_layer(x, id, image(id + ".jpg"), 800, h, k);
}

// The valley: the house on the sun's side, the tree on the other, both low
// enough to stay under the map's bottom and out of its columns.
void valley(s_xml_out& x, const s_plan& p) {
  hills(x, p, "hills_far", 300, 300);
  s_key house;
  house.x = p.sun_left ? 150 : 650;
  house.y = 446;
  house.centre_x = 100;
  house.centre_y = 166;
  house.scale_x = house.scale_y = 0.7;
  house.colour = p.tint;
  still_layer(x, "house", image("house.jpg"), 200, 170, house);
  // The tree sways a little about its foot, back and forth through the slide.
  sprite_open(x, "tree", image("tree.jpg"));
  s_key a;
  a.x = p.sun_left ? 680 : 120;
  a.y = 452;
  a.centre_x = 80;
  a.centre_y = 214;
  a.scale_x = a.scale_y = 0.8;
  a.colour = p.tint;
  a.angle = -0.02;
  a.extra = {{"quad", quad(160, 220)}};
  s_key b = a;
  b.frame = p.last / 2;
  b.angle = 0.02;
  s_key c = a;
  c.frame = p.last;
  animation(x, {a, b, c});
  x.close();
  hills(x, p, "hills_near", 360, 240);
}

void place(s_xml_out& x, const s_plan& p) {
  if (p.place == e_place::valley) {
    valley(x, p);
    return;
  }
  // Painted facing one way; mirrored so its tall side is away from the sun.
  s_key k;
  k.x = p.sun_left ? 0 : 800;
  k.scale_x = p.sun_left ? 1 : -1;
  k.colour = p.tint;
  still_layer(x, "place", image(std::string("place_") + place_name(p.place) + ".jpg"), 800, 600, k);
}

// Outdoors after sunset a lantern lights the traveller's way, beside the path.
void lantern(s_xml_out& x, const s_plan& p) {
  if (indoors(p.place) || p.sky == e_sky::day || p.sky == e_sky::autumn) return;
  // Clear of the slide screen's skip button (660..788 x 548..592) with its glow.
  const double lx = p.walks_right ? 590 : 80, ly = 574;
  s_key k;
  k.x = lx;
  k.y = ly;
  k.centre_x = 24;
  k.centre_y = 110;
  k.colour = p.tint;
  still_layer(x, "lantern", image("lantern.tga"), 48, 112, k);
  // The glow breathes once a second for as long as the slide lasts: a looping
  // child of a root that plays once.
  const int strength = p.sky == e_sky::night ? 230 : p.sky == e_sky::dusk ? 190 : 130;
  sprite_open(x, "lantern_glow", image("lantern_glow.gif"), {{"draw_mode", "1"}});
  s_key g0;
  g0.x = lx;
  g0.y = ly - 82;
  g0.centre_x = 64;
  g0.centre_y = 64;
  g0.colour = {255, 206, 140, strength};
  g0.extra = {{"quad", quad(128, 128)}};
  s_key g1 = g0;
  g1.frame = 5;
  g1.scale_x = g1.scale_y = 0.85;
  g1.colour.a = strength * 2 / 3;
  s_key g2 = g0;
  g2.frame = 10;
  animation(x, {g0, g1, g2}, true);
  x.close();
}

void traveller(s_xml_out& x, const s_plan& p) {
  // The path moves and mirrors; the sheet below it steps through the stride.
  // The feet stay on the ground or floor (y 548 to 560); the way stays within
  // x 30..620, left of the skip button, at a whole number of pixels a frame
  // (8 at most).
  const double size = 1.0 + 0.1 * (p.index % 4);
  const double feet = 548 + 6 * (p.index % 3);
  const double start = p.walks_right ? 40 + (p.index * 37) % 120 : 620 - (p.index * 37) % 120;
  const double room = p.walks_right ? 620 - start : start - 30;
  const double travel = p.last * std::min(8.0, std::floor(room / p.last));
  x.open("object", {{"type", "dummy"}, {"id", "walk_path"}});
  s_key from;
  from.x = start;
  from.y = feet;
  from.scale_x = p.walks_right ? size : -size;
  from.scale_y = size;
  s_key to = from;
  to.frame = p.last;
  to.x = p.walks_right ? start + travel : start - travel;
  animation(x, {from, to});
  x.open("childs");
  sprite_open(x, "walker", image("walker.tga"), {{"rows", std::to_string(slide_walk_cells)}});
  x.open("animations");
  std::vector<s_key> cells(3);
  for (s_key& k : cells) {
    k.centre_x = slide_walker_w / 2.0;
    k.centre_y = slide_walker_h;
    k.extra = {{"quad", quad(slide_walker_w, slide_walker_h)}};
  }
  // Cells 0 to 6 one frame each on the way to the last cell, which then holds
  // for its own frame before the loop starts again.
  cells[0].extra.push_back({"texture_cell", "0; 0"});
  cells[1].frame = slide_walk_cells - 1;
  cells[1].hold = true;
  cells[1].extra.push_back({"texture_cell", "0; " + std::to_string(slide_walk_cells - 1)});
  cells[2].frame = slide_walk_cells;
  cells[2].extra.push_back({"texture_cell", "0; " + std::to_string(slide_walk_cells - 1)});
  animation(x, cells, true);
  x.close();
  x.close();
  x.close();
  x.close();
}

struct s_reveal {
  double left, top, w, h;
  int start, end;  // frames: the wipe runs from start to end
};

// The map, or on the first and last slide the emblem, in the middle under the caption.
s_reveal reveal_for(const s_plan& p) {
  s_reveal r;
  if (p.has_logo) {
    r.w = slide_logo_w * 0.8;
    r.h = slide_logo_h * 0.8;
    r.left = 400 - r.w / 2;
    r.top = 130;
  } else {
    r.w = slide_picture_w;
    r.h = slide_picture_h;
    r.left = map_left;
    r.top = map_top;
  }
  r.start = 10;
  r.end = r.start + 10 + 5 * (p.index % 3);
  return r;
}

// A clipped sprite: the clip rectangle widens from nothing to the whole
// picture, so it appears from left to right where it lies.
void reveal(s_xml_out& x, const s_plan& p) {
  const s_reveal r = reveal_for(p);
  const bool logo = p.has_logo;
  // The one path the player swaps for the language's own emblem.
  sprite_open(x, logo ? "logo" : "picture", image(logo ? "intro\\logo.jpg" : "map.jpg"), {{"texture_clip", "1"}});
  const int w = logo ? slide_logo_w : slide_picture_w, h = logo ? slide_logo_h : slide_picture_h;
  s_key k;
  k.x = r.left;
  k.y = r.top;
  if (logo) k.scale_x = k.scale_y = 0.8;
  k.extra = {{"quad", quad(w, h)}};
  const std::string closed = "0; 0; 0; " + std::to_string(h);
  const std::string open = "0; 0; " + std::to_string(w) + "; " + std::to_string(h);
  std::vector<s_key> keys(4, k);
  keys[0].extra.push_back({"clip_rect", closed});
  keys[1].frame = r.start;
  keys[1].acc = 1;  // the wipe slows down as it completes
  keys[1].extra.push_back({"clip_rect", closed});
  keys[2].frame = r.end;
  keys[2].extra.push_back({"clip_rect", open});
  keys[3].frame = p.last;
  keys[3].extra.push_back({"clip_rect", open});
  animation(x, keys);
  x.close();
  if (logo) return;
  // The pin drops onto the chapter's place once the map is shown.
  double px = 0, py = 0;
  pin_point(p.place, &px, &py);
  sprite_open(x, "pin", image("pin.tga"));
  s_key a;
  a.x = r.left + px;
  a.y = r.top + py - 14;
  a.centre_x = 10;
  a.centre_y = 29;
  a.colour.a = 0;
  a.extra = {{"quad", quad(20, 30)}};
  s_key b = a;
  b.frame = r.end;
  s_key c = a;
  c.frame = r.end + 4;
  c.y = r.top + py;
  c.colour.a = 255;
  c.acc = 1;
  s_key e = c;
  e.frame = p.last;
  e.acc = 0.5;
  animation(x, {a, b, c, e});
  x.close();
}

void sparkles(s_xml_out& x, const s_plan& p) {
  // The controller starts the slave group when the picture is fully shown; the
  // group shows only while its own animation runs.
  const s_reveal r = reveal_for(p);
  x.open("object", {{"type", "controller"}, {"id", "sparkle_start"}});
  s_key wait;
  wait.extra = {{"cntrl_cmd", "0"}};
  s_key start;
  start.frame = r.end;
  start.extra = {{"cntrl_cmd", "1"}, {"cntrl_object", "sparkles"}};
  animation(x, {wait, start});
  x.open("childs");
  x.open("object", {{"type", "dummy"}, {"id", "sparkles"}, {"slave", "1"}});
  s_key g0;
  s_key g1;
  g1.frame = 20;
  animation(x, {g0, g1});
  x.open("childs");
  const double corners[5][2] = {{0.08, 0.1}, {0.92, 0.12}, {0.5, 0.04}, {0.1, 0.9}, {0.9, 0.88}};
  for (int i = 0; i < 5; ++i) {
    sprite_open(x, "sparkle_" + std::to_string(i + 1), image("sparkle.tga"), {{"draw_mode", "1"}});
    s_key a;
    a.x = r.left + corners[i][0] * r.w;
    a.y = r.top + corners[i][1] * r.h;
    a.centre_x = a.centre_y = 16;
    a.scale_x = a.scale_y = 0.2;
    a.colour = {255, 240, 190, 255};
    a.extra = {{"quad", quad(32, 32)}};
    s_key b = a;
    b.frame = 6 + 2 * i;
    b.scale_x = b.scale_y = 1.4;
    b.angle = 1.5;
    s_key c = a;
    c.frame = 20;
    c.angle = 3;
    c.colour.a = 0;
    animation(x, {a, b, c});
    x.close();
  }
  x.close();
  x.close();
  x.close();
  x.close();
}

void text(s_xml_out& x, const std::string& id, const std::string& font, const std::string& key, double y, double rise,
          s_colour c, int last) {
  x.open("object", {{"type", "text"}, {"id", id}, {"font", font}, {"text", key}, {"text_align", "0"}});
  s_key a;
  a.y = y + rise;
  a.colour = c;
  a.inherit = true;
  a.extra = {{"quad", quad(800, 28)}};
  s_key b = a;
  b.frame = 10;
  b.y = y;
  b.acc = 1;
  s_key e = b;
  e.frame = last;
  e.acc = 0.5;
  a.acc = 1;
  animation(x, {a, b, e});
  x.close();
}

void caption(s_xml_out& x, const s_plan& p) {
  // A fading group: the texts and their ribbon take the group's alpha, which
  // rises over the first second and falls over the last. One line of the
  // story, in the language of the text table.
  x.open("object", {{"type", "dummy"}, {"id", "caption"}});
  std::vector<s_key> fade(4);
  fade[0].colour.a = 0;
  fade[1].frame = 10;
  fade[2].frame = p.last - 8;
  fade[3].frame = p.last;
  fade[3].colour.a = 0;
  animation(x, fade);
  x.open("childs");
  s_key band;
  band.colour.a = 255;
  band.inherit = true;
  still_layer(x, "ribbon", image("ribbon.jpg"), 800, caption_h, band);
  const std::string n = std::to_string(p.index);
  text(x, "chapter", "small", "slide_chapter_" + n, 14, -6, {255, 222, 140, 255}, p.last);
  text(x, "story", "timesnewromancyr14", "slide_story_" + n, 44, 8, {255, 255, 255, 255}, p.last);
  x.close();
  x.close();
}

}  // namespace

std::string slide_scene_xml(int index) {
  const s_plan p = plan_for(index);
  s_xml_out x;
  x.comment("Story slide " + std::to_string(index) + " of the demo, made by make_slides: " + place_name(p.place) +
            ", " + sky_name(p.sky) + ", " + std::to_string(p.seconds) + " s.");
  x.open("body");
  // The root: its animation's length is the slide's.
  x.open("object", {{"id", "slide_" + std::to_string(index)}});
  s_key begin;
  s_key end;
  end.frame = p.last;
  animation(x, {begin, end});
  x.open("childs");
  sky(x, p);
  sun(x, p);
  cloud(x, p);
  place(x, p);
  lantern(x, p);
  traveller(x, p);
  reveal(x, p);
  sparkles(x, p);
  caption(x, p);
  x.close();
  x.close();
  x.close();
  return x.text();
}

bool make_slide_content(generated_files* out) {
  out->clear();
  if (!add_slide_art(out)) return false;
  for (int i = 1; i <= slide_count; ++i)
    out->push_back({"data/slide/scene_" + std::to_string(i) + ".xml", slide_scene_xml(i)});
  return true;
}

}  // namespace tools
