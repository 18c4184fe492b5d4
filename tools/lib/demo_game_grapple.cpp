// The grappling-hook game's demo content (see demo_game_grapple.h). The hand
// stands at (0, 80) on hook.map; the hook circles 50 units above the hand
// point, on a circle that widens to 40 units. The hand turns once in 2 s at
// full speed (charge_time 1000), slow enough that a player's release lands in
// the 220 ms in which a throw climbs the shaft (see demo/src/arcade/hook.txt).
#include "tools/lib/demo_game_grapple.h"

#include <cmath>

#include "tools/lib/art_kit.h"

namespace tools {

namespace {

const char* const k_folder = "arcade/objects/hook_hand/";
const char* const k_scene_path = "menu/levels/loc_17_2.xml";

const s_rgba k_iron_light{188, 192, 200, 255};
const s_rgba k_iron_dark{70, 72, 82, 255};
const s_rgba k_rope_light{214, 184, 128, 255};
const s_rgba k_rope_dark{132, 98, 54, 255};
const s_rgba k_glove{150, 86, 44, 255};
const s_rgba k_glove_dark{92, 50, 24, 255};

// The hook centred on cx, with its ring's centre at ring_y and its height h
// (prongs up), clipped to box when given.
void hook_shape(s_canvas& c, float cx, float ring_y, float h, const s_box* box) {
  const float s = h / 32.0f;
  const s_canvas::paint metal = linear_gradient(cx - 8 * s, 0, k_iron_light, cx + 8 * s, 0, k_iron_dark);
  // The ring the rope is tied to, the shank and the crown.
  c.fill_shape([=](float x, float y) { return std::fabs(circle_distance(x, y, cx, ring_y, 3.2f * s)) - 1.3f * s; },
               metal, 1.0f, box);
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, cx, ring_y - 3 * s, cx, ring_y - 24 * s, 1.8f * s); },
               metal, 1.0f, box);
  // Three prongs curving out and down from the crown.
  for (const float side : {-1.0f, 1.0f}) {
    c.fill_shape([=](float x, float y) {
      return segment_distance(x, y, cx, ring_y - 22 * s, cx + side * 9 * s, ring_y - 16 * s, 1.6f * s);
    }, metal, 1.0f, box);
    c.fill_shape([=](float x, float y) {
      return segment_distance(x, y, cx + side * 9 * s, ring_y - 16 * s, cx + side * 9.5f * s, ring_y - 24 * s, 1.4f * s);
    }, metal, 1.0f, box);
  }
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, cx, ring_y - 24 * s, cx, ring_y - 28.5f * s, 1.5f * s); },
               metal, 1.0f, box);
}

}  // namespace

// [SECTION] pictures

s_canvas grapple_hand_picture() {
  s_canvas c(48, 48, {0, 0, 0, 0});
  // A leather glove seen from the back, fingers curled round the rope.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 12, 20, 36, 44, 8); },
               radial_gradient(20, 26, 22, s_rgba{190, 118, 66, 255}, k_glove_dark));
  for (int k = 0; k < 4; ++k) {
    const float fx = 14.5f + 6.3f * float(k);
    c.fill_shape([=](float x, float y) { return segment_distance(x, y, fx, 10, fx, 22, 3.0f); },
                 linear_gradient(0, 8, s_rgba{178, 106, 56, 255}, 0, 24, k_glove));
  }
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 10, 30, 16, 22, 3.2f); }, k_glove);
  // The cuff.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 10, 38, 38, 47, 3); }, k_glove_dark);
  return c;
}

s_canvas grapple_hook_picture() {
  s_canvas c(24, 32, {0, 0, 0, 0});
  hook_shape(c, 12, 28, 32, nullptr);
  return c;
}

s_canvas grapple_dot_picture() {
  s_canvas c(6, 6, {0, 0, 0, 0});
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 3, 3, 2.6f); },
               radial_gradient(2.2f, 2.2f, 3.5f, k_rope_light, k_rope_dark));
  return c;
}

