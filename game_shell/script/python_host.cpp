// The interpreter host (see python_host.h). Errors never reach the console:
// PyErr_Print would print to stderr without the subsystem prefix and, for
// SystemExit, end the process, so tracebacks are formatted here and logged.
// The watchdog thread never takes the GIL: it touches atomics, the
// interpreter's pending-call queue, the wake-up signal, a short-lived thread
// that asks for the GIL (and may wait for it for ever), and (only to name a
// call it gives up) the script thread's current frame, read as it stands.
// Everything else, the trace that stops a script which caught its
// interruption included, runs on the script thread.
//
// Index: [SECTION] errors, [SECTION] watchdog, [SECTION] life, [SECTION] path
// and modules, [SECTION] calls.
#include "game_shell/script/python_host.h"

// The script thread's current frame, read by the watchdog without the GIL to
// name a call it gives up (no public call reads it without allocating).
#define Py_BUILD_CORE 1
#include <internal/pycore_frame.h>
#undef Py_BUILD_CORE

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// Text kept of one str: a message of any size costs the log a few KB (the
// log cuts each line again at its own limit).
constexpr Py_ssize_t k_kept_text_bytes = 2048;

// str(object) as UTF-8, or a placeholder when even that fails. A longer text
// keeps its first k_kept_text_bytes and says how much was cut.
std::string to_text(PyObject* object) {
  if (!object) return "";
  PyObject* text = PyObject_Str(object);
  if (!text) {
    PyErr_Clear();
    return "<unprintable>";
  }
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size);
  std::string result;
  if (!utf8) {
    PyErr_Clear();
    result = "<unprintable>";
  } else if (size <= k_kept_text_bytes) {
    result.assign(utf8, static_cast<size_t>(size));
  } else {
    Py_ssize_t kept = k_kept_text_bytes;
    while (kept > 0 && (static_cast<unsigned char>(utf8[kept]) & 0xC0) == 0x80) --kept;
    result.assign(utf8, static_cast<size_t>(kept));
    result += " [... " + std::to_string(size - kept) + " bytes cut]";
  }
  Py_DECREF(text);
  return result;
}

// A traceback longer than this is logged by its innermost entries (where the
// script was); formatting a recursion's thousands of entries would freeze the
// game for seconds.
constexpr Py_ssize_t k_logged_traceback_entries = 40;

PyTracebackObject* next_entry(PyObject* entry) {
  return reinterpret_cast<PyTracebackObject*>(entry)->tb_next;
}

// traceback.format_exception as the interpreter started with it: a script
// that replaces the module's function changes nothing here. Owned.
PyObject* g_format_exception = nullptr;
PyObject* g_format_tb = nullptr;  // traceback.format_tb, the same way

// An exception message far longer than the log keeps is not handed to the
// traceback module: formatting 10^8 characters there takes seconds.
constexpr Py_ssize_t k_formatted_message_chars = 65536;

// True when the exception, or one it was raised from or while handling, has
// a message longer than k_formatted_message_chars.
bool has_long_message(PyObject* value) {
  int depth = 0;
  for (PyObject* exception = value; exception && PyExceptionInstance_Check(exception) && depth < 16; ++depth) {
    PyObject* message = PyObject_Str(exception);
    const bool long_message = message && PyUnicode_GET_LENGTH(message) > k_formatted_message_chars;
    if (!message) PyErr_Clear();
    Py_XDECREF(message);
    if (long_message) return true;
    PyObject* cause = PyException_GetCause(exception);
    PyObject* next = cause ? cause : PyException_GetContext(exception);
    Py_XDECREF(next);  // still held by exception
    exception = next;
  }
  return false;
}

// The entries as the traceback module writes them, without running any
// Python: the text when the module's formatting failed (it was interrupted,
// or a script broke it).
std::string plain_traceback(PyObject* traceback) {
  std::string text = "Traceback (most recent call last):\n";
  for (PyObject* entry = traceback; entry && PyTraceBack_Check(entry);
       entry = reinterpret_cast<PyObject*>(next_entry(entry))) {
    auto* tb = reinterpret_cast<PyTracebackObject*>(entry);
    PyCodeObject* code = tb->tb_frame ? PyFrame_GetCode(tb->tb_frame) : nullptr;
    const char* file = code ? PyUnicode_AsUTF8(code->co_filename) : nullptr;
    const char* function = code ? PyUnicode_AsUTF8(code->co_name) : nullptr;
    if (!file || !function) PyErr_Clear();
    text += std::string("  File \"") + (file ? file : "?") + "\", line " + std::to_string(tb->tb_lineno) + ", in " +
            (function ? function : "?") + "\n";
    Py_XDECREF(code);
  }
  return text;
}

