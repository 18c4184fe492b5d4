// The script watchdog: one thread, started with the interpreter, that times
// the outermost call into Python by sampling, asks a call past its limit (or
// running while the game quits) to stop, knocks for the GIL so the script
// thread looks, and gives up a call that cannot be stopped (save, then end).
// The script thread's half is here too: the serials of calls, the trace that
// raises the interruption on every line, and watched_call and native_time.
// The watchdog thread never takes the GIL: it touches atomics, the
// interpreter's pending-call queue, the wake-up signal, a short-lived thread
// that asks for the GIL (and may wait for it for ever), which eval loop the
// script thread runs (a pointer, only compared), and (only to name a call it
// gives up, after the save) the place the script thread published or, when
// it published none, its current frame, read as it stands.
#include "game_shell/script/host_internal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/system.h"

namespace script_host {
namespace internal {

// The serial of the outermost call running now (0: none). Serials count up
// from 1 and are never reused, so a late interruption cannot meet a later call.
std::atomic<unsigned long long> g_running_call{0};
// The outermost call's own object (its name), for the line of a give-up (read
// there only while the call has been running for seconds).
std::atomic<const watched_call*> g_running_watch{nullptr};
// What the last interruption said (script thread only, read by log_error).
int g_last_reason = interrupt_none;
// Script thread only: the nesting depth of calls.
int g_call_depth = 0;
// The exception the watchdog raises: a BaseException, like KeyboardInterrupt.
PyObject* g_interrupt_type = nullptr;
// What the watchdog put back while the running call ran (platform's bits),
// for the line the script thread logs when the call returns.
std::atomic<unsigned> g_signal_changes{0};
// The call whose interruption the unraisable hook already logged.
unsigned long long g_reported_in_call = 0;
// The serial the latest ask was for, read by the signal handler.
std::atomic<unsigned long long> g_asked_call{0};

}  // namespace internal

using namespace internal;

namespace {

using watch_clock = std::chrono::steady_clock;

constexpr auto k_watch_poll = std::chrono::milliseconds(50);
// A call still running a second after the ask (it sat in C code that went on
// waiting) is asked again.
constexpr auto k_interrupt_repeat = std::chrono::seconds(1);
// While the game quits, formatting an error or releasing a result runs this
// long before it is stopped: the log keeps the traceback of what was stopped.
constexpr auto k_quit_phase_time = std::chrono::milliseconds(200);

std::atomic<int> g_limit_ms{5000};
std::atomic<int> g_give_up_ms{5000};
// Formatting an error or releasing a result may run at least this long: the
// traceback module's first use takes a while on a slow machine.
constexpr int k_phase_min_limit_ms = 1000;
// The limit of the call running now, and of the call the last interruption
// reached (script thread only), for its message.
std::atomic<int> g_running_limit_ms{5000};
int g_last_limit_ms = 5000;
// Whether the outermost call formats an error or releases a result.
std::atomic<bool> g_running_phase{false};
// Set while a script function of the game runs: its own work is not the
// script's time. Script code it runs (an argument's __index__ or __float__, a
// sequence's __getitem__, a finaliser) runs in an eval loop of its own, and
// the marker of the game function's caller tells the two apart.
std::atomic<bool> g_in_game_function{false};
std::atomic<const void*> g_game_function_marker{nullptr};
// The serial of the call the last interruption reached.
std::atomic<unsigned long long> g_interrupted_call{0};
// Why the watchdog asks (its thread writes it before asking).
std::atomic<int> g_requested_reason{interrupt_none};
// Script thread only: the serial counter, and the last outermost call that
// was not a phase of another (its error is logged after it).
unsigned long long g_next_serial = 0;
unsigned long long g_call_chain = 0;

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

// [published place] Where the script was when the interruption was last raised
// in it, written by the script thread, for the line of a give-up: the watchdog
// then need not read frames that may be unwinding. A sequence count, odd while
// the text is written, tells a reader whether its copy is whole.
constexpr size_t k_place_bytes = 512;
std::atomic<unsigned> g_place_sequence{0};
std::atomic<unsigned long long> g_place_call{0};
std::array<std::atomic<char>, k_place_bytes> g_place_text{};

std::string frame_text(PyFrameObject* frame, bool* in_library) {
  PyCodeObject* code = PyFrame_GetCode(frame);
  const std::string file = to_text(code->co_filename);
  const std::string function = to_text(code->co_name);
  Py_DECREF(code);
  if (in_library) *in_library = in_interpreter_library(file);
  return file + ", line " + std::to_string(PyFrame_GetLineNumber(frame)) + ", in " + function;
}

// The innermost frame, and the innermost one outside the interpreter's library
// when that is another (as stuck_place names them). Keeps a pending error.
void publish_place(PyFrameObject* innermost) {
  if (!innermost) return;
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  bool library = false;
  std::string place = frame_text(innermost, &library);
  Py_INCREF(innermost);
  PyFrameObject* frame = innermost;
  for (int depth = 0; library && depth < 1000; ++depth) {
    PyFrameObject* outer = PyFrame_GetBack(frame);  // new reference
    Py_DECREF(frame);
    frame = outer;
    if (!frame) break;
    const std::string outer_place = frame_text(frame, &library);
    if (!library) place = outer_place + ", inside " + place;
  }
  Py_XDECREF(frame);
  PyErr_Restore(type, value, traceback);
  const unsigned sequence = g_place_sequence.load(std::memory_order_relaxed);
  g_place_sequence.store(sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  const size_t size = std::min(place.size(), k_place_bytes - 1);
  for (size_t i = 0; i < size; ++i) g_place_text[i].store(place[i], std::memory_order_relaxed);
  g_place_text[size].store(0, std::memory_order_relaxed);
  g_place_call.store(g_traced_call, std::memory_order_relaxed);
  g_place_sequence.store(sequence + 2, std::memory_order_release);
}

// What the script thread published for the call (empty: nothing, or a copy
// that was not whole).
std::string published_place(unsigned long long serial) {
  const unsigned before = g_place_sequence.load(std::memory_order_acquire);
  if ((before & 1) != 0) return {};
  std::string place;
  for (size_t i = 0; i < k_place_bytes; ++i) {
    const char c = g_place_text[i].load(std::memory_order_relaxed);
    if (c == 0) break;
    place += c;
  }
  const unsigned long long call = g_place_call.load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (g_place_sequence.load(std::memory_order_relaxed) != before || call != serial) return {};
  return place;
}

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

int trace_interrupted_call(PyObject*, PyFrameObject* frame, int what, PyObject*) {
  if (what != PyTrace_LINE && what != PyTrace_CALL) return 0;
  if (g_traced_call == 0 || g_running_call.load(std::memory_order_relaxed) != g_traced_call) return 0;
  if (PyErr_Occurred()) return 0;
  publish_place(frame);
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

}  // namespace

namespace internal {

std::string interrupt_text(int reason) {
  return reason == interrupt_quit ? "interrupted: the game is quitting" : "interrupted after " + limit_text();
}

// Runs on the script thread inside the eval loop of whatever Python code runs
// there (as a pending call or a signal handler). Raises only when the call the
// watchdog asked for is still the one running.
int interrupt_script(unsigned long long serial) {
  if (serial == 0 || g_running_call.load(std::memory_order_relaxed) != serial) return 0;
  // The trace already raises on every line: nothing to add.
  if (g_traced_call == serial) return 0;
  start_trace(serial, g_requested_reason.load());
  publish_place(PyEval_GetFrame());
  raise_interruption();
  return -1;
}

}  // namespace internal

namespace {

int interrupt_by_pending_call(void* token) {
  return interrupt_script(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(token)));
}

// A pending call queued from another thread only runs once the script
// thread looks at its eval breaker, which nothing sets from here; a thread
// that asks for the GIL does (the script thread is asked to drop it at its
// next instruction, and runs its pending calls there first). The asking
// thread may wait for ever (a loop inside one C function never drops the
// GIL), so it is a thread of its own, one at a time.
std::atomic<bool> g_knocking{false};

// Without a thread to knock with, the ask still reaches a script that runs
// Python code or waits (the handler marked as called, the wake-up signal).
void knock_for_the_gil() {
  if (g_knocking.exchange(true)) return;
  std::thread knocker;
  if (!platform::make_thread(knocker, [] {
        const PyGILState_STATE gil = PyGILState_Ensure();
        PyGILState_Release(gil);
        g_knocking.store(false);
      })) {
    static std::atomic<bool> s_logged{false};
    if (!s_logged.exchange(true)) platform::log_line("SCRIPT", "watchdog: no thread to ask for the GIL with");
    g_knocking.store(false);
    return;
  }
  knocker.detach();
}

// Asks the script thread to stop its call, three ways: the wake-up signal's
// handler marked as called (C code that checks for signals, a regular
// expression's matcher, runs it even while the thread masks the signal); a
// pending call that raises the interruption (no script can replace it); and
// the wake-up signal itself, which ends a wait and is looked at at once. Any
// wait: the signal's action no longer restarts what it interrupts until the
// call is over (the script thread puts that back; so does this thread, when
// the call ended before the signal went).
void ask_to_stop(unsigned long long serial) {
  PyErr_SetInterruptEx(platform::script_wake_signal());
  if (Py_AddPendingCall(interrupt_by_pending_call, reinterpret_cast<void*>(static_cast<uintptr_t>(serial))) == 0) {
    knock_for_the_gil();
  }
  platform::interrupt_script_waits();
  if (g_running_call.load() == serial) {
    platform::wake_script_thread();
  } else {
    platform::restart_script_waits();
  }
}

// Where the running call sits: what the script thread published when the
// interruption reached it, else (it never did: stuck in C code from before)
// its frames, which then hold still.
std::string where_the_call_sits(unsigned long long serial) {
  std::string place = published_place(serial);
  return place.empty() ? stuck_place() : place;
}

// The save first: naming the call and its place reads what the script thread
// holds, and nothing read there may cost the player's profile.
[[noreturn]] void give_up(watch_clock::duration waited) {
  give_up_hook hook;
  {
    std::lock_guard<std::mutex> lock(g_give_up_mutex);
    hook = g_give_up_hook;
  }
  if (hook) hook();
  const unsigned long long serial = g_running_call.load();
  const std::string name = running_call_name();
  const std::string place = where_the_call_sits(serial);
  const int waited_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
  platform::log_always("SCRIPT", "%s: did not return %s after it was interrupted (%s): the game saves and ends",
                       name.empty() ? "script" : name.c_str(), seconds_text(waited_ms).c_str(), place.c_str());
  platform::end_process(k_stuck_call_status, false);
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
    } else if (serial != 0 && (!g_in_game_function.load(std::memory_order_acquire) ||
                               script_code_runs_past(g_game_function_marker.load(std::memory_order_relaxed)))) {
      script_time += now - last_round;
    }
    last_round = now;
    notice_limit_changes();
    notice_timer_changes();
    notice_process_changes();
    const bool quitting = platform::quit_signal() != 0;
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
      // After a quit signal the program's quit guard ends a call that does not
      // come back (log_call_held_at_quit names it).
      if (reason == interrupt_time && now - first_asked_at >= std::chrono::milliseconds(g_give_up_ms.load())) {
        give_up(now - first_asked_at);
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

}  // namespace

namespace internal {

void start_watchdog() {
  if (g_interrupt_type) return;
  g_interrupt_type = PyErr_NewExceptionWithDoc(
      "velmora.ScriptInterrupted", "Raised inside a script call that ran too long or while the game quits.",
      PyExc_BaseException, nullptr);
  if (!g_interrupt_type) {
    log_error("watchdog");
    g_interrupt_type = PyExc_KeyboardInterrupt;
    Py_INCREF(g_interrupt_type);
  }
  keep_traceback_formatters();
  remember_script_frames();
  install_wake_handler();
  guard_signal_functions();
  guard_working_directory();
  guard_process_limits();
  guard_timers();
  guard_process_settings();
  cap_recursion_limit();
  install_unraisable_hook();
  watch_collections();
  log_script_output();
  g_watchdog = new watchdog_state;
  if (!platform::make_thread(g_watchdog->thread, [state = g_watchdog] { watch(state); })) {
    platform::log_line("SCRIPT", "watchdog: no thread to run on; a script call that never returns is not stopped");
    delete g_watchdog;
    g_watchdog = nullptr;
  }
}

void stop_watchdog() {
  if (!g_interrupt_type) return;
  if (g_watchdog) {
    {
      std::lock_guard<std::mutex> lock(g_watchdog->mutex);
      g_watchdog->stopping = true;
    }
    g_watchdog->wake.notify_one();
    g_watchdog->thread.join();
    delete g_watchdog;
    g_watchdog = nullptr;
  }
  // A knock still waiting gets the GIL and goes before the interpreter does.
  Py_BEGIN_ALLOW_THREADS
  while (g_knocking.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Py_END_ALLOW_THREADS
  end_trace();
  drop_environment();
  drop_traceback_formatters();
  drop_signal_guard();
  Py_CLEAR(g_interrupt_type);
}

// The running call's name, read from any thread: its object lives on the
// script thread's stack until the call ends, so what is read counts only when
// the same call still runs afterwards.
std::string running_call_name() {
  const unsigned long long serial = g_running_call.load(std::memory_order_acquire);
  const watched_call* call = g_running_watch.load(std::memory_order_acquire);
  if (serial == 0 || !call) return {};
  char module[sizeof call->m_module];
  char callback[sizeof call->m_callback];
  for (size_t i = 0; i < sizeof module; ++i) module[i] = call->m_module[i];
  for (size_t i = 0; i < sizeof callback; ++i) callback[i] = call->m_callback[i];
  const char* phase = call->m_phase;
  std::atomic_thread_fence(std::memory_order_acquire);
  if (g_running_call.load(std::memory_order_relaxed) != serial) return {};
  module[sizeof module - 1] = 0;
  callback[sizeof callback - 1] = 0;
  std::string text = module;
  if (callback[0]) text.append(".").append(callback);
  if (phase) text.append(" (").append(phase).append(")");
  return text;
}

}  // namespace internal

bool log_call_held_at_quit(int waited_ms) {
  const unsigned long long serial = g_running_call.load();
  const std::string name = running_call_name();
  if (serial == 0 || name.empty()) return false;
  const std::string place = where_the_call_sits(serial);
  platform::log_always("SCRIPT", "%s: still running %s after the quit signal (%s): the game saves and ends",
                       name.c_str(), seconds_text(waited_ms).c_str(), place.c_str());
  return true;
}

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

namespace internal {

unsigned long long outermost_call_chain() { return g_call_chain; }

script_time::script_time() {
  if (g_call_depth == 0 || !g_in_game_function.load(std::memory_order_relaxed)) return;
  g_in_game_function.store(false, std::memory_order_release);
  m_resumed = true;
}

script_time::~script_time() {
  if (m_resumed) g_in_game_function.store(true, std::memory_order_release);
}

}  // namespace internal

native_time::native_time() {
  if (g_call_depth == 0 || g_in_game_function.load(std::memory_order_relaxed)) return;
  // The marker first: the watchdog reads it once it sees the flag.
  m_previous_marker = g_game_function_marker.load(std::memory_order_relaxed);
  g_game_function_marker.store(script_eval_marker(), std::memory_order_relaxed);
  g_in_game_function.store(true, std::memory_order_release);
  m_paused = true;
}

native_time::~native_time() {
  if (!m_paused) return;
  g_in_game_function.store(false, std::memory_order_release);
  // An outer game function (that called the script back) runs on with its own.
  g_game_function_marker.store(m_previous_marker, std::memory_order_relaxed);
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
  if (!m_phase) g_call_chain = m_serial;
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
  // After the store: a late ask then finds no call and puts it back itself.
  if (g_asked_call.load() == m_serial) platform::restart_script_waits();
  if (g_traced_call == m_serial) end_trace();
  // The limits first: the lines below need memory, and the log a file size.
  restore_limits(this);
  // Before the signals: a timer cancelled sends nothing more once its
  // signal's action is back.
  restore_timers(this);
  restore_signals(this);
  restore_working_directory(this);
  restore_process_settings(this);
  if (g_interrupted_call.load() != m_serial || g_raised_in_call != m_serial) return;
  if (m_phase) {
    // Formatting an error or releasing a result: whatever ran is cut short.
    if (g_reported_in_call == m_serial) return;
    platform::log_line("SCRIPT", "%s: %s", name().c_str(), interrupt_text(g_last_reason).c_str());
  } else if (!PyErr_Occurred()) {
    // An interruption the script caught: the call returned, but it was stopped.
    platform::log_line("SCRIPT", "%s: %s; the script caught it and went on", name().c_str(),
                       interrupt_text(g_last_reason).c_str());
  } else if (!PyErr_ExceptionMatches(g_interrupt_type)) {
    // It came back as another error (the game's argument parser turns an
    // error in a sequence's item into a TypeError of its own): where the
    // interruption met the script would be lost with it.
    const std::string place = published_place(m_serial);
    platform::log_line("SCRIPT", "%s: %s (%s), and the call ended in another error", name().c_str(),
                       interrupt_text(g_last_reason).c_str(), place.empty() ? "where is not known" : place.c_str());
  }
}

}  // namespace script_host
