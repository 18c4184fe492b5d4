// game_1 (see game_1.h). Every exported function runs inside the one
// boundary helper (script_host::guarded) that turns a C++ failure into a
// Python error; arguments are parsed first (an angle, offset or duration that
// is not finite raises ValueError), then a missing current game makes the
// call do nothing.
//
// Index: [SECTION] boundary and lookups, [SECTION] objects to find,
// [SECTION] click lists, [SECTION] table.
#include "mini_games/mini_game_1/game_1.h"

#include <algorithm>

#include "engine_library/app.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui_manager.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/sprite.h"
#include "game_shell/script/handle_registry.h"
#include "game_shell/script/python_host.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"

namespace mini_game_1 {

namespace {

constexpr const char* k_quest_anim = "quest_anim";
constexpr float k_quest_anim_seconds = 0.2f;

// [SECTION] boundary and lookups

using script_host::guarded;
using script_host::require_finite;

// The node a handle names: 0 the game itself, else a live node of the
// registry; null for an unknown or stale handle.
e_gui::t_s_obj* node_of_handle(s_mini_game_1* game, int handle) {
  if (handle == 0) return game;
  return script_handles::node_of(handle);
}

// The direct child sprite of parent with that name, or null.
e_gui::t_s_sprite* child_sprite(e_gui::t_s_obj* parent, const char* name) {
  if (parent == nullptr || name == nullptr) return nullptr;
  return dynamic_cast<e_gui::t_s_sprite*>(s_gui_manager::find_child_sprite(parent, name));
}

bool named(const e_gui::t_s_obj* node, const char* name) { return node != nullptr && node->name == name; }

void recompute(const e_gui::t_s_obj* node) {
  if (node->application != nullptr && node->application->gui_manager != nullptr) {
    node->application->gui_manager->recompute = 1;
  }
}

// Shows or hides a hover icon or highlight with the short "quest_anim" on
// track 0 (in) or 1 (out), as the game itself does on hover.
void play_quest_anim(e_gui::t_s_obj* node, int track) {
  node->current_track = track;
  play_node_anim(node, k_quest_anim, k_quest_anim_seconds, e_engine::anim_mode_once);
}

// [SECTION] objects to find

PyObject* add_of(PyObject* args) {
  const char* main = nullptr;
  const char* menu_image = nullptr;
  const char* icons[k_max_parts] = {};
  const char* carried[k_max_parts] = {};
  const char* parts[k_max_parts] = {};
  float angle = 0.0f, dx = 0.0f, dy = 0.0f;
  if (!PyArg_ParseTuple(args, "ss(ssssssss)(ssssssss)(ssssssss)fff:add_of", &main, &menu_image, &icons[0], &icons[1],
                        &icons[2], &icons[3], &icons[4], &icons[5], &icons[6], &icons[7], &carried[0], &carried[1],
                        &carried[2], &carried[3], &carried[4], &carried[5], &carried[6], &carried[7], &parts[0],
                        &parts[1], &parts[2], &parts[3], &parts[4], &parts[5], &parts[6], &parts[7], &angle, &dx,
                        &dy)) {
    return nullptr;
  }
  // The angle and offsets place the menu on screen and in saved games.
  if (!require_finite(angle, "add_of", "angle") || !require_finite(dx, "add_of", "dx") ||
      !require_finite(dy, "add_of", "dy")) {
    return nullptr;
  }
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  // An error left pending by the script's own code before this call: the
  // object is not added, and the error does not leak into the next call.
  if (PyErr_Occurred()) {
    script_host::log_error("game_1.add_of");
    Py_RETURN_NONE;
  }
  s_of_spec spec;
  spec.main = main;
  spec.menu_image = menu_image;
  // All eight of each group: the builder takes the part count from the icons.
  for (int i = 0; i < k_max_parts; ++i) {
    spec.icons[i] = icons[i];
    spec.carried[i] = carried[i];
    spec.parts[i] = parts[i];
  }
  spec.angle = angle;
  spec.dx = dx;
  spec.dy = dy;
  build_object_to_find(*game, spec);
  Py_RETURN_NONE;
}

PyObject* set_state_of(PyObject* args) {
  const char* main = nullptr;
  int state = 0;
  if (!PyArg_ParseTuple(args, "si:set_state_of", &main, &state)) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  // The last slot first; only the first match changes. No event: the script
  // itself decided.
  for (int i = k_slot_count; i-- > 0;) {
    s_obj_main_find* object = game->slots[i];
    if (object == nullptr || !named(object->main_object, main)) continue;
    object->state = state;
    if (state == of_found) {
      object->show_icon(object->tex_normal);
    } else if (state == of_complete) {
      object->show_icon(object->tex_ok);
    }
    break;
  }
  Py_RETURN_NONE;
}

PyObject* set_path_small_icon(PyObject* args) {
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "s:set_path_small_icon", &path)) return nullptr;
  if (s_mini_game_1* game = g_current_game) game->small_icon_path = path;
  Py_RETURN_NONE;
}