// The traceback lines of an exception, as traceback.format_exception gives
// them; chained exceptions (the one being handled when it was raised) only
// when chain is set.
std::string format_exception(PyObject* type, PyObject* value, PyObject* traceback, bool chain) {
  Py_ssize_t entries = 0;
  for (PyObject* entry = traceback; entry && PyTraceBack_Check(entry);
       entry = reinterpret_cast<PyObject*>(next_entry(entry))) {
    ++entries;
  }
  std::string text;
  const Py_ssize_t left_out = entries > k_logged_traceback_entries ? entries - k_logged_traceback_entries : 0;
  for (Py_ssize_t i = 0; i < left_out; ++i) traceback = reinterpret_cast<PyObject*>(next_entry(traceback));
  if (left_out > 0) text.append("(").append(std::to_string(left_out)).append(" outer traceback entries left out)\n");
  PyObject* lines = nullptr;
  if (value && g_format_tb && has_long_message(value)) {
    // The entries alone, then the message cut here.
    PyObject* entries_text = PyObject_CallFunctionObjArgs(g_format_tb, traceback ? traceback : Py_None, nullptr);
    if (entries_text && PyList_Check(entries_text)) {
      text += "Traceback (most recent call last):\n";
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(entries_text); ++i) text += to_text(PyList_GET_ITEM(entries_text, i));
    } else {
      PyErr_Clear();
      text += plain_traceback(traceback);
    }
    Py_XDECREF(entries_text);
    text += std::string(type && PyExceptionClass_Check(type) ? PyExceptionClass_Name(type) : "error") + ": " +
            to_text(value);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  if (g_format_exception) {
    PyObject* args = Py_BuildValue("(OOO)", type, value ? value : Py_None, traceback ? traceback : Py_None);
    PyObject* options = args ? Py_BuildValue("{s:O}", "chain", chain ? Py_True : Py_False) : nullptr;
    if (options) lines = PyObject_Call(g_format_exception, args, options);
    Py_XDECREF(options);
    Py_XDECREF(args);
  }
  if (lines && PyList_Check(lines)) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(lines); ++i) text += to_text(PyList_GET_ITEM(lines, i));
  } else {
    PyErr_Clear();
    text += plain_traceback(traceback) + to_text(type) + ": " + to_text(value);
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

// One log line per line of text, each under the context; at most
// k_logged_error_lines, then how many more there were.
void log_text_lines(const char* context, const std::string& text) {
  size_t begin = 0;
  int logged = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    if (logged == k_logged_error_lines) {
      const auto more = std::count(text.begin() + static_cast<std::ptrdiff_t>(begin), text.end(), '\n') + 1;
      platform::log_line("SCRIPT", "%s:   [... %ld more lines cut]", context, static_cast<long>(more));
      return;
    }
    platform::log_line("SCRIPT", "%s:   %s", context, text.substr(begin, end - begin).c_str());
    ++logged;
    begin = end + 1;
  }
}

// [SECTION] watchdog

using watch_clock = std::chrono::steady_clock;

constexpr auto k_watch_poll = std::chrono::milliseconds(50);
// A call still running a second after the ask (it sat in C code that went on
// waiting) is asked again.
constexpr auto k_interrupt_repeat = std::chrono::seconds(1);
// While the game quits, formatting an error or releasing a result runs this
// long before it is stopped: the log keeps the traceback of what was stopped.
constexpr auto k_quit_phase_time = std::chrono::milliseconds(200);

enum interrupt_reason : int { interrupt_none = 0, interrupt_time = 1, interrupt_quit = 2 };

std::atomic<int> g_limit_ms{5000};
std::atomic<int> g_give_up_ms{5000};
// Formatting an error or releasing a result may run at least this long: the
// traceback module's first use takes a while on a slow machine.
constexpr int k_phase_min_limit_ms = 1000;
// The limit of the call running now, and of the call the last interruption
// reached (script thread only), for its message.
std::atomic<int> g_running_limit_ms{5000};
int g_last_limit_ms = 5000;
// The serial of the outermost call running now (0: none) and the serial of the
// call the last interruption reached. Serials count up from 1 and are never
// reused, so a late interruption cannot meet a later call.
std::atomic<unsigned long long> g_running_call{0};
// The outermost call's own object (its name), for the line of a give-up (read
// there only while the call has been running for seconds), and whether it
// formats an error or releases a result.
std::atomic<const watched_call*> g_running_watch{nullptr};
std::atomic<bool> g_running_phase{false};
// Set while a script function of the game runs (its time is not the script's).
std::atomic<bool> g_in_game_function{false};
std::atomic<unsigned long long> g_interrupted_call{0};
// Why the watchdog asks (its thread writes it before asking); what the last
// interruption said (script thread only, read by log_error).
std::atomic<int> g_requested_reason{interrupt_none};
int g_last_reason = interrupt_none;
// Script thread only: the serial counter and the nesting depth of calls.
unsigned long long g_next_serial = 0;
int g_call_depth = 0;
// The exception the watchdog raises: a BaseException, like KeyboardInterrupt.
PyObject* g_interrupt_type = nullptr;
// The script thread's state, read by the watchdog thread.
PyThreadState* g_script_state = nullptr;
// What the watchdog put back while the running call ran (platform's bits),
// for the line the script thread logs when the call returns.
std::atomic<unsigned> g_signal_changes{0};

