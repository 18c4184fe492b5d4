// The demo's jumping game: level 10's board "loc_10_2". Figures drop from a
// chute at the top left; the springboard (plank on a striped mat on a wooden
// trestle) moves along the meadow; the wicker basket on the right catches
// them. The board's parts are drawn for the game's fixed bounce heights: the
// mat's top at 388 (398 pressed), the plank's top at 385 (395 pressed).
#include "tools/lib/demo_game_jumper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/lib/art_kit.h"

namespace tools {

namespace {

const char* const k_folder = "img/levels/l10/jumper/";
const char* const k_game_folder = "data\\img\\levels\\l10\\jumper\\";

// The whole game plays right of its instruction balloon, which reaches x 444
// over the board's fixed heights and stays up for the first seconds of play,
// when the first figures come. Every figure's first flight ends at pt_l
// (x 466), where a board meets it one step on, at x 470.65: more than 200
// from x_max, so a catch there hops it on by 60 to 200 to be caught again,
// and that second catch sends it to the basket. The board's landing area is
// 56 wide, less than the shortest hop, so wherever the board rests it never
// catches one figure twice: the player has to move it under each landing.
// The area is 10 high (y 386..396): more than a figure falls in one step
// there, so none falls through it, and little enough that a figure is in it
// for one step only, where it comes down onto the board top. The board's
// centre runs from 474 (its left end clear of the balloon) to 680 (its right
// end at 708, short of the basket at 712, whose target point, pt_r + half the
// rest of the width, is x 756: a board there would bounce a figure up and
// down on the spot). It starts at 600, away from the first landing.
constexpr float k_board_half = 28;
constexpr float k_board_x = 600;
constexpr float k_board_top = 386, k_board_bottom = 396;
constexpr float k_catch_x = 466, k_board_min = 474, k_board_max = 680, k_basket_left = 712;
constexpr int k_board_w = 56, k_basket_w = 88;
constexpr int k_figures = 3;
constexpr int k_figure_size = 36;

std::string num(float v) { return std::to_string(std::lround(v)); }
std::string quad(float l, float t, float r, float b) {
  return num(l) + "," + num(b) + "," + num(l) + "," + num(t) + "," + num(r) + "," + num(b) + "," + num(r) + "," + num(t);
}

s_canvas meadow_picture() {
  s_canvas c(800, 600, {0, 0, 0, 255});
  c.fill(vertical_stops({{0.0f, {96, 160, 230, 255}}, {0.55f, {190, 220, 245, 255}}, {1.0f, {200, 225, 240, 255}}}));
  for (int i = 0; i < 5; ++i) {
    const float x = 160.0f + 150.0f * float(i), y = 90.0f + 30.0f * float(i % 2);
    for (int k = 0; k < 4; ++k) soft_disc(c, x + 22.0f * float(k) - 33, y - float(k % 2) * 10, 26, {255, 255, 255, 200}, 10);
  }
  const std::vector<float> far = ridge(800, 31, 300, 40, 180, 3);
  fill_below(c, far, flat({120, 170, 110, 255}));
  const std::vector<float> near = ridge(800, 47, 420, 18, 260, 2);
  fill_below(c, near, linear_gradient(0, 400, {96, 160, 70, 255}, 0, 600, {50, 110, 40, 255}));
  c.add_grain(1010, 2.0f, 0.04f);
  return c;
}

// The chute the figures come out of, at the top left.
s_canvas chute_picture() {
  s_canvas c(120, 90);
  const std::vector<float> body = {6, 20, 96, 40, 110, 70, 20, 60};
  c.fill_shape([&](float x, float y) { return polygon_distance(x, y, body); },
               linear_gradient(0, 20, {200, 90, 50, 255}, 0, 70, {130, 50, 30, 255}));
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 104, 56, 13); }, s_rgba{40, 20, 14, 255});
  c.fill_shape([](float x, float y) { return std::fabs(circle_distance(x, y, 104, 56, 13)) - 2; }, s_rgba{240, 200, 90, 255});
  for (int i = 0; i < 3; ++i) {
    const float x = 30.0f + 24.0f * float(i);
    c.fill_shape([x](float px, float py) { return segment_distance(px, py, x, 24, x + 2, 62, 2.5f); }, s_rgba{240, 200, 90, 255});
  }
  return c;
}

