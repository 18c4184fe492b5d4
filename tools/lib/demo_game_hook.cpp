// The hook game's demo content (see demo_game_hook.h): the painted seabed with
// the boat and its pulley, the claw's sheet, the rope, five treasures half sunk
// in the sand, the aquarium opener and the scene file. Pictures are painted on
// the canvas with exactly rounded operations only, so they regenerate byte for
// byte.
#include "tools/lib/demo_game_hook.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lib/art_kit.h"
#include "tools/lib/demo_hidden_art.h"
#include "tools/lib/scene_text.h"

namespace tools {

namespace {

const char* const k_seabed_path = "img/levels/l13/hook_seabed.jpg";
const char* const k_claw_path = "img/levels/l13/hook_claw.tga";
const char* const k_rope_path = "img/levels/l13/hook_rope.tga";
const char* const k_rope_size_path = "img/levels/l13/hook_rope_end.tga";
const char* const k_scene_path = "menu/levels/loc_13_2.xml";

constexpr float k_water_y = 56;
// The claw hangs from the pulley by the middle of its top edge: the pivot.
constexpr float k_pivot_x = 400, k_pivot_y = 112;
constexpr int k_claw_w = 48, k_claw_h = 64, k_claw_cells = 4;
// The hook moves 60 up on load: its rect lies that far below the pivot.
constexpr float k_hook_lift = 60;
// The counter's plaque, top right.
constexpr float k_plaque_l = 632, k_plaque_t = 14, k_plaque_r = 772, k_plaque_b = 52;

struct s_treasure {
  const char* name;
  float w, h, cx, cy;
};
// Each at an angle of its own from the pivot (1.03, 0.27, -0.28, -0.51, -0.77
// rad), so no rope towards one crosses another; none where the owl's balloon
// covers the lower left (x 124..444, y 330..456) or the owl stands: one on a
// rock above the balloon, one between it and the bar, three to its right.
const s_treasure k_treasures[k_hook_treasures] = {
    {"chest", 96, 72, 170, 250}, {"amphora", 64, 96, 490, 420}, {"bottle", 92, 40, 300, 480},
    {"helmet", 76, 76, 600, 470}, {"clam", 84, 60, 720, 440},
};

std::string treasure_path(int which) { return std::string("img/levels/l13/hook_") + k_treasures[which].name + ".tga"; }
// A quadratic curve drawn as a chain of capsules.
void curve(s_canvas& c, float x0, float y0, float x1, float y1, float x2, float y2, float half_width, s_rgba colour) {
  const int parts = 10;
  float px = x0, py = y0;
  for (int i = 1; i <= parts; ++i) {
    const float t = float(i) / parts, s = 1.0f - t;
    const float x = s * s * x0 + 2 * s * t * x1 + t * t * x2;
    const float y = s * s * y0 + 2 * s * t * y1 + t * t * y2;
    const s_box box = box_around((px + x) * 0.5f, (py + y) * 0.5f, std::fabs(x - px) * 0.5f + half_width + 2,
                                 std::fabs(y - py) * 0.5f + half_width + 2);
    c.fill_shape([=](float qx, float qy) { return segment_distance(qx, qy, px, py, x, y, half_width); }, colour, 1.0f,
                 &box);
    px = x;
    py = y;
  }
}

const s_rgba k_steel_dark{50, 58, 66, 255}, k_steel{150, 162, 172, 255}, k_steel_light{214, 222, 228, 255};

// One claw cell with its left edge at ox: the shank from the top edge, the
// collar, and two prongs whose tips lie spread from the axis.
void paint_claw(s_canvas& c, float ox, float spread, float tip) {
  const float ax = ox + k_claw_w * 0.5f;
  for (int pass = 0; pass < 2; ++pass) {
    const float grow = pass == 0 ? 1.6f : 0.0f;
    const s_rgba colour = pass == 0 ? k_steel_dark : k_steel;
    // Opaque from the top edge down: the rope ends inside it.
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, ax - 4 - grow, -2, ax + 4 + grow, 34 + grow, 2); },
                 colour);
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, ax - 10 - grow, 28 - grow, ax + 10 + grow, 38 + grow, 3); },
                 colour);
    for (float side : {-1.0f, 1.0f}) {
      curve(c, ax + side * 6, 36, ax + side * spread, 46, ax + side * tip, 61, 3.0f + grow, colour);
    }
  }
  // The light along the shank and the collar's rivet.
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, ax - 1.5f, 0, ax - 1.5f, 30, 1.0f); }, k_steel_light);
  soft_disc(c, ax, 33, 2.2f, {235, 200, 90, 255}, 1.0f);
}

}  // namespace

