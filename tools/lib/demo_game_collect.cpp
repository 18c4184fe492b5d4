// The collect game's demo content (see demo_game_collect.h): the painted board,
// bowl and marble sheet, the opener, and the scene file that places four bowls
// of three marbles each above the field. Pictures are painted on the seeded
// canvas with exactly rounded operations only, so they regenerate byte for byte.
#include "tools/lib/demo_game_collect.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lib/art_kit.h"
#include "tools/lib/scene_text.h"

namespace tools {

namespace {

const char* const k_board_path = "img/levels/l11/collect_board.jpg";
const char* const k_bowl_path = "img/levels/l11/collect_bowl.tga";
const char* const k_marble_path = "img/levels/l11/collect_marble.tga";
const char* const k_scene_path = "menu/levels/loc_11_2.xml";

// Where the marbles come in (the game's birth point) and the field they roam.
constexpr float k_chute_x = 100, k_chute_y = 100;
// The field lies right of the level screen's goal balloon, the bowls in a row
// above it: nothing a player drags or aims at is under the balloon. Marbles
// (radius 21) wander with their centres in the field and step a little past
// its edge before they turn back, so it keeps 30 inside the tray's baize
// (x 166..734, y 56..474), and its lighter oval (10 round it) lies on the baize too.
constexpr float k_field_l = 480, k_field_t = 190, k_field_r = 690, k_field_b = 440;
// The tray: a wooden frame 16 wide round the baize.
constexpr float k_tray_l = 150, k_tray_t = 40, k_tray_r = 750, k_tray_b = 490, k_frame_w = 16;
// Four bowls of 120 x 100 in a row above the field, beside the chute.
constexpr float k_bowl_top = 40, k_bowl_w = 120, k_bowl_h = 100;
constexpr float k_bowl_left[4] = {180, 320, 460, 600};
// The cells' colours, "color" order alpha, red, green, blue.
const char* const k_bowl_colours[4] = {"255,235,80,70", "255,80,140,240", "255,90,200,100", "255,250,205,70"};
constexpr int k_marbles_per_bowl = 3;
constexpr int k_frame = 48, k_frames = 8;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

s_rgba scale(s_rgba c, float f) {
  auto channel = [f](uint8_t v) { return uint8_t(std::lround(clamp01(float(v) * f / 255.0f) * 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// A marble lit from the upper left, its stripe turned by angle about the
// vertical axis; light, so the cell's colour tints it.
void paint_marble(s_canvas& c, float cx, float cy, float radius, float angle) {
  const float ax = art_sin(angle), az = art_cos(angle);
  const float tilt = 0.35f;
  const float axis_len = std::sqrt(ax * ax + tilt * tilt + az * az);
  const s_box box = box_around(cx, cy, radius + 2, radius + 2);
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx, cy, radius); },
               [=](float x, float y) {
                 const float nx = (x - cx) / radius, ny = (y - cy) / radius;
                 const float nz = std::sqrt(std::fmax(0.0f, 1.0f - nx * nx - ny * ny));
                 const float light = clamp01(0.35f + 0.65f * (-0.5f * nx - 0.6f * ny + 0.62f * nz));
                 // The stripe: points near the great circle whose axis turns with the frame.
                 const float band = std::fabs((nx * ax + ny * tilt + nz * az) / axis_len);
                 const float stripe = 1.0f - smoothstep(0.18f, 0.26f, band);
                 s_rgba base = mix({250, 250, 250, 255}, {150, 150, 150, 255}, 0.8f * stripe * (0.4f + 0.6f * nz));
                 base = scale(base, 0.45f + 0.6f * light);
                 // The highlight and a thin dark rim.
                 const float spec = clamp01(1.0f - circle_distance(x, y, cx - radius * 0.38f, cy - radius * 0.42f,
                                                                   radius * 0.22f) / (radius * 0.18f));
                 base = mix(base, {255, 255, 255, 255}, 0.85f * spec * spec);
                 const float rim = smoothstep(0.82f, 1.0f, std::sqrt(nx * nx + ny * ny));
                 return mix(base, {40, 40, 40, 255}, 0.45f * rim);
               },
               1.0f, &box);
}

}  // namespace

s_canvas collect_marble_sheet() {
  s_canvas c(k_frame, k_frame * k_frames);
  // The game never shows the last row (it wraps on reaching the count): seven
  // frames make one turn, and the eighth repeats the first.
  for (int f = 0; f < k_frames; ++f) {
    const float angle = 2.0f * art_pi * float(f % (k_frames - 1)) / float(k_frames - 1);
    paint_marble(c, k_frame * 0.5f, float(f * k_frame) + k_frame * 0.5f, k_frame * 0.5f - 3.0f, angle);
  }
  return c;
}

s_canvas collect_bowl_picture() {
  const int w = int(k_bowl_w), h = int(k_bowl_h);
  s_canvas c(w, h);
  const float cx = w * 0.5f, rim_y = 34, rx = 54, ry = 18;
  // Its shadow on the baize.
  s_canvas shadow(w, h);
  shadow.fill_shape(
      [=](float x, float y) {
        const float dx = (x - cx) / (rx * 0.95f), dy = (y - (h - 12.0f)) / 9.0f;
        return (std::sqrt(dx * dx + dy * dy) - 1.0f) * 9.0f;
      },
      s_rgba{0, 0, 0, 110}, 6.0f);
  c.draw(shadow, 0, 0);
  // The body: the lower half of an ellipse below the rim, woven in bands.
  c.fill_shape(
      [=](float x, float y) {
        const float dx = (x - cx) / rx;
        if (y < rim_y) return (std::sqrt(dx * dx + ((y - rim_y) / ry) * ((y - rim_y) / ry)) - 1.0f) * ry;
        const float dy = (y - rim_y) / (h - 14.0f - rim_y);
        return (std::sqrt(dx * dx + dy * dy) - 1.0f) * 30.0f;
      },
      [=](float x, float y) {
        const float side = clamp01(0.55f + 0.45f * (cx - x) / rx);
        const float weave = 0.5f + 0.5f * art_sin((y - rim_y) * 0.9f + art_sin(x * 0.35f) * 1.4f);
        s_rgba colour = mix({150, 150, 150, 255}, {245, 245, 240, 255}, 0.35f + 0.5f * side);
        return mix(colour, {120, 120, 118, 255}, 0.25f * weave);
      });
  // The opening: a dark inside under a light rim.
  c.fill_shape(
      [=](float x, float y) {
        const float dx = (x - cx) / (rx - 6), dy = (y - rim_y) / (ry - 5);
        return (std::sqrt(dx * dx + dy * dy) - 1.0f) * (ry - 5);
      },
      linear_gradient(0, rim_y - ry, {70, 70, 70, 255}, 0, rim_y + ry, {130, 130, 128, 255}));
  c.fill_shape(
      [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - rim_y) / ry;
        const float outer = (std::sqrt(dx * dx + dy * dy) - 1.0f) * ry;
        return std::fabs(outer + 3.0f) - 3.0f;
      },
      s_rgba{255, 255, 250, 255});
  return c;
}

s_canvas collect_board_picture() {
  s_canvas c(800, 600, {0, 0, 0, 255});
  // A dark walnut table under the tray.
  c.fill([](float x, float y) {
    const float grain = value_noise(1101u, x * 0.12f, y * 1.8f, 28, 4);
    return mix({52, 30, 18, 255}, {104, 64, 36, 255}, 0.3f + 0.6f * grain);
  });
  // The tray: a raised wooden frame round a green baize, soft shadow first.
  s_canvas tray(800, 600);
  const float l = k_tray_l, t = k_tray_t, r = k_tray_r, b = k_tray_b;
  tray.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, 26); },
                  s_rgba{0, 0, 0, 255});
  c.draw_shadow(tray, 0, 0, 6, 10, 10, {0, 0, 0, 150});
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, 26); },
               [](float x, float y) {
                 const float grain = value_noise(1102u, x * 0.5f + y * 0.08f, y * 0.12f, 20, 3);
                 return mix({120, 72, 38, 255}, {176, 112, 60, 255}, 0.3f + 0.6f * grain);
               });
  c.fill_shape(
      [=](float x, float y) {
        return rounded_rect_distance(x, y, l + k_frame_w, t + k_frame_w, r - k_frame_w, b - k_frame_w, 16);
      },
      [](float x, float y) {
        const float fibre = value_noise(1103u, x, y, 3, 2);
        const s_rgba felt = mix({22, 86, 54, 255}, {34, 112, 70, 255}, 0.4f + 0.4f * fibre);
        return felt;
      });
  // The field, a lighter oval of baize where the marbles roam.
  c.fill_shape(
      [](float x, float y) {
        return rounded_rect_distance(x, y, k_field_l - 10, k_field_t - 10, k_field_r + 10, k_field_b + 10, 60);
      },
      radial_gradient((k_field_l + k_field_r) * 0.5f, (k_field_t + k_field_b) * 0.5f, 300, {70, 150, 96, 150},
                      {40, 120, 74, 60}),
      8.0f);
  // Soft hollows where the bowls stand.
  for (float left : k_bowl_left) {
    c.fill_shape(
        [=](float x, float y) {
          const float dx = (x - (left + k_bowl_w * 0.5f)) / 66.0f, dy = (y - (k_bowl_top + k_bowl_h - 8.0f)) / 14.0f;
          return (std::sqrt(dx * dx + dy * dy) - 1.0f) * 14.0f;
        },
        s_rgba{10, 50, 30, 120}, 6.0f);
  }
  // The brass chute from the upper left; its mouth is where marbles appear.
  c.fill_shape([](float x, float y) { return segment_distance(x, y, -20, -20, k_chute_x, k_chute_y, 30); },
               linear_gradient(70, 130, {120, 84, 30, 255}, 130, 70, {236, 196, 110, 255}));
  c.fill_shape([](float x, float y) { return circle_distance(x, y, k_chute_x, k_chute_y, 34); },
               radial_gradient(k_chute_x - 8, k_chute_y - 8, 40, {250, 220, 140, 255}, {140, 96, 36, 255}));
  c.fill_shape([](float x, float y) { return circle_distance(x, y, k_chute_x, k_chute_y, 24); },
               radial_gradient(k_chute_x + 4, k_chute_y + 4, 26, {10, 8, 6, 255}, {60, 44, 20, 255}));
  // A lamp's warm light over the middle, darker corners.
  c.fill_shape([](float, float) { return -10.0f; },
               radial_gradient(420, 220, 560, {255, 220, 160, 30}, {0, 0, 0, 150}));
  painted_finish(c, 1104u, 260, 0.25f);
  return c;
}

