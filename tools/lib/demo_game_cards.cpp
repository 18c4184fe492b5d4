// The demo's card game: the board of level 9 ("loc_9_2"), 4 x 4 cards of
// eight faces on a felt cloth over the wooden table, each face a cream card
// with its own emblem; the back a red lattice under a gold rim. Writes the
// scene file with the same numbers the art is laid out for.
#include "tools/lib/demo_game_cards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/lib/art_kit.h"

namespace tools {

namespace {

// Cards are 72 x 94; the grid's centres 80 apart across and 106 down, from
// (498, 75): the board spans 462..774 x 28..440, above the level screen's bar
// and right of the game's instruction balloon (which reaches x 444).
constexpr int k_card_w = 72;
constexpr int k_card_h = 94;
constexpr int k_columns = 4;
constexpr int k_rows = 4;
constexpr float k_h_g = 80;
constexpr float k_v_g = 106;
constexpr float k_x_off = 498;
constexpr float k_y_off = 75;
constexpr int k_felt_l = 446, k_felt_t = 8, k_felt_r = 792, k_felt_b = 462;
constexpr int k_faces = 8;

const char* const k_folder = "img/levels/l09/cards/";
const char* const k_game_folder = "data\\img\\levels\\l09\\cards\\";

std::string num(float v) {
  const long whole = std::lround(v);
  return std::to_string(whole);
}

// Corners bottom-left, top-left, bottom-right, top-right.
std::string quad(float l, float t, float r, float b) {
  return num(l) + "," + num(b) + "," + num(l) + "," + num(t) + "," + num(r) + "," + num(b) + "," + num(r) + "," + num(t);
}

float card_shape(float x, float y) { return rounded_rect_distance(x, y, 1, 1, k_card_w - 1, k_card_h - 1, 8); }

// An n-pointed star around (cx, cy): points at radius r, notches at inner.
std::vector<float> star_points(float cx, float cy, float r, float inner, int n, float turn) {
  std::vector<float> p;
  for (int i = 0; i < 2 * n; ++i) {
    const float a = turn + art_pi * float(i) / float(n);
    const float radius = i % 2 == 0 ? r : inner;
    p.push_back(cx + radius * art_sin(a));
    p.push_back(cy - radius * art_cos(a));
  }
  return p;
}

// The emblem of face k, centred on (cx, cy) with half size s.
void paint_emblem(s_canvas& c, int k, float cx, float cy, float s) {
  switch (k) {
    case 0: {  // sun: a golden disc with eight rays
      const std::vector<float> rays = star_points(cx, cy, s, s * 0.55f, 8, 0);
      c.fill_shape([&](float x, float y) { return polygon_distance(x, y, rays); }, s_rgba{240, 170, 40, 255});
      c.fill_shape([&](float x, float y) { return circle_distance(x, y, cx, cy, s * 0.55f); },
                   radial_gradient(cx - s * 0.2f, cy - s * 0.2f, s * 0.7f, {255, 236, 120, 255}, {236, 150, 30, 255}));
      break;
    }
    case 1: {  // heart: two lobes over a point
      const std::vector<float> tip = {cx - s * 0.86f, cy - s * 0.1f, cx + s * 0.86f, cy - s * 0.1f, cx, cy + s * 0.9f};
      auto heart = [&](float x, float y) {
        return std::min({circle_distance(x, y, cx - s * 0.44f, cy - s * 0.32f, s * 0.46f),
                         circle_distance(x, y, cx + s * 0.44f, cy - s * 0.32f, s * 0.46f), polygon_distance(x, y, tip)});
      };
      c.fill_shape(heart, radial_gradient(cx - s * 0.3f, cy - s * 0.4f, s * 1.2f, {250, 110, 110, 255}, {170, 20, 40, 255}));
      break;
    }
    case 2: {  // star: five points in gold
      const std::vector<float> p = star_points(cx, cy, s, s * 0.42f, 5, 0);
      c.fill_shape([&](float x, float y) { return polygon_distance(x, y, p); },
                   radial_gradient(cx, cy - s * 0.3f, s * 1.1f, {255, 228, 120, 255}, {200, 140, 20, 255}));
      break;
    }
    case 3: {  // moon: a crescent in deep blue
      auto moon = [&](float x, float y) {
        return std::max(circle_distance(x, y, cx, cy, s * 0.85f), -circle_distance(x, y, cx + s * 0.42f, cy - s * 0.2f, s * 0.7f));
      };
      c.fill_shape(moon, radial_gradient(cx - s * 0.4f, cy, s, {110, 140, 230, 255}, {30, 50, 140, 255}));
      break;
    }
    case 4: {  // clover: three leaves and a stem
      c.fill_shape([&](float x, float y) { return segment_distance(x, y, cx, cy, cx + s * 0.25f, cy + s * 0.9f, 2.5f); },
                   s_rgba{40, 110, 40, 255});
      auto clover = [&](float x, float y) {
        return std::min({circle_distance(x, y, cx, cy - s * 0.42f, s * 0.4f),
                         circle_distance(x, y, cx - s * 0.42f, cy + s * 0.1f, s * 0.4f),
                         circle_distance(x, y, cx + s * 0.42f, cy + s * 0.1f, s * 0.4f)});
      };
      c.fill_shape(clover, radial_gradient(cx, cy - s * 0.2f, s, {130, 210, 90, 255}, {30, 120, 40, 255}));
      break;
    }
    case 5: {  // diamond: a purple rhombus with a light facet
      const std::vector<float> p = {cx, cy - s, cx + s * 0.7f, cy, cx, cy + s, cx - s * 0.7f, cy};
      c.fill_shape([&](float x, float y) { return polygon_distance(x, y, p); },
                   linear_gradient(cx - s, cy - s, {200, 120, 240, 255}, cx + s, cy + s, {90, 20, 130, 255}));
      const std::vector<float> facet = {cx, cy - s * 0.8f, cx + s * 0.25f, cy - s * 0.1f, cx, cy, cx - s * 0.45f, cy};
      c.fill_shape([&](float x, float y) { return polygon_distance(x, y, facet); }, s_rgba{255, 255, 255, 110});
      break;
    }
    case 6: {  // drop: a teardrop in sea blue
      const std::vector<float> top = {cx, cy - s, cx + s * 0.6f, cy + s * 0.15f, cx - s * 0.6f, cy + s * 0.15f};
      auto drop = [&](float x, float y) {
        return std::min(circle_distance(x, y, cx, cy + s * 0.3f, s * 0.6f), polygon_distance(x, y, top));
      };
      c.fill_shape(drop, radial_gradient(cx - s * 0.2f, cy, s, {120, 220, 240, 255}, {20, 110, 170, 255}));
      c.fill_shape([&](float x, float y) { return circle_distance(x, y, cx - s * 0.22f, cy + s * 0.2f, s * 0.14f); },
                   s_rgba{255, 255, 255, 170});
      break;
    }
    default: {  // flower: five pink petals round a yellow heart
      for (int i = 0; i < 5; ++i) {
        const float a = 2 * art_pi * float(i) / 5;
        const float px = cx + s * 0.5f * art_sin(a), py = cy - s * 0.5f * art_cos(a);
        c.fill_shape([&](float x, float y) { return circle_distance(x, y, px, py, s * 0.42f); },
                     radial_gradient(px, py, s * 0.5f, {255, 190, 220, 255}, {220, 80, 150, 255}));
      }
      c.fill_shape([&](float x, float y) { return circle_distance(x, y, cx, cy, s * 0.28f); }, s_rgba{250, 210, 60, 255});
      break;
    }
  }
}

const s_rgba k_rims[k_faces] = {{200, 130, 30, 255}, {180, 40, 50, 255}, {190, 140, 30, 255}, {40, 60, 150, 255},
                                {40, 120, 50, 255},  {110, 40, 150, 255}, {30, 120, 170, 255}, {200, 70, 140, 255}};

s_canvas face_picture(int k) {
  s_canvas c(k_card_w, k_card_h);
  c.fill_shape(card_shape, linear_gradient(0, 0, {255, 251, 238, 255}, 0, float(k_card_h), {236, 226, 204, 255}));
  // A thin coloured frame inside the edge.
  c.fill_shape([](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 5, 5, k_card_w - 5, k_card_h - 5, 5)) - 0.8f; },
               k_rims[k]);
  paint_emblem(c, k, float(k_card_w) / 2, float(k_card_h) / 2, 22);
  paint_emblem(c, k, 13, 15, 5);
  paint_emblem(c, k, float(k_card_w) - 13, float(k_card_h) - 15, 5);
  c.fill_shape([](float x, float y) { return std::fabs(card_shape(x, y)) - 0.6f; }, s_rgba{120, 100, 80, 200});
  return c;
}

