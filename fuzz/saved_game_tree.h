// The small level tree the saved-game fuzz target restores into and its seed
// writer takes snapshots of: an application that is never started (it only
// lends the nodes its animation player), a scene with nested, animated and
// unsaved children, and the teardown that hands every sequence reference back.
#pragma once

#include <cstring>
#include <string>

#include "engine_library/app.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"

namespace velmora_fuzz {

// "move" has two tracks; "still" none (a node playing it writes no animation).
inline constexpr const char* k_saved_game_animations =
    "<animations cnt=\"2\">"
    "<sequence name=\"move\" cnt=\"2\">"
    "<track cnt=\"2\"><f t=\"0\" tr=\"0,0\"/><f t=\"1\" tr=\"100,0\" v=\"0\"/></track>"
    "<track cnt=\"1\"><f t=\"0\" s=\"2,2\" c=\"128,255,255,255\"/></track></sequence>"
    "<sequence name=\"still\" cnt=\"0\"></sequence>"
    "</animations>";

class saved_game_world {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;

  saved_game_world() {
    m_app.anim_player = new s_anim_player();
    m_app.anim_player->load_from_memory(k_saved_game_animations, std::strlen(k_saved_game_animations), "fuzz");
    e_engine::g_app = &m_app;
  }
  ~saved_game_world() {
    if (e_engine::g_app == &m_app) e_engine::g_app = nullptr;
  }
  saved_game_world(const saved_game_world&) = delete;
  saved_game_world& operator=(const saved_game_world&) = delete;

  s_anim_player& player() { return *m_app.anim_player; }

  // level: a (a1, a2), b, and "minigame", which is not saved.
  e_gui::t_s_obj* make_tree() {
    e_gui::t_s_obj* level = node("level", nullptr);
    e_gui::t_s_obj* a = node("a", level);
    node("a1", a);
    node("a2", a);
    node("b", level);
    node("minigame", level)->saved = 0;
    return level;
  }

  // Gives every sequence reference back (as the GUI manager's release does), then deletes.
  static void delete_tree(e_gui::t_s_obj* node) {
    for (int i = 0; i < node->child_count; ++i) delete_tree(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }

 private:
  static e_gui::t_s_obj* node(const char* name, e_gui::t_s_obj* parent) {
    auto* made = new e_gui::t_s_obj();
    made->name = name;
    if (parent) s_gui_manager::attach_child(parent, made);
    return made;
  }

  app_type m_app;
};

}  // namespace velmora_fuzz
