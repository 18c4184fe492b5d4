// The alarm and interval timers a script sets (signal.alarm, signal.setitimer
// for ITIMER_REAL, ITIMER_VIRTUAL, ITIMER_PROF, or ctypes) are put back after
// the call, with one line: the game has none, so a timer left running is
// cancelled. Their signals cannot end the game meanwhile (the program ignores
// them, platform::ignore_timer_signals); cancelling keeps a repeating timer
// from waking every thread of the game for the rest of the session. Owns the
// timers as they were before a call's first change. POSIX timers
// (timer_create through ctypes) are not looked at.
#include "game_shell/script/host_internal.h"

#include <sys/time.h>

#include <atomic>
#include <new>
#include <string>

#include "platform/log.h"

namespace script_host::internal {
namespace {

struct timer_kind {
  int which;
  const char* name;
};

constexpr timer_kind k_timers[] = {
    {ITIMER_REAL, "the real-time timer (signal.alarm's)"},
    {ITIMER_VIRTUAL, "the virtual timer"},
    {ITIMER_PROF, "the profiling timer"},
};
constexpr size_t k_timer_count = sizeof k_timers / sizeof k_timers[0];

// The timers before the first change since the last call ended (script
// thread, with the GIL). A timer the game had goes back to what was left of
// it then: the time between is not given back.
itimerval g_before[k_timer_count] = {};
bool g_saved = false;
// The game's own timers when the interpreter started: all stopped (read on
// the script thread before the watchdog starts).
bool g_game_has_none = false;
// Set by the watchdog's rounds when a timer runs that no call of the signal
// module set (ctypes): the call's end then stops it.
std::atomic<bool> g_noticed{false};

bool running(const itimerval& timer) {
  return timer.it_value.tv_sec != 0 || timer.it_value.tv_usec != 0 || timer.it_interval.tv_sec != 0 ||
         timer.it_interval.tv_usec != 0;
}

bool same(const itimerval& a, const itimerval& b) {
  return a.it_value.tv_sec == b.it_value.tv_sec && a.it_value.tv_usec == b.it_value.tv_usec &&
         a.it_interval.tv_sec == b.it_interval.tv_sec && a.it_interval.tv_usec == b.it_interval.tv_usec;
}

PyObject* setting_timer(PyObject* original, PyObject* args, PyObject* keywords) {
  if (!g_saved) {
    for (size_t i = 0; i < k_timer_count; ++i) ::getitimer(k_timers[i].which, &g_before[i]);
    g_saved = true;
  }
  return PyObject_Call(original, args, keywords);
}

PyMethodDef k_setting_timer = {"timer_call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(setting_timer)),
                               METH_VARARGS | METH_KEYWORDS, nullptr};

// _signal.name, and signal.name where the signal module copied it.
void wrap(PyObject* core, PyObject* module, const char* name) {
  PyObject* original = core ? PyObject_GetAttrString(core, name) : nullptr;
  PyObject* wrapper = original ? PyCFunction_New(&k_setting_timer, original) : nullptr;
  if (wrapper) {
    PyObject_SetAttrString(core, name, wrapper);
    PyObject* copied = module ? PyObject_GetAttrString(module, name) : nullptr;
    if (copied == original) PyObject_SetAttrString(module, name, wrapper);
    Py_XDECREF(copied);
  }
  PyErr_Clear();
  Py_XDECREF(wrapper);
  Py_XDECREF(original);
}

}  // namespace

void guard_timers() {
  g_game_has_none = true;
  for (const timer_kind& kind : k_timers) {
    itimerval now{};
    if (::getitimer(kind.which, &now) != 0 || running(now)) g_game_has_none = false;
  }
  PyObject* core = PyImport_ImportModule("_signal");
  PyObject* module = PyImport_ImportModule("signal");
  PyErr_Clear();
  for (const char* name : {"alarm", "setitimer"}) wrap(core, module, name);
  Py_XDECREF(module);
  Py_XDECREF(core);
}

// Three system calls a round (the timers are the process's, read from any
// thread); only when the game itself has none, so that any that runs is a
// script's.
void notice_timer_changes() {
  if (!g_game_has_none || g_noticed.load(std::memory_order_relaxed)) return;
  for (const timer_kind& kind : k_timers) {
    itimerval now{};
    if (::getitimer(kind.which, &now) == 0 && running(now)) {
      g_noticed.store(true, std::memory_order_relaxed);
      return;
    }
  }
}

void restore_timers(const watched_call* call) {
  // A plain load first: an exchange at every call's end costs a locked
  // instruction, a fifth of a call.
  if (!g_saved && !g_noticed.load(std::memory_order_relaxed)) return;
  g_noticed.store(false, std::memory_order_relaxed);
  if (!g_saved) {
    for (itimerval& before : g_before) before = {};
  }
  g_saved = false;
  bool changed[k_timer_count] = {};
  bool any = false;
  bool game_had_one = false;
  for (size_t i = 0; i < k_timer_count; ++i) {
    game_had_one = game_had_one || running(g_before[i]);
    itimerval now{};
    if (::getitimer(k_timers[i].which, &now) != 0 || same(now, g_before[i])) continue;
    changed[i] = ::setitimer(k_timers[i].which, &g_before[i], nullptr) == 0;
    any = any || changed[i];
  }
  if (!any) return;
  try {
    std::string names;
    for (size_t i = 0; i < k_timer_count; ++i) {
      if (!changed[i]) continue;
      if (!names.empty()) names += ", ";
      names += k_timers[i].name;
    }
    log_put_back(call, "the script set " + names + (game_had_one ? "; put back" : "; cancelled"));
  } catch (const std::bad_alloc&) {
    platform::log_line("SCRIPT", "the script set a timer; put back (no memory left to name it)");
  }
}

}  // namespace script_host::internal