s_canvas back_picture() {
  s_canvas c(k_card_w, k_card_h);
  c.fill_shape(card_shape, [](float x, float y) {
    // A diamond lattice in two reds.
    const float u = std::fabs(std::fmod(x + y + 400.0f, 14.0f) - 7.0f);
    const float v = std::fabs(std::fmod(x - y + 400.0f, 14.0f) - 7.0f);
    const float line = std::min(u, v);
    return mix(s_rgba{120, 20, 30, 255}, s_rgba{170, 40, 45, 255}, smoothstep(0.5f, 2.0f, line));
  });
  c.fill_shape([](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 5, 5, k_card_w - 5, k_card_h - 5, 5)) - 1.5f; },
               s_rgba{230, 190, 90, 255});
  paint_emblem(c, 2, float(k_card_w) / 2, float(k_card_h) / 2, 12);
  c.fill_shape([](float x, float y) { return std::fabs(card_shape(x, y)) - 0.6f; }, s_rgba{60, 10, 10, 220});
  return c;
}

// The green cloth the cards lie on, with a brass-studded wooden rim.
s_canvas felt_picture() {
  constexpr int w = k_felt_r - k_felt_l, h = k_felt_b - k_felt_t;
  s_canvas c(w, h);
  auto outer = [](float x, float y) { return rounded_rect_distance(x, y, 2, 2, float(w) - 2, float(h) - 2, 18); };
  c.fill_shape(outer, linear_gradient(0, 0, {120, 70, 36, 255}, 0, float(h), {70, 38, 18, 255}));
  auto cloth = [](float x, float y) { return rounded_rect_distance(x, y, 14, 14, float(w) - 14, float(h) - 14, 10); };
  c.fill_shape(cloth, [](float x, float y) {
    const float n = value_noise(909, x, y, 6, 3);
    const float dx = (x - float(w) / 2) / float(w), dy = (y - float(h) / 2) / float(h);
    const float light = 1.0f - 1.2f * (dx * dx + dy * dy);
    return mix(s_rgba{16, 70, 40, 255}, s_rgba{40, 120, 70, 255}, std::clamp(0.25f + 0.55f * light + 0.25f * n, 0.0f, 1.0f));
  });
  for (int i = 0; i < 4; ++i) {
    const float sx = i % 2 ? float(w) - 8 : 8, sy = i / 2 ? float(h) - 8 : 8;
    c.fill_shape([sx, sy](float x, float y) { return circle_distance(x, y, sx, sy, 3.5f); },
                 radial_gradient(sx - 1, sy - 1, 4, {255, 230, 150, 255}, {150, 110, 40, 255}));
  }
  return c;
}

