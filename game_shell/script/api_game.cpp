// api_game (see api_game.h). Every exported function runs inside the one
// boundary helper (script_host::guarded) that turns a C++ failure into a
// Python error, so nothing but a Python exception ever crosses into the
// interpreter. Arguments are parsed first (play_anim and loop_anim check the
// level's won latch first: after a win they do nothing, even with wrong
// arguments); a time, duration, position or volume that is not finite
// raises ValueError; a finite volume is clamped to 0..1.
//
// Index: [SECTION] boundary and lookups, [SECTION] objects, [SECTION] games,
// [SECTION] sounds, [SECTION] level, [SECTION] table.
#include "game_shell/script/api_game.h"

#include <algorithm>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/gui/frame_object.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/sound.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/level_screen.h"
#include "game_shell/script/handle_registry.h"
#include "game_shell/script/python_host.h"
#include "platform/log.h"

namespace {

// [SECTION] boundary and lookups

using script_host::guarded;
using script_host::require_finite;

s_game_basis* level_scene() { return g_level_screen ? g_level_screen->level_scene : nullptr; }

// The parent a handle names: 0 the level scene, else a live node of the
// registry; null for an unknown (or stale) handle.
e_gui::t_s_obj* parent_of(long handle) {
  if (handle == 0) return level_scene();
  return script_handles::node_of(handle);
}

e_gui::t_s_obj* named_child(long handle, const char* name) {
  e_gui::t_s_obj* parent = parent_of(handle);
  return parent && name ? e_gui::t_s_obj::find_child(parent, name) : nullptr;
}

s_sound_mgr* sounds() { return e_engine::g_app ? e_engine::g_app->sound_mgr : nullptr; }

void recompute() {
  if (e_engine::g_app && e_engine::g_app->gui_manager) e_engine::g_app->gui_manager->recompute = 1;
}

// [SECTION] objects

PyObject* enable_update(PyObject* args) {
  int handle = 0, flag = 0;
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "isi:enable_update", &handle, &name, &flag)) return nullptr;
  if (!g_level_screen) Py_RETURN_NONE;
  if (e_gui::t_s_obj* child = named_child(handle, name)) child->updating = flag != 0 ? 1 : 0;
  Py_RETURN_NONE;
}

PyObject* enable_visibility(PyObject* args) {
  int handle = 0, flag = 0;
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "isi:enable_visibility", &handle, &name, &flag)) return nullptr;
  if (!g_level_screen) Py_RETURN_NONE;
  if (e_gui::t_s_obj* child = named_child(handle, name)) {
    child->visible = flag != 0 ? 1 : 0;
    recompute();
  }
  Py_RETURN_NONE;
}

PyObject* play(PyObject* args, int mode, const char* format) {
  if (!g_level_screen) Py_RETURN_NONE;
  // A won level plays nothing more: its arguments are not even looked at.
  if (s_game_basis* scene = level_scene(); scene && scene->won) Py_RETURN_NONE;
  int handle = 0, track = 0;
  const char* name = nullptr;
  const char* anim = nullptr;
  float seconds = 0.0f;
  if (!PyArg_ParseTuple(args, format, &handle, &name, &anim, &seconds, &track)) return nullptr;
  if (!require_finite(seconds, mode == e_engine::anim_mode_once ? "play_anim" : "loop_anim", "duration")) {
    return nullptr;
  }
  e_gui::t_s_obj* node = handle == -1 ? level_scene() : named_child(handle, name);
  if (!node) Py_RETURN_NONE;
  node->visible = 1;
  node->current_track = track;
  // An unknown animation plays nothing; the node stays visible on its track.
  play_node_anim(node, anim, seconds, mode);
  recompute();
  Py_RETURN_NONE;
}

PyObject* play_anim(PyObject* args) { return play(args, e_engine::anim_mode_once, "issfi:play_anim"); }

PyObject* loop_anim(PyObject* args) { return play(args, e_engine::anim_mode_loop, "issfi:loop_anim"); }

