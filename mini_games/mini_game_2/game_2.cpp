// game_2 (see game_2.h). Every exported function runs inside the one
// boundary helper (script_host::guarded) that turns a C++ failure into a
// Python error; arguments are parsed first, then a missing gallery makes the
// call do nothing.
#include "mini_games/mini_game_2/game_2.h"

#include "game_shell/script/python_host.h"
#include "mini_games/mini_game_2/mini_game_2.h"

namespace mini_game_2 {

namespace {

using script_host::guarded;

PyObject* init_object(PyObject* args) {
  const char* sprite_name = nullptr;
  const char* anim_name = nullptr;
  int tracks = 0;
  float speed = 0.0f;
  int kind = 0;
  if (!PyArg_ParseTuple(args, "ssifi:init_object", &sprite_name, &anim_name, &tracks, &speed, &kind)) return nullptr;
  // The speed is the flight's duration: NaN or an infinity would never end it.
  if (!script_host::require_finite(speed, "init_object", "speed")) return nullptr;
  if (g_current_game != nullptr) g_current_game->init_object(sprite_name, anim_name, tracks, speed, kind);
  Py_RETURN_NONE;
}

PyObject* cnt_collect(PyObject* args) {
  int n = 0;
  if (!PyArg_ParseTuple(args, "i:cnt_collect", &n)) return nullptr;
  if (g_current_game != nullptr) g_current_game->cnt_collect(n);
  Py_RETURN_NONE;
}

PyObject* cnt_simult(PyObject* args) {
  int n = 0;
  if (!PyArg_ParseTuple(args, "i:cnt_simult", &n)) return nullptr;
  if (g_current_game != nullptr) g_current_game->cnt_simult(n);
  Py_RETURN_NONE;
}

// The module's functions in their fixed order, each with its documentation
// string as gallery scripts have always seen it (the last two share theirs).
PyMethodDef k_methods[] = {
    {"init_object", guarded<init_object>, METH_VARARGS, "py_add_object_to_find()\nstop animation for object."},
    {"cnt_collect", guarded<cnt_collect>, METH_VARARGS, "py_remove_object_down()\nstop animation for object."},
    {"cnt_simult", guarded<cnt_simult>, METH_VARARGS, "py_remove_object_down()\nstop animation for object."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

bool register_game_2_module() {
  if (!script_host::is_running()) return false;
  if (script_host::register_module("game_2", k_methods)) return true;
  script_host::log_error("game_2");
  return false;
}

}  // namespace mini_game_2
