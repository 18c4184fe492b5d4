// The demo's two shooting galleries: "loc_3_2" (birds over a meadow, opened
// from a target board in level 3) and "loc_8_2" (ants on a picnic cloth,
// opened from a spray can in level 8). Paints their openers, backgrounds and
// targets and writes their scene files; their flights are in the hand-written
// data\animation\anim_morhon.xml, their targets in loc_3_2.py and loc_8_2.py.
#include "tools/lib/demo_game_gallery.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/lib/art_kit.h"

namespace tools {

namespace {

// [SECTION] shapes

// Signed distance to an axis-aligned ellipse, near enough for painting: exact
// on the axes, within a pixel or two elsewhere for these small shapes.
float ellipse_distance(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx;
  const float dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::fmin(rx, ry);
}

void ellipse(s_canvas& c, float cx, float cy, float rx, float ry, s_rgba colour) {
  const s_box box = box_around(cx, cy, rx + 2, ry + 2);
  c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, cx, cy, rx, ry); }, colour, 1.0f, &box);
}

void segment(s_canvas& c, float x0, float y0, float x1, float y1, float half_width, s_rgba colour) {
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, x0, y0, x1, y1, half_width); }, colour);
}

void polygon(s_canvas& c, const std::vector<float>& points, s_rgba colour) {
  c.fill_shape([&points](float x, float y) { return polygon_distance(x, y, points); }, colour);
}

// Rings of a target board: red and cream from the rim in.
void target_rings(s_canvas& c, float cx, float cy, float radius) {
  const s_rgba red{196, 44, 36, 255};
  const s_rgba cream{244, 232, 204, 255};
  ellipse(c, cx, cy + 2, radius, radius, {60, 40, 24, 120});
  for (int ring = 0; ring < 5; ++ring) {
    const float r = radius * (1.0f - 0.19f * float(ring));
    ellipse(c, cx, cy, r, r, ring % 2 == 0 ? red : cream);
  }
  ellipse(c, cx - radius * 0.3f, cy - radius * 0.35f, radius * 0.25f, radius * 0.12f, {255, 255, 255, 70});
}

// [SECTION] openers

void paint_target_board(s_canvas& c, float cx, float cy, float half) {
  const s_rgba wood{124, 84, 48, 255};
  segment(c, cx, cy + half * 0.2f, cx, cy + half * 0.95f, half * 0.09f, wood);
  segment(c, cx - half * 0.35f, cy + half * 0.95f, cx + half * 0.35f, cy + half * 0.95f, half * 0.06f, wood);
  target_rings(c, cx, cy - half * 0.15f, half * 0.72f);
}

void paint_spray_can(s_canvas& c, float cx, float cy, float half) {
  const float w = half * 0.42f;
  const float top = cy - half * 0.5f;
  const float bottom = cy + half * 0.9f;
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cx - w, top, cx + w, bottom, w * 0.3f); },
               vertical_stops({{top, {250, 214, 60, 255}}, {bottom, {214, 150, 24, 255}}}));
  c.fill_shape(
      [=](float x, float y) { return rounded_rect_distance(x, y, cx - w, cy, cx + w, cy + half * 0.4f, 2.0f); },
      s_rgba{40, 120, 60, 255});
  // A green ant on the label.
  ellipse(c, cx - w * 0.35f, cy + half * 0.2f, w * 0.22f, w * 0.16f, {20, 40, 20, 255});
  ellipse(c, cx + w * 0.2f, cy + half * 0.2f, w * 0.3f, w * 0.2f, {20, 40, 20, 255});
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cx - w * 0.45f, top - half * 0.18f,
                                                                    cx + w * 0.45f, top + 2, 3.0f); },
               s_rgba{190, 190, 200, 255});
  ellipse(c, cx, top - half * 0.26f, w * 0.3f, w * 0.18f, {220, 40, 40, 255});
  ellipse(c, cx - w * 0.5f, cy - half * 0.1f, w * 0.18f, half * 0.3f, {255, 255, 255, 60});
}

