// The interpreter host (see python_host.h). Errors never reach the console:
// PyErr_Print would print to stderr without the subsystem prefix and, for
// SystemExit, end the process, so tracebacks are formatted here and logged.
// The watchdog thread touches only atomics and the wake-up signal (or, without
// one, Py_AddPendingCall and the GIL for a moment); everything else, the trace
// that stops a script which caught its interruption included, runs on the
// main thread.
//
// Index: [SECTION] errors, [SECTION] watchdog, [SECTION] life, [SECTION] path
// and modules, [SECTION] calls.
#include "game_shell/script/python_host.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/system.h"

namespace script_host {
namespace {

bool g_running = false;

// [SECTION] errors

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

// A traceback longer than this is logged by its innermost entries (where the
// script was); formatting a recursion's thousands of entries would freeze the
// game for seconds.
constexpr Py_ssize_t k_logged_traceback_entries = 40;

// The traceback lines of an exception, as traceback.format_exception gives
// them; chained exceptions (the one being handled when it was raised) only
// when chain is set.
std::string format_exception(PyObject* type, PyObject* value, PyObject* traceback, bool chain) {
  Py_ssize_t entries = 0;
  for (PyObject* entry = traceback; entry && PyTraceBack_Check(entry);
       entry = reinterpret_cast<PyObject*>(reinterpret_cast<PyTracebackObject*>(entry)->tb_next)) {
    ++entries;
  }
  std::string text;
  const Py_ssize_t left_out = entries > k_logged_traceback_entries ? entries - k_logged_traceback_entries : 0;
  for (Py_ssize_t i = 0; i < left_out; ++i) {
    traceback = reinterpret_cast<PyObject*>(reinterpret_cast<PyTracebackObject*>(traceback)->tb_next);
  }
  if (left_out > 0) text = "(" + std::to_string(left_out) + " outer traceback entries left out)\n";
  PyObject* module = PyImport_ImportModule("traceback");
  PyObject* lines = nullptr;
  if (module) {
    PyObject* function = PyObject_GetAttrString(module, "format_exception");
    PyObject* args = function ? Py_BuildValue("(OOO)", type, value ? value : Py_None, traceback ? traceback : Py_None)
                              : nullptr;
    PyObject* options = args ? Py_BuildValue("{s:O}", "chain", chain ? Py_True : Py_False) : nullptr;
    if (options) lines = PyObject_Call(function, args, options);
    Py_XDECREF(options);
    Py_XDECREF(args);
    Py_XDECREF(function);
    Py_DECREF(module);
  }
  if (lines && PyList_Check(lines)) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(lines); ++i) text += to_text(PyList_GET_ITEM(lines, i));
  } else {
    PyErr_Clear();
    text += to_text(type) + ": " + to_text(value);
  }
  Py_XDECREF(lines);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// "<Type>: <message>" on one line ("<Type>" alone for an empty message).
std::string summary(PyObject* type, PyObject* value) {
  std::string name = type && PyExceptionClass_Check(type) ? PyExceptionClass_Name(type) : "error";
  std::string message = value ? to_text(value) : std::string();
  for (char& c : message) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return message.empty() ? name : name + ": " + message;
}

// [SECTION] watchdog

using watch_clock = std::chrono::steady_clock;

constexpr auto k_watch_poll = std::chrono::milliseconds(50);
// A call still running a second after the ask (it sat in C code that went on
// waiting) is asked again.
constexpr auto k_interrupt_repeat = std::chrono::seconds(1);

enum interrupt_reason : int { interrupt_none = 0, interrupt_time = 1, interrupt_quit = 2 };

std::atomic<int> g_limit_ms{5000};
// The serial of the outermost call running now (0: none) and the serial of the
// call the last interruption reached. Serials count up from 1 and are never
// reused, so a late interruption cannot meet a later call.
std::atomic<unsigned long long> g_running_call{0};
// Set while a script function of the game runs (its time is not the script's).
std::atomic<bool> g_in_game_function{false};
std::atomic<unsigned long long> g_interrupted_call{0};
// Why the watchdog asks (its thread writes it before asking); what the last
// interruption said (main thread only, read by log_error).
std::atomic<int> g_requested_reason{interrupt_none};
int g_last_reason = interrupt_none;
// Main thread only: the serial counter and the nesting depth of calls.
unsigned long long g_next_serial = 0;
int g_call_depth = 0;
// The exception the watchdog raises: a BaseException, like KeyboardInterrupt.
PyObject* g_interrupt_type = nullptr;

struct watchdog_state {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};
// Made with the interpreter, joined and deleted by stop(). A test program never
// stops the interpreter: the thread then simply ends with the process.
watchdog_state* g_watchdog = nullptr;

std::string limit_text() {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", g_limit_ms.load() / 1000.0);
  return text;
}

std::string interrupt_text(int reason) {
  return reason == interrupt_quit ? "interrupted: the game is quitting" : "interrupted after " + limit_text();
}

// [interruption] The first interruption of a call is an exception raised where
// the script runs; a script may catch it (except BaseException), so from then
// on a trace function raises it again on every line and every call until the
// call is back with us. The instance is the same each time: raised inside its
// own handler it gets no __context__, and its traceback keeps the line where
// the script first was. Main thread only.
unsigned long long g_traced_call = 0;  // the call the trace stops (0: no trace)
PyObject* g_interruption = nullptr;    // the instance raised, owned

void raise_interruption() {
  if (!g_interruption) {
    const std::string message = g_last_reason == interrupt_quit ? "the game is quitting"
                                                                : "the call ran longer than " + limit_text();
    g_interruption = PyObject_CallFunction(g_interrupt_type, "s", message.c_str());
    if (!g_interruption) return;  // that error (memory) is raised instead
  }
  PyErr_SetObject(g_interrupt_type, g_interruption);
}

int trace_interrupted_call(PyObject*, PyFrameObject*, int what, PyObject*) {
  if (what != PyTrace_LINE && what != PyTrace_CALL) return 0;
  if (g_traced_call == 0 || g_running_call.load(std::memory_order_relaxed) != g_traced_call) return 0;
  if (PyErr_Occurred()) return 0;
  raise_interruption();
  return -1;
}

void end_trace() {
  if (g_traced_call != 0) PyEval_SetTrace(nullptr, nullptr);
  g_traced_call = 0;
  Py_CLEAR(g_interruption);
}

// Runs on the main thread inside the eval loop of whatever Python code runs
// there (as a signal handler, or a pending call when no signal can be sent).
// Raises only when the call the watchdog asked for is still the one running.
int interrupt_script(unsigned long long serial) {
  if (serial == 0 || g_running_call.load(std::memory_order_relaxed) != serial) return 0;
  // The trace already raises on every line: nothing to add.
  if (g_traced_call == serial) return 0;
  g_last_reason = g_requested_reason.load();
  g_interrupted_call.store(serial);
  g_traced_call = serial;
  PyEval_SetTrace(trace_interrupted_call, nullptr);
  raise_interruption();
  return -1;
}

int interrupt_by_pending_call(void* token) {
  return interrupt_script(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(token)));
}