s_canvas hook_claw_picture() {
  s_canvas c(k_claw_w * k_claw_cells, k_claw_h);
  // Open, half shut, shut; the fourth cell repeats the shut claw (the closing
  // claw stops one cell short of the sheet's last).
  const float spreads[k_claw_cells] = {22, 16, 10, 10};
  const float tips[k_claw_cells] = {15, 9, 2.5f, 2.5f};
  for (int i = 0; i < k_claw_cells; ++i) paint_claw(c, float(i * k_claw_w), spreads[i], tips[i]);
  return c;
}

s_canvas hook_rope_picture() {
  s_canvas c(8, 1024);
  // A twisted hemp rope: diagonal strands, darker at the edges.
  c.fill([](float x, float y) {
    const float strand = std::fabs(std::fmod(y + x * 1.2f + 600.0f, 6.0f) - 3.0f) / 3.0f;
    const float edge = std::fabs(x - 4.0f) / 4.0f;
    const s_rgba base = mix({196, 164, 110, 255}, {120, 92, 56, 255}, 0.6f * strand + 0.5f * edge * edge);
    return base;
  });
  return c;
}

s_canvas hook_treasure_picture(int which) {
  const s_treasure& t = k_treasures[which % k_hook_treasures];
  s_canvas c(int(t.w), int(t.h));
  const float w = t.w, h = t.h;
  const std::string name = t.name;
  if (name == "chest") {
    // Wooden planks, brass bands, a lock; a glint of gold under the lid.
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 6, 28, w - 6, h - 4, 4); },
                 [](float x, float y) {
                   const float grain = value_noise(1301u, x * 0.3f, y * 1.5f, 12, 3);
                   const float seam = std::fabs(std::fmod(y - 28.0f, 13.0f) - 6.5f) > 5.8f ? 0.55f : 1.0f;
                   return mix({70, 40, 22, 255}, {140, 88, 46, 255}, (0.35f + 0.55f * grain) * seam);
                 });
    c.fill_shape([=](float x, float y) { return std::fmax(ellipse_distance(x, y, w * 0.5f, 30, w * 0.5f - 4, 24), y - 30.0f); },
                 [](float x, float y) {
                   const float grain = value_noise(1302u, x * 0.3f, y * 1.5f, 12, 3);
                   return mix({90, 52, 28, 255}, {160, 102, 54, 255}, 0.3f + 0.6f * grain);
                 });
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 12, 28, w - 12, 32, 1.5f); },
                 s_rgba{250, 214, 90, 255});
    for (float bx : {18.0f, w - 18.0f}) {
      c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, bx - 4, 8, bx + 4, h - 4, 1.5f); },
                   linear_gradient(bx - 4, 0, {230, 180, 70, 255}, bx + 4, 0, {150, 104, 30, 255}));
    }
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, w * 0.5f - 8, 26, w * 0.5f + 8, 44, 3); },
                 s_rgba{220, 170, 60, 255});
    soft_disc(c, w * 0.5f, 36, 2.5f, {40, 24, 10, 255}, 1.0f);
    // Weed on the lid: it has lain here long.
    c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, 26, 12, 14, 5); }, s_rgba{60, 120, 70, 150}, 3.0f);
  } else if (name == "amphora") {
    const s_canvas::paint clay = [](float x, float y) {
      const float light = smoothstep(56.0f, 8.0f, x) * 0.5f + 0.2f;
      const float band = std::fabs(y - 48.0f) < 3.0f ? 0.6f : 1.0f;
      return mix({110, 52, 30, 255}, {214, 130, 80, 255}, light * band);
    };
    for (float side : {-1.0f, 1.0f}) {
      curve(c, 32 + side * 7, 16, 32 + side * 25, 14, 32 + side * 17, 36, 3.0f, {150, 74, 40, 255});
    }
    c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 24, 8, 40, 34, 3); }, clay);
    c.fill_shape([](float x, float y) { return ellipse_distance(x, y, 32, 9, 12, 4.5f); }, s_rgba{160, 80, 46, 255});
    c.fill_shape([](float x, float y) { return ellipse_distance(x, y, 32, 9, 8, 2.5f); }, s_rgba{40, 20, 14, 255});
    c.fill_shape([](float x, float y) { return ellipse_distance(x, y, 32, 58, 26, 34); }, clay);
    c.fill_shape([](float x, float y) { return polygon_distance(x, y, {24, 86, 40, 86, 34, 95, 30, 95}); }, clay);
    // A painted key pattern and barnacles.
    c.fill_shape([](float x, float y) {
      return std::fmax(std::fabs(y - 60.0f) - 2.0f, ellipse_distance(x, y, 32, 58, 24, 32));
    },
                 s_rgba{40, 26, 20, 200});
    for (int i = 0; i < 5; ++i) {
      soft_disc(c, 14.0f + float((i * 11) % 30), 70.0f + float((i * 7) % 16), 2.5f, {220, 220, 200, 230}, 1.0f);
    }
  } else if (name == "bottle") {
    // Green glass lying on its side, a rolled letter inside, the cork on the right.
    c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 4, 6, 66, 34, 12); },
                 linear_gradient(0, 6, {120, 190, 120, 235}, 0, 34, {30, 90, 50, 235}));
    c.fill_shape([](float x, float y) { return polygon_distance(x, y, {62, 10, 80, 14, 80, 26, 62, 30}); },
                 s_rgba{60, 130, 80, 235});
    c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 78, 13, 90, 27, 2); }, s_rgba{150, 104, 60, 255});
    c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 16, 14, 54, 26, 5); }, s_rgba{240, 226, 190, 220});
    c.fill_shape([](float x, float y) { return segment_distance(x, y, 24, 16, 24, 24, 0.8f); }, s_rgba{190, 60, 40, 220});
    c.fill_shape([](float x, float y) { return segment_distance(x, y, 12, 11, 58, 11, 1.4f); }, s_rgba{230, 255, 230, 150});
  } else if (name == "helmet") {
    // A brass diving helmet: round dome, the face glass with its bolts, the collar.
    c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, 10, 56, w - 10, h - 3, 5); },
                 linear_gradient(10, 0, {200, 150, 70, 255}, w - 10, 0, {110, 74, 30, 255}));
    c.fill_shape([=](float x, float y) { return circle_distance(x, y, w * 0.5f, 36, 30); },
                 radial_gradient(w * 0.5f - 10, 26, 44, {250, 214, 130, 255}, {130, 84, 30, 255}));
    c.fill_shape([=](float x, float y) { return circle_distance(x, y, w * 0.5f, 38, 15); }, s_rgba{120, 84, 40, 255});
    c.fill_shape([=](float x, float y) { return circle_distance(x, y, w * 0.5f, 38, 12); },
                 radial_gradient(w * 0.5f - 4, 34, 16, {120, 170, 190, 255}, {20, 40, 60, 255}));
    for (int i = 0; i < 4; ++i) {
      const float a = art_pi * 0.25f + art_pi * 0.5f * float(i);
      soft_disc(c, w * 0.5f + 14 * art_cos(a), 38 + 14 * art_sin(a), 2.2f, {250, 230, 170, 255}, 1.0f);
    }
    c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, w * 0.5f - 12, 18, 8, 4); }, s_rgba{255, 250, 220, 140}, 2.0f);
  } else {
    // A clam, open on a pearl: the lower shell, the pearl, the lid behind it.
    const s_canvas::paint shell = [](float x, float y) {
      const float dx = x - 42.0f, dy = y - 44.0f;
      const float rib = std::fabs(std::fmod(dx * 8.0f / (std::fabs(dy) + 6.0f) + 40.0f, 2.0f) - 1.0f);
      return mix({230, 170, 170, 255}, {160, 96, 110, 255}, 0.25f + 0.5f * rib);
    };
    c.fill_shape([](float x, float y) { return std::fmax(ellipse_distance(x, y, 42, 30, 36, 24), y - 34.0f); }, shell);
    c.fill_shape([](float x, float y) { return ellipse_distance(x, y, 42, 34, 30, 6); }, s_rgba{90, 40, 60, 255});
    soft_disc(c, 42, 36, 10, {236, 232, 240, 255}, 1.0f);
    soft_disc(c, 39, 33, 3, {255, 255, 255, 255}, 2.0f);
    c.fill_shape([](float x, float y) { return std::fmax(ellipse_distance(x, y, 42, 38, 40, 20), 36.0f - y); }, shell);
  }
  return c;
}