// [SECTION] meadow (level 3)

s_canvas meadow_back() {
  s_canvas c(800, 600);
  c.fill(vertical_stops({{0, {112, 170, 222, 255}}, {300, {198, 222, 236, 255}}, {420, {232, 224, 196, 255}}}));
  glow(c, 660, 90, 120, {255, 246, 210, 160});
  for (int k = 0; k < 3; ++k) {
    const float x = 140.0f + 230.0f * float(k);
    const float y = 70.0f + 30.0f * float(k % 2);
    for (int puff = 0; puff < 4; ++puff)
      ellipse(c, x + 28.0f * float(puff), y - (puff % 2 ? 10.0f : 0.0f), 34, 20, {255, 255, 255, 190});
  }
  const std::vector<float> far = ridge(800, 31, 360, 40, 180, 3);
  fill_below(c, far, vertical_stops({{300, {120, 156, 120, 255}}, {450, {96, 134, 96, 255}}}));
  for (int k = 0; k < 6; ++k) pine(c, 60.0f + 140.0f * float(k), edge_at(far, 60.0f + 140.0f * float(k)) + 6, 60, {62, 96, 70, 255});
  const std::vector<float> near = ridge(800, 37, 440, 24, 260, 2);
  fill_below(c, near, vertical_stops({{420, {126, 172, 82, 255}}, {600, {82, 128, 52, 255}}}));
  leafy_tree(c, 90, edge_at(near, 90) + 20, 190, {70, 120, 56, 255}, {92, 64, 40, 255});
  cottage(c, 700, edge_at(near, 700) + 12, 110, {226, 206, 170, 255}, {150, 70, 50, 255}, {255, 220, 140, 255});
  // A split-rail fence along the front.
  const s_rgba rail{140, 100, 64, 255};
  for (int k = 0; k < 11; ++k) segment(c, 20.0f + 78.0f * float(k), 520, 20.0f + 78.0f * float(k), 590, 5, rail);
  segment(c, 0, 538, 800, 534, 4, rail);
  segment(c, 0, 566, 800, 570, 4, rail);
  painted_finish(c, 33, 500, 0.35f);
  return c;
}

// A small songbird in side view, beak to the right, wings up (64 x 48).
s_canvas bird_picture(s_rgba body, s_rgba wing) {
  s_canvas c(64, 48);
  polygon(c, {6, 26, 20, 22, 20, 32}, mix(body, {0, 0, 0, 255}, 0.3f));     // tail
  ellipse(c, 32, 28, 18, 11, body);                                         // body
  ellipse(c, 34, 32, 12, 6, mix(body, {255, 255, 255, 255}, 0.45f));        // breast
  ellipse(c, 48, 20, 9, 8, body);                                           // head
  polygon(c, {55, 18, 63, 21, 55, 23}, {236, 170, 40, 255});                // beak
  ellipse(c, 50, 18, 2.2f, 2.2f, {20, 20, 20, 255});                        // eye
  polygon(c, {22, 24, 40, 24, 28, 2}, wing);                                // wing
  return c;
}

// A painted wooden duck on a post: the standing target (80 x 120).
s_canvas duck_target() {
  s_canvas c(80, 120);
  const s_rgba wood{120, 82, 48, 255};
  segment(c, 40, 60, 40, 118, 5, wood);
  segment(c, 22, 116, 58, 116, 4, wood);
  target_rings(c, 40, 36, 32);
  ellipse(c, 40, 36, 7, 7, {196, 44, 36, 255});
  return c;
}

