// The interpreter host's life, path, modules and calls (see python_host.h):
// the isolated interpreter's configuration and start (the watchdog and the
// scripts' environment start with it), sys.path, module registration, and
// the one way every call into Python is made. The other jobs have files of
// their own: script_errors.cpp (error lines and tracebacks), watchdog.cpp,
// the guards (signal_guard.cpp, directory_guard.cpp, limit_guard.cpp,
// timer_guard.cpp, process_guard.cpp), script_environment.cpp and
// stuck_place.cpp.
#include "game_shell/script/python_host.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "game_shell/script/host_internal.h"
#include "platform/files.h"
#include "platform/log.h"

namespace script_host {
namespace {

bool g_running = false;
// The thread that started the interpreter: the game's, where every call into
// Python is made. Set before any script runs, never changed after.
PyThreadState* g_script_thread_state = nullptr;
// The modules whose refused call from another thread has had its line (GIL
// held); past the table's end, one more line each time (never reached: the
// game registers a handful of modules).
PyObject* g_refused_modules[16] = {};
size_t g_refused_count = 0;

}  // namespace

// [SECTION] life

bool start() {
  if (g_running) return true;
  // UTF-8 mode is a pre-configuration: names and paths reach scripts as UTF-8
  // whatever the process locale.
  PyPreConfig preconfig;
  PyPreConfig_InitIsolatedConfig(&preconfig);
  preconfig.utf8_mode = 1;
  PyStatus status = Py_PreInitialize(&preconfig);
  if (PyStatus_Exception(status)) {
    platform::log_always("SCRIPT", "interpreter did not start: %s", status.err_msg ? status.err_msg : "unknown error");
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
    platform::log_always("SCRIPT", "interpreter did not start: %s", status.err_msg ? status.err_msg : "unknown error");
    return false;
  }
  g_running = true;
  g_script_thread_state = PyThreadState_Get();
  internal::start_watchdog();
  return true;
}

bool is_running() { return g_running; }

void stop() {
  if (!g_running) return;
  // Before the interpreter goes: the watchdog must not queue into a dead one.
  internal::stop_watchdog();
  Py_FinalizeEx();
  g_running = false;
}

// [SECTION] path and modules

bool run_statement(const char* code) {
  if (!g_running || !code) return false;
  PyObject* main_module = PyImport_AddModule("__main__");  // borrowed
  if (!main_module) {
    log_error("__main__");
    return false;
  }
  PyObject* globals = PyModule_GetDict(main_module);  // borrowed
  PyObject* result = nullptr;
  {
    watched_call watch("__main__", "statement");
    result = PyRun_String(code, Py_file_input, globals, globals);
  }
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

// [SECTION] calls

PyObject* call(PyObject* callable, PyObject* args, const char* module, const char* callback) {
  if (!g_running || !callable) return nullptr;
  // Called back from inside a game function: the whole call, its error's
  // lines included, is the script's time.
  internal::script_time counted;
  const auto context = [&] { return std::string(module ? module : "?") + "." + (callback ? callback : "?"); };
  if (internal::g_call_depth >= k_max_call_depth) {
    // A script that has the game call it back from inside itself (a game
    // function that sends an event the script answers with the same call)
    // would go on until the interpreter's recursion limit, and log every level.
    const std::string what = "not called " + std::to_string(internal::g_call_depth + 1) +
                             " calls deep (calls into the scripts nest at most " + std::to_string(k_max_call_depth) +
                             " deep); the game goes on";
    const std::string name = context();
    if (!internal::counted_as_repeat(name, what, "")) {
      platform::log_line("SCRIPT", "%s: %s", name.c_str(), what.c_str());
    }
    return nullptr;
  }
  PyObject* result = nullptr;
  {
    watched_call watch(module, callback);
    result = PyObject_CallObject(callable, args);
  }
  if (!result) log_error(context().c_str());
  if (internal::g_call_depth == 0) internal::log_repeat_counts();
  return result;
}

void release(PyObject* result, const char* module, const char* callback) {
  if (!result || !g_running) return;
  internal::script_time counted;
  {
    watched_call watch(module, callback, "releasing its result");
    Py_DECREF(result);
  }
  // A finaliser's error went to the unraisable hook; nothing else may be left.
  PyErr_Clear();
}

PyObject* make_str(const std::string& text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
}

bool require_finite(float value, const char* function, const char* what) {
  if (std::isfinite(value)) return true;
  PyErr_Format(PyExc_ValueError, "%s: %s must be a finite number, not %s", function, what,
               std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf"));
  return false;
}

bool on_script_thread() { return PyThreadState_Get() == g_script_thread_state; }

// A thread a script started runs while the game's thread waits for the GIL,
// anywhere inside a call: what the game holds may be half changed there.
PyObject* refuse_other_thread(PyObject* module) {
  const char* name = module && PyModule_Check(module) ? PyModule_GetName(module) : nullptr;
  if (!name) {
    PyErr_Clear();
    name = "script function";
  }
  // A thread that catches the error and calls again must not flood the log.
  PyObject** const logged_end = g_refused_modules + g_refused_count;
  if (std::find(g_refused_modules, logged_end, module) == logged_end) {
    if (g_refused_count < std::size(g_refused_modules)) g_refused_modules[g_refused_count++] = module;
    platform::log_line("SCRIPT", "%s: a game function was called from a thread a script started: refused (further "
                       "such calls get no line)", name);
  }
  PyErr_Format(PyExc_RuntimeError, "%s: game functions answer only on the game's script thread", name);
  return nullptr;
}

void raise_internal_error(PyObject* module) {
  const char* name = module && PyModule_Check(module) ? PyModule_GetName(module) : nullptr;
  if (!name) PyErr_Clear();
  PyErr_Format(PyExc_RuntimeError, "%s: internal error", name ? name : "script function");
}

}  // namespace script_host
