// The catapult game's demo content (see demo_game_fire.h). The launcher's
// numbers put the arm's axle at (-700, -280) on fire.map (the launcher stands
// at (-700, -200) with its sprite box from (-80, -120)); the bag lies 60 units
// out along the arm. The game's tests compute their throws from these values.
#include "tools/lib/demo_game_fire.h"

#include <cmath>

#include "tools/lib/art_kit.h"

namespace tools {

namespace {

const char* const k_folder = "arcade/objects/fire_launcher/";
const char* const k_scene_path = "menu/levels/loc_16_2.xml";

std::string num(float v) { return std::to_string(std::lround(v)); }
// "rect" order: bottom-left, top-left, bottom-right, top-right.
std::string quad(float l, float t, float r, float b) {
  return num(l) + "," + num(b) + "," + num(l) + "," + num(t) + "," + num(r) + "," + num(b) + "," + num(r) + "," + num(t);
}

const s_rgba k_wood_light{176, 122, 66, 255};
const s_rgba k_wood_dark{104, 64, 30, 255};
const s_rgba k_iron{62, 62, 70, 255};
const s_rgba k_sack{196, 164, 110, 255};
const s_rgba k_sack_dark{138, 108, 66, 255};

// Grained wood along the beam's direction (horizontal or vertical).
s_canvas::paint wood(bool vertical) {
  return [vertical](float x, float y) {
    const float along = vertical ? y : x, across = vertical ? x : y;
    const float grain = 0.5f + 0.5f * art_sin(across * 0.9f + 1.5f * art_sin(along * 0.07f));
    return mix(k_wood_light, k_wood_dark, 0.6f * grain);
  };
}

// A sack centred on (cx, cy) of half size (hx, hy): a rounded bulge, tied at
// the top, with a shade on its lower side and a seam.
void sack(s_canvas& c, float cx, float cy, float hx, float hy, const s_box* box) {
  c.fill_shape([=](float x, float y) { return rounded_rect_distance(x, y, cx - hx, cy - hy, cx + hx, cy + hy, hy * 0.8f); },
               radial_gradient(cx - hx * 0.3f, cy - hy * 0.4f, hx * 1.6f, s_rgba{226, 196, 140, 255}, k_sack_dark),
               1.0f, box);
  c.fill_shape([=](float x, float y) { return segment_distance(x, y, cx - hx * 0.6f, cy, cx + hx * 0.6f, cy, 0.6f); },
               s_rgba{120, 92, 56, 200}, 1.0f, box);
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx, cy - hy, hy * 0.28f); }, k_sack_dark, 1.0f, box);
}

}  // namespace

// [SECTION] pictures

s_canvas fire_base_picture() {
  s_canvas c(160, 120, {0, 0, 0, 0});
  // Two slanted legs meet under the axle; a sill joins their feet.
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 30, 104, 80, 40, 6); }, wood(true));
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 130, 104, 80, 40, 6); }, wood(true));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 10, 98, 150, 110, 3); }, wood(false));
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 48, 78, 112, 78, 3.5f); }, wood(false));
  // Wheels, and the iron axle the arm turns on.
  for (const float x : {34.0f, 126.0f}) {
    c.fill_shape([=](float px, float py) { return circle_distance(px, py, x, 108, 11); }, k_iron);
    c.fill_shape([=](float px, float py) { return circle_distance(px, py, x, 108, 7); }, k_wood_dark);
    c.fill_shape([=](float px, float py) { return circle_distance(px, py, x, 108, 2.5f); }, k_iron);
  }
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 80, 40, 7); },
               radial_gradient(78, 38, 8, {150, 150, 160, 255}, k_iron));
  return c;
}

s_canvas fire_arm_picture() {
  s_canvas c(100, 20, {0, 0, 0, 0});
  // The beam from the spoon to past the axle, and the spoon's cup.
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 18, 6, 98, 14, 3); }, wood(false));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 1, 1, 32, 19, 8); },
               linear_gradient(0, 0, {120, 78, 40, 255}, 0, 20, {80, 48, 20, 255}));
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 5, 4, 28, 16, 6); }, s_rgba{60, 36, 14, 255});
  c.fill_shape([](float x, float y) { return circle_distance(x, y, 84, 10, 4); }, k_iron);
  return c;
}

s_canvas fire_bag_picture() {
  s_canvas c(24, 24, {0, 0, 0, 0});
  sack(c, 12, 13, 10, 9, nullptr);
  return c;
}

s_canvas fire_bag_sheet() {
  // Two frames: the bag, and the bag with a trail of sand behind it.
  s_canvas c(24, 48, {0, 0, 0, 0});
  const s_box top{0, 0, 24, 24}, bottom{0, 24, 24, 48};
  sack(c, 12, 13, 10, 9, &top);
  sack(c, 12, 37, 10, 9, &bottom);
  for (int k = 0; k < 4; ++k) soft_disc(c, 3.0f + 2.0f * float(k), 28.0f + 4.0f * float(k), 1.5f, k_sack, 1.0f);
  return c;
}

