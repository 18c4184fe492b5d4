// The script bridge (see script_basis.h). Every call into Python goes through
// script_host::call, which logs a raised error with the module and callback
// names and clears it; SystemExit never ends the program.
#include "game_shell/script/script_basis.h"

#include <string>

#include "engine_library/gui/anim_track.h"
#include "engine_library/gui/gui_obj.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/script/handle_registry.h"
#include "platform/log.h"

namespace {

using script_host::make_str;

// The name of the node's current animation sequence; "" when it has none.
std::string sequence_name(const e_gui::t_s_obj* node) { return node->sequence ? node->sequence->name : std::string(); }

// Borrowed item of the dictionary when it is callable, as a new reference.
PyObject* callable_item(PyObject* dict, const char* name) {
  PyObject* item = PyDict_GetItemString(dict, name);  // borrowed
  if (!item || !PyCallable_Check(item)) return nullptr;
  Py_INCREF(item);
  return item;
}

}  // namespace

s_script_basis::s_script_basis() = default;

s_script_basis::~s_script_basis() { release(); }

int s_script_basis::bind_module(const char* name) {
  release();
  if (!name || !*name) {
    platform::log_line("SCRIPT", "no level module is named: the level runs without callbacks");
    return 0;
  }
  if (!script_host::is_running()) {
    platform::log_line("SCRIPT", "%s: the interpreter is not running: the level runs without callbacks", name);
    return 0;
  }
  PyObject* imported = nullptr;
  {
    // The module's own top-level code runs here: it is watched like a callback.
    script_host::watched_call watch(name, "import");
    imported = PyImport_ImportModule(name);
  }
  if (!imported) {
    // A missing module, a syntax error or an error raised while importing: the
    // traceback says which.
    const std::string context = std::string(name) + ": import failed, the level runs without callbacks";
    script_host::log_error(context.c_str());
    PyErr_Clear();
    return 0;
  }
  PyObject* module_dict = PyModule_GetDict(imported);  // borrowed
  if (!module_dict) {
    script_host::log_error(name);
    PyErr_Clear();
    Py_DECREF(imported);
    return 0;
  }
  module = imported;
  Py_INCREF(module_dict);
  dict = module_dict;
  m_module_name = name;
  on_create = callable_item(dict, "on_create");
  on_event = callable_item(dict, "on_event");
  on_stop_anim = callable_item(dict, "on_stop_anim");
  on_cycle_anim = callable_item(dict, "on_cycle_anim");
  on_fade_event = callable_item(dict, "on_fade_event");
  return 1;
}

void s_script_basis::call_callback(PyObject* callable, PyObject* args, const char* callback_name) {
  if (!callable) {
    Py_XDECREF(args);
    return;
  }
  if (PyErr_Occurred()) {
    // Building the arguments failed (out of memory): log it, make no call.
    script_host::log_error(callback_name);
    Py_XDECREF(args);
    return;
  }
  // The callable is held for the call: the callback may rebind its own name
  // or have the bridge released under it.
  Py_INCREF(callable);
  PyObject* result = script_host::call(callable, args, m_module_name.c_str(), callback_name);
  script_host::release(result, m_module_name.c_str(), callback_name);
  Py_DECREF(callable);
  Py_XDECREF(args);
}

void s_script_basis::call_on_create() {
  if (!on_create || !script_host::is_running()) return;
  call_callback(on_create, nullptr, "on_create");
}

void s_script_basis::dispatch_event(int code, e_gui::t_s_obj* sender) {
  if (!module || !sender || !script_host::is_running()) return;
  // Everything about the sender is read before the first call: a callback may
  // change the node (or queue it for deletion) before the next one runs.
  const std::string name = sender->name;
  const long handle = script_handles::handle_of(sender);
  const std::string anim = sequence_name(sender);
  const int track = sender->current_track;
  const s_game_basis* game = as_game(sender);
  const std::string fade = game ? game->fade_name : std::string();

  if (on_event) call_callback(on_event, Py_BuildValue("(Nli)", make_str(name), handle, code), "on_event");
  switch (code) {
    case e_gui::anim_event_ended:
      if (on_stop_anim) {
        call_callback(on_stop_anim, Py_BuildValue("(NNli)", make_str(name), make_str(anim), handle, track),
                      "on_stop_anim");
      }
      break;
    case e_gui::anim_event_looped:
      if (on_cycle_anim) {
        call_callback(on_cycle_anim, Py_BuildValue("(NNli)", make_str(name), make_str(anim), handle, track),
                      "on_cycle_anim");
      }
      break;
    case game_event_fade_off_done:
    case game_event_fade_on_done:
      if (on_fade_event && game) {
        call_callback(on_fade_event, Py_BuildValue("(iN)", code == game_event_fade_off_done ? 0 : 1, make_str(fade)),
                      "on_fade_event");
      }
      break;
    default:
      break;
  }
}

void s_script_basis::release() {
  // After the interpreter has stopped the references are gone with it.
  const bool running = script_host::is_running();
  PyObject** fields[] = {&on_create, &on_event, &on_stop_anim, &on_fade_event, &on_cycle_anim, &dict, &module};
  if (running && module) {
    // The last reference to a script's object may be ours: its __del__ runs
    // here, watched like a call.
    script_host::watched_call watch(m_module_name.c_str(), "release");
    for (PyObject** field : fields) Py_CLEAR(*field);
    PyErr_Clear();
  }
  for (PyObject** field : fields) {
    if (running) Py_XDECREF(*field);
    *field = nullptr;
  }
  m_module_name.clear();
}
