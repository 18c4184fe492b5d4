// s_menu_slideshow ("slideshow_menu"): plays the story slide of the current
// user's level in its host widget, then opens the level (or, after the last
// level, the main menu). Owns the host widget and with it the slide's objects.
#pragma once

#include <cstdint>

#include "engine_library/gui/menu.h"
#include "slide_show/anim_widget.h"

class s_menu_slideshow : public e_gui::t_s_menu {
 public:
  // The slide of level index i is scene_<i + 1>; index 20 and above show the closing slide.
  static constexpr const char* k_slide_format = "data\\slide\\scene_%d.xml";

  s_menu_slideshow();
  ~s_menu_slideshow() override;

  // [overrides]
  void draw() override;
  void step(int dt_ms) override;
  void on_focus_gained() override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // Leaves the slide: for the level, or for the main menu after the last level.
  void finish(bool skipped);

  // [fields, in order]
  e_slide_show::c_anim_widget widget;
  uint8_t done = 0;
  // The slide was loaded (or found missing) once the screen became current;
  // until then a stopped root means nothing.
  uint8_t started = 0;

 private:
  void start_slide();
};