s_canvas hook_seabed_picture() {
  s_canvas c(800, 600, {0, 0, 0, 255});
  // A bright sky strip, then the sea growing dark towards the bottom.
  c.fill(vertical_stops({{0.0f, {120, 176, 214, 255}}, {k_water_y - 1, {206, 228, 236, 255}},
                         {k_water_y, {80, 176, 196, 255}}, {260.0f, {34, 110, 150, 255}}, {600.0f, {12, 44, 80, 255}}}));
  // Light falling in slanted shafts from the surface.
  for (int i = 0; i < 6; ++i) {
    const float x0 = 60.0f + float(i) * 130.0f + float((i * 37) % 40);
    const float half = 14.0f + float((i * 13) % 18);
    c.fill_shape([=](float x, float y) {
      if (y < k_water_y) return 100.0f;
      return std::fabs(x - (x0 - (y - k_water_y) * 0.35f)) - half - (y - k_water_y) * 0.06f;
    },
                 [](float, float y) { return s_rgba{220, 245, 250, uint8_t(56 * (1.0f - smoothstep(k_water_y, 480.0f, y)))}; },
                 10.0f);
  }
  // Far rocks in the blue, then the sand.
  const std::vector<float> far = ridge(800, 1310u, 430, 70, 140, 3);
  c.fill_shape([&](float x, float y) { return edge_at(far, x) - y; }, flat({30, 74, 104, 255}), 2.0f);
  const std::vector<float> sand = ridge(800, 1311u, 482, 18, 220, 3);
  c.fill_shape([&](float x, float y) { return edge_at(sand, x) - y; },
               [](float x, float y) {
                 const float ripple = 0.5f + 0.5f * art_sin(x * 0.09f + art_sin(y * 0.11f) * 2.0f + y * 0.3f);
                 const float depth = smoothstep(470.0f, 600.0f, y);
                 return mix(mix({222, 200, 146, 255}, {176, 150, 100, 255}, 0.35f * ripple), {120, 104, 80, 255},
                            0.5f * depth);
               },
               1.5f);
  // Shadows where the treasures lie, and some rocks and coral among them.
  // One lying above the sand rests on a rock of its own.
  for (const s_treasure& t : k_treasures) {
    const float base = t.cy + t.h * 0.5f;
    if (base < 440)
      c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, t.cx, base + 8, t.w * 0.7f, 18); },
                   radial_gradient(t.cx - 20, base - 4, t.w, {120, 120, 110, 255}, {50, 54, 56, 255}));
    c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, t.cx, base - 4, t.w * 0.55f, 8); },
                 s_rgba{40, 40, 30, 110}, 7.0f);
  }
  const float rocks[][3] = {{40, 498, 30}, {232, 486, 18}, {350, 494, 22}, {610, 496, 26}, {760, 488, 34}};
  for (const auto& r : rocks) {
    c.fill_shape([=](float x, float y) { return ellipse_distance(x, y, r[0], r[1], r[2], r[2] * 0.6f); },
                 radial_gradient(r[0] - r[2] * 0.3f, r[1] - r[2] * 0.3f, r[2] * 1.4f, {120, 120, 110, 255}, {50, 54, 56, 255}));
  }
  for (int i = 0; i < 7; ++i) {
    // Kelp strands swaying up from the sand.
    const float base_x = 20.0f + float(i) * 118.0f + float((i * 53) % 40);
    const float top = 250.0f + float((i * 71) % 120);
    c.fill_shape([=](float x, float y) {
      if (y < top || y > 520.0f) return 100.0f;
      const float centre = base_x + 10.0f * art_sin((y - top) * 0.04f + float(i));
      return std::fabs(x - centre) - 3.5f - 2.0f * smoothstep(top, 500.0f, y);
    },
                 linear_gradient(0, top, {90, 170, 90, 220}, 0, 520, {30, 90, 50, 255}), 1.5f);
  }
  const float corals[][2] = {{90, 506}, {470, 500}, {720, 510}};
  for (const auto& p : corals) {
    for (int k = 0; k < 5; ++k) {
      const float a = art_pi * (1.15f + 0.17f * float(k));
      c.fill_shape([=](float x, float y) {
        return segment_distance(x, y, p[0], p[1], p[0] + 26 * art_cos(a), p[1] + 26 * art_sin(a), 3.0f);
      },
                   s_rgba{236, 110, 100, 255});
      soft_disc(c, p[0] + 26 * art_cos(a), p[1] + 26 * art_sin(a), 4.0f, {250, 160, 140, 255}, 1.0f);
    }
  }
  // Rising bubbles.
  for (int i = 0; i < 24; ++i) {
    const float bx = float((i * 173) % 780) + 10.0f, by = 120.0f + float((i * 97) % 360);
    const float r = 2.0f + float(i % 4);
    c.fill_shape([=](float x, float y) { return std::fabs(circle_distance(x, y, bx, by, r)) - 0.7f; },
                 s_rgba{230, 250, 255, 150});
  }
  // The boat on the surface, its keel under water, and the pulley below it.
  const std::vector<float> hull = {276, 16, 524, 16, 506, 58, 474, 90, 326, 90, 294, 58};
  c.fill_shape([&](float x, float y) { return polygon_distance(x, y, hull); },
               [](float x, float y) {
                 const float grain = value_noise(1312u, x * 0.2f, y * 1.4f, 16, 3);
                 const float seam = std::fabs(std::fmod(y - 16.0f, 12.0f) - 6.0f) > 5.3f ? 0.5f : 1.0f;
                 const s_rgba wood = mix({70, 40, 24, 255}, {150, 94, 52, 255}, (0.3f + 0.6f * grain) * seam);
                 return y > k_water_y ? mix(wood, {30, 90, 120, 255}, 0.45f) : wood;
               });
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 268, 8, 532, 18, 3); }, s_rgba{110, 66, 36, 255});
  c.fill_shape([](float x, float y) {
    return std::fabs(y - k_water_y - 1.5f * art_sin(x * 0.06f)) - 1.2f;
  },
               s_rgba{240, 252, 255, 170}, 1.5f);
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, k_pivot_x - 14, 86, k_pivot_x + 14, 96, 2); },
               s_rgba{60, 66, 72, 255});
  c.fill_shape([](float x, float y) { return segment_distance(x, y, k_pivot_x, 94, k_pivot_x, 104, 3.0f); },
               s_rgba{60, 66, 72, 255});
  c.fill_shape([](float x, float y) { return circle_distance(x, y, k_pivot_x, 105, 9); },
               radial_gradient(k_pivot_x - 3, 102, 12, {200, 208, 214, 255}, {70, 78, 86, 255}));
  soft_disc(c, k_pivot_x, 105, 2.5f, {40, 44, 50, 255}, 1.0f);
  // The plaque that the count is written on.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, k_plaque_l, k_plaque_t, k_plaque_r, k_plaque_b, 8); },
               linear_gradient(0, k_plaque_t, {40, 70, 90, 220}, 0, k_plaque_b, {14, 36, 56, 230}), 1.5f);
  c.fill_shape([](float x, float y) {
    return std::fabs(rounded_rect_distance(x, y, k_plaque_l, k_plaque_t, k_plaque_r, k_plaque_b, 8) + 2.5f) - 1.2f;
  },
               s_rgba{230, 200, 120, 255});
  soft_disc(c, k_plaque_l + 22, (k_plaque_t + k_plaque_b) * 0.5f, 8, {236, 232, 240, 255}, 1.5f);
  painted_finish(c, 1313u, 260, 0.3f);
  return c;
}