s_collect_baize collect_baize() {
  return {k_tray_l + k_frame_w, k_tray_t + k_frame_w, k_tray_r - k_frame_w, k_tray_b - k_frame_w};
}

void paint_collect_opener(s_canvas& c, float cx, float cy, float half) {
  // A small open wooden box, marbles heaped in it.
  const float bl = cx - half * 0.9f, br = cx + half * 0.9f, bt = cy - half * 0.1f, bb = cy + half * 0.85f;
  const s_rgba tints[4] = {{235, 80, 70, 255}, {80, 140, 240, 255}, {90, 200, 100, 255}, {250, 205, 70, 255}};
  s_art_random random(1105u);
  const float radius = half * 0.24f;
  for (int i = 0; i < 9; ++i) {
    s_canvas marble(c.width(), c.height());
    const float mx = bl + radius + random.unit() * (br - bl - 2 * radius);
    const float my = bt - radius * 0.3f + random.unit() * radius * 1.1f;
    paint_marble(marble, mx, my, radius, random.unit() * 6.0f);
    const s_rgba tint = tints[i % 4];
    for (int y = 0; y < c.height(); ++y) {
      for (int x = 0; x < c.width(); ++x) {
        const s_rgba m = marble.at(x, y);
        if (m.a == 0) continue;
        c.blend(x, y, {uint8_t(m.r * tint.r / 255), uint8_t(m.g * tint.g / 255), uint8_t(m.b * tint.b / 255), 255},
                float(m.a) / 255.0f);
      }
    }
  }
  const float front = bt + half * 0.2f;
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, bl, front, br, bb, 4); },
               [](float x, float y) {
                 const float grain = value_noise(1106u, x * 0.3f, y * 1.5f, 10, 3);
                 return mix({120, 70, 34, 255}, {190, 124, 66, 255}, 0.3f + 0.6f * grain);
               });
  c.fill_shape(
      [=](float x, float y) { return std::fabs(rounded_rect_distance(x, y, bl, front, br, bb, 4) + 2.0f) - 1.2f; },
      s_rgba{70, 36, 16, 255});
}

