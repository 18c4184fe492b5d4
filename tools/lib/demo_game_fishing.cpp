// The fishing game's demo content (see demo_game_fishing.h): the painted pond,
// five fish, the basket under the display, the cross, the opener, and the
// scene file (five catches, three fish in the air at once). Pictures are
// painted on the canvas with exactly rounded operations only, so they
// regenerate byte for byte.
#include "tools/lib/demo_game_fishing.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_hidden_art.h"
#include "tools/lib/scene_text.h"

namespace tools {

namespace {

const char* const k_pond_path = "img/levels/l12/fishing_pond.jpg";
const char* const k_basket_path = "img/levels/l12/fishing_basket.tga";
const char* const k_cross_path = "img/levels/l12/fishing_cross.tga";
const char* const k_scene_path = "menu/levels/loc_12_2.xml";

constexpr int k_fish_w = 96, k_fish_h = 48;
// The fish fly across the water and the sky above it, inside the screen.
constexpr float k_fly_l = 0, k_fly_t = 150, k_fly_r = 800, k_fly_b = 320;
// The basket (and the display over it) low on the right, above the level bar
// and clear of the owl's balloon on the lower left.
constexpr float k_basket_l = 560, k_basket_t = 360, k_basket_w = 200, k_basket_h = 120;
constexpr float k_water_y = 250;
// The wooden jetty the basket stands on.
constexpr float k_jetty_l = k_basket_l - 50;

struct s_fish_look {
  s_rgba back, belly, fin;
  int stripes;
};
const s_fish_look k_looks[k_fishing_kinds] = {
    {{230, 120, 40, 255}, {255, 220, 150, 255}, {250, 90, 40, 255}, 3},    // a goldfish
    {{60, 110, 170, 255}, {200, 225, 240, 255}, {40, 80, 150, 255}, 0},    // a blue bream
    {{90, 140, 60, 255}, {230, 230, 160, 255}, {200, 70, 50, 255}, 5},     // a perch
    {{170, 170, 185, 255}, {245, 245, 250, 255}, {120, 120, 140, 255}, 0}, // a silver roach
    {{200, 60, 110, 255}, {255, 200, 215, 255}, {150, 40, 90, 255}, 2},    // a pink carp
};

std::string fish_path(int kind) { return "img/levels/l12/fishing_fish_" + std::to_string(kind) + ".tga"; }
}  // namespace

s_canvas fishing_fish_picture(int kind) {
  const s_fish_look& look = k_looks[kind % k_fishing_kinds];
  s_canvas c(k_fish_w, k_fish_h);
  const float cx = 42, cy = 24, rx = 34, ry = 15;
  // The tail on the right, a notched fan.
  c.fill_shape([](float x, float y) { return polygon_distance(x, y, {70, 24, 94, 6, 86, 24, 94, 42}); },
               linear_gradient(70, 24, look.fin, 94, 24, mix(look.fin, {255, 255, 255, 255}, 0.3f)));
  // Back and belly fins.
  c.fill_shape([](float x, float y) { return polygon_distance(x, y, {30, 12, 52, 2, 60, 12}); }, look.fin);
  c.fill_shape([](float x, float y) { return polygon_distance(x, y, {40, 36, 56, 46, 60, 36}); }, look.fin);
  // The body, darker on the back, light on the belly, with its stripes.
  c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, cx, cy, rx, ry); },
               [=](float x, float y) {
                 const float t = smoothstep(cy - ry, cy + ry, y);
                 s_rgba colour = mix(look.back, look.belly, t);
                 if (look.stripes > 0) {
                   const float band = art_sin((x - 16.0f) * 0.5f * float(look.stripes) / 4.0f);
                   colour = mix(colour, mix(look.back, {20, 20, 20, 255}, 0.4f), 0.35f * smoothstep(0.6f, 0.9f, band) *
                                                                                  (1.0f - t));
                 }
                 const float scale = value_noise(1201u + uint32_t(kind), x, y, 3, 2);
                 return mix(colour, {255, 255, 255, 255}, 0.12f * scale);
               });
  // A shine along the back and the gill line.
  c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, cx - 4, cy - 7, 20, 3.5f); },
               s_rgba{255, 255, 255, 90}, 3.0f);
  c.fill_shape([=](float x, float y) {
    return std::fmax(std::fabs(circle_distance(x, y, 8, 24, 16)) - 0.8f, ellipse_distance(x, y, cx, cy, rx - 1, ry - 1));
  },
               s_rgba{40, 30, 30, 110});
  // The eye.
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 17, 21, 4.2f); }, s_rgba{250, 250, 245, 255});
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 16.4f, 21, 2.4f); }, s_rgba{15, 15, 20, 255});
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 15.6f, 20.2f, 0.9f); }, s_rgba{255, 255, 255, 255});
  return c;
}