s_canvas fire_arrow_picture() {
  s_canvas c(32, 16, {0, 0, 0, 0});
  const std::vector<float> head = {18, 1, 31, 8, 18, 15};
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 2, 8, 20, 8, 2.5f); }, s_rgba{250, 220, 90, 230});
  c.fill_shape([&](float x, float y) { return polygon_distance(x, y, head); }, s_rgba{250, 220, 90, 230});
  return c;
}

s_canvas fire_plate_picture() {
  s_canvas c(160, 48, {0, 0, 0, 0});
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 2, 2, 158, 46, 12); }, s_rgba{40, 26, 14, 200});
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 6, 6, 154, 42, 9); },
               linear_gradient(0, 6, {150, 100, 54, 235}, 0, 42, {96, 60, 28, 235}));
  // A flame on the left, the count's sign.
  c.fill_shape([](float x, float y) { return segment_distance(x, y, 26, 34, 26, 14, 6); },
               linear_gradient(0, 12, {255, 230, 140, 255}, 0, 36, {230, 90, 30, 255}), 2.0f);
  return c;
}

void paint_fire_opener(s_canvas& c, float cx, float cy, float half) {
  const s_box box{int(cx - half), int(cy - half), int(cx + half) + 1, int(cy + half) + 1};
  const float h = half * 0.3f, w = half * 0.42f;
  // Three sand bags piled by the water, the top one lying across.
  sack(c, cx - w * 0.95f, cy + half * 0.55f, w, h, &box);
  sack(c, cx + w * 0.95f, cy + half * 0.55f, w, h, &box);
  sack(c, cx, cy + half * 0.55f - h * 1.7f, w * 1.1f, h, &box);
}

// [SECTION] presets

std::string fire_launcher_ini() {
  const std::string f = "data\\arcade\\objects\\fire_launcher\\";
  return "; The catapult: the arm turns on its axle at (spade_x, spade_y) from the\r\n"
         "; corner of the launcher's sprite; it winds pi in charge_time ms and swings\r\n"
         "; back pi in launch_time ms (at most half of charge_time). A slow wind\r\n"
         "; gives each fire a window of about 0.2 s of holding: from 0.03 s to\r\n"
         "; 1.6 s the throws run from the nearest fire past the farthest and back.\r\n"
         "[main]\r\n"
         "arrow=" + f + "arrow\r\n"
         "spade_x=80\r\n"
         "spade_y=40\r\n"
         "charge_time=2500\r\n"
         "launch_time=400\r\n"
         "intro_time=500\r\n"
         "[spade]\r\n"
         "image=" + f + "spade\r\n"
         "center_x=-84\r\n"
         "center_y=-10\r\n"
         "bullet_x=-60\r\n"
         "bullet_y=0\r\n"
         "[bullet]\r\n"
         "image=" + f + "bag\r\n";
}

std::string fire_bullet_ini() {
  return "; The sand bag: launch speed (units per 10 ms step), gravity (added to\r\n"
         "; the downward speed every step) and its flying animation. At this speed\r\n"
         "; the longest throw lands just past the farthest fire.\r\n"
         "[default]\r\n"
         "frames=2\r\n"
         "time=200\r\n"
         "bbx=-8\r\n"
         "bby=-8\r\n"
         "bbxs=16\r\n"
         "bbys=16\r\n"
         "sprx=-12\r\n"
         "spry=-12\r\n"
         "flip_dx=0\r\n"
         "flip_dy=0\r\n"
         "reverse=0\r\n"
         "[main]\r\n"
         "velocity=13\r\n"
         "gravity=0.4\r\n"
         "name=data\\arcade\\objects\\fire_launcher\\bag_fly\r\n"
         "frames=2\r\n"
         "time=200\r\n";
}

// [SECTION] scene

std::string fire_scene_file() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- The catapult game of level 16: a child game where sand bags thrown from a catapult put out the "
         "fires on the shore. The world is drawn in screen space, so the scene opens and closes with a fade "
         "(track 0). Made by make_levels (tools/lib/demo_game_fire.cpp): do not edit. -->\n";
  xml += "<vodrin_fire_game skip_time=\"30\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.4\" "
         "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.4\" >";
  xml += k_fire_game;
  xml += "\n";
  xml += "\t<sprite img=\"data\\arcade\\objects\\fire_launcher\\plate.tga\" rect=\"" + quad(620, 16, 780, 64) +
         "\" >plashka</sprite>\n";
  xml += "\t<text font=\"timesnewromancyr14\" align=\"0\" valign=\"0\" color=\"255,255,236,190\" rect=\"" +
         quad(650, 22, 776, 58) + "\" >count</text>\n";
  xml += "</vodrin_fire_game>\n";
  return xml;
}

// [SECTION] files

