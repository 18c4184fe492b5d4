// The non-template pieces of the arcade scene frame: button mapping, point
// truncation and the status text of a scene.
#include "arcade/arcade_scene.h"

#include <cmath>
#include <limits>

#include "engine_library/app.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/text.h"
#include "platform/system.h"

int map_arcade_button(e_arcade_buttons mapping, int button) {
  if (mapping == e_arcade_buttons::as_is) return button;
  // Swapped: left (-1) gives +1 and right (+1) gives -1; a 0 also gives +1.
  return button == 1 ? -1 : 1;
}

int truncate_coordinate(float value) {
  if (std::isnan(value)) return 0;
  constexpr float high = 2147483520.0f;  // the largest float below 2^31
  // A float cast to int outside the int range is undefined, so both ends are caught first: 3e9f
  // gives INT_MAX, and -1.7f truncates to -1.
  if (value >= high) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

e_engine::s_graph* arcade_scene_renderer() { return g_graph; }

e_gui::t_s_text* bind_status_text(s_game_basis* scene) {
  auto* text = static_cast<e_gui::t_s_text*>(s_gui_manager::find_child_text(scene, "count"));
  if (!text) {
    platform::message_box(L"Cannot initiate text object count: 'count'", L"Error");
    return nullptr;
  }
  // As with the scene itself, the text's and the plate's colours are not multiplied by their
  // parent's.
  text->inherit_colour = 0;
  if (e_gui::t_s_obj* plate = s_gui_manager::find_child_sprite(scene, "plashka")) plate->inherit_colour = 0;
  return text;
}

void write_status_text(e_gui::t_s_text* text, const std::wstring& status) {
  if (!text) return;
  text->set_text(status.c_str());
  // A text without its own application uses the global one; with neither, or with no GUI manager,
  // the text changes but no recompute is raised.
  e_engine::t_s_app<e_engine::s_graph>* app = text->application ? text->application : e_engine::g_app;
  if (app && app->gui_manager) app->gui_manager->recompute = 1;
}