PyObject* stop_anim(PyObject* args) {
  int handle = 0;
  const char* name = nullptr;
  float position = -1.0f;
  if (!PyArg_ParseTuple(args, "isf:stop_anim", &handle, &name, &position)) return nullptr;
  if (!require_finite(position, "stop_anim", "position")) return nullptr;
  if (!g_level_screen) Py_RETURN_NONE;
  e_gui::t_s_obj* child = named_child(handle, name);
  if (child && child->state == e_engine::anim_state_playing) stop_node_anim(child, position);
  Py_RETURN_NONE;
}

PyObject* get_child(PyObject* args) {
  int handle = 0;
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "is:get_child", &handle, &name)) return nullptr;
  if (!g_level_screen) Py_RETURN_NONE;
  return PyLong_FromLong(script_handles::handle_of(named_child(handle, name)));
}

// [SECTION] games

PyObject* attach_game(PyObject* args) {
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "s:attach_game", &name)) return nullptr;
  s_game_basis* scene = level_scene();
  if (!scene) Py_RETURN_NONE;
  // The builder names the file and the reason; this line names the call.
  if (!create_scene_object(name, scene)) platform::log_line("SCRIPT", ">Error create game: %s", name);
  Py_RETURN_NONE;
}

PyObject* activate_game(PyObject* args) {
  const char* name = nullptr;
  int flag = 0;
  if (!PyArg_ParseTuple(args, "si:activate_game", &name, &flag)) return nullptr;
  s_game_basis* scene = level_scene();
  if (!scene) Py_RETURN_NONE;
  if (s_game_basis* game = as_game(s_gui_manager::find_child_game(scene, name))) game->activate(flag);
  Py_RETURN_NONE;
}

PyObject* game_win(PyObject* args) {
  if (!PyArg_ParseTuple(args, ":game_win")) return nullptr;
  s_game_basis* scene = level_scene();
  // set_won reports once: a second call ends nothing more.
  if (scene && !scene->won) scene->set_won();
  Py_RETURN_NONE;
}

PyObject* fade(PyObject* args, bool off, const char* format) {
  float seconds = 0.0f;
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, format, &seconds, &name)) return nullptr;
  if (!require_finite(seconds, off ? "fade_off" : "fade_on", "duration")) return nullptr;
  if (s_game_basis* scene = level_scene()) {
    if (off) {
      scene->start_fade_off(seconds, name);
    } else {
      scene->start_fade_on(seconds, name);
    }
  }
  Py_RETURN_NONE;
}

PyObject* fade_off(PyObject* args) { return fade(args, true, "fs:fade_off"); }

PyObject* fade_on(PyObject* args) { return fade(args, false, "fs:fade_on"); }

// [SECTION] sounds (with or without a level screen)

PyObject* load_stream(PyObject* args) {
  const char* file = nullptr;
  int music = 0;
  if (!PyArg_ParseTuple(args, "si:load_stream", &file, &music)) return nullptr;
  if (s_sound_mgr* mgr = sounds()) mgr->load_sound(file, music != 0 ? 1 : 0);
  Py_RETURN_NONE;
}

PyObject* play_sound(PyObject* args) {
  const char* file = nullptr;
  int loop = 0;
  if (!PyArg_ParseTuple(args, "si:play_sound", &file, &loop)) return nullptr;
  if (s_sound_mgr* mgr = sounds()) mgr->play_sound(file, loop != 0);
  Py_RETURN_NONE;
}

PyObject* fade_music(PyObject* args) {
  const char* file = nullptr;
  int out = 0;
  float seconds = 0.0f;
  if (!PyArg_ParseTuple(args, "sif:fade_music", &file, &out, &seconds)) return nullptr;
  if (!require_finite(seconds, "fade_music", "duration")) return nullptr;
  if (s_sound_mgr* mgr = sounds()) {
    if (out != 0) {
      mgr->fade_sound(file, false, seconds, true, 0, false);
    } else {
      mgr->fade_sound(file, true, seconds, false, 0, true);
    }
  }
  Py_RETURN_NONE;
}