void paint_grapple_opener(s_canvas& c, float cx, float cy, float half) {
  const s_box box{int(cx - half), int(cy - half), int(cx + half) + 1, int(cy + half) + 1};
  // A coil of rope, three turns, with the hook lying on it.
  for (int k = 0; k < 3; ++k) {
    const float r = half * (0.62f - 0.13f * float(k));
    c.fill_shape([=](float x, float y) {
      return std::fabs(circle_distance(x, y, cx, cy + half * 0.2f, r)) - half * 0.07f;
    }, radial_gradient(cx - half * 0.3f, cy, half * 1.2f, k_rope_light, k_rope_dark), 1.0f, &box);
  }
  hook_shape(c, cx + half * 0.25f, cy + half * 0.35f, half * 1.1f, &box);
}

// [SECTION] presets

std::string grapple_launcher_ini() {
  const std::string f = "data\\arcade\\objects\\hook_hand\\";
  return "; The hand: it turns on a circle of hand_radius round the unit; held, it\r\n"
         "; spins faster up to a half turn in charge_time ms; after phase ms the hook\r\n"
         "; circles too, 50 units above the hand, on a circle growing to radius over\r\n"
         "; acc_time ms. Times in ms, distances in world units.\r\n"
         "[main]\r\n"
         "hand_radius=10\r\n"
         "charge_time=1000\r\n"
         "acc_time=800\r\n"
         "intro_time=500\r\n"
         "[hook]\r\n"
         "image=" + f + "hook\r\n"
         "rope_x=0\r\n"
         "rope_y=-50\r\n"
         "start_rope_x=0\r\n"
         "start_rope_y=-8\r\n"
         "phase=200\r\n"
         "radius=40\r\n"
         "[dot]\r\n"
         "step=8\r\n"
         "image=" + f + "dot\r\n";
}

std::string grapple_bullet_ini() {
  return "; The flying hook: gravity (added to the downward speed every 10 ms step),\r\n"
         "; the throw speed without spin-up and after acc_time of it, and its sprite.\r\n"
         "[default]\r\n"
         "frames=1\r\n"
         "time=100\r\n"
         "bbx=-8\r\n"
         "bby=-12\r\n"
         "bbxs=16\r\n"
         "bbys=24\r\n"
         "sprx=-12\r\n"
         "spry=-16\r\n"
         "flip_dx=0\r\n"
         "flip_dy=0\r\n"
         "reverse=0\r\n"
         "[main]\r\n"
         "gravity=0.2\r\n"
         "vel_min=8\r\n"
         "vel_max=32\r\n"
         "name=data\\arcade\\objects\\hook_hand\\hook\r\n"
         "frames=1\r\n"
         "time=100\r\n";
}

// [SECTION] scene

std::string grapple_scene_file() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The grappling-hook game of level 17: a child game where a hook swung on a rope is thrown up the "
         "cliff shaft to the catch. The world is drawn in screen space, so the scene opens and closes with a "
         "fade (track 0). Made by make_levels (tools/lib/demo_game_grapple.cpp): do not edit. -->\n";
  xml += "<vodrin_hook_game skip_time=\"30\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.4\" "
         "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.4\" >";
  xml += k_grapple_game;
  // No image: the level's script times the opening slide down the shaft
  // with a long animation on it, and tells how the game is played after it.
  xml += "\n\t<sprite>hook_settle</sprite>\n</vodrin_hook_game>\n";
  return xml;
}

// [SECTION] files

bool add_grapple_game_files(generated_files* out) {
  const std::string f = k_folder;
  if (!add_tga(out, f + "hand.tga", grapple_hand_picture())) return false;
  if (!add_tga(out, f + "hook.tga", grapple_hook_picture())) return false;
  if (!add_tga(out, f + "dot.tga", grapple_dot_picture())) return false;
  out->push_back({f + "launcher.ini", grapple_launcher_ini()});
  out->push_back({f + "bullet.ini", grapple_bullet_ini()});
  out->push_back({k_scene_path, grapple_scene_file()});
  return true;
}

std::vector<std::string> grapple_game_paths() {
  const std::string f = k_folder;
  std::vector<std::string> paths;
  for (const char* name : {"hand.tga", "hook.tga", "dot.tga", "launcher.ini", "bullet.ini"}) paths.push_back(f + name);
  paths.push_back(k_scene_path);
  return paths;
}

}  // namespace tools