std::string scene_file() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The card game of level 9: a child game, 4 x 4 cards of eight faces. Made by make_levels "
         "(tools/lib/demo_game_cards.cpp): do not edit. -->\n";
  xml += "<cards_game skip_time=\"25\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" "
         "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.3\" img_sark=\"" +
         std::string(k_game_folder) + "back.tga\" col=\"" + std::to_string(k_columns) + "\" row=\"" +
         std::to_string(k_rows) + "\" h_g=\"" + num(k_h_g) + "\" v_g=\"" + num(k_v_g) + "\" x_off=\"" + num(k_x_off) +
         "\" y_off=\"" + num(k_y_off) + "\" >loc_9_2\n";
  xml += "\t<sprite img=\"data\\img\\levels\\table.jpg\" rect=\"" + quad(0, 0, 800, 600) + "\" >table</sprite>\n";
  xml += "\t<sprite img=\"" + std::string(k_game_folder) + "felt.tga\" rect=\"" +
         quad(float(k_felt_l), float(k_felt_t), float(k_felt_r), float(k_felt_b)) + "\" >felt</sprite>\n";
  for (int k = 0; k < k_faces; ++k) {
    xml += "\t<card_type img=\"" + std::string(k_game_folder) + "face_" + std::to_string(k) + ".tga\" >face_" +
           std::to_string(k) + "</card_type>\n";
  }
  xml += "</cards_game>\n";
  return xml;
}

