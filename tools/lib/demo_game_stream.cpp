// The stream game's demo content (see demo_game_stream.h). Painted with the
// canvas's exactly rounded operations only, so it regenerates byte for byte.
#include "tools/lib/demo_game_stream.h"

#include <cmath>

#include "tools/lib/art_kit.h"

namespace tools {

namespace {

constexpr int k_ball = 32, k_ball_frames = 8;
const char* const k_ball_sheet_path = "arcade/objects/stream_ball/ball.tga";
const char* const k_ball_preset_path = "arcade/objects/stream_ball/ball.ini";
const char* const k_button_path = "arcade/img/stream_button.tga";
const char* const k_chute_path = "arcade/img/stream_chute.tga";
const char* const k_water_path = "arcade/img/stream_water.tga";
const char* const k_scene_path = "menu/levels/loc_18_2.xml";

// The ball's glass: a bright amber, so that it stands out from the brown bank,
// the grass and the pale bubbles of the stream; a dark rim around it.
const s_rgba k_glass_light{255, 246, 170, 255};
const s_rgba k_glass_dark{214, 120, 20, 255};

// One frame of the ball: a glass float, its inner swirl turned by a of a full
// turn; a highlight that stays put.
void paint_ball(s_canvas& c, float top, float turn) {
  const float cx = 16.0f, cy = top + 16.0f, r = 14.5f;
  const s_box box{0, int(top), k_ball, int(top) + k_ball};
  c.fill_shape([=](float x, float y) { return circle_distance(x, y, cx, cy, r); },
               radial_gradient(cx - 4, cy - 5, r * 1.6f, k_glass_light, k_glass_dark), 1.0f, &box);
  // The swirl: two curved bands round the centre.
  for (int k = 0; k < 2; ++k) {
    const float a0 = turn * 6.2831853f + float(k) * 3.1415927f;
    c.fill_shape(
        [=](float x, float y) {
          const float dx = x - cx, dy = y - cy;
          const float rho = std::sqrt(dx * dx + dy * dy);
          const float a = std::atan2(dy, dx) - a0 - rho * 0.12f;
          const float band = std::fabs(std::remainder(a, 6.2831853f)) * rho - 2.2f;
          return std::fmax(band, rho - (r - 3.0f));
        },
        s_rgba{150, 60, 10, 150}, 1.2f, &box);
  }
  c.fill_shape([=](float x, float y) { return std::fabs(circle_distance(x, y, cx, cy, r - 1.0f)) - 1.3f; },
               s_rgba{50, 20, 6, 255}, 1.0f, &box);
  soft_disc(c, cx - 5, cy - 6, 3.5f, {255, 255, 255, 220}, 1.5f);
}

}  // namespace

s_canvas stream_ball_sheet() {
  s_canvas c(k_ball, k_ball * k_ball_frames, {214, 120, 20, 0});
  for (int k = 0; k < k_ball_frames; ++k) paint_ball(c, float(k * k_ball), float(k) / float(k_ball_frames));
  return c;
}

s_canvas stream_button_picture() {
  // A stone plate set in the bank, a blue rune groove along it.
  s_canvas c(160, 16, {90, 90, 100, 0});
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 1, 1, 159, 15, 4); },
               [](float x, float y) {
                 const float grain = value_noise(1801u, x * 0.4f, y * 0.8f, 12, 3);
                 return mix({96, 98, 110, 255}, {170, 172, 180, 255}, 0.25f + 0.6f * grain - y * 0.02f);
               });
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 14, 6, 146, 9, 1.5f); },
               s_rgba{90, 200, 255, 255}, 1.0f);
  glow(c, 80, 7.5f, 70, {120, 220, 255, 90});
  c.fill_shape([](float x, float y) { return std::fabs(rounded_rect_distance(x, y, 1, 1, 159, 15, 4)) - 0.7f; },
               s_rgba{40, 40, 50, 255});
  return c;
}

// A chute's wooden board, 128 x 16, stretched along each straight piece of a
// bed: a pale top edge where the water runs, grain along it, a dark underside.
s_canvas stream_chute_picture() {
  s_canvas c(128, 16, {96, 60, 30, 0});
  c.fill_shape([](float x, float y) { return rounded_rect_distance(x, y, 0, 0, 128, 16, 2); },
               [](float x, float y) {
                 const float grain = value_noise(1804u, x * 0.125f, y, 6, 3);
                 return mix({120, 76, 38, 255}, {176, 122, 66, 255}, 0.25f + 0.5f * grain - y * 0.03125f);
               });
  c.fill_shape([](float, float y) { return std::fabs(y - 1.5f) - 1.5f; }, s_rgba{214, 170, 110, 255});
  c.fill_shape([](float, float y) { return std::fabs(y - 14.5f) - 1.5f; }, s_rgba{60, 36, 18, 255});
  return c;
}

// The water in a chute, 128 x 32, stretched along each piece above its bed:
// clear blue, deeper toward the bed, a bright surface line on top. The
// game lays the scrolling ripples of water.tga over it.
s_canvas stream_water_picture() {
  s_canvas c(128, 32, {70, 150, 220, 0});
  c.fill_shape([](float, float y) { return std::fmax(4.0f - y, y - 32.0f); },
               linear_gradient(0, 4, {120, 200, 250, 150}, 0, 32, {40, 110, 200, 215}));
  c.fill_shape([](float, float y) { return std::fabs(y - 5.5f) - 1.5f; }, s_rgba{230, 248, 255, 230});
  return c;
}

