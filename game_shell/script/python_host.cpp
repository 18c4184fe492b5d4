// The interpreter host (see python_host.h). Errors never reach the console:
// PyErr_Print would print to stderr without the subsystem prefix and, for
// SystemExit, end the process, so tracebacks are formatted here and logged.
#include "game_shell/script/python_host.h"

#include <string>

#include "platform/files.h"
#include "platform/log.h"

namespace script_host {
namespace {

bool g_running = false;

// str(object) as UTF-8, or a placeholder when even that fails.
std::string to_text(PyObject* object) {
  if (!object) return "";
  PyObject* text = PyObject_Str(object);
  if (!text) {
    PyErr_Clear();
    return "<unprintable>";
  }
  const char* utf8 = PyUnicode_AsUTF8(text);
  std::string result = utf8 ? utf8 : "<unprintable>";
  if (!utf8) PyErr_Clear();
  Py_DECREF(text);
  return result;
}

// The traceback lines of an exception, as traceback.format_exception gives them.
std::string format_exception(PyObject* type, PyObject* value, PyObject* traceback) {
  std::string text;
  PyObject* module = PyImport_ImportModule("traceback");
  PyObject* lines = nullptr;
  if (module) {
    lines = PyObject_CallMethod(module, "format_exception", "OOO", type, value ? value : Py_None,
                                traceback ? traceback : Py_None);
    Py_DECREF(module);
  }
  if (lines && PyList_Check(lines)) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(lines); ++i) text += to_text(PyList_GET_ITEM(lines, i));
  } else {
    PyErr_Clear();
    text = to_text(type) + ": " + to_text(value);
  }
  Py_XDECREF(lines);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

bool start() {
  if (g_running) return true;
  // UTF-8 mode is a pre-configuration: names and paths reach scripts as UTF-8
  // whatever the process locale.
  PyPreConfig preconfig;
  PyPreConfig_InitIsolatedConfig(&preconfig);
  preconfig.utf8_mode = 1;
  PyStatus status = Py_PreInitialize(&preconfig);
  if (PyStatus_Exception(status)) {
    platform::log_line("SCRIPT", "interpreter did not start: %s", status.err_msg ? status.err_msg : "unknown error");
    return false;
  }
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.write_bytecode = 0;       // never write __pycache__ into the data folders
  config.user_site_directory = 0;
  config.install_signal_handlers = 0;  // Ctrl+C and friends stay the game's
  config.parse_argv = 0;
  status = PyConfig_SetString(&config, &config.program_name, L"velmora");
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    platform::log_line("SCRIPT", "interpreter did not start: %s", status.err_msg ? status.err_msg : "unknown error");
    return false;
  }
  g_running = true;
  return true;
}

bool is_running() { return g_running; }

void stop() {
  if (!g_running) return;
  Py_FinalizeEx();
  g_running = false;
}

bool run_statement(const char* code) {
  if (!g_running || !code) return false;
  PyObject* main_module = PyImport_AddModule("__main__");  // borrowed
  if (!main_module) {
    log_error("__main__");
    return false;
  }
  PyObject* globals = PyModule_GetDict(main_module);  // borrowed
  PyObject* result = PyRun_String(code, Py_file_input, globals, globals);
  if (!result) {
    log_error("statement");
    return false;
  }
  Py_DECREF(result);
  return true;
}

bool append_path(const char* data_path) {
  if (!g_running || !data_path) return false;
  const std::string native = platform::native_path(data_path);
  PyObject* sys_path = PySys_GetObject("path");  // borrowed
  PyObject* entry = PyUnicode_DecodeFSDefault(native.c_str());
  const bool ok = sys_path && entry && PyList_Check(sys_path) && PyList_Append(sys_path, entry) == 0;
  Py_XDECREF(entry);
  if (!ok) log_error("sys.path");
  return ok;
}

PyObject* register_module(const char* name, PyMethodDef* methods) {
  if (!g_running || !name) {
    platform::log_line("SCRIPT", "module %s not registered: no interpreter", name ? name : "");
    return nullptr;
  }
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyObject* existing = PyDict_GetItemString(modules, name);  // borrowed
  if (existing) return existing;
  PyObject* module = PyImport_AddModule(name);  // borrowed, now in the table
  if (!module) {
    log_error(name);
    return nullptr;
  }
  if (methods && PyModule_AddFunctions(module, methods) != 0) {
    log_error(name);
    return nullptr;
  }
  return module;
}

PyObject* call(PyObject* callable, PyObject* args, const char* module, const char* callback) {
  if (!g_running || !callable) return nullptr;
  PyObject* result = PyObject_CallObject(callable, args);
  if (!result) {
    const std::string context = std::string(module ? module : "?") + "." + (callback ? callback : "?");
    log_error(context.c_str());
  }
  return result;
}

void log_error(const char* context) {
  if (!PyErr_Occurred()) return;
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  const bool exit_request = type && PyErr_GivenExceptionMatches(type, PyExc_SystemExit);
  const std::string text = format_exception(type, value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_Clear();
  // One log line per traceback line, each under the context.
  const char* what = exit_request ? "SystemExit ignored (a script cannot end the game)" : "error";
  platform::log_line("SCRIPT", "%s: %s", context ? context : "", what);
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    platform::log_line("SCRIPT", "%s:   %s", context ? context : "", text.substr(begin, end - begin).c_str());
    begin = end + 1;
  }
}

PyObject* make_str(const std::string& text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
}

void raise_internal_error(PyObject* module) {
  const char* name = module && PyModule_Check(module) ? PyModule_GetName(module) : nullptr;
  if (!name) PyErr_Clear();
  PyErr_Format(PyExc_RuntimeError, "%s: internal error", name ? name : "script function");
}

}  // namespace script_host