void paint_hook_opener(s_canvas& c, float cx, float cy, float half) {
  // A little aquarium on the sideboard: a glass tank, water, sand, a weed and a chest.
  const float l = cx - half * 0.9f, r = cx + half * 0.9f, t = cy - half * 0.62f, b = cy + half * 0.7f;
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l, t, r, b, half * 0.06f); },
               linear_gradient(0, t, {120, 200, 220, 220}, 0, b, {30, 90, 140, 240}));
  c.fill_shape([=](float x, float y) {
    return std::fmax(rounded_rect_distance(x, y, l, t, r, b, half * 0.06f), b - half * 0.22f - y - 2.0f * art_sin(x * 0.3f));
  },
               s_rgba{220, 196, 140, 255});
  c.fill_shape([=](float x, float y) {
    const float centre = l + half * 0.4f + half * 0.06f * art_sin(y * 0.4f);
    return std::fmax(std::fabs(x - centre) - half * 0.05f, std::fmax(t + half * 0.3f - y, y - b));
  },
               s_rgba{60, 150, 80, 255});
  c.fill_shape([=](float x, float y) {
    return rounded_rect_distance(x, y, cx + half * 0.05f, b - half * 0.42f, cx + half * 0.55f, b - half * 0.14f, 2);
  },
               s_rgba{150, 94, 40, 255});
  c.fill_shape([=](float x, float y) {
    return rounded_rect_distance(x, y, cx + half * 0.05f, b - half * 0.33f, cx + half * 0.55f, b - half * 0.29f, 1);
  },
               s_rgba{240, 200, 80, 255});
  for (int i = 0; i < 3; ++i) {
    soft_disc(c, cx - half * 0.1f + half * 0.06f * float(i), t + half * (0.5f - 0.15f * float(i)), half * 0.05f,
              {240, 250, 255, 180}, 1.0f);
  }
  // The frame: a dark wooden lid and base, the glass's shine.
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l - 3, t - half * 0.1f, r + 3, t + 2, 3); },
               s_rgba{70, 44, 28, 255});
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, l - 4, b - 2, r + 4, b + half * 0.16f, 3); },
               s_rgba{70, 44, 28, 255});
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, l + half * 0.12f, t + half * 0.15f, l + half * 0.12f, b - half * 0.4f, 1.5f); },
               s_rgba{255, 255, 255, 120});
}