PyObject* set_collect_sound(PyObject* args) {
  const char* main = nullptr;
  const char* file = nullptr;
  if (!PyArg_ParseTuple(args, "ss:set_collect_sound", &main, &file)) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  s_sound_mgr* sounds = game->application != nullptr ? game->application->sound_mgr : nullptr;
  if (sounds == nullptr) Py_RETURN_NONE;
  // Loaded once, when some object wants it; a sound that cannot be had leaves
  // each object the one it had.
  int loaded = -1;
  for (s_obj_main_find* object : game->slots) {
    if (object == nullptr || !named(object->main_object, main)) continue;
    if (loaded < 0) loaded = sounds->load_sound(file, 0) ? 1 : 0;
    if (loaded == 1) object->collect_sound = file;
  }
  Py_RETURN_NONE;
}

// [SECTION] click lists

PyObject* add_oc(PyObject* args) {
  const char* sprite_name = nullptr;
  const char* icon_image = nullptr;
  const char* game_name = nullptr;
  if (!PyArg_ParseTuple(args, "sss:add_oc", &sprite_name, &icon_image, &game_name)) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  e_gui::t_s_sprite* sprite = child_sprite(game, sprite_name);
  if (sprite == nullptr) Py_RETURN_NONE;
  s_game_basis* linked = nullptr;
  if (*game_name != '\0') linked = as_game(s_gui_manager::find_child_game(game, game_name));
  game->add_click_object(sprite, icon_image, linked);
  Py_RETURN_NONE;
}

PyObject* remove_oc(PyObject* args) {
  const char* sprite_name = nullptr;
  if (!PyArg_ParseTuple(args, "s:remove_oc", &sprite_name)) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  auto& list = game->click_objects;
  for (auto entry = list.begin(); entry != list.end(); ++entry) {
    if (!named(entry->object, sprite_name)) continue;
    if (entry->icon != nullptr) entry->icon->visible = 0;
    list.erase(entry);
    break;
  }
  Py_RETURN_NONE;
}

PyObject* show_object(PyObject* args) {
  const char* name = nullptr;
  const char* anim = nullptr;
  float seconds = 0.0f;
  int track = 0;
  int unused = 0;  // read for the format; never used
  if (!PyArg_ParseTuple(args, "ssfii:show_object", &name, &anim, &seconds, &track, &unused)) return nullptr;
  if (!require_finite(seconds, "show_object", "duration")) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  // A direct child only, whatever deeper node shares the name.
  e_gui::t_s_obj* node = e_gui::t_s_obj::find_child(game, name);
  if (node == nullptr) Py_RETURN_NONE;
  node->visible = 1;
  node->updating = 1;
  node->current_track = track;
  // An unknown animation plays nothing; the node stays shown on its track.
  play_node_anim(node, anim, seconds, e_engine::anim_mode_once);
  recompute(node);
  Py_RETURN_NONE;
}

PyObject* add_object_check(PyObject* args) {
  int handle = 0;
  const char* sprite_name = nullptr;
  const char* highlight_name = nullptr;
  if (!PyArg_ParseTuple(args, "iss:add_object_check", &handle, &sprite_name, &highlight_name)) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  e_gui::t_s_obj* parent = node_of_handle(game, handle);
  e_gui::t_s_sprite* sprite = child_sprite(parent, sprite_name);
  if (sprite == nullptr) Py_RETURN_NONE;
  e_gui::t_s_sprite* highlight = *highlight_name != '\0' ? child_sprite(parent, highlight_name) : nullptr;
  game->add_check_object(sprite, highlight);
  Py_RETURN_NONE;
}