// Down: the trestle under the mat, 56 x 40 (y 400..440).
s_canvas trestle_picture() {
  constexpr float w = k_board_w;
  s_canvas c(k_board_w, 40);
  for (float leg : {14.0f, w - 14}) {
    c.fill_shape([leg](float x, float y) { return segment_distance(x, y, leg, 4, leg + (leg < w / 2 ? -8 : 8), 38, 5); },
                 linear_gradient(0, 0, {150, 100, 50, 255}, 0, 40, {90, 56, 26, 255}));
  }
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 2, 0, w - 2, 10, 3); },
               linear_gradient(0, 0, {170, 116, 60, 255}, 0, 10, {110, 70, 34, 255}));
  return c;
}

// Middle: the striped mat, 46 x 14 (its top at 388).
s_canvas mat_picture() {
  constexpr float w = k_board_w - 10;
  s_canvas c(k_board_w - 10, 14);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 0, 0, w, 14, 5); }, [](float x, float) {
    const bool stripe = int(x / 15) % 2 == 0;
    return stripe ? s_rgba{230, 60, 60, 255} : s_rgba{250, 240, 230, 255};
  });
  return c;
}

// Up: the plank the figures bounce from, 56 x 9 (its top at 385).
s_canvas plank_picture() {
  constexpr float w = k_board_w;
  s_canvas c(k_board_w, 9);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 0, 0, w, 9, 4); },
               [](float x, float y) {
                 const float grain = value_noise(77, x * 0.2f, y * 2.0f, 8, 2);
                 return mix(s_rgba{200, 150, 80, 255}, s_rgba{236, 190, 110, 255}, grain);
               });
  return c;
}

// Figure k: a round little creature (chick, frog, ladybird) with big eyes.
s_canvas figure_picture(int k) {
  const int s = k_figure_size;
  s_canvas c(s, s);
  const s_rgba bodies[k_figures][2] = {{{255, 230, 90, 255}, {230, 170, 20, 255}},
                                       {{140, 220, 90, 255}, {50, 140, 40, 255}},
                                       {{250, 90, 70, 255}, {170, 20, 20, 255}}};
  const float h = float(s) / 2;
  c.fill_shape([h](float x, float y) { return circle_distance(x, y, h, h + 1, h - 3); },
               radial_gradient(h - 4, h - 5, h, bodies[k][0], bodies[k][1]));
  if (k == 2) {
    for (int i = 0; i < 4; ++i) {
      const float sx = h + (i % 2 ? 6.0f : -6.0f), sy = h + (i / 2 ? 8.0f : 2.0f);
      c.fill_shape([sx, sy](float x, float y) { return circle_distance(x, y, sx, sy, 2.6f); }, s_rgba{30, 10, 10, 255});
    }
  }
  for (float ex : {h - 5, h + 5}) {
    c.fill_shape([ex, h](float x, float y) { return circle_distance(x, y, ex, h - 4, 4.2f); }, s_rgba{255, 255, 255, 255});
    c.fill_shape([ex, h](float x, float y) { return circle_distance(x, y, ex + 0.8f, h - 3.5f, 2.0f); }, s_rgba{20, 20, 30, 255});
  }
  if (k == 0) {
    const std::vector<float> beak = {h - 3, h + 1, h + 3, h + 1, h, h + 5};
    c.fill_shape([&](float x, float y) { return polygon_distance(x, y, beak); }, s_rgba{240, 120, 30, 255});
  } else {
    c.fill_shape([h](float x, float y) { return std::fabs(circle_distance(x, y, h, h + 2, 5)) - 0.8f + std::max(0.0f, h + 3 - y); },
                 s_rgba{40, 20, 20, 255});
  }
  return c;
}