std::string hook_scene_file() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The hook game of level 13: a child game where a claw swinging from a boat is dropped on the "
         "treasures of the seabed and hauls each one up. Made by make_levels (tools/lib/demo_game_hook.cpp): do not "
         "edit. -->\n";
  // Per 10 ms step: the swing 0.012 rad (a side to side sweep in 2 s), the
  // drop 3 px, the haul 1.5 px.
  xml += std::string("<goldminer_game skip_time=\"30\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" "
                     "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.3\" v_a=\"0.012\" v_l=\"3\" v_l_c=\"1.5\" >") +
         k_hook_game + "\n";
  xml += "\t<sprite img=\"" + scene_path(k_seabed_path) + "\" rect=\"" + scene_rect(0, 0, 800, 600) + "\" >seabed</sprite>\n";
  for (int i = 0; i < k_hook_treasures; ++i) {
    const s_treasure& t = k_treasures[i];
    xml += "\t<track_obj img=\"" + scene_path(treasure_path(i)) + "\" rect=\"" +
           scene_rect(t.cx - t.w * 0.5f, t.cy - t.h * 0.5f, t.cx + t.w * 0.5f, t.cy + t.h * 0.5f) + "\" >" + t.name +
           "</track_obj>\n";
  }
  // The rope's end image is only measured: 6 wide, 2 high, so the rope ends
  // a little inside the claw's shank at every angle of the swing.
  const float hl = k_pivot_x - k_claw_w * 0.5f, ht = k_pivot_y + k_hook_lift;
  xml += "\t<mech_obj img=\"" + scene_path(k_claw_path) + "\" cols=\"4\" rect=\"" +
         scene_rect(hl, ht, hl + k_claw_w, ht + k_claw_h) + "\" ang_min=\"-1.2\" ang_max=\"1.2\" img_nit=\"" +
         scene_path(k_rope_size_path) + "\" img_nit_large=\"" + scene_path(k_rope_path) + "\" >hook</mech_obj>\n";
  xml += "\t<text font=\"timesnewromancyr14\" align=\"0\" valign=\"0\" color=\"255,244,214,255\" rect=\"" +
         scene_rect(k_plaque_l + 36, k_plaque_t + 4, k_plaque_r - 8, k_plaque_b - 4) + "\" >count</text>\n";
  xml += "</goldminer_game>\n";
  return xml;
}

