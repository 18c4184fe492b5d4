// The hosted Python interpreter: one isolated CPython (UTF-8 mode, no bytecode
// files, no user site, no signal handlers), the script path, module
// registration and the one way every call into Python is made. Owns nothing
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
// then logged as "SCRIPT: <module>.<callback>: <traceback>" and cleared.
// SystemExit raised by a script is logged and cleared like any error: it never
// ends the program.
PyObject* call(PyObject* callable, PyObject* args, const char* module, const char* callback);
// Logs the pending Python error with its traceback under the context and
// clears it; nothing when no error is pending.
void log_error(const char* context);

// [script functions] Names reach scripts as str; bytes that are not UTF-8
// (content written in another code page) become U+FFFD instead of failing.
PyObject* make_str(const std::string& text);

// Every function a script module exports runs inside guarded: a C++ failure
// becomes a Python error, so nothing but a Python exception ever crosses into
// the interpreter. The module the function belongs to comes as self.
using script_function = PyObject* (*)(PyObject* args);
void raise_internal_error(PyObject* module);

template <script_function F>
PyObject* guarded(PyObject* module, PyObject* args) {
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