PyObject* remove_object_check(PyObject* args) {
  int handle = 0;
  const char* sprite_name = nullptr;
  if (!PyArg_ParseTuple(args, "is:remove_object_check", &handle, &sprite_name)) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  e_gui::t_s_sprite* sprite = child_sprite(node_of_handle(game, handle), sprite_name);
  if (sprite == nullptr) Py_RETURN_NONE;
  auto& list = game->check_objects;
  for (auto entry = list.begin(); entry != list.end(); ++entry) {
    if (entry->object != sprite) continue;
    if (entry->highlight != nullptr && entry->highlight_shown != 0) {
      play_quest_anim(entry->highlight, 1);
      entry->highlight_shown = 0;
    }
    list.erase(entry);
    break;
  }
  Py_RETURN_NONE;
}

PyObject* add_object_puzzle(PyObject* args) {
  int handle = 0;
  const char* sprite_name = nullptr;
  if (!PyArg_ParseTuple(args, "is:add_object_puzzle", &handle, &sprite_name)) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  if (e_gui::t_s_sprite* sprite = child_sprite(node_of_handle(game, handle), sprite_name)) {
    game->puzzle_targets.push_back(sprite);
  }
  Py_RETURN_NONE;
}

PyObject* remove_object_puzzle(PyObject* args) {
  int handle = 0;
  const char* sprite_name = nullptr;
  if (!PyArg_ParseTuple(args, "is:remove_object_puzzle", &handle, &sprite_name)) return nullptr;
  s_mini_game_1* game = g_current_game;
  if (game == nullptr) Py_RETURN_NONE;
  e_gui::t_s_sprite* sprite = child_sprite(node_of_handle(game, handle), sprite_name);
  if (sprite == nullptr) Py_RETURN_NONE;
  auto& list = game->puzzle_targets;
  if (auto found = std::find(list.begin(), list.end(), sprite); found != list.end()) list.erase(found);
  Py_RETURN_NONE;
}

// [SECTION] table: the module's functions in their fixed order, each with its
// documentation string as level scripts have always seen it.

PyMethodDef k_methods[] = {
    {"add_of", guarded<add_of>, METH_VARARGS, "py_add_object_to_find()\nstop animation for object."},
    {"set_state_of", guarded<set_state_of>, METH_VARARGS, "py_set_state_object_to_find()\nstop animation for object."},
    {"add_oc", guarded<add_oc>, METH_VARARGS, "py_add_object_down()\nstop animation for object."},
    {"remove_oc", guarded<remove_oc>, METH_VARARGS, "py_remove_object_down()\nstop animation for object."},
    {"show_object", guarded<show_object>, METH_VARARGS, "py_enable_object()\nstop animation for object."},
    {"set_path_small_icon", guarded<set_path_small_icon>, METH_VARARGS,
     "py_set_path_small_icon()\nstop animation for object."},
    {"set_collect_sound", guarded<set_collect_sound>, METH_VARARGS, "py_set_sound_collect_OF()\ncollect sound."},
    {"add_object_check", guarded<add_object_check>, METH_VARARGS, "add_object_check()\nstop animation for object."},
    {"remove_object_check", guarded<remove_object_check>, METH_VARARGS,
     "py_remove_object_check()\nstop animation for object."},
    {"add_object_puzzle", guarded<add_object_puzzle>, METH_VARARGS, "py_add_object_puzzle()\nstop animation for object."},
    {"remove_object_puzzle", guarded<remove_object_puzzle>, METH_VARARGS,
     "py_remove_object_puzzle()\nstop animation for object."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

bool register_game_1_module() {
  if (!script_host::is_running()) return false;
  if (script_host::register_module("game_1", k_methods)) return true;
  script_host::log_error("game_1");
  return false;
}

void log_script_error(const char* context) {
  if (script_host::is_running()) script_host::log_error(context);
}

}  // namespace mini_game_1
