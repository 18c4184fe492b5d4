// s_script_basis: the link between the level screen and its level module. It
// imports the module, keeps its optional callbacks (strong references, so a
// script rebinding a name cannot free one under us), calls on_create once and
// passes every event that reaches the level screen to the module. Objects
// reach scripts as handles from the one registry (handle_registry.h).
#pragma once

#include <string>

#include "game_shell/script/python_host.h"

namespace e_gui {
class t_s_obj;
}  // namespace e_gui

class s_script_basis {
 public:
  s_script_basis();
  // Drops every reference (release).
  ~s_script_basis();
  s_script_basis(const s_script_basis&) = delete;
  s_script_basis& operator=(const s_script_basis&) = delete;

  // 1 when the module was imported and its dictionary had; 0 otherwise (the
  // reason is logged and the level runs without callbacks). Binding again
  // first drops what an earlier binding held.
  int bind_module(const char* name);
  void call_on_create();
  // on_event for every sender, then on_stop_anim (22), on_cycle_anim (24) or
  // on_fade_event (11001, 11002 from a scene). A callback that raises is
  // logged and cleared; the next one is called as usual.
  void dispatch_event(int code, e_gui::t_s_obj* sender);
  // Drops the module and the callbacks.
  void release();

  // The bound module's name ("" while unbound), for log lines.
  const std::string& module_name() const { return m_module_name; }

  // [fields, in order] All owned references (null when absent).
  PyObject* module = nullptr;
  PyObject* dict = nullptr;
  PyObject* on_create = nullptr;
  PyObject* on_event = nullptr;
  PyObject* on_stop_anim = nullptr;
  PyObject* on_fade_event = nullptr;
  PyObject* on_cycle_anim = nullptr;

 private:
  // Calls one callback with a new argument tuple (stolen; null: no call).
  void call_callback(PyObject* callable, PyObject* args, const char* callback_name);

  std::string m_module_name;
};
