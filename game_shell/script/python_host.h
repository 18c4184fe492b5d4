// The hosted Python interpreter: one isolated CPython (UTF-8 mode, no bytecode
// files, no user site, no signal handlers), the script path, module
// registration, the one way every call into Python is made and the watchdog
// that interrupts a call that never returns. Owns nothing
// but the interpreter's life; the references it hands out belong to the caller.
// Python.h is included only by the script files of the game shell and of the
// layers that register script modules.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <new>
#include <string>

namespace script_host {

// [life] Starts the interpreter once; false, with one "SCRIPT:" log line, when
// it cannot start. stop finalises it: call it only after every reference the
// game holds has been released (the GUI tree is gone).
bool start();
bool is_running();
void stop();

// [path] Runs one statement in __main__; true when it ran without a script
// error (the error and its traceback are logged, never printed).
bool run_statement(const char* code);
// Appends the native form of a data path ("\" separators) to sys.path.
bool append_path(const char* data_path);

// [modules] Creates the module name in the interpreter's module table and adds
// the functions (a table ending in a null entry); registering again returns
// the same module and adds nothing. The result is borrowed from the table;
// null (logged) when the interpreter is not running.
PyObject* register_module(const char* name, PyMethodDef* methods);

// [calls] Calls callable(*args) (args may be null: no arguments). Returns the
// new reference of the result, or null when the call raised: the error is
// then logged under "SCRIPT: <module>.<callback>:", first its type and
// message, then its traceback, and cleared. SystemExit raised by a script is
// logged and cleared like any error: it never ends the program.
// The call is watched (see [watchdog]), and so is the formatting of its error.
// A call the game makes while k_max_call_depth calls into the scripts are
// running already (a callback that has the game call it back from inside
// itself, again and again) is not made: one line names it and the depth
// ("<module>.<callback>: not called 9 calls deep ..."), the result is null
// with no error pending, and the game goes on.
PyObject* call(PyObject* callable, PyObject* args, const char* module, const char* callback);
// The game's own flows nest three calls at most (a callback, the event its
// game function sends, the event that one sends).
constexpr int k_max_call_depth = 8;
// Drops a call's result (null is nothing): a script object's __del__ runs
// there, watched like the call itself.
void release(PyObject* result, const char* module, const char* callback);
// Logs the pending Python error under the context ("<Type>: <message>", then
// the traceback one line each, at most k_logged_error_lines of them) and
// clears it; nothing when no error is pending. Script code that runs for it
// (an exception's __str__, a __del__ of what the traceback held) is watched.
// The same error again (context, first line and innermost traceback entry)
// within the same outermost call or a second of the last line about it is
// only counted; the count follows as one line ("<context>: again <n> times:
// <first line> (<place>)") at its first repeat after that or after an
// outermost callback once the second is over. One not seen for a minute is
// logged whole again.
void log_error(const char* context);
constexpr int k_logged_error_lines = 200;

// [watchdog] One thread, started with the interpreter, watches the outermost
// call into Python that is running on the script thread: once it has run
// call_limit_ms of wall time, or a quit signal has arrived (platform's quit
// signals), an exception is raised inside the script (through a pending call
// of the interpreter, which no script can replace or mask, and the platform's
// wake-up signal, which also ends a time.sleep or any other wait, so the line
// where the script was is in the traceback; the time the game's own script
// functions spend on the game's work does not count, script code they run
// does, and so does the host's own work for a script called back from
// inside a game function: the call, its error's lines). A script may catch
// it, so from then
// on it is raised again on every line and call until the call has returned.
// The exception derives from BaseException; the log's first line is
// "interrupted after 5 s" (or "interrupted: the game is quitting"). A call
// that has returned is never interrupted by a late watchdog. A call that
// starts while a quit signal is recorded is stopped at its first line (the
// text of its error and the release of its result get a moment more). The
// cost per call is two plain atomic stores and a look at the signal state
// (see below): the watchdog times calls by sampling. sys.setrecursionlimit is
// capped at k_max_recursion_limit; a recursion that deep through C code (a
// sort whose key calls the script again) takes up to a few KB of stack a
// level, so the thread that runs scripts needs a stack of k_script_stack_bytes
// (the program gives it one, see fit_to_stack) and the threads scripts start
// get one too.
//
// A call that cannot be stopped (a loop inside one C function, a wait the
// wake-up cannot reach) is given up give_up_ms after its interruption: the
// watchdog runs the give-up hook (the game saves its profile), then logs one
// line naming the call, the file and the line where it sits, and ends the
// process with k_stuck_call_status. The script thread still holds the
// interpreter then: the hook must not touch Python. Where the script was when
// it was last interrupted is published by the script thread itself; only a
// call that never heard of its interruption (stuck in C code from before) is
// read from its frames, which then hold still. After a quit signal the
// program's quit guard ends the game instead (log_call_held_at_quit).
//
// What a call changed about signals (its thread's mask, the wake-up signal's
// handler, the quit signals' handlers) is put back when it returns, with one
// log line; the quit signals' handlers already while it runs. So is the
// working directory (os.chdir, os.fchdir): the game's data paths hang on it.
// So are the process's resource limits (read when the interpreter starts,
// compared after every outermost call; one line says what went back). The
// resource module's setrlimit and prlimit set only the soft limit of a hard
// one they would lower; a hard limit lowered past them cannot go back without
// privilege: one line says so, and the game goes on under it.
constexpr int k_max_recursion_limit = 10000;
constexpr size_t k_script_stack_bytes = size_t{256} << 20;
// The stack of the thread that runs scripts: the program's game thread, or
// its first thread when that thread could not be had. The recursion cap is
// fitted to it (k_max_recursion_limit on k_script_stack_bytes, less in
// proportion on less, one line says so; a current limit above the cap comes
// down to it), and the threads scripts start get as much stack (at most
// k_script_stack_bytes). Before start() it is taken as k_script_stack_bytes;
// a call while the interpreter runs (on the script thread) applies at once.
void fit_to_stack(size_t stack_bytes);
int recursion_cap();
constexpr int k_stuck_call_status = 3;
namespace internal {
std::string running_call_name();
}  // namespace internal
class watched_call {
 public:
  // module and callback name the call in the log; phase, when set, says what
  // of the call runs here ("its error's text", "releasing its result": a
  // literal). The names are copied (cut at 63 bytes): they may go with the
  // level while the call runs.
  watched_call(const char* module, const char* callback, const char* phase = nullptr);
  ~watched_call();
  watched_call(const watched_call&) = delete;
  watched_call& operator=(const watched_call&) = delete;

