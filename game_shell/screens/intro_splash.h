// cIntroSplash ("splash_menu0"): the first screen. Shows the images
// data\splash\splash_N.jpg one after another, highest number first, each fading
// in over its backdrop colour, staying and fading out, with the times and
// colours of data\splash\param.ini; then opens the loading screen. Takes no
// input. Holds one reference of each image it shows (the texture cache owns them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_library/gui/menu.h"

namespace e_engine {
class s_texture;
}  // namespace e_engine

class cIntroSplash : public e_gui::t_s_menu {
 public:
  // Phases of one image.
  enum : int { state_fading_in = 0, state_showing = 1, state_fading_out = 2 };
  static constexpr int k_max_images = 6;  // splash_1 .. splash_6

  // A colour as alpha, red, green, blue bytes.
  struct s_colour {
    uint8_t a = 255, r = 0, g = 0, b = 0;
  };

  // Reads param.ini, counts the images and loads the first one.
  cIntroSplash();
  ~cIntroSplash() override;

  // [overrides]
  // The node's step, then one 10 ms step of the image sequence.
  void step(int dt_ms) override;
  // The background, then the shown colour and the image at the phase's alpha.
  void draw_after_children() override;
  // Drops the images it still holds.
  void release() override;

  // The image at position count - 1 - index (null when none is left or its
  // file is missing) and its backdrop colour into next_colour.
  e_engine::s_texture* load_next_image();
  // The alpha of the current image's phase, 0..255; a fade time of 0 or less
  // fades at once (255 fading in, 0 fading out).
  int current_alpha() const;

  // [fields, in order]
  e_engine::s_texture* current_image = nullptr;
  e_engine::s_texture* next_image = nullptr;
  int next_index = -1;  // the next splash's index (count - 1 down to 0), -1 when none is left
  int show_time = 0;    // ms
  int fade_time = 0;    // ms
  int clock = 0;        // ms in the current phase, +10 per step
  uint8_t loading_requested = 0;
  s_colour background;
  s_colour next_colour;
  s_colour shown_colour;
  int state = state_fading_in;
  std::vector<s_colour> splash_colours;  // by position shown, 0 first
  std::string folder = "data\\splash\\";

 private:
  int m_image_count = 0;
  void release_images();
};