// The serial the latest ask was for, read by the signal handler.
std::atomic<unsigned long long> g_asked_call{0};

// The interpreter's handler of the wake-up signal: called with (signal, frame).
PyObject* on_wake_signal(PyObject*, PyObject*) {
  if (interrupt_script(g_asked_call.load()) != 0) return nullptr;
  Py_RETURN_NONE;
}

PyMethodDef k_wake_handler = {"velmora_wake", on_wake_signal, METH_VARARGS, nullptr};

// The signal reaches the script where it runs and also ends a wait it sits in
// (time.sleep checks for signals when woken). The interpreter runs Python
// signal handlers on the main thread only, which is where scripts run.
bool install_wake_handler() {
  platform::remember_script_thread();
  const int signal_number = platform::script_wake_signal();
  PyObject* handler = PyCFunction_New(&k_wake_handler, nullptr);
  PyObject* module = PyImport_ImportModule("signal");
  PyObject* previous = handler && module ? PyObject_CallMethod(module, "signal", "iO", signal_number, handler) : nullptr;
  Py_XDECREF(module);
  Py_XDECREF(handler);
  if (!previous) {
    log_error("watchdog: wake-up signal");
    return false;
  }
  Py_DECREF(previous);
  platform::keep_system_calls_restarting(signal_number);
  return true;
}

// [recursion] A recursion a million frames deep holds hundreds of megabytes and
// takes seconds to unwind once it is interrupted, so a script's
// sys.setrecursionlimit is capped: at this depth an interruption comes back
// at once.
constexpr int k_max_recursion_limit = 10000;
PyObject* g_set_recursion_limit = nullptr;  // sys.setrecursionlimit itself, owned