// The basket on the right (88 x 110): wicker front, dark inside; drawn over the figures.
s_canvas basket_picture() {
  constexpr float w = k_basket_w;
  s_canvas c(k_basket_w, 110);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 10, 20, w - 10, 34, 6); }, s_rgba{60, 36, 16, 255});
  const std::vector<float> front = {4, 28, w - 4, 28, w - 18, 106, 18, 106};
  c.fill_shape([&](float x, float y) { return polygon_distance(x, y, front); }, [](float x, float y) {
    const float weave = std::fabs(std::fmod(x + 2.0f * std::fabs(std::fmod(y, 12.0f) - 6.0f) + 400.0f, 12.0f) - 6.0f);
    return mix(s_rgba{150, 100, 40, 255}, s_rgba{215, 165, 90, 255}, smoothstep(0.5f, 4.0f, weave));
  });
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 0, 22, w, 34, 6); },
               linear_gradient(0, 22, {230, 180, 100, 255}, 0, 34, {150, 100, 40, 255}));
  return c;
}

std::string scene_file() {
  const std::string f = k_game_folder;
  const float l = k_board_x - k_board_half, r = k_board_x + k_board_half;
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The jumping game of level 10: a child game, six figures to deliver into the basket. Made by "
         "make_levels (tools/lib/demo_game_jumper.cpp): do not edit. -->\n";
  xml += "<jumper_game skip_time=\"25\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" "
         "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.3\" pt_l=\"" + num(k_catch_x) + "\" pt_r=\"" +
         num(k_basket_left) + "\" cnt_fill=\"6\" >loc_10_2\n";
  xml += "\t<sprite img=\"" + f + "meadow.jpg\" rect=\"" + quad(0, 0, 800, 600) + "\" >meadow</sprite>\n";
  xml += "\t<sprite img=\"" + f + "chute.tga\" rect=\"" + quad(0, 0, 120, 90) + "\" >chute</sprite>\n";
  xml += "\t<text font=\"timesnewromancyr14\" align=\"1\" valign=\"1\" color=\"255,60,40,20\" rect=\"" +
         quad(330, 20, 470, 56) + "\" >count</text>\n";
  for (int k = 0; k < k_figures; ++k)
    xml += "\t<jumper_type img=\"" + f + "figure_" + std::to_string(k) + ".tga\" >figure_" + std::to_string(k) + "</jumper_type>\n";
  xml += "\t<jumper_board rect=\"" + quad(l, k_board_top, r, k_board_bottom) + "\" img_down=\"" + f +
         "trestle.tga\" rect_down=\"" + quad(l, 400, r, 440) + "\" img_midlle=\"" + f + "mat.tga\" rect_midlle=\"" +
         quad(l + 5, 388, r - 5, 402) + "\" img_up=\"" + f + "plank.tga\" rect_up=\"" + quad(l, 381, r, 390) +
         "\" x_min=\"" + num(k_board_min) + "\" x_max=\"" + num(k_board_max) + "\" >board</jumper_board>\n";
  xml += "\t<jumper_dyrka img=\"" + f + "basket.tga\" rect=\"" + quad(k_basket_left, 360, k_basket_left + k_basket_w, 470) + "\" >basket</jumper_dyrka>\n";
  xml += "</jumper_game>\n";
  return xml;
}

// [sounds]
std::vector<float> silence(double seconds) { return std::vector<float>(size_t(seconds * k_demo_sound_rate), 0.0f); }

std::vector<float> jump_sound() {
  std::vector<float> out = silence(0.3);
  tone t;
  t.held = 0.08;
  t.hz = 220;
  t.end_hz = 520;
  t.level = 0.5;
  t.env = {0.002, 0.05, 0.6, 0.12};
  add_tone(&out, k_demo_sound_rate, t);
  normalise(&out, 0.65);
  return out;
}