std::mutex g_give_up_mutex;
give_up_hook g_give_up_hook;

struct watchdog_state {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};
// Made with the interpreter, joined and deleted by stop(). A test program never
// stops the interpreter: the thread then simply ends with the process.
watchdog_state* g_watchdog = nullptr;

std::string seconds_text(int ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
  return text;
}

std::string limit_text() { return seconds_text(g_last_limit_ms); }

std::string interrupt_text(int reason) {
  return reason == interrupt_quit ? "interrupted: the game is quitting" : "interrupted after " + limit_text();
}

// [interruption] The first interruption of a call is an exception raised where
// the script runs; a script may catch it (except BaseException), so from then
// on a trace function raises it again on every line and every call until the
// call is back with us. The instance is the same each time: raised inside its
// own handler it gets no __context__, and its traceback keeps the line where
// the script first was. Script thread only.
unsigned long long g_traced_call = 0;  // the call the trace stops (0: no trace)
PyObject* g_interruption = nullptr;    // the instance raised, owned
// The call the interruption was last raised in (a call that starts while the
// game quits is traced from its start, and may end before any line ran).
unsigned long long g_raised_in_call = 0;
// The call whose interruption the unraisable hook already logged.
unsigned long long g_reported_in_call = 0;

void raise_interruption() {
  g_raised_in_call = g_traced_call;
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

// From here on the call raises the interruption on every line.
void start_trace(unsigned long long serial, int reason) {
  g_last_reason = reason;
  g_last_limit_ms = g_running_limit_ms.load(std::memory_order_relaxed);
  g_interrupted_call.store(serial);
  g_traced_call = serial;
  PyEval_SetTrace(trace_interrupted_call, nullptr);
}

// Runs on the script thread inside the eval loop of whatever Python code runs
// there (as a pending call or a signal handler). Raises only when the call the
// watchdog asked for is still the one running.
int interrupt_script(unsigned long long serial) {
  if (serial == 0 || g_running_call.load(std::memory_order_relaxed) != serial) return 0;
  // The trace already raises on every line: nothing to add.
  if (g_traced_call == serial) return 0;
  start_trace(serial, g_requested_reason.load());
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
// The handler as installed, and the signal module's own getsignal and signal
// (a script may replace the module's names): owned.
PyObject* g_wake_handler = nullptr;
PyObject* g_get_signal = nullptr;
PyObject* g_set_signal = nullptr;

// The signal reaches the script where it waits (time.sleep checks for signals
// when woken) and where it runs. The interpreter runs Python signal handlers
// on the thread that started it only, which is where scripts run.
bool install_wake_handler() {
  platform::remember_script_thread();
  const int signal_number = platform::script_wake_signal();
  PyObject* module = PyImport_ImportModule("_signal");
  g_get_signal = module ? PyObject_GetAttrString(module, "getsignal") : nullptr;
  g_set_signal = module ? PyObject_GetAttrString(module, "signal") : nullptr;
  Py_XDECREF(module);
  g_wake_handler = PyCFunction_New(&k_wake_handler, nullptr);
  PyObject* previous = g_wake_handler && g_set_signal
                           ? PyObject_CallFunction(g_set_signal, "iO", signal_number, g_wake_handler)
                           : nullptr;
  if (!previous) {
    log_error("watchdog: wake-up signal");
    return false;
  }
  Py_DECREF(previous);
  platform::keep_system_calls_restarting(signal_number);
  platform::remember_script_signals();
  return true;
}

// [signal guard] Scripts reach signal state through a few functions of the
// signal and traceback-dumper modules: each is wrapped so that a call of it
// marks the signal state touched. Only then does a call's end look at it
// (syscalls and a lookup): an untouched call costs one flag. The watchdog
// still puts the quit signals' handlers back on its own rounds, whatever way
// they were changed.
std::atomic<bool> g_signals_touched{false};

PyObject* touching_signals(PyObject* original, PyObject* args, PyObject* keywords) {
  g_signals_touched.store(true, std::memory_order_relaxed);
  return PyObject_Call(original, args, keywords);
}

PyMethodDef k_touching_signals = {"signal_call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(touching_signals)),
                                  METH_VARARGS | METH_KEYWORDS, nullptr};

// Replaces module.name (and the same object in also, where the signal module
// copied it, and as __wrapped__ of also's own wrapper) by the marking wrapper.
void mark_when_called(PyObject* module, const char* name, PyObject* also) {
  PyObject* original = module ? PyObject_GetAttrString(module, name) : nullptr;
  PyObject* wrapper = original ? PyCFunction_New(&k_touching_signals, original) : nullptr;
  if (wrapper) {
    PyObject_SetAttrString(module, name, wrapper);
    PyObject* copied = also ? PyObject_GetAttrString(also, name) : nullptr;
    if (copied == original) {
      PyObject_SetAttrString(also, name, wrapper);
    } else if (copied && PyFunction_Check(copied)) {
      PyObject_SetAttrString(copied, "__wrapped__", wrapper);
    }
    Py_XDECREF(copied);
  }
  PyErr_Clear();
  Py_XDECREF(wrapper);
  Py_XDECREF(original);
}

void guard_signal_functions() {
  PyObject* core = PyImport_ImportModule("_signal");
  PyObject* module = PyImport_ImportModule("signal");
  PyObject* dumper = PyImport_ImportModule("faulthandler");
  PyErr_Clear();
  for (const char* name : {"signal", "pthread_sigmask", "siginterrupt"}) mark_when_called(core, name, module);
  for (const char* name : {"register", "unregister"}) mark_when_called(dumper, name, nullptr);
  Py_XDECREF(dumper);
  Py_XDECREF(module);
  Py_XDECREF(core);
}

// After the outermost call: what the script changed about signals goes back,
// with one line. The wake-up signal's handler in the interpreter's own table
// first (the platform then finds its action as it was), then the platform's
// part. Keeps a pending error as it was.
void restore_signals(const watched_call* call) {
  const bool touched = g_signals_touched.exchange(false, std::memory_order_relaxed);
  if (!touched && g_signal_changes.load(std::memory_order_relaxed) == 0) return;
  unsigned changes = g_signal_changes.exchange(0);
  if (touched && g_get_signal && g_wake_handler) {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    const int signal_number = platform::script_wake_signal();
    PyObject* current = PyObject_CallFunction(g_get_signal, "i", signal_number);
    if (current != g_wake_handler) {
      PyObject* previous = PyObject_CallFunction(g_set_signal, "iO", signal_number, g_wake_handler);
      Py_XDECREF(previous);
      platform::keep_system_calls_restarting(signal_number);
      changes |= platform::changed_wake_action;
    }
    Py_XDECREF(current);
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
  }
  changes |= platform::restore_script_signals(true);
  if (changes != 0) {
    platform::log_line("SCRIPT", "%s: the script changed %s; put back", call->name().c_str(),
                       platform::script_signal_change_text(changes).c_str());
  }
}

// [recursion] A recursion a million frames deep holds hundreds of megabytes and
// takes seconds to unwind once it is interrupted, so a script's
// sys.setrecursionlimit is capped: at this depth an interruption comes back
// at once.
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
  // Threads a script starts recurse as deep: they get a stack that holds it.
  PyObject* threads = PyImport_ImportModule("_thread");
  PyObject* previous = threads ? PyObject_CallMethod(threads, "stack_size", "n",
                                                     static_cast<Py_ssize_t>(k_script_stack_bytes))
                               : nullptr;
  if (!previous) log_error("_thread.stack_size");
  Py_XDECREF(previous);
  Py_XDECREF(threads);
  g_set_recursion_limit = PySys_GetObject("setrecursionlimit");  // borrowed
  Py_XINCREF(g_set_recursion_limit);
  PyObject* capped = g_set_recursion_limit ? PyCFunction_New(&k_capped_recursion_limit, nullptr) : nullptr;
  if (!capped || PySys_SetObject("setrecursionlimit", capped) != 0) log_error("sys.setrecursionlimit");
  Py_XDECREF(capped);
}

// [unraisable] An error the interpreter cannot raise (in a __del__, most often
// the interruption of one) is logged under the running call, without running
// Python to format it: the trace may still stop every line.
PyObject* on_unraisable(PyObject*, PyObject* args) {
  const watched_call* running = g_running_watch.load(std::memory_order_relaxed);
  const std::string context = running ? running->name() : "script";
  PyObject* type = PyObject_GetAttrString(args, "exc_type");
  PyObject* value = PyObject_GetAttrString(args, "exc_value");
  PyObject* traceback = PyObject_GetAttrString(args, "exc_traceback");
  PyErr_Clear();
  const bool interrupted = type && PyExceptionClass_Check(type) && PyErr_GivenExceptionMatches(type, g_interrupt_type);
  const std::string what = interrupted ? interrupt_text(g_last_reason) : summary(type, value);
  if (interrupted) g_reported_in_call = g_running_call.load(std::memory_order_relaxed);
  platform::log_line("SCRIPT", "%s: exception ignored in a finaliser: %s", context.c_str(), what.c_str());
  if (traceback && PyTraceBack_Check(traceback)) {
    std::string text = plain_traceback(traceback);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    log_text_lines(context.c_str(), text);
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_Clear();
  Py_RETURN_NONE;
}

PyMethodDef k_unraisable = {"unraisablehook", on_unraisable, METH_O, "Log an error that cannot be raised."};

void install_unraisable_hook() {
  PyObject* hook = PyCFunction_New(&k_unraisable, nullptr);
  if (!hook || PySys_SetObject("unraisablehook", hook) != 0) log_error("sys.unraisablehook");
  Py_XDECREF(hook);
}

// [garbage] The cyclic collector runs the finalisers of script objects
// whenever an allocation crosses its threshold, also while no call is
// watched (the game building a callback's arguments): a collection that
// starts outside every call is watched as one.
watched_call* g_collection_watch = nullptr;

PyObject* on_collection(PyObject*, PyObject* args) {
  const char* phase = nullptr;
  PyObject* info = nullptr;
  if (!PyArg_ParseTuple(args, "sO", &phase, &info)) {
    PyErr_Clear();
    Py_RETURN_NONE;
  }
  if (std::strcmp(phase, "start") == 0) {
    if (g_call_depth == 0 && !g_collection_watch) {
      g_collection_watch = new watched_call("scripts", nullptr, "collecting garbage");
    }
  } else if (g_collection_watch) {
    delete g_collection_watch;
    g_collection_watch = nullptr;
  }
  Py_RETURN_NONE;
}

PyMethodDef k_collection = {"velmora_collection", on_collection, METH_VARARGS, nullptr};

void watch_collections() {
  PyObject* gc = PyImport_ImportModule("gc");
  PyObject* callbacks = gc ? PyObject_GetAttrString(gc, "callbacks") : nullptr;
  PyObject* hook = callbacks ? PyCFunction_New(&k_collection, nullptr) : nullptr;
  if (!hook || !PyList_Check(callbacks) || PyList_Append(callbacks, hook) != 0) log_error("gc.callbacks");
  Py_XDECREF(hook);
  Py_XDECREF(callbacks);
  Py_XDECREF(gc);
}

// [script output] sys.stderr is the log's stream: what a script writes there
// (print to it, a warning) becomes "SCRIPT: stderr:" lines, each cut like any
// log line, instead of bytes of any length between the log's lines.
constexpr size_t k_output_line_bytes = platform::k_log_line_limit - 64;
std::string g_output_line;
size_t g_output_cut = 0;

void flush_output_line() {
  if (g_output_cut > 0) {
    platform::log_line("SCRIPT", "stderr: %s [... %zu bytes cut]", g_output_line.c_str(), g_output_cut);
  } else {
    platform::log_line("SCRIPT", "stderr: %s", g_output_line.c_str());
  }
  g_output_line.clear();
  g_output_cut = 0;
}

PyObject* write_output(PyObject*, PyObject* text) {
  if (!PyUnicode_Check(text)) {
    PyErr_Format(PyExc_TypeError, "write() argument must be str, not %.100s", Py_TYPE(text)->tp_name);
    return nullptr;
  }
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text, &size);
  if (!bytes) return nullptr;
  const char* end = bytes + size;
  while (bytes < end) {
    const char* line_end = static_cast<const char*>(std::memchr(bytes, '\n', static_cast<size_t>(end - bytes)));
    const char* piece_end = line_end ? line_end : end;
    const size_t piece = static_cast<size_t>(piece_end - bytes);
    const size_t room = k_output_line_bytes - std::min(k_output_line_bytes, g_output_line.size());
    g_output_line.append(bytes, std::min(piece, room));
    g_output_cut += piece - std::min(piece, room);
    if (!line_end) break;
    flush_output_line();
    bytes = line_end + 1;
  }
  return PyLong_FromSsize_t(PyUnicode_GET_LENGTH(text));
}

PyObject* flush_output(PyObject*, PyObject*) { Py_RETURN_NONE; }

// The descriptor below (a traceback dumper writes there itself).
PyObject* output_descriptor(PyObject*, PyObject*) { return PyLong_FromLong(2); }

PyMethodDef k_output_methods[] = {{"write", write_output, METH_O, nullptr},
                                  {"flush", flush_output, METH_NOARGS, nullptr},
                                  {"fileno", output_descriptor, METH_NOARGS, nullptr},
                                  {nullptr, nullptr, 0, nullptr}};

// A plain namespace with write and flush, and what file-like readers look for.
void log_script_output() {
  PyObject* types = PyImport_ImportModule("types");
  PyObject* make = types ? PyObject_GetAttrString(types, "SimpleNamespace") : nullptr;
  PyObject* write = make ? PyCFunction_New(&k_output_methods[0], nullptr) : nullptr;
  PyObject* flush = write ? PyCFunction_New(&k_output_methods[1], nullptr) : nullptr;
  PyObject* fileno = flush ? PyCFunction_New(&k_output_methods[2], nullptr) : nullptr;
  PyObject* keywords = fileno ? Py_BuildValue("{s:O,s:O,s:O,s:s,s:s,s:O}", "write", write, "flush", flush, "fileno",
                                              fileno, "encoding", "utf-8", "errors", "replace", "closed", Py_False)
                              : nullptr;
  PyObject* args = keywords ? PyTuple_New(0) : nullptr;
  PyObject* stream = args ? PyObject_Call(make, args, keywords) : nullptr;
  if (!stream || PySys_SetObject("stderr", stream) != 0) log_error("sys.stderr");
  Py_XDECREF(stream);
  Py_XDECREF(args);
  Py_XDECREF(keywords);
  Py_XDECREF(fileno);
  Py_XDECREF(flush);
  Py_XDECREF(write);
  Py_XDECREF(make);
  Py_XDECREF(types);
}

// [give-up] The text of a str without the GIL: only what is there already (an
// ASCII string's own bytes, or the UTF-8 the interpreter cached).
const char* text_as_it_stands(PyObject* object) {
  if (!object || !PyUnicode_Check(object)) return nullptr;
  if (PyUnicode_IS_COMPACT_ASCII(object)) return static_cast<const char*>(PyUnicode_DATA(object));
  if (PyUnicode_IS_COMPACT(object)) return reinterpret_cast<PyCompactUnicodeObject*>(object)->utf8;
  return nullptr;
}

// The interpreter's own library folder: a call stuck in there is named by the
// level's line that called into it too. Set once at start.
std::string g_library_folder;

std::string frame_place(_PyInterpreterFrame* frame) {
  PyCodeObject* code = frame->f_code;
  const char* file = text_as_it_stands(code->co_filename);
  const char* function = text_as_it_stands(code->co_name);
  const int last = _PyInterpreterFrame_LASTI(frame);
  const int line = last >= 0 && last < Py_SIZE(code)
                       ? PyCode_Addr2Line(code, last * static_cast<int>(sizeof(_Py_CODEUNIT)))
                       : code->co_firstlineno;
  return std::string(file ? file : "?") + ", line " + std::to_string(line) + ", in " + (function ? function : "?");
}

bool in_library(_PyInterpreterFrame* frame) {
  const char* file = text_as_it_stands(frame->f_code->co_filename);
  return file && !g_library_folder.empty() && std::strncmp(file, g_library_folder.c_str(), g_library_folder.size()) == 0;
}

// "<file>, line <n>, in <function>" of the script thread's innermost Python
// frame (and of the innermost one outside the interpreter's library, when
// that is another). The thread is stuck inside one C function (or a wait)
// called from there, so the frames hold still while they are read; nothing
// is allocated in the interpreter.
std::string stuck_place() {
  _PyCFrame* cframe = g_script_state ? g_script_state->cframe : nullptr;
  _PyInterpreterFrame* innermost = cframe ? cframe->current_frame : nullptr;
  if (!innermost || !innermost->f_code || !PyCode_Check(innermost->f_code)) return "outside any script line";
  std::string place = frame_place(innermost);
  int depth = 0;
  for (_PyInterpreterFrame* frame = innermost; frame && depth < 1000; frame = frame->previous, ++depth) {
    if (!frame->f_code || !PyCode_Check(frame->f_code)) break;
    if (in_library(frame)) continue;
    if (frame != innermost) place = frame_place(frame) + ", inside " + place;
    break;
  }
  return place;
}

// A pending call queued from another thread only runs once the script
// thread looks at its eval breaker, which nothing sets from here; a thread
// that asks for the GIL does (the script thread is asked to drop it at its
// next instruction, and runs its pending calls there first). The asking
// thread may wait for ever (a loop inside one C function never drops the
// GIL), so it is a thread of its own, one at a time.
std::atomic<bool> g_knocking{false};

void knock_for_the_gil() {
  if (g_knocking.exchange(true)) return;
  std::thread([] {
    const PyGILState_STATE gil = PyGILState_Ensure();
    PyGILState_Release(gil);
    g_knocking.store(false);
  }).detach();
}

// Asks the script thread to stop its call, three ways: the wake-up signal's
// handler marked as called (C code that checks for signals, a regular
// expression's matcher, runs it even while the thread masks the signal); a
// pending call that raises the interruption (no script can replace it); and
// the wake-up signal itself, which ends a wait and is looked at at once.
void ask_to_stop(unsigned long long serial) {
  PyErr_SetInterruptEx(platform::script_wake_signal());
  if (Py_AddPendingCall(interrupt_by_pending_call, reinterpret_cast<void*>(static_cast<uintptr_t>(serial))) == 0) {
    knock_for_the_gil();
  }
  platform::wake_script_thread();
}

[[noreturn]] void give_up(int reason, watch_clock::duration waited) {
  const watched_call* running = g_running_watch.load();
  const std::string place = stuck_place();
  const int waited_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
  if (reason == interrupt_quit) {
    platform::log_line("SCRIPT", "%s: still running %s after the quit signal (%s): the game saves and ends",
                       running ? running->name().c_str() : "script", seconds_text(waited_ms).c_str(), place.c_str());
  } else {
    platform::log_line("SCRIPT", "%s: did not return %s after it was interrupted (%s): the game saves and ends",
                       running ? running->name().c_str() : "script", seconds_text(waited_ms).c_str(), place.c_str());
  }
  give_up_hook hook;
  {
    std::lock_guard<std::mutex> lock(g_give_up_mutex);
    hook = g_give_up_hook;
  }
  if (hook) hook();
  platform::end_process(reason == interrupt_quit ? 0 : k_stuck_call_status, false);
}

// The watchdog times calls by sampling, so a call costs no clock read: each
// round, the time since the last round counts for the call running now when
// it was running then too, unless a game function runs at that moment (a
// script that keeps calling game functions is sampled in proportion). A call
// first seen this round starts at 0: it is timed at most one round short.
void watch(watchdog_state* state) {
  unsigned long long asked_serial = 0;
  watch_clock::time_point asked_at{};
  watch_clock::time_point first_asked_at{};
  unsigned long long timed_serial = 0;
  watch_clock::duration script_time{};
  watch_clock::time_point call_seen_at{};
  watch_clock::time_point quit_seen_at{};
  bool quit_seen = false;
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
      call_seen_at = now;
    } else if (serial != 0 && !g_in_game_function.load(std::memory_order_acquire)) {
      script_time += now - last_round;
    }
    last_round = now;
    const bool quitting = platform::quit_signal() != 0;
    if (quitting && !quit_seen) quit_seen_at = now;
    quit_seen = quitting;
    // A quit signal must not be lost to a script's SIG_IGN, however set.
    if (const unsigned changes = platform::restore_script_signals(false)) g_signal_changes.fetch_or(changes);
    if (serial == 0) continue;
    int reason = interrupt_none;
    if (quitting && (!g_running_phase.load(std::memory_order_relaxed) || script_time >= k_quit_phase_time)) {
      reason = interrupt_quit;
    } else if (script_time >= std::chrono::milliseconds(g_running_limit_ms.load())) {
      reason = interrupt_time;
    }
    if (reason == interrupt_none) continue;
    if (serial == asked_serial) {
      if (reason == interrupt_quit) {
        const watch_clock::duration waited = now - std::max(quit_seen_at, call_seen_at);
        if (platform::quit_signal_count() >= 2 || waited >= std::chrono::milliseconds(k_quit_grace_ms)) {
          give_up(reason, now - quit_seen_at);
        }
      } else if (now - first_asked_at >= std::chrono::milliseconds(g_give_up_ms.load())) {
        give_up(reason, now - first_asked_at);
      }
      if (now - asked_at < k_interrupt_repeat) continue;
    } else {
      first_asked_at = now;
    }
    g_requested_reason.store(reason);
    g_asked_call.store(serial);
    ask_to_stop(serial);
    asked_serial = serial;
    asked_at = now;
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
  PyObject* traceback_module = PyImport_ImportModule("traceback");
  g_format_exception = traceback_module ? PyObject_GetAttrString(traceback_module, "format_exception") : nullptr;
  g_format_tb = traceback_module ? PyObject_GetAttrString(traceback_module, "format_tb") : nullptr;
  Py_XDECREF(traceback_module);
  if (!g_format_exception || !g_format_tb) log_error("traceback.format_exception");
  g_script_state = PyThreadState_Get();
  PyObject* os_module = PyImport_ImportModule("os");
  PyObject* library = os_module ? PyObject_GetAttrString(os_module, "__file__") : nullptr;
  if (library && PyUnicode_Check(library)) {
    const std::string os_file = to_text(library);
    g_library_folder = os_file.substr(0, os_file.find_last_of('/') + 1);
  }
  PyErr_Clear();
  Py_XDECREF(library);
  Py_XDECREF(os_module);
  install_wake_handler();
  guard_signal_functions();
  cap_recursion_limit();
  install_unraisable_hook();
  watch_collections();
  log_script_output();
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
  g_watchdog->thread.join();
  // A knock still waiting gets the GIL and goes before the interpreter does.
  Py_BEGIN_ALLOW_THREADS
  while (g_knocking.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Py_END_ALLOW_THREADS
  delete g_watchdog;
  g_watchdog = nullptr;
  end_trace();
  Py_CLEAR(g_set_recursion_limit);
  Py_CLEAR(g_format_exception);
  Py_CLEAR(g_format_tb);
  Py_CLEAR(g_wake_handler);
  Py_CLEAR(g_get_signal);
  Py_CLEAR(g_set_signal);
  Py_CLEAR(g_interrupt_type);
}

}  // namespace

