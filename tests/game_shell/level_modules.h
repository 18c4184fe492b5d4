// Level modules for the bridge and screen tests: Python 3 files written under
// data/menu/levels of the current content folder, found through the relative
// entry "data\menu\levels" of sys.path, and a way to read a module's values.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "game_shell/script/python_host.h"
#include "tests/support/python_env.h"

namespace velmora_test {

// Writes data/menu/levels/<name>.py below the current folder and makes the
// interpreter look again (each test has its own content folder, and the
// import system caches what it saw of a folder).
inline void write_level_module(const std::string& name, const std::string& source) {
  static const bool appended = script_host::append_path("data\\menu\\levels");
  (void)appended;
  const std::filesystem::path folder = std::filesystem::current_path() / "data" / "menu" / "levels";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / (name + ".py"), std::ios::binary) << source;
  script_host::run_statement(
      "import importlib, sys\n"
      "sys.path_importer_cache.clear()\n"
      "importlib.invalidate_caches()\n");
}

// repr(expression) evaluated in the module's namespace; "<error>" when it fails.
inline std::string module_value(const std::string& module_name, const std::string& expression) {
  PyObject* module = PyImport_ImportModule(module_name.c_str());
  if (!module) {
    PyErr_Clear();
    return "<error>";
  }
  PyObject* dict = PyModule_GetDict(module);
  PyObject* value = PyRun_String(expression.c_str(), Py_eval_input, dict, dict);
  std::string text = "<error>";
  if (value) {
    if (PyObject* repr = PyObject_Repr(value)) {
      if (const char* utf8 = PyUnicode_AsUTF8(repr)) text = utf8;
      Py_DECREF(repr);
    }
    Py_DECREF(value);
  }
  PyErr_Clear();
  Py_DECREF(module);
  return text;
}

}  // namespace velmora_test