s_canvas fishing_pond_picture() {
  s_canvas c(800, 600, {0, 0, 0, 255});
  // A dusk sky over a still pond.
  c.fill(vertical_stops({{0.0f, {70, 80, 140, 255}}, {150.0f, {210, 130, 120, 255}}, {k_water_y, {250, 196, 130, 255}},
                         {k_water_y + 1, {90, 140, 160, 255}}, {600.0f, {30, 70, 90, 255}}}));
  // The low sun and its path on the water.
  glow(c, 560, k_water_y - 60, 120, {255, 220, 150, 150});
  soft_disc(c, 560, k_water_y - 64, 26, {255, 236, 190, 255}, 2.0f);
  c.fill_shape([](float x, float y) {
    if (y < k_water_y) return 100.0f;
    const float half = 18.0f + (y - k_water_y) * 0.35f;
    return std::fabs(x - 560.0f) - half;
  },
               [](float x, float y) {
                 const float ripple = 0.5f + 0.5f * art_sin(y * 0.7f + art_sin(x * 0.05f) * 2.0f);
                 return s_rgba{255, 210, 150, uint8_t(60 + 70 * ripple * (1.0f - (y - k_water_y) / 400.0f))};
               },
               6.0f);
  // Far hills and trees on the shore.
  const std::vector<float> hills = ridge(800, 1202u, k_water_y - 30, 30, 160, 3);
  c.fill_shape([&](float x, float y) { return std::fmax(edge_at(hills, x) - y, y - k_water_y); },
               flat({40, 50, 70, 255}));
  for (int i = 0; i < 9; ++i) pine(c, 30.0f + i * 95.0f, k_water_y + 2, 60.0f + float((i * 37) % 40), {28, 40, 50, 255});
  // Ripples across the water.
  for (int i = 0; i < 14; ++i) {
    const float y = k_water_y + 20 + i * 24.0f;
    const float x = float((i * 157) % 700) + 50.0f;
    c.fill_shape([=](float px, float py) { return std::fabs(ellipse_distance(px, py, x, y, 60 + i * 4.0f, 4)) - 0.8f; },
                 s_rgba{200, 230, 240, 60}, 1.5f);
  }
  // Reeds on both near banks and a wooden jetty under the basket.
  for (int i = 0; i < 22; ++i) {
    const float x = i < 11 ? 10.0f + i * 9.0f : 700.0f + (i - 11) * 9.0f;
    const float top = 330.0f + float((i * 53) % 90);
    c.fill_shape([=](float px, float py) { return segment_distance(px, py, x, 600, x + 8, top, 2.2f); },
                 s_rgba{40, 70, 40, 255});
    c.fill_shape([=](float px, float py) { return ellipse_distance(px, py, x + 8, top + 14, 3.5f, 12); },
                 s_rgba{110, 70, 40, 255});
  }
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, k_jetty_l, 440, k_jetty_l + 300, 520, 6); },
               [](float x, float y) {
                 const float grain = value_noise(1203u, x * 0.15f, y * 1.2f, 20, 3);
                 const float seam = std::fabs(std::fmod(x - k_jetty_l, 50.0f) - 25.0f) > 23.5f ? 0.5f : 1.0f;
                 return mix({70, 44, 26, 255}, {140, 96, 56, 255}, (0.3f + 0.6f * grain) * seam);
               });
  painted_finish(c, 1204u, 260, 0.3f);
  return c;
}

s_canvas fishing_basket_picture() {
  const int w = int(k_basket_w), h = int(k_basket_h);
  s_canvas c(w, h);
  s_canvas shadow(w, h);
  shadow.fill_shape([=](float x, float y) { return ellipse_distance(x, y, w * 0.5f, h - 14.0f, 92, 10); },
                    s_rgba{0, 0, 0, 120}, 6.0f);
  c.draw(shadow, 0, 0);
  // A wide wicker basket, woven in bands, open towards the viewer.
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 10, 24, w - 10.0f, h - 14.0f, 20); },
               [](float x, float y) {
                 const float weave = 0.5f + 0.5f * art_sin(y * 0.9f + art_sin(x * 0.3f) * 1.5f);
                 return mix({200, 160, 96, 255}, {130, 94, 50, 255}, 0.5f * weave);
               });
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 24, 34, w - 24.0f, h - 26.0f, 14); },
               linear_gradient(0, 34, {60, 44, 28, 255}, 0, float(h), {100, 76, 44, 255}));
  c.fill_shape(
      [=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 10, 24, w - 10.0f, h - 14.0f, 20) + 4) - 3; },
      s_rgba{230, 196, 130, 255});
  return c;
}