// The crow: a large dark bird gliding (96 x 56), over a pale rim two pixels
// wider so that it stands out over the dark pines as over the sky.
void crow_shape(s_canvas& c, float grow, s_rgba body, s_rgba beak, s_rgba eye, s_rgba wing_up, s_rgba wing_down) {
  auto poly = [&c, grow](std::vector<float> points, s_rgba colour) {
    c.fill_shape([points, grow](float x, float y) { return polygon_distance(x, y, points) - grow; }, colour);
  };
  poly({6, 28, 24, 23, 24, 35}, body);
  ellipse(c, 46, 30, 25 + grow, 11 + grow, body);
  ellipse(c, 74, 24, 10 + grow, 9 + grow, body);
  poly({83, 21, 93, 26, 83, 29}, beak);
  if (grow == 0) ellipse(c, 77, 21, 2.5f, 2.5f, eye);
  poly({31, 26, 61, 26, 41, 4}, wing_up);
  poly({33, 32, 59, 32, 44, 52}, wing_down);
}

s_canvas crow_picture() {
  s_canvas c(96, 56);
  const s_rgba rim{236, 228, 200, 255};
  crow_shape(c, 2, rim, rim, rim, rim, rim);
  crow_shape(c, 0, {36, 34, 44, 255}, {90, 80, 70, 255}, {230, 200, 60, 255}, {56, 54, 68, 255}, {50, 48, 60, 255});
  return c;
}

// [SECTION] picnic (level 8)

s_canvas picnic_back() {
  s_canvas c(800, 600);
  c.fill(vertical_stops({{0, {108, 150, 74, 255}}, {600, {80, 120, 52, 255}}}));
  // The chequered cloth, slightly turned away from the viewer.
  const s_rgba red{200, 56, 52, 255};
  const s_rgba white{246, 236, 224, 255};
  c.fill_shape([](float x, float y) { return polygon_distance(x, y, {60, 120, 740, 120, 790, 560, 10, 560}); },
               [&](float x, float y) {
                 const float u = (x - 400.0f) / (0.8f + 0.2f * (y - 120.0f) / 440.0f);
                 const int cell = (int(std::floor(u / 60.0f)) + int(std::floor((y - 120.0f) / 55.0f))) & 1;
                 return cell ? red : white;
               });
  // A basket, a plate of cookies and a jug.
  ellipse(c, 140, 200, 70, 40, {150, 104, 56, 255});
  segment(c, 80, 190, 200, 190, 6, {120, 80, 40, 255});
  ellipse(c, 640, 470, 70, 34, {238, 238, 240, 255});
  for (int k = 0; k < 4; ++k) ellipse(c, 600.0f + 26.0f * float(k), 466, 14, 9, {196, 140, 70, 255});
  ellipse(c, 660, 200, 30, 44, {90, 140, 200, 255});
  ellipse(c, 652, 186, 8, 20, {255, 255, 255, 80});
  painted_finish(c, 81, 500, 0.3f);
  return c;
}

// An ant from above, head to the right (56 x 40): its body over a pale rim
// two pixels wider, so that it stands out on the red squares as on the white.
void ant_shape(s_canvas& c, s_rgba colour, float grow) {
  for (int leg = 0; leg < 3; ++leg) {
    const float x = 22.0f + 7.0f * float(leg);
    segment(c, x, 20, x - 6, 5, 1.2f + grow, colour);
    segment(c, x, 20, x - 6, 35, 1.2f + grow, colour);
  }
  ellipse(c, 12, 20, 9 + grow, 7 + grow, colour);
  ellipse(c, 28, 20, 7 + grow, 5 + grow, colour);
  ellipse(c, 42, 20, 6 + grow, 5 + grow, colour);
  segment(c, 47, 17, 53, 11, 1.0f + grow, colour);
  segment(c, 47, 23, 53, 29, 1.0f + grow, colour);
}

s_canvas ant_picture(s_rgba colour) {
  s_canvas c(56, 40);
  ant_shape(c, {255, 236, 140, 255}, 2.0f);
  ant_shape(c, colour, 0.0f);
  ellipse(c, 10, 17, 4, 2, {255, 255, 255, 60});
  return c;
}