std::vector<float> right_sound() {
  std::vector<float> out = silence(0.5);
  for (int i = 0; i < 2; ++i) {
    tone t;
    t.start = 0.06 * i;
    t.held = 0.05;
    t.hz = note_hz(12 + 7 * i);
    t.level = 0.35;
    t.shape = wave::triangle;
    t.env = {0.002, 0.04, 0.5, 0.25};
    add_tone(&out, k_demo_sound_rate, t);
  }
  normalise(&out, 0.7);
  return out;
}

std::vector<float> miss_sound() {
  std::vector<float> out = silence(0.45);
  tone t;
  t.held = 0.15;
  t.hz = 330;
  t.end_hz = 150;
  t.level = 0.4;
  t.shape = wave::triangle;
  t.env = {0.005, 0.08, 0.5, 0.15};
  add_tone(&out, k_demo_sound_rate, t);
  normalise(&out, 0.6);
  return out;
}

}  // namespace

void paint_spring_toy(s_canvas& c, float cx, float cy, float half) {
  const float w = half * 0.9f;
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cx - w, cy + half * 0.1f, cx + w, cy + half * 0.3f, 3); },
               s_rgba{200, 150, 80, 255});
  for (int i = 0; i < 4; ++i) {
    const float y0 = cy + half * 0.3f + float(i) * half * 0.12f;
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, cx - w * 0.5f, y0, cx + w * 0.5f, y0 + half * 0.06f, 1.8f); },
                 s_rgba{180, 180, 190, 255});
  }
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cx - w * 0.7f, cy + half * 0.75f, cx + w * 0.7f, cy + half * 0.9f, 3); },
               s_rgba{120, 80, 40, 255});
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx + half * 0.1f, cy - half * 0.35f, half * 0.32f); },
               radial_gradient(cx, cy - half * 0.45f, half * 0.4f, {255, 230, 90, 255}, {230, 170, 20, 255}));
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx + half * 0.2f, cy - half * 0.42f, half * 0.07f); },
               s_rgba{20, 20, 30, 255});
}

bool add_jumper_game_files(generated_files* out) {
  const std::string folder = k_folder;
  if (!add_jpeg(out, folder + "meadow.jpg", meadow_picture(), 86)) return false;
  if (!add_tga(out, folder + "chute.tga", chute_picture())) return false;
  for (int k = 0; k < k_figures; ++k)
    if (!add_tga(out, folder + "figure_" + std::to_string(k) + ".tga", figure_picture(k))) return false;
  if (!add_tga(out, folder + "trestle.tga", trestle_picture())) return false;
  if (!add_tga(out, folder + "mat.tga", mat_picture())) return false;
  if (!add_tga(out, folder + "plank.tga", plank_picture())) return false;
  if (!add_tga(out, folder + "basket.tga", basket_picture())) return false;
  out->push_back({"menu/levels/loc_10_2.xml", scene_file()});
  return true;
}

std::vector<std::string> jumper_game_file_paths() {
  const std::string folder = k_folder;
  std::vector<std::string> paths = {folder + "meadow.jpg", folder + "chute.tga"};
  for (int k = 0; k < k_figures; ++k) paths.push_back(folder + "figure_" + std::to_string(k) + ".tga");
  for (const char* name : {"trestle.tga", "mat.tga", "plank.tga", "basket.tga"}) paths.push_back(folder + name);
  paths.push_back("menu/levels/loc_10_2.xml");
  return paths;
}

std::vector<demo_sound> jumper_game_sounds() {
  return {{"j_jump.ogg", false, 0.2f, jump_sound}, {"j_right.ogg", false, 0.2f, right_sound},
          {"j_miss.ogg", false, 0.2f, miss_sound}};
}

}  // namespace tools