PyObject* capped_recursion_limit(PyObject*, PyObject* args) {
  int limit = 0;
  if (!PyArg_ParseTuple(args, "i:setrecursionlimit", &limit)) return nullptr;
  if (limit > k_max_recursion_limit) {
    // Where the script asked, for whoever wonders why its limit is lower.
    PyFrameObject* frame = PyEval_GetFrame();  // borrowed
    PyCodeObject* code = frame ? PyFrame_GetCode(frame) : nullptr;
    const std::string file = code ? to_text(code->co_filename) : "?";
    platform::log_line("SCRIPT", "%s, line %d: sys.setrecursionlimit(%d) capped at %d", file.c_str(),
                       frame ? PyFrame_GetLineNumber(frame) : 0, limit, k_max_recursion_limit);
    Py_XDECREF(code);
    limit = k_max_recursion_limit;
  }
  return PyObject_CallFunction(g_set_recursion_limit, "i", limit);
}

PyMethodDef k_capped_recursion_limit = {"setrecursionlimit", capped_recursion_limit, METH_VARARGS,
                                        "Set the recursion limit (capped by the game)."};

void cap_recursion_limit() {
  g_set_recursion_limit = PySys_GetObject("setrecursionlimit");  // borrowed
  Py_XINCREF(g_set_recursion_limit);
  PyObject* capped = g_set_recursion_limit ? PyCFunction_New(&k_capped_recursion_limit, nullptr) : nullptr;
  if (!capped || PySys_SetObject("setrecursionlimit", capped) != 0) log_error("sys.setrecursionlimit");
  Py_XDECREF(capped);
}

// The watchdog times calls by sampling, so a call costs no clock read: each
// round, the time since the last round counts for the call running now when
// it was running then too, unless a game function runs at that moment (a
// script that keeps calling game functions is sampled in proportion). A call
// first seen this round starts at 0: it is timed at most one round short.
void watch(watchdog_state* state) {
  unsigned long long asked_serial = 0;
  watch_clock::time_point asked_at{};
  unsigned long long timed_serial = 0;
  watch_clock::duration script_time{};
  watch_clock::time_point last_round = watch_clock::now();
  std::unique_lock<std::mutex> lock(state->mutex);
  while (!state->stopping) {
    state->wake.wait_for(lock, k_watch_poll);
    if (state->stopping) break;
    const watch_clock::time_point now = watch_clock::now();
    const unsigned long long serial = g_running_call.load(std::memory_order_acquire);
    if (serial != timed_serial) {
      timed_serial = serial;
      script_time = {};
    } else if (serial != 0 && !g_in_game_function.load(std::memory_order_acquire)) {
      script_time += now - last_round;
    }
    last_round = now;
    if (serial == 0) continue;
    int reason = interrupt_none;
    if (platform::quit_signal() != 0) {
      reason = interrupt_quit;
    } else if (script_time >= std::chrono::milliseconds(g_limit_ms.load())) {
      reason = interrupt_time;
    }
    if (reason == interrupt_none) continue;
    if (serial == asked_serial && now - asked_at < k_interrupt_repeat) continue;
    g_requested_reason.store(reason);
    g_asked_call.store(serial);
    if (platform::wake_script_thread()) {
      asked_serial = serial;
      asked_at = now;
      continue;
    }
    // No wake-up signal (its handler could not be set): a pending call
    // reaches a running script, though not one that waits. A full queue (the
    // main thread has not run Python since) is asked again next round.
    if (Py_AddPendingCall(interrupt_by_pending_call, reinterpret_cast<void*>(static_cast<uintptr_t>(serial))) != 0) {
      continue;
    }
    asked_serial = serial;
    asked_at = now;
    // Queued from another thread, the call only runs once the main thread
    // recomputes its eval breaker, which it does when it takes the GIL back:
    // asking for the GIL makes it hand it over at its next instruction. The
    // lock is released before: stop() may be waiting for this thread.
    lock.unlock();
    const PyGILState_STATE gil = PyGILState_Ensure();
    PyGILState_Release(gil);
    lock.lock();
  }
}