// A shiny beetle on the cloth: the standing target (72 x 72).
s_canvas beetle_picture() {
  s_canvas c(72, 72);
  const s_rgba dark{30, 60, 40, 255};
  for (int leg = 0; leg < 3; ++leg) {
    const float y = 26.0f + 10.0f * float(leg);
    segment(c, 36, y, 6, y - 6, 2, dark);
    segment(c, 36, y, 66, y - 6, 2, dark);
  }
  ellipse(c, 36, 14, 10, 8, dark);
  ellipse(c, 36, 42, 22, 26, {40, 130, 80, 255});
  segment(c, 36, 18, 36, 68, 1, dark);
  ellipse(c, 28, 34, 6, 10, {180, 255, 200, 90});
  return c;
}

// A wasp from above, head to the right (64 x 48).
s_canvas wasp_picture() {
  s_canvas c(64, 48);
  ellipse(c, 30, 12, 14, 8, {220, 236, 255, 150});
  ellipse(c, 30, 36, 14, 8, {220, 236, 255, 150});
  c.fill_shape([](float x, float y) { return ellipse_distance(x, y, 20, 24, 16, 9); },
               [](float x, float) { return int(std::floor(x / 5.0f)) % 2 ? s_rgba{30, 26, 20, 255} : s_rgba{246, 196, 30, 255}; });
  ellipse(c, 42, 24, 7, 6, {30, 26, 20, 255});
  ellipse(c, 52, 24, 6, 6, {246, 196, 30, 255});
  return c;
}

// [SECTION] scene files

struct s_gallery_sprite {
  const char* name;
  const char* image;  // below the gallery's folder
  float left, top, right, bottom;
};

std::string rect_text(float left, float top, float right, float bottom) {
  auto n = [](float v) {
    std::string s = std::to_string(int(std::lround(v)));
    return s;
  };
  return n(left) + "," + n(bottom) + "," + n(left) + "," + n(top) + "," + n(right) + "," + n(bottom) + "," + n(right) +
         "," + n(top);
}

std::string folder_of(const char* game) { return std::string("img/levels/") + game + "/"; }
std::string game_path(const char* game, const char* file) { return std::string("data\\img\\levels\\") + game + "\\" + file; }

// The scene: background, sprites in drawing order, the counter on its plaque.
std::string scene_file(const char* game, const char* what, int skip_time, const std::vector<s_gallery_sprite>& sprites) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- The shooting gallery ";
  xml += game;
  xml += ": ";
  xml += what;
  xml += ". Made by make_levels (tools/lib/demo_game_gallery.cpp): do not edit. -->\n";
  xml += "<morhun_game skip_time=\"" + std::to_string(skip_time) +
         "\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" dact_anim=\"menu_hide\" dact_tr=\"0\" "
         "dact_d=\"0.3\" >";
  xml += game;
  xml += "\n\t<sprite img=\"" + game_path(game, "back.jpg") + "\" rect=\"0,600,0,0,800,600,800,0\" >back</sprite>\n";
  for (const s_gallery_sprite& s : sprites) {
    xml += "\t<sprite img=\"" + game_path(game, s.image) + "\" rect=\"" + rect_text(s.left, s.top, s.right, s.bottom) +
           "\" >" + s.name + "</sprite>\n";
  }
  xml += "\t<sprite img=\"" + game_path(game, "plaque.tga") + "\" rect=\"" + rect_text(630, 8, 790, 68) +
         "\" >plaque</sprite>\n";
  xml += "\t<text font=\"timesnewromancyr14\" align=\"0\" valign=\"0\" color=\"255,250,236,200\" rect=\"" +
         rect_text(640, 18, 780, 58) + "\" >count</text>\n";
  xml += "</morhun_game>\n";
  return xml;
}

// The counter's wooden plaque (160 x 60).
s_canvas plaque_picture() {
  s_canvas c(160, 60);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 3, 3, 157, 57, 10); },
               vertical_stops({{0, {150, 100, 58, 255}}, {60, {104, 66, 36, 255}}}));
  c.fill_shape([](float x, float y) { return -rounded_rect_distance(x, y, 8, 8, 152, 52, 7); }, s_rgba{70, 44, 24, 120},
               1.0f);
  return c;
}