bool add_hook_game_files(generated_files* out) {
  if (!add_jpeg(out, k_seabed_path, hook_seabed_picture(), 86)) return false;
  if (!add_tga(out, k_claw_path, hook_claw_picture())) return false;
  if (!add_tga(out, k_rope_path, hook_rope_picture())) return false;
  if (!add_tga(out, k_rope_size_path, s_canvas(6, 2, {160, 128, 80, 255}), false)) return false;
  for (int i = 0; i < k_hook_treasures; ++i) {
    if (!add_tga(out, treasure_path(i), hook_treasure_picture(i))) return false;
  }
  out->push_back({k_scene_path, hook_scene_file()});
  return true;
}

std::vector<std::string> hook_game_paths() {
  std::vector<std::string> paths = {k_seabed_path, k_claw_path, k_rope_path, k_rope_size_path};
  for (int i = 0; i < k_hook_treasures; ++i) paths.push_back(treasure_path(i));
  paths.push_back(k_scene_path);
  return paths;
}

namespace {

// Six ratchet clicks, one every 80 ms; the loop's wrap is the seventh, so the
// rhythm runs on evenly, and each click has died away before the next.
std::vector<float> winch_ratchet() {
  std::vector<float> out(size_t(0.48 * k_demo_sound_rate), 0.0f);
  for (int i = 0; i < 6; ++i) {
    noise_burst n;
    n.start = 0.08 * i;
    n.held = 0.006;
    n.level = 0.5;
    n.env = {0.001, 0.008, 0.3, 0.03};
    n.seed = 0x6A0u + uint32_t(i);
    n.smoothing = 0.5;
    add_noise(&out, k_demo_sound_rate, n);
    tone t;
    t.start = 0.08 * i;
    t.held = 0.01;
    t.hz = 180;
    t.end_hz = 120;
    t.level = 0.3;
    t.shape = wave::triangle;
    t.env = {0.001, 0.01, 0.4, 0.03};
    add_tone(&out, k_demo_sound_rate, t);
  }
  normalise(&out, 0.6);
  return out;
}

// A metal clank with a short ring as the claw shuts on something.
std::vector<float> claw_catch() {
  std::vector<float> out(size_t(0.4 * k_demo_sound_rate), 0.0f);
  noise_burst n;
  n.held = 0.015;
  n.level = 0.6;
  n.env = {0.001, 0.02, 0.3, 0.06};
  n.seed = 0x6A7u;
  n.smoothing = 0.7;
  n.end_smoothing = 0.2;
  add_noise(&out, k_demo_sound_rate, n);
  for (double hz : {620.0, 1010.0}) {
    tone t;
    t.held = 0.02;
    t.hz = hz;
    t.level = 0.25;
    t.env = {0.001, 0.05, 0.4, 0.25};
    add_tone(&out, k_demo_sound_rate, t);
  }
  normalise(&out, 0.7);
  return out;
}

}  // namespace

std::vector<demo_sound> hook_game_sounds() {
  return {{"g_move.ogg", false, 0.2f, winch_ratchet}, {"g_catch.ogg", false, 0.2f, claw_catch}};
}

}  // namespace tools