void paint_stream_opener(s_canvas& c, float cx, float cy, float half) {
  // A shallow wooden bowl of water with the glass float in it.
  const float rim = cy + half * 0.1f;
  c.fill_shape(
      [=](float x, float y) {
        const float ex = (x - cx) / (half * 0.9f), ey = (y - rim) / (half * 0.7f);
        const float d = (std::sqrt(ex * ex + ey * ey) - 1.0f) * half * 0.7f;
        return std::fmax(d, rim - y);
      },
      [=](float x, float y) {
        const float grain = value_noise(1802u, x * 0.3f, y * 1.4f, 10, 3);
        return mix({110, 64, 30, 255}, {180, 118, 62, 255}, 0.3f + 0.6f * grain);
      });
  c.fill_shape(
      [=](float x, float y) {
        const float ex = (x - cx) / (half * 0.86f), ey = (y - rim) / (half * 0.16f);
        return (std::sqrt(ex * ex + ey * ey) - 1.0f) * half * 0.16f;
      },
      linear_gradient(cx - half, rim, {60, 150, 190, 255}, cx + half, rim, {120, 210, 230, 255}));
  const float r = half * 0.42f, by = rim - r * 0.55f;
  c.fill_shape([=](float x, float y) { return std::fmax(circle_distance(x, y, cx, by, r), y - rim - 1.0f); },
               radial_gradient(cx - r * 0.3f, by - r * 0.35f, r * 1.6f, k_glass_light, k_glass_dark));
  soft_disc(c, cx - r * 0.35f, by - r * 0.4f, r * 0.22f, {255, 255, 255, 220}, 1.5f);
}

s_generated_file stream_ball_preset_file() {
  return {k_ball_preset_path,
          "[default]\r\n"
          "frames=8\r\n"
          "time=800\r\n"
          "bbx=-12\r\n"
          "bby=-12\r\n"
          "bbxs=24\r\n"
          "bbys=24\r\n"
          "sprx=-16\r\n"
          "spry=-16\r\n"
          "flip_dx=0\r\n"
          "flip_dy=0\r\n"
          "reverse=0\r\n"
          "[main]\r\n"
          "name=data\\arcade\\objects\\stream_ball\\ball\r\n"
          "gravity_stream=0.15\r\n"
          "gravity_space=0.3\r\n"
          "damp=0.97\r\n"
          "impulse=4\r\n"};
}

std::string stream_scene_file() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml +=
      "<!-- The stream game of level 18: the ball drifts down the stream and clicks on it kick it on until it drops onto "
      "the button. Made by make_levels (tools/lib/demo_game_stream.cpp): do not edit. -->\n";
  // The world draws in screen space: the opening is a plain fade (track 0
  // of menu_show), which moves nothing.
  xml +=
      "<vodrin_stream_game skip_time=\"40\" help_time=\"0\" act_anim=\"menu_show\" act_tr=\"0\" act_d=\"0.3\" "
      "dact_anim=\"menu_hide\" dact_tr=\"0\" dact_d=\"0.3\" >" +
      std::string(k_stream_game) + "\n";
  xml += "</vodrin_stream_game>\n";
  return xml;
}

bool add_stream_art(generated_files* out) {
  if (!add_tga(out, k_ball_sheet_path, stream_ball_sheet())) return false;
  if (!add_tga(out, k_chute_path, stream_chute_picture())) return false;
  if (!add_tga(out, k_water_path, stream_water_picture())) return false;
  return add_tga(out, k_button_path, stream_button_picture());
}

bool add_stream_game_files(generated_files* out) {
  out->push_back({k_scene_path, stream_scene_file()});
  return true;
}

std::vector<std::string> stream_game_paths() { return {k_scene_path}; }

namespace {

// A stone plate sinking with a low knock, and a bright chime as it opens.
std::vector<float> press_sound() {
  std::vector<float> out(size_t(k_demo_sound_rate * 0.7), 0.0f);
  noise_burst knock;
  knock.held = 0.05;
  knock.level = 0.4;
  knock.env = {0.002, 0.04, 0.4, 0.1};
  knock.seed = 0x5B01;
  knock.smoothing = 0.15;
  add_noise(&out, k_demo_sound_rate, knock);
  tone thud;
  thud.held = 0.06;
  thud.hz = 140;
  thud.end_hz = 90;
  thud.level = 0.5;
  thud.env = {0.002, 0.05, 0.5, 0.12};
  add_tone(&out, k_demo_sound_rate, thud);
  for (int k = 0; k < 3; ++k) {
    tone chime;
    chime.start = 0.12 + 0.07 * k;
    chime.held = 0.08;
    chime.hz = note_hz(7 + 5 * k);
    chime.level = 0.25;
    chime.env = {0.002, 0.05, 0.6, 0.3};
    add_tone(&out, k_demo_sound_rate, chime);
  }
  normalise(&out, 0.65);
  return out;
}

}  // namespace

std::vector<demo_sound> stream_game_sounds() { return {{"s_bulk.ogg", false, 0.2f, press_sound}}; }

}  // namespace tools