// Flyers wait off the left edge at rest: only their flights bring them in.
const std::vector<s_gallery_sprite>& meadow_sprites() {
  static const std::vector<s_gallery_sprite> sprites = {
      {"duck", "duck.tga", 520, 330, 600, 450},  {"bird_a", "bird_red.tga", -80, 0, -16, 48},
      {"bird_b", "bird_blue.tga", -80, 0, -16, 48}, {"bird_c", "bird_red.tga", -80, 0, -16, 48},
      {"crow", "crow.tga", -110, 0, -14, 56},
  };
  return sprites;
}

// The standing target stays right of the level screen's goal balloon.
const std::vector<s_gallery_sprite>& picnic_sprites() {
  static const std::vector<s_gallery_sprite> sprites = {
      {"beetle", "beetle.tga", 530, 270, 602, 342}, {"ant_a", "ant.tga", -70, 0, -14, 40},
      {"ant_b", "ant_red.tga", -70, 0, -14, 40},    {"ant_c", "ant.tga", -70, 0, -14, 40},
      {"wasp", "wasp.tga", -90, 0, -26, 48},
  };
  return sprites;
}

std::vector<std::string> meadow_paths() {
  const std::string f = folder_of("loc_3_2");
  return {"menu/levels/loc_3_2.xml", f + "back.jpg", f + "duck.tga", f + "bird_red.tga",
          f + "bird_blue.tga", f + "crow.tga", f + "plaque.tga"};
}

std::vector<std::string> picnic_paths() {
  const std::string f = folder_of("loc_8_2");
  return {"menu/levels/loc_8_2.xml", f + "back.jpg", f + "beetle.tga", f + "ant.tga",
          f + "ant_red.tga", f + "wasp.tga", f + "plaque.tga"};
}

bool add_meadow_files(generated_files* out) {
  const std::vector<std::string> p = meadow_paths();
  out->push_back({p[0], scene_file("loc_3_2", "birds over the meadow", 20, meadow_sprites())});
  return add_jpeg(out, p[1], meadow_back(), 90) && add_tga(out, p[2], duck_target()) &&
         add_tga(out, p[3], bird_picture({196, 70, 52, 255}, {150, 50, 40, 255})) &&
         add_tga(out, p[4], bird_picture({70, 110, 190, 255}, {44, 76, 150, 255})) &&
         add_tga(out, p[5], crow_picture()) && add_tga(out, p[6], plaque_picture());
}

bool add_picnic_files(generated_files* out) {
  const std::vector<std::string> p = picnic_paths();
  out->push_back({p[0], scene_file("loc_8_2", "ants on the picnic cloth", 20, picnic_sprites())});
  return add_jpeg(out, p[1], picnic_back(), 90) && add_tga(out, p[2], beetle_picture()) &&
         add_tga(out, p[3], ant_picture({34, 26, 22, 255})) && add_tga(out, p[4], ant_picture({150, 40, 28, 255})) &&
         add_tga(out, p[5], wasp_picture()) && add_tga(out, p[6], plaque_picture());
}

}  // namespace

s_demo_child_game meadow_gallery() {
  s_demo_child_game g;
  g.level = 3;
  g.game = "loc_3_2";
  g.opener = "target_board";
  // The puzzle box's size: the level's other places stay where they were.
  g.opener_size = 70;
  g.paint_opener = paint_target_board;
  g.add_files = add_meadow_files;
  g.file_paths = meadow_paths;
  g.needed = false;
  return g;
}

s_demo_child_game picnic_gallery() {
  s_demo_child_game g;
  g.level = 8;
  g.game = "loc_8_2";
  g.opener = "spray_can";
  g.opener_size = 70;
  g.paint_opener = paint_spray_can;
  g.add_files = add_picnic_files;
  g.file_paths = picnic_paths;
  g.reward = true;
  return g;
}

}  // namespace tools