PyObject* set_local_vol(PyObject* args) {
  const char* file = nullptr;
  float volume = 0.0f;
  if (!PyArg_ParseTuple(args, "sf:set_local_vol", &file, &volume)) return nullptr;
  if (!require_finite(volume, "set_local_vol", "volume")) return nullptr;
  // A volume that drifts past an end by a script's arithmetic is taken at
  // that end: the rest of the callback still runs.
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (s_sound_mgr* mgr = sounds()) mgr->set_sound_volume(file, volume);
  Py_RETURN_NONE;
}

// [SECTION] level

PyObject* set_goal(PyObject* args) {
  const char* key = nullptr;
  if (!PyArg_ParseTuple(args, "s:set_goal", &key)) return nullptr;
  if (g_level_screen) g_level_screen->set_goal_text(get_text(key));
  Py_RETURN_NONE;
}

PyObject* set_tutorial_phase(PyObject* args) {
  int phase = 0;
  if (!PyArg_ParseTuple(args, "i:set_tutorial_phase", &phase)) return nullptr;
  if (g_level_screen) g_level_screen->tutorial_phase = phase;
  Py_RETURN_NONE;
}

PyObject* get_tutorial_phase(PyObject* args) {
  if (!PyArg_ParseTuple(args, ":get_tutorial_phase")) return nullptr;
  if (!g_level_screen) Py_RETURN_NONE;
  return PyLong_FromLong(g_level_screen->tutorial_phase);
}

// [SECTION] table: the module's functions in their fixed order, each with its
// documentation string.

PyMethodDef k_methods[] = {
    {"enable_update", guarded<enable_update>, METH_VARARGS, "py_enable_update()\nstop animation for object."},
    {"enable_visibility", guarded<enable_visibility>, METH_VARARGS,
     "py_enable_visibility()\nstop animation for object."},
    {"play_anim", guarded<play_anim>, METH_VARARGS, "py_play_animation()\nplay animation for object."},
    {"loop_anim", guarded<loop_anim>, METH_VARARGS, "py_play_animation()\nplay animation for object."},
    {"stop_anim", guarded<stop_anim>, METH_VARARGS, "py_stop_animation()\nstop animation for object."},
    {"attach_game", guarded<attach_game>, METH_VARARGS, "attach_game()\nattach mini game\n"},
    {"activate_game", guarded<activate_game>, METH_VARARGS, "py_activate_game()\nactivate mini game\n"},
    {"game_win", guarded<game_win>, METH_VARARGS, "py_activate_game()\nwin\n"},
    {"fade_off", guarded<fade_off>, METH_VARARGS, "py_fade_off()\n"},
    {"fade_on", guarded<fade_on>, METH_VARARGS, "py_fade_on()\n"},
    {"get_child", guarded<get_child>, METH_VARARGS, "py_get_child()\n"},
    {"load_stream", guarded<load_stream>, METH_VARARGS, "py_load_stream()\nwin\n"},
    {"play_sound", guarded<play_sound>, METH_VARARGS, "py_play_sound()\n"},
    {"fade_music", guarded<fade_music>, METH_VARARGS, "py_fade_on()\n"},
    {"set_local_vol", guarded<set_local_vol>, METH_VARARGS, "py_set_local_volume()\n"},
    {"set_goal", guarded<set_goal>, METH_VARARGS, "py_set_goal()\n"},
    {"set_tutorial_phase", guarded<set_tutorial_phase>, METH_VARARGS, "py_set_tutorial_phase()\n"},
    {"get_tutorial_phase", guarded<get_tutorial_phase>, METH_VARARGS, "py_set_tutorial_phase()\n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

bool register_api_game() { return script_host::register_module("api_game", k_methods) != nullptr; }