bool add_fire_game_files(generated_files* out) {
  const std::string f = k_folder;
  if (!add_tga(out, f + "base.tga", fire_base_picture())) return false;
  if (!add_tga(out, f + "spade.tga", fire_arm_picture())) return false;
  if (!add_tga(out, f + "bag.tga", fire_bag_picture())) return false;
  if (!add_tga(out, f + "bag_fly.tga", fire_bag_sheet())) return false;
  if (!add_tga(out, f + "arrow.tga", fire_arrow_picture())) return false;
  if (!add_tga(out, f + "plate.tga", fire_plate_picture())) return false;
  out->push_back({f + "launcher.ini", fire_launcher_ini()});
  out->push_back({f + "bullet.ini", fire_bullet_ini()});
  out->push_back({k_scene_path, fire_scene_file()});
  return true;
}

std::vector<std::string> fire_game_paths() {
  const std::string f = k_folder;
  std::vector<std::string> paths;
  for (const char* name : {"base.tga", "spade.tga", "bag.tga", "bag_fly.tga", "arrow.tga", "plate.tga", "launcher.ini",
                           "bullet.ini"}) {
    paths.push_back(f + name);
  }
  paths.push_back(k_scene_path);
  return paths;
}

// [SECTION] sounds

namespace {

std::vector<float> silence(double seconds) { return std::vector<float>(size_t(seconds * k_demo_sound_rate), 0.0f); }

// Winding: a wooden ratchet, clicks every 60 ms over a creak; loops seamlessly.
std::vector<float> winding_sound() {
  std::vector<float> out = silence(0.48);
  for (int k = 0; k < 8; ++k) {
    noise_burst click;
    click.start = 0.06 * k;
    click.held = 0.008;
    click.level = 0.5;
    click.env = {0.001, 0.01, 0.2, 0.02};
    click.seed = 40u + uint32_t(k);
    click.smoothing = 0.35;
    add_noise(&out, k_demo_sound_rate, click, true);
  }
  tone creak;
  creak.held = 0.4;
  creak.hz = 95;
  creak.end_hz = 120;
  creak.level = 0.12;
  creak.shape = wave::saw;
  creak.env = {0.04, 0.05, 0.8, 0.04};
  add_tone(&out, k_demo_sound_rate, creak, true);
  normalise(&out, 0.6);
  return out;
}

// The throw: a whoosh and the arm's thud against its stop.
std::vector<float> launch_sound() {
  std::vector<float> out = silence(0.5);
  noise_burst whoosh;
  whoosh.held = 0.18;
  whoosh.level = 0.5;
  whoosh.env = {0.03, 0.08, 0.6, 0.15};
  whoosh.seed = 77;
  whoosh.smoothing = 0.08;
  whoosh.end_smoothing = 0.4;
  add_noise(&out, k_demo_sound_rate, whoosh);
  tone thud;
  thud.start = 0.2;
  thud.held = 0.05;
  thud.hz = 90;
  thud.end_hz = 50;
  thud.level = 0.8;
  thud.env = {0.002, 0.08, 0.2, 0.12};
  add_tone(&out, k_demo_sound_rate, thud);
  normalise(&out, 0.8);
  return out;
}

// A fire put out: a hiss that fades, over a soft thump of sand.
std::vector<float> fire_out_sound() {
  std::vector<float> out = silence(0.9);
  noise_burst hiss;
  hiss.start = 0.02;
  hiss.held = 0.3;
  hiss.level = 0.6;
  hiss.env = {0.01, 0.2, 0.5, 0.4};
  hiss.seed = 311;
  hiss.smoothing = 0.9;
  hiss.end_smoothing = 0.3;
  add_noise(&out, k_demo_sound_rate, hiss);
  noise_burst thump;
  thump.held = 0.04;
  thump.level = 0.7;
  thump.env = {0.002, 0.05, 0.2, 0.08};
  thump.seed = 312;
  thump.smoothing = 0.05;
  add_noise(&out, k_demo_sound_rate, thump);
  normalise(&out, 0.75);
  return out;
}

// A bag on the ground: a dull thump.
std::vector<float> ground_sound() {
  std::vector<float> out = silence(0.4);
  noise_burst thump;
  thump.held = 0.05;
  thump.level = 0.8;
  thump.env = {0.002, 0.06, 0.2, 0.12};
  thump.seed = 501;
  thump.smoothing = 0.04;
  add_noise(&out, k_demo_sound_rate, thump);
  tone low;
  low.held = 0.05;
  low.hz = 70;
  low.end_hz = 45;
  low.level = 0.5;
  low.env = {0.002, 0.06, 0.3, 0.1};
  add_tone(&out, k_demo_sound_rate, low);
  normalise(&out, 0.7);
  return out;
}

}  // namespace

std::vector<demo_sound> fire_game_sounds() {
  return {{"katapulta_begin.ogg", false, 0.2f, winding_sound},
          {"katapulta_launch.ogg", false, 0.2f, launch_sound},
          {"meshok_fire.ogg", false, 0.2f, fire_out_sound},
          {"meshok_paluba.ogg", false, 0.2f, ground_sound}};
}

}  // namespace tools
