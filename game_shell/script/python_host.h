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

#include <exception>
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
// The call is watched (see [watchdog]).
PyObject* call(PyObject* callable, PyObject* args, const char* module, const char* callback);
// Logs the pending Python error under the context ("<Type>: <message>", then
// the traceback one line each) and clears it; nothing when no error is pending.
void log_error(const char* context);

// [watchdog] One thread, started with the interpreter, watches the outermost
// call into Python that is running on the main thread: once it has run
// call_limit_ms of wall time, or a quit signal has arrived (platform's quit
// signals), an exception is raised inside the script (through the platform's
// wake-up signal, which also ends a time.sleep or other wait, so the line
// where the script was is in the traceback; the time spent inside the game's
// own script functions does not count). A script may catch it, so from then
// on it is raised again on every line and call until the call has returned:
// the call comes back within a moment of the limit whatever the script does
// (short of one C function that runs for ever). The exception derives from
// BaseException; the log's first line is "interrupted after 5 s" (or
// "interrupted: the game is quitting"). A call that has returned is never
// interrupted by a late watchdog. The cost per call is two plain atomic
// stores: the watchdog times calls by sampling. sys.setrecursionlimit is
// capped (a deep recursion takes long to unwind).
class watched_call {
 public:
  // module and callback name the call in the line that reports a script that
  // caught the interruption and went on; they must outlive the object.
  watched_call(const char* module, const char* callback);
  ~watched_call();
  watched_call(const watched_call&) = delete;
  watched_call& operator=(const watched_call&) = delete;

 private:
  const char* m_module;
  const char* m_callback;
  unsigned long long m_serial = 0;  // 0: a nested call, watched by the outer one
  bool m_resumed = false;           // a nested call that restarted the clock
};
// While a script function of the game runs (guarded below: loading music,
// building a game), the watchdog's clock stands: that time is the game's work,
// not the script's, and a slow machine must not cut a level's on_create short.
// A script called back from inside such a function is timed again.
class native_time {
 public:
  native_time();
  ~native_time();
  native_time(const native_time&) = delete;
  native_time& operator=(const native_time&) = delete;

 private:
  bool m_paused = false;
};
// The wall time a call may run; tests shorten it. At least 1 ms.
void set_call_limit_ms(int ms);
int call_limit_ms();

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
using script_function = PyObject* (*)(PyObject* args);
void raise_internal_error(PyObject* module);

template <script_function F>
PyObject* guarded(PyObject* module, PyObject* args) {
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