void set_call_limit_ms(int ms) { g_limit_ms.store(ms < 1 ? 1 : ms); }

int call_limit_ms() { return g_limit_ms.load(); }

void set_give_up_ms(int ms) { g_give_up_ms.store(ms < 1 ? 1 : ms); }

int give_up_ms() { return g_give_up_ms.load(); }

give_up_hook set_give_up_hook(give_up_hook hook) {
  std::lock_guard<std::mutex> lock(g_give_up_mutex);
  give_up_hook previous = std::move(g_give_up_hook);
  g_give_up_hook = std::move(hook);
  return previous;
}

native_time::native_time() {
  if (g_call_depth == 0 || g_in_game_function.load(std::memory_order_relaxed)) return;
  g_in_game_function.store(true, std::memory_order_release);
  m_paused = true;
}

native_time::~native_time() {
  if (m_paused) g_in_game_function.store(false, std::memory_order_release);
}

namespace {

// Cut at the buffer, never past it: a few bytes copied per call.
template <size_t N>
void copy_name(char (&buffer)[N], const char* name) {
  size_t i = 0;
  for (; i + 1 < N && name[i]; ++i) buffer[i] = name[i];
  buffer[i] = 0;
}

}  // namespace

std::string watched_call::name() const {
  std::string text = m_module;
  if (m_callback[0]) text.append(".").append(m_callback);
  if (m_phase) text.append(" (").append(m_phase).append(")");
  return text;
}

