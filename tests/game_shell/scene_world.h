// A small live GUI world for the game-shell tests, without a window or a
// renderer: an application with a GUI manager and root, an animation player
// with the sequences "open" and "close" (tracks 0 and 1), a GUI resource, and
// probe classes that record what the scenes tell them. Content files, when a
// test needs them, go into a temp folder that is the current one while the
// world lives.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "tests/support/temp_dir.h"

namespace velmora_test {

// Two tracks per sequence, so act_tr 0 and dact_tr 1 both evaluate.
inline constexpr const char k_scene_animations[] =
    "<animations cnt=\"3\">"
    "<sequence cnt=\"2\" name=\"open\">"
    "<track cnt=\"2\"><f t=\"0\" s=\"0,0\" /><f t=\"1\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" /><f t=\"1\" s=\"0,0\" /></track>"
    "</sequence>"
    "<sequence cnt=\"2\" name=\"close\">"
    "<track cnt=\"2\"><f t=\"0\" s=\"0,0\" /><f t=\"1\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" /><f t=\"1\" s=\"0,0\" /></track>"
    "</sequence>"
    "<sequence cnt=\"1\" name=\"spin\"><track cnt=\"2\"><f t=\"0\" /><f t=\"1\" a=\"3\" /></track></sequence>"
    "</animations>";

// One event as a node heard it.
struct heard_event {
  int code;
  e_gui::t_s_obj* sender;
  bool operator==(const heard_event&) const = default;
};

// A plain node that records the events that reach it.
class event_recorder : public e_gui::t_s_obj {
 public:
  void on_child_event(int code, e_gui::t_s_obj* sender) override { events.push_back({code, sender}); }
  std::vector<heard_event> events;
};

// A concrete game that records its activations, wins of children, mouse
// presses and events, and answers show_hint with hint_result.
class probe_game : public s_game_basis {
 public:
  void on_activated(int opened) override { activations.push_back(opened); }
  void on_child_won(s_game_basis* child) override { won_children.push_back(child); }
  int show_hint() override {
    ++hints_asked;
    return hint_result;
  }
  int on_mouse_down(float*, int) override {
    ++presses;
    return press_result;
  }
  void on_child_event(int code, e_gui::t_s_obj* sender) override {
    events.push_back({code, sender});
    s_game_basis::on_child_event(code, sender);
  }
  std::vector<int> activations;
  std::vector<s_game_basis*> won_children;
  std::vector<heard_event> events;
  int hints_asked = 0;
  int hint_result = 1;
  int presses = 0;
  int press_result = 0;  // as a node that takes no press
};

// "probe_game" builds a probe_game through the type factory (once per program).
inline void register_probe_game() {
  static const bool registered = [] {
    register_game_shell_tags();
    return register_game_tag("probe_game", []() -> e_gui::t_s_obj* { return new probe_game(); });
  }();
  (void)registered;
}

class scene_world {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;

  scene_world() {
    m_previous_folder = std::filesystem::current_path();
    std::filesystem::current_path(m_folder.path());
    m_previous_app = e_engine::g_app;
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.anim_player = new s_anim_player();
    app.gui_resource = new e_gui::t_s_gui_resource(&app);
    app.gui_manager->create_root();
    app.anim_player->load_from_memory(k_scene_animations, sizeof k_scene_animations - 1, "scene animations");
    register_probe_game();
  }
  ~scene_world() {
    app.shutdown();
    e_engine::g_app = m_previous_app;
    std::filesystem::current_path(m_previous_folder);
  }
  scene_world(const scene_world&) = delete;
  scene_world& operator=(const scene_world&) = delete;

  e_gui::t_s_obj* root() const { return app.gui_manager->root; }
  // A new node of type T attached under parent (the root when null).
  template <class T>
  T* add(const char* name, e_gui::t_s_obj* parent = nullptr) {
    auto* node = new T();
    node->name = name;
    s_gui_manager::attach_child(parent ? parent : root(), node);
    return node;
  }
  // n update steps of 10 ms over the tree, with the deletions of each tick.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      app.gui_manager->update(10);
      app.gui_manager->flush_deleted();
    }
  }
  void write(const std::string& relative, const std::string& bytes) const { m_folder.write(relative, bytes); }

  app_type app;

 private:
  temp_dir m_folder;
  std::filesystem::path m_previous_folder;
  app_type* m_previous_app = nullptr;
};

}  // namespace velmora_test