void start_watchdog() {
  if (g_watchdog) return;
  g_interrupt_type = PyErr_NewExceptionWithDoc(
      "velmora.ScriptInterrupted", "Raised inside a script call that ran too long or while the game quits.",
      PyExc_BaseException, nullptr);
  if (!g_interrupt_type) {
    log_error("watchdog");
    g_interrupt_type = PyExc_KeyboardInterrupt;
    Py_INCREF(g_interrupt_type);
  }
  install_wake_handler();
  cap_recursion_limit();
  g_watchdog = new watchdog_state;
  g_watchdog->thread = std::thread(watch, g_watchdog);
}

void stop_watchdog() {
  if (!g_watchdog) return;
  {
    std::lock_guard<std::mutex> lock(g_watchdog->mutex);
    g_watchdog->stopping = true;
  }
  g_watchdog->wake.notify_one();
  // The watchdog may be waiting for the GIL this thread holds.
  Py_BEGIN_ALLOW_THREADS
  g_watchdog->thread.join();
  Py_END_ALLOW_THREADS
  delete g_watchdog;
  g_watchdog = nullptr;
  end_trace();
  Py_CLEAR(g_set_recursion_limit);
  Py_CLEAR(g_interrupt_type);
}

}  // namespace

void set_call_limit_ms(int ms) { g_limit_ms.store(ms < 1 ? 1 : ms); }

int call_limit_ms() { return g_limit_ms.load(); }

native_time::native_time() {
  if (g_call_depth == 0 || g_in_game_function.load(std::memory_order_relaxed)) return;
  g_in_game_function.store(true, std::memory_order_release);
  m_paused = true;
}

native_time::~native_time() {
  if (m_paused) g_in_game_function.store(false, std::memory_order_release);
}

watched_call::watched_call(const char* module, const char* callback) : m_module(module), m_callback(callback) {
  if (g_call_depth++ != 0) {
    // A script called back from inside a game function: its time counts.
    if (g_in_game_function.load(std::memory_order_relaxed)) {
      g_in_game_function.store(false, std::memory_order_release);
      m_resumed = true;
    }
    return;
  }
  // Plain stores on x86 (release order): a call costs nothing measurable.
  m_serial = ++g_next_serial;
  g_running_call.store(m_serial, std::memory_order_release);
}

watched_call::~watched_call() {
  --g_call_depth;
  if (m_resumed) g_in_game_function.store(true, std::memory_order_release);
  if (m_serial == 0) return;
  g_running_call.store(0, std::memory_order_release);
  if (g_traced_call == m_serial) end_trace();
  // An interruption the script caught: the call returned, but it was stopped.
  if (g_interrupted_call.load() == m_serial && !PyErr_Occurred()) {
    platform::log_line("SCRIPT", "%s.%s: %s; the script caught it and went on", m_module ? m_module : "?",
                       m_callback ? m_callback : "?", interrupt_text(g_last_reason).c_str());
  }
}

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
  start_watchdog();
  return true;
}

bool is_running() { return g_running; }

void stop() {
  if (!g_running) return;
  // Before the interpreter goes: the watchdog must not queue into a dead one.
  stop_watchdog();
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
  PyObject* result = nullptr;
  {
    watched_call watch(module, callback);
    result = PyObject_CallObject(callable, args);
  }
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
  const bool interrupted = type && g_interrupt_type && PyErr_GivenExceptionMatches(type, g_interrupt_type);
  // The first line says what happened; the traceback says where.
  std::string what;
  if (exit_request) {
    what = "SystemExit ignored (a script cannot end the game)";
  } else if (interrupted) {
    what = interrupt_text(g_last_reason);
  } else {
    what = summary(type, value);
  }
  // An interruption raised inside a handler would bring along what it handled.
  const std::string text = format_exception(type, value, traceback, !interrupted);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_Clear();
  // One log line per traceback line, each under the context.
  platform::log_line("SCRIPT", "%s: %s", context ? context : "", what.c_str());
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

bool require_finite(float value, const char* function, const char* what) {
  if (std::isfinite(value)) return true;
  PyErr_Format(PyExc_ValueError, "%s: %s must be a finite number, not %s", function, what,
               std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf"));
  return false;
}

void raise_internal_error(PyObject* module) {
  const char* name = module && PyModule_Check(module) ? PyModule_GetName(module) : nullptr;
  if (!name) PyErr_Clear();
  PyErr_Format(PyExc_RuntimeError, "%s: internal error", name ? name : "script function");
}

}  // namespace script_host
