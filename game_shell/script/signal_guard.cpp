// The signal guard: the wake-up signal's handler in the interpreter (through
// which the watchdog reaches a call that waits), the wrappers that mark the
// signal state touched when a script calls a signal function (and refuse the
// default action of a signal the game keeps ignored), and what a call
// changed about signals put back after it. Owns the handler object and the
// signal module's own getsignal and signal; the platform keeps the state
// itself (platform/system.h).
#include "game_shell/script/host_internal.h"

#include <atomic>
#include <csignal>
#include <string>

#include "platform/log.h"
#include "platform/system.h"

namespace script_host::internal {
namespace {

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

}  // namespace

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

namespace {

// [signal guard] Scripts reach signal state through a few functions of the
// signal and traceback-dumper modules: each is wrapped so that a call of it
// marks the signal state touched. Only then does a call's end look at it
// (syscalls and a lookup): an untouched call costs one flag. The watchdog
// still puts the quit signals' handlers back on its own rounds, whatever way
// they were changed.
std::atomic<bool> g_signals_touched{false};
// The signal module's SIG_DFL and SIG_IGN (plain integers in _signal).
constexpr long k_default_action = 0;
constexpr long k_ignore_action = 1;
// Set when a script asked for the default action of a signal the game keeps
// ignored (the call got "ignored" instead), for the line after the call.
bool g_default_refused = false;

PyObject* touching_signals(PyObject* original, PyObject* args, PyObject* keywords) {
  g_signals_touched.store(true, std::memory_order_relaxed);
  return PyObject_Call(original, args, keywords);
}

PyMethodDef k_touching_signals = {"signal_call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(touching_signals)),
                                  METH_VARARGS | METH_KEYWORDS, nullptr};

// [default actions] signal.signal(number, SIG_DFL) for a signal the game keeps
// ignored (the file-size, CPU-time and timer signals) would let a write past
// a limit or a timer end the game in the middle of the call: it sets
// SIG_IGN instead (and returns what was there, as the call would). A
// script's own handler is set as asked and works for its call.
PyObject* setting_signal(PyObject* original, PyObject* args, PyObject* keywords) {
  g_signals_touched.store(true, std::memory_order_relaxed);
  if (!keywords && PyTuple_Check(args) && PyTuple_GET_SIZE(args) == 2 && PyLong_Check(PyTuple_GET_ITEM(args, 0)) &&
      PyLong_Check(PyTuple_GET_ITEM(args, 1))) {
    const long signal_number = PyLong_AsLong(PyTuple_GET_ITEM(args, 0));
    const long handler = PyLong_AsLong(PyTuple_GET_ITEM(args, 1));
    if (PyErr_Occurred()) {
      PyErr_Clear();
    } else if (handler == k_default_action && signal_number > 0 && signal_number < NSIG &&
               platform::kept_ignored(static_cast<int>(signal_number))) {
      g_default_refused = true;
      PyObject* ignoring = Py_BuildValue("(ll)", signal_number, k_ignore_action);
      if (!ignoring) return nullptr;
      PyObject* result = PyObject_Call(original, ignoring, nullptr);
      Py_DECREF(ignoring);
      return result;
    }
  }
  return PyObject_Call(original, args, keywords);
}

PyMethodDef k_setting_signal = {"signal_call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(setting_signal)),
                                METH_VARARGS | METH_KEYWORDS, nullptr};

// Replaces module.name (and the same object in also, where the signal module
// copied it, and as __wrapped__ of also's own wrapper) by the marking wrapper.
void mark_when_called(PyObject* module, const char* name, PyObject* also, PyMethodDef* method = &k_touching_signals) {
  PyObject* original = module ? PyObject_GetAttrString(module, name) : nullptr;
  PyObject* wrapper = original ? PyCFunction_New(method, original) : nullptr;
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

}  // namespace

void guard_signal_functions() {
  PyObject* core = PyImport_ImportModule("_signal");
  PyObject* module = PyImport_ImportModule("signal");
  PyObject* dumper = PyImport_ImportModule("faulthandler");
  PyErr_Clear();
  mark_when_called(core, "signal", module, &k_setting_signal);
  for (const char* name : {"pthread_sigmask", "siginterrupt"}) mark_when_called(core, name, module);
  for (const char* name : {"register", "unregister"}) mark_when_called(dumper, name, nullptr);
  Py_XDECREF(dumper);
  Py_XDECREF(module);
  Py_XDECREF(core);
}

namespace {

// The signals the game keeps ignored, in the interpreter's own table too: a
// handler a script set there would otherwise still be named by getsignal.
unsigned ignore_kept_signals_again() {
  unsigned changes = 0;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (!platform::kept_ignored(signal_number)) continue;
    PyObject* current = PyObject_CallFunction(g_get_signal, "i", signal_number);
    const long handler = current && PyLong_Check(current) ? PyLong_AsLong(current) : -1;
    if (handler != k_ignore_action) {
      PyObject* previous = PyObject_CallFunction(g_set_signal, "il", signal_number, k_ignore_action);
      Py_XDECREF(previous);
      changes |= signal_number == SIGXFSZ ? platform::changed_file_size_action : platform::changed_timer_actions;
    }
    Py_XDECREF(current);
    PyErr_Clear();
  }
  return changes;
}

}  // namespace

// After the outermost call: what the script changed about signals goes back,
// with one line (counted when the same call does it again). The handlers in
// the interpreter's own table first (the wake-up signal's, and "ignored" for
// the signals the game keeps ignored; the platform then finds their actions
// as they were), then the platform's part. Keeps a pending error as it was.
void restore_signals(const watched_call* call) {
  const bool touched = g_signals_touched.exchange(false, std::memory_order_relaxed);
  if (!touched && g_signal_changes.load(std::memory_order_relaxed) == 0) return;
  unsigned changes = g_signal_changes.exchange(0);
  const bool refused = g_default_refused;
  g_default_refused = false;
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
    changes |= ignore_kept_signals_again();
    PyErr_Restore(type, value, traceback);
  }
  changes |= platform::restore_script_signals(true);
  if (refused) {
    log_put_back(call, "the script asked for the default action of a signal the game ignores (the CPU-time, timer "
                       "and file-size signals end the process by default): it stays ignored");
  }
  if (changes != 0) {
    log_put_back(call, "the script changed " + platform::script_signal_change_text(changes) + "; put back");
  }
}

void drop_signal_guard() {
  Py_CLEAR(g_wake_handler);
  Py_CLEAR(g_get_signal);
  Py_CLEAR(g_set_signal);
}

}  // namespace script_host::internal