  // "<module>.<callback> (<phase>)".
  std::string name() const;

 private:
  // Reads the running call's name from another thread.
  friend std::string internal::running_call_name();

  char m_module[64] = {};
  char m_callback[64] = {};
  const char* m_phase = nullptr;
  unsigned long long m_serial = 0;  // 0: a nested call, watched by the outer one
  bool m_resumed = false;           // a nested call that restarted the clock
};
// While a script function of the game runs (guarded below: loading music,
// building a game), the watchdog's clock stands for the game's own work: that
// is not the script's time, and a slow machine must not cut a level's
// on_create short. Script code that runs from inside the function is timed:
// a script called back, and what runs while its arguments are read (an
// __index__, a __float__, a sequence's __getitem__) or while it drops an
// object (a finaliser).
class native_time {
 public:
  native_time();
  ~native_time();
  native_time(const native_time&) = delete;
  native_time& operator=(const native_time&) = delete;

 private:
  bool m_paused = false;
  const void* m_previous_marker = nullptr;
};
// The wall time a call may run; tests shorten it. At least 1 ms.
void set_call_limit_ms(int ms);
int call_limit_ms();
// How long an interrupted call may take to come back before it is given up
// (5 s; at least 1 ms; tests shorten it).
void set_give_up_ms(int ms);
int give_up_ms();
// Runs on the watchdog's thread just before a given-up call ends the process.
using give_up_hook = std::function<void()>;
give_up_hook set_give_up_hook(give_up_hook hook);
// For the program's quit guard, once it has saved: when a script call is
// still running, one line names it, where it sits and how long after the
// quit signal ("<call>: still running 1 s after the quit signal (<file>, line
// <n>, in <function>): the game saves and ends"), and the result is true.
// From any thread, without the GIL.
bool log_call_held_at_quit(int waited_ms);

// [script functions] Names reach scripts as str; bytes that are not UTF-8
// (content written in another code page) become U+FFFD instead of failing.
PyObject* make_str(const std::string& text);

// A time, duration or position a script passes must be a finite number: a NaN
// or an infinity would reach animation clocks, fade step counts and saved
// games. False, with a ValueError raised ("<function>: <what> must be a
// finite number, not nan"), when it is not.
bool require_finite(float value, const char* function, const char* what);

// Every function a script module exports runs inside guarded: a C++ failure
// becomes a Python error, so nothing but a Python exception ever crosses into
// the interpreter. The module the function belongs to comes as self.
// The game's state is the script thread's: called from a thread a script
// started, a function does nothing and raises RuntimeError ("<module>: game
// functions answer only on the game's script thread"), logged once a module.
using script_function = PyObject* (*)(PyObject* args);
void raise_internal_error(PyObject* module);
bool on_script_thread();
PyObject* refuse_other_thread(PyObject* module);

template <script_function F>
PyObject* guarded(PyObject* module, PyObject* args) {
  // Before anything else: the watchdog's bookkeeping below is the script thread's too.
  if (!on_script_thread()) return refuse_other_thread(module);
  native_time game_work;
  try {
    return F(args);
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  } catch (...) {
    raise_internal_error(module);
  }
  return nullptr;
}

}  // namespace script_host
