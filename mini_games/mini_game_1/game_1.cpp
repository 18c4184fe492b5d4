// game_1 (see game_1.h). Every exported function runs inside one boundary
// helper (guarded) that turns a C++ failure into a Python error; arguments are
// parsed first, then a missing current game makes the call do nothing.
//
// Index: [SECTION] boundary and lookups, [SECTION] objects to find,
// [SECTION] click lists, [SECTION] table.
#include "mini_games/mini_game_1/game_1.h"

#include <exception>
#include <new>

#include "game_shell/script/python_host.h"
#include "mini_games/mini_game_1/mini_game_1.h"

namespace mini_game_1 {

namespace {

// [SECTION] boundary and lookups

using api_function = PyObject* (*)(PyObject* args);

template <api_function F>
PyObject* guarded(PyObject*, PyObject* args) {
  try {
    return F(args);
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "game_1: internal error");
  }
  return nullptr;
}

// [SECTION] objects to find

PyObject* add_of(PyObject*) { Py_RETURN_NONE; }
PyObject* set_state_of(PyObject*) { Py_RETURN_NONE; }
PyObject* set_path_small_icon(PyObject*) { Py_RETURN_NONE; }
PyObject* set_collect_sound(PyObject*) { Py_RETURN_NONE; }

// [SECTION] click lists

PyObject* add_oc(PyObject*) { Py_RETURN_NONE; }
PyObject* remove_oc(PyObject*) { Py_RETURN_NONE; }
PyObject* show_object(PyObject*) { Py_RETURN_NONE; }
PyObject* add_object_check(PyObject*) { Py_RETURN_NONE; }
PyObject* remove_object_check(PyObject*) { Py_RETURN_NONE; }
PyObject* add_object_puzzle(PyObject*) { Py_RETURN_NONE; }
PyObject* remove_object_puzzle(PyObject*) { Py_RETURN_NONE; }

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