// [sounds] A card flicked over, and two bright notes for a pair.
std::vector<float> silence(double seconds) { return std::vector<float>(size_t(seconds * k_demo_sound_rate), 0.0f); }

std::vector<float> card_change() {
  std::vector<float> out = silence(0.18);
  noise_burst n;
  n.held = 0.03;
  n.level = 0.5;
  n.env = {0.001, 0.02, 0.3, 0.05};
  n.seed = 0xCA4D;
  n.smoothing = 0.6;
  n.end_smoothing = 0.2;
  add_noise(&out, k_demo_sound_rate, n);
  tone t;
  t.held = 0.02;
  t.hz = 900;
  t.end_hz = 1300;
  t.level = 0.15;
  t.shape = wave::triangle;
  t.env = {0.001, 0.02, 0.3, 0.04};
  add_tone(&out, k_demo_sound_rate, t);
  normalise(&out, 0.6);
  return out;
}

std::vector<float> card_right() {
  std::vector<float> out = silence(0.6);
  for (int i = 0; i < 3; ++i) {
    tone t;
    t.start = 0.08 * i;
    t.held = 0.05;
    t.hz = note_hz(7 + 5 * i);
    t.level = 0.3;
    t.env = {0.002, 0.04, 0.5, 0.3};
    add_tone(&out, k_demo_sound_rate, t);
  }
  normalise(&out, 0.7);
  return out;
}

}  // namespace

void paint_card_deck(s_canvas& c, float cx, float cy, float half) {
  const float w = half * 0.62f, h = half * 0.86f;
  const float turns[3] = {-0.35f, 0.0f, 0.35f};
  const s_rgba fills[3] = {{150, 30, 40, 255}, {160, 36, 44, 255}, {250, 244, 228, 255}};
  for (int i = 0; i < 3; ++i) {
    const float a = turns[i];
    const float ca = art_cos(a), sa = art_sin(a);
    // Each card turns about a point below the fan.
    const float px = cx, py = cy + h * 0.6f;
    auto card = [=](float x, float y) {
      const float dx = x - px, dy = y - py;
      const float lx = dx * ca + dy * sa, ly = -dx * sa + dy * ca;
      return rounded_rect_distance(lx, ly, -w / 2, -h * 1.45f, w / 2, -h * 0.05f, 4);
    };
    c.fill_shape(card, fills[i]);
    c.fill_shape([card](float x, float y) { return std::fabs(card(x, y)) - 0.8f; }, s_rgba{230, 190, 90, 255});
  }
  paint_emblem(c, 1, cx + half * 0.22f, cy - half * 0.35f, half * 0.22f);
}

bool add_card_game_files(generated_files* out) {
  for (int k = 0; k < k_faces; ++k)
    if (!add_tga(out, k_folder + std::string("face_") + std::to_string(k) + ".tga", face_picture(k))) return false;
  if (!add_tga(out, k_folder + std::string("back.tga"), back_picture())) return false;
  if (!add_tga(out, k_folder + std::string("felt.tga"), felt_picture())) return false;
  out->push_back({"menu/levels/loc_9_2.xml", scene_file()});
  return true;
}

std::vector<std::string> card_game_file_paths() {
  std::vector<std::string> paths;
  for (int k = 0; k < k_faces; ++k) paths.push_back(k_folder + std::string("face_") + std::to_string(k) + ".tga");
  paths.push_back(k_folder + std::string("back.tga"));
  paths.push_back(k_folder + std::string("felt.tga"));
  paths.push_back("menu/levels/loc_9_2.xml");
  return paths;
}

std::vector<demo_sound> card_game_sounds() {
  return {{"k_change.ogg", false, 0.2f, card_change}, {"k_right.ogg", false, 0.2f, card_right}};
}

}  // namespace tools