std::string collect_scene_file() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The collect game of level 11: a child game where marbles are sorted into the bowls of their "
         "colour. Made by make_levels (tools/lib/demo_game_collect.cpp): do not edit. -->\n";
  xml += "<collect_game rc_field=\"" + scene_int(k_field_l) + "," + scene_int(k_field_t) + "," +
         scene_int(k_field_r) + "," + scene_int(k_field_b) + "\" >" + k_collect_game + "\n";
  xml += "\t<sprite img=\"data\\img\\levels\\l11\\collect_board.jpg\" rect=\"" + scene_rect(0, 0, 800, 600) +
         "\" >board</sprite>\n";
  for (int i = 0; i < 4; ++i) {
    xml += "\t<collect_ceil img=\"data\\img\\levels\\l11\\collect_bowl.tga\" img_ball=\"data\\img\\levels\\l11\\"
           "collect_marble.tga\" cnt=\"" +
           std::to_string(k_marbles_per_bowl) + "\" color=\"" + k_bowl_colours[i] + "\" rect=\"" +
           scene_rect(k_bowl_left[i], k_bowl_top, k_bowl_left[i] + k_bowl_w, k_bowl_top + k_bowl_h) + "\" >bowl_" +
           std::to_string(i) + "</collect_ceil>\n";
  }
  // No image: the level's script plays a long animation on it as the
  // interlude's timer (the game has no end of its own).
  xml += "\t<sprite>collect_timer</sprite>\n";
  xml += "</collect_game>\n";
  return xml;
}

bool add_collect_game_files(generated_files* out) {
  if (!add_jpeg(out, k_board_path, collect_board_picture(), 86)) return false;
  if (!add_tga(out, k_bowl_path, collect_bowl_picture())) return false;
  if (!add_tga(out, k_marble_path, collect_marble_sheet())) return false;
  out->push_back({k_scene_path, collect_scene_file()});
  return true;
}

std::vector<std::string> collect_game_paths() { return {k_board_path, k_bowl_path, k_marble_path, k_scene_path}; }

}  // namespace tools