s_canvas fishing_cross_picture() {
  s_canvas c(64, 64);
  for (int pass = 0; pass < 2; ++pass) {
    const float hw = pass == 0 ? 8.0f : 5.5f;
    const s_rgba colour = pass == 0 ? s_rgba{90, 10, 10, 220} : s_rgba{235, 50, 40, 255};
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, 12, 12, 52, 52, hw); }, colour);
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, 52, 12, 12, 52, hw); }, colour);
  }
  return c;
}

void paint_fishing_opener(s_canvas& c, float cx, float cy, float half) {
  // A landing net leaning on its handle: a wooden pole and a round mesh.
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, cx + half * 0.8f, cy + half * 0.9f, cx, cy, half * 0.07f); },
               s_rgba{130, 84, 44, 255});
  const float rx = cx - half * 0.3f, ry = cy - half * 0.3f, r = half * 0.55f;
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, rx, ry, r); },
               [=](float x, float y) {
                 const float a = std::fabs(std::fmod(x - y + 200.0f, half * 0.2f) - half * 0.1f);
                 const float b = std::fabs(std::fmod(x + y + 200.0f, half * 0.2f) - half * 0.1f);
                 const float line = a < 1.0f || b < 1.0f ? 1.0f : 0.0f;
                 return s_rgba{230, 225, 210, uint8_t(40 + 170 * line)};
               });
  c.fill_shape([=](float x, float y) { return std::fabs(circle_distance(x, y, rx, ry, r)) - half * 0.05f; },
               s_rgba{90, 60, 30, 255});
}

std::string fishing_scene_file() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The fishing game of level 12: a child game where the fish the basket shows is caught in the air "
         "and carried to the basket. Made by make_levels (tools/lib/demo_game_fishing.cpp): do not edit. -->\n";
  xml += "<catch_game skip_time=\"28\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" "
         "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.3\" cnt_catch=\"5\" cnt_simul=\"3\" time_next_fish=\"0.7\" "
         "rect_where_fly=\"" +
         scene_int(k_fly_l) + "," + scene_int(k_fly_t) + "," + scene_int(k_fly_r) + "," + scene_int(k_fly_b) +
         "\" >" + k_fishing_game + "\n";
  xml += "\t<sprite img=\"" + scene_path(k_pond_path) + "\" rect=\"" + scene_rect(0, 0, 800, 600) + "\" >pond</sprite>\n";
  xml += "\t<sprite img=\"" + scene_path(k_basket_path) + "\" rect=\"" +
         scene_rect(k_basket_l, k_basket_t, k_basket_l + k_basket_w, k_basket_t + k_basket_h) + "\" >basket</sprite>\n";
  // The display covers the basket's opening: the wanted fish shows there.
  xml += "\t<show_catch_object rect=\"" +
         scene_rect(k_basket_l + 24, k_basket_t + 26, k_basket_l + k_basket_w - 24, k_basket_t + k_basket_h - 20) +
         "\" >show</show_catch_object>\n";
  for (int i = 0; i < k_fishing_kinds; ++i) {
    xml += "\t<catch_object img=\"" + scene_path(fish_path(i)) + "\" rect=\"" + scene_rect(0, 0, k_fish_w, k_fish_h) +
           "\" >fish_" + std::to_string(i) + "</catch_object>\n";
  }
  // The given top-left corner becomes the cross's centre: the basket's middle.
  xml += "\t<cross_object img=\"" + scene_path(k_cross_path) + "\" rect=\"" +
         scene_rect(k_basket_l + k_basket_w * 0.5f, k_basket_t + k_basket_h * 0.5f, k_basket_l + k_basket_w * 0.5f + 96,
                   k_basket_t + k_basket_h * 0.5f + 96) +
         "\" >cross</cross_object>\n";
  xml += "\t<text font=\"timesnewromancyr14\" align=\"0\" valign=\"0\" color=\"255,255,240,200\" rect=\"" +
         scene_rect(k_basket_l + 50, k_basket_t - 40, k_basket_l + 150, k_basket_t) +
         "\" >count</text>\n";
  xml += "</catch_game>\n";
  return xml;
}

bool add_fishing_game_files(generated_files* out) {
  if (!add_jpeg(out, k_pond_path, fishing_pond_picture(), 86)) return false;
  for (int i = 0; i < k_fishing_kinds; ++i) {
    if (!add_tga(out, fish_path(i), fishing_fish_picture(i))) return false;
  }
  if (!add_tga(out, k_basket_path, fishing_basket_picture())) return false;
  if (!add_tga(out, k_cross_path, fishing_cross_picture())) return false;
  out->push_back({k_scene_path, fishing_scene_file()});
  return true;
}

std::vector<std::string> fishing_game_paths() {
  std::vector<std::string> paths = {k_pond_path};
  for (int i = 0; i < k_fishing_kinds; ++i) paths.push_back(fish_path(i));
  paths.push_back(k_basket_path);
  paths.push_back(k_cross_path);
  paths.push_back(k_scene_path);
  return paths;
}

}  // namespace tools
