// The hidden-object game's side of the script bridge: binding the six
// callbacks of the level module and calling them. Every call goes through
// script_host::call (a raised error is logged with the module and callback
// names and cleared). The game holds one strong reference per bound callback.
#include <string>

#include "game_shell/script/handle_registry.h"
#include "game_shell/script/python_host.h"
#include "game_shell/script/script_basis.h"
#include "mini_games/mini_game_1/mini_game_1.h"

namespace mini_game_1 {

namespace {

using script_host::make_str;

constexpr const char* k_callback_names[cb_count] = {
    "on_mouse_down_of", "on_mouse_down_oc", "on_mouse_down_simple",
    "on_take_object",   "on_drop_object",   "on_use_object",
};

}  // namespace

const char* callback_name(int which) { return which >= 0 && which < cb_count ? k_callback_names[which] : ""; }

void s_mini_game_1::release_callbacks() {
  for (PyObject*& callback : callbacks) {
    if (callback && script_host::is_running()) Py_DECREF(callback);
    callback = nullptr;
  }
}

int s_mini_game_1::attach_script(s_script_basis* bridge) {
  release_callbacks();
  script_module = bridge ? bridge->module_name() : std::string();
  if (!bridge || !bridge->dict || !script_host::is_running()) return 1;
  for (int i = 0; i < cb_count; ++i) {
    PyObject* item = PyDict_GetItemString(bridge->dict, k_callback_names[i]);  // borrowed
    if (!item) continue;
    // A name bound to something that cannot be called ends the binding: the
    // later names stay unbound, as level scripts have always seen it.
    if (!PyCallable_Check(item)) return 0;
    Py_INCREF(item);
    callbacks[i] = item;
  }
  return 1;
}

void s_mini_game_1::call_script(int which, const std::string& name, e_gui::t_s_obj* node, int state) {
  if (which < 0 || which >= cb_count || !callbacks[which] || !script_host::is_running()) return;
  PyObject* args = nullptr;
  switch (which) {
    case cb_of:
      args = Py_BuildValue("(Nli)", make_str(name), script_handles::handle_of(node), state);
      break;
    case cb_oc:
    case cb_simple:
      args = Py_BuildValue("(Nl)", make_str(name), script_handles::handle_of(node));
      break;
    default:
      args = Py_BuildValue("(N)", make_str(name));
      break;
  }
  if (!args) {
    script_host::log_error(k_callback_names[which]);
    return;
  }
  // The callable is held for the call: the callback may rebind its own name,
  // or end the level and with it this game's bindings.
  PyObject* callable = callbacks[which];
  Py_INCREF(callable);
  PyObject* result = script_host::call(callable, args, script_module.c_str(), k_callback_names[which]);
  script_host::release(result, script_module.c_str(), k_callback_names[which]);
  Py_DECREF(callable);
  Py_DECREF(args);
}

}  // namespace mini_game_1
