// The splash sequence: param.ini, the image count, the three phases per image
// in 10 ms steps, and the drawing over the whole screen. Images come and go
// through the drawing services; the switch to the loading screen goes through
// the application.
#include "game_shell/screens/intro_splash.h"

#include <algorithm>
#include <cstdio>

#include "effects/image_services.h"
#include "effects/ini_services.h"
#include "engine_library/app.h"
#include "engine_library/maths/corner_quad.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "game_shell/screens/menu_loading.h"

namespace {

// One update step of the sequence, in ms.
constexpr int k_step_ms = 10;

uint8_t colour_byte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

uint32_t argb_word(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | uint32_t{b};
}

}  // namespace

cIntroSplash::cIntroSplash() {
  const std::string ini = folder + "param.ini";
  show_time = ini_get_int(ini.c_str(), "main", "show_time");
  fade_time = ini_get_int(ini.c_str(), "main", "fade_time");
  background.r = colour_byte(ini_get_int(ini.c_str(), "background", "r"));
  // The green value is read from a section spelt "backgorund": stored
  // param.ini files carry it there, so the spelling stays.
  background.g = colour_byte(ini_get_int(ini.c_str(), "backgorund", "g"));
  background.b = colour_byte(ini_get_int(ini.c_str(), "background", "b"));

  char name[300];
  for (int n = k_max_images; n >= 1; --n) {
    std::snprintf(name, sizeof name, "%ssplash_%d.jpg", folder.c_str(), n);
    if (file_exists(name)) {
      m_image_count = n;
      break;
    }
  }
  next_index = m_image_count - 1;
  for (int k = 0; k < m_image_count; ++k) {
    std::snprintf(name, sizeof name, "splash%d", k);
    s_colour colour;
    colour.r = colour_byte(ini_get_int(ini.c_str(), name, "r"));
    colour.g = colour_byte(ini_get_int(ini.c_str(), name, "g"));
    colour.b = colour_byte(ini_get_int(ini.c_str(), name, "b"));
    splash_colours.push_back(colour);
  }

  current_image = load_next_image();
  shown_colour = next_colour;
}

cIntroSplash::~cIntroSplash() { release_images(); }

void cIntroSplash::release() {
  release_images();
  e_gui::t_s_menu::release();
}

void cIntroSplash::release_images() {
  release_image(current_image);
  current_image = nullptr;
  release_image(next_image);
  next_image = nullptr;
}

e_engine::s_texture* cIntroSplash::load_next_image() {
  if (next_index < 0) return nullptr;
  char name[300];
  std::snprintf(name, sizeof name, "%ssplash_%d.jpg", folder.c_str(), next_index + 1);
  const int position = m_image_count - 1 - next_index;
  if (position >= 0 && static_cast<size_t>(position) < splash_colours.size()) {
    next_colour = splash_colours[static_cast<size_t>(position)];
  }
  --next_index;
  return file_exists(name) ? load_image(name) : nullptr;
}

void cIntroSplash::step(int dt_ms) {
  e_gui::t_s_menu::step(dt_ms);
  if (current_image) {
    // A phase ends on the first step whose clock is past its time; the clock
    // then restarts at 0 and is raised on that same step, so every phase after
    // the very first lasts time / 10 + 1 steps.
    switch (state) {
      case state_fading_in:
        if (clock > fade_time) {
          state = state_showing;
          clock = 0;
          next_image = load_next_image();
        }
        break;
      case state_showing:
        if (clock > show_time) {
          state = state_fading_out;
          clock = 0;
        }
        break;
      case state_fading_out:
        if (clock > fade_time) {
          state = state_fading_in;
          clock = 0;
          release_image(current_image);
          shown_colour = next_colour;
          current_image = next_image;
          next_image = nullptr;
        }
        break;
      default:
        break;
    }
    clock += k_step_ms;
  } else if (!loading_requested) {
    loading_requested = 1;
    if (application) application->switch_menu("splash_menu0", "loading_menu", new s_menu_loading(), false);
  }
}

int cIntroSplash::current_alpha() const {
  // The "reached" tests come first, so a fade time of 0 (no param.ini) never divides.
  int alpha = 255;
  if (state == state_fading_in) {
    alpha = clock >= fade_time ? 255 : clock * 255 / fade_time;
  } else if (state == state_fading_out) {
    alpha = clock >= fade_time ? 0 : (fade_time - clock) * 255 / fade_time;
  }
  return std::clamp(alpha, 0, 255);
}

void cIntroSplash::draw_after_children() {
  e_engine::s_graph* graph = g_graph;
  if (!graph) return;
  const int width = application ? application->width : static_cast<int>(graph->screen_width);
  const int height = application ? application->height : static_cast<int>(graph->screen_height);
  const e_engine::s_rect_f screen{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
  graph->set_blend_alpha();
  graph->colour = argb_word(255, background.r, background.g, background.b);
  graph->fill_rect(screen);
  if (!current_image) {
    graph->colour = 0xFFFFFFFFu;
    return;
  }

  const auto alpha = static_cast<uint8_t>(current_alpha());
  graph->colour = argb_word(alpha, shown_colour.r, shown_colour.g, shown_colour.b);
  graph->fill_rect(screen);
  // Centred at its own size, integer halves.
  const float left = static_cast<float>((width - current_image->width) / 2);
  const float top = static_cast<float>((height - current_image->height) / 2);
  const float right = left + static_cast<float>(current_image->width);
  const float bottom = top + static_cast<float>(current_image->height);
  const s_corner_quad quad{left, bottom, left, top, right, bottom, right, top};
  graph->colour = argb_word(alpha, 255, 255, 255);
  graph->draw_quad(current_image, quad, 1.0f, 1.0f);
  graph->colour = 0xFFFFFFFFu;
}