watched_call::watched_call(const char* module, const char* callback, const char* phase) {
  if (g_call_depth++ != 0) {
    // A script called back from inside a game function: its time counts.
    if (g_in_game_function.load(std::memory_order_relaxed)) {
      g_in_game_function.store(false, std::memory_order_release);
      m_resumed = true;
    }
    return;
  }
  copy_name(m_module, module ? module : "?");
  copy_name(m_callback, callback ? callback : "");
  m_phase = phase;
  // Plain stores on x86 (release order): a call costs nothing measurable.
  m_serial = ++g_next_serial;
  g_running_watch.store(this, std::memory_order_relaxed);
  g_running_phase.store(m_phase != nullptr, std::memory_order_relaxed);
  const int limit = g_limit_ms.load(std::memory_order_relaxed);
  g_running_limit_ms.store(m_phase ? std::max(limit, k_phase_min_limit_ms) : limit, std::memory_order_relaxed);
  g_running_call.store(m_serial, std::memory_order_release);
  // The game is quitting: the call stops at its first line.
  if (!m_phase && platform::quit_signal() != 0) start_trace(m_serial, interrupt_quit);
}

watched_call::~watched_call() {
  --g_call_depth;
  if (m_resumed) g_in_game_function.store(true, std::memory_order_release);
  if (m_serial == 0) return;
  g_running_call.store(0, std::memory_order_release);
  g_running_watch.store(nullptr, std::memory_order_relaxed);
  if (g_traced_call == m_serial) end_trace();
  restore_signals(this);
  if (g_interrupted_call.load() != m_serial || g_raised_in_call != m_serial) return;
  if (m_phase) {
    // Formatting an error or releasing a result: whatever ran is cut short.
    if (g_reported_in_call == m_serial) return;
    platform::log_line("SCRIPT", "%s: %s", name().c_str(), interrupt_text(g_last_reason).c_str());
  } else if (!PyErr_Occurred()) {
    // An interruption the script caught: the call returned, but it was stopped.
    platform::log_line("SCRIPT", "%s: %s; the script caught it and went on", name().c_str(),
                       interrupt_text(g_last_reason).c_str());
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

void release(PyObject* result, const char* module, const char* callback) {
  if (!result || !g_running) return;
  {
    watched_call watch(module, callback, "releasing its result");
    Py_DECREF(result);
  }
  // A finaliser's error went to the unraisable hook; nothing else may be left.
  PyErr_Clear();
}

void log_error(const char* context) {
  if (!PyErr_Occurred()) return;
  if (!context) context = "";
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  const bool exit_request = type && PyErr_GivenExceptionMatches(type, PyExc_SystemExit);
  const bool interrupted = type && g_interrupt_type && PyErr_GivenExceptionMatches(type, g_interrupt_type);
  const std::string interruption = interrupt_text(g_last_reason);
  // The first line says what happened; the traceback says where.
  std::string what;
  std::string text;
  {
    // A script's __str__, a traceback module it changed and the __del__ of
    // whatever the traceback held run here: watched like a call.
    watched_call watch(context, nullptr, "its error's text");
    PyErr_NormalizeException(&type, &value, &traceback);
    if (exit_request) {
      what = "SystemExit ignored (a script cannot end the game)";
    } else if (interrupted) {
      what = interruption;
    } else {
      what = summary(type, value);
    }
    // An interruption raised inside a handler would bring along what it handled.
    text = format_exception(type, value, traceback, !interrupted);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
  }
  // One log line per traceback line, each under the context.
  platform::log_line("SCRIPT", "%s: %s", context, what.c_str());
  log_text_lines(context, text);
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
