// The scripts' environment, made safe for the game once at start: the
// recursion cap fitted to the script thread's stack (sys.setrecursionlimit,
// and the stack size of the threads scripts start), the hook that logs errors raised in finalisers, the watch
// on garbage collections that start outside any call, and sys.stdout and
// sys.stderr as the log's streams. Owns the original sys.setrecursionlimit and the line a script
// is writing to each stream.
#include "game_shell/script/host_internal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace script_host::internal {

namespace {

// [recursion] A recursion a million frames deep holds hundreds of megabytes and
// takes seconds to unwind once it is interrupted, so a script's
// sys.setrecursionlimit is capped: at this depth an interruption comes back
// at once. A level that recurses through C code (a sort whose key calls the
// script again) takes up to a few KB of stack: the cap of k_max_recursion_limit
// holds on k_script_stack_bytes, so each level may take that share of it (26 KB),
// and a smaller stack holds proportionally fewer, below what the game's own
// frames under the scripts take.
constexpr size_t k_stack_bytes_per_level = k_script_stack_bytes / k_max_recursion_limit;
constexpr size_t k_game_frames_bytes = size_t{1} << 20;
// The interpreter's own checks need a few levels; a cap never goes below this.
constexpr int k_min_recursion_cap = 64;

PyObject* g_set_recursion_limit = nullptr;  // sys.setrecursionlimit itself, owned
// The stack the script thread has, set before start or on the script thread.
size_t g_stack_bytes = k_script_stack_bytes;
std::atomic<int> g_recursion_cap{k_max_recursion_limit};

int cap_for(size_t stack_bytes) {
  if (stack_bytes >= k_script_stack_bytes) return k_max_recursion_limit;
  const size_t usable = stack_bytes > k_game_frames_bytes ? stack_bytes - k_game_frames_bytes : 0;
  return std::max(k_min_recursion_cap, static_cast<int>(usable / k_stack_bytes_per_level));
}

PyObject* capped_recursion_limit(PyObject*, PyObject* args) {
  int limit = 0;
  if (!PyArg_ParseTuple(args, "i:setrecursionlimit", &limit)) return nullptr;
  const int cap = g_recursion_cap.load();
  if (limit > cap) {
    // Where the script asked, for whoever wonders why its limit is lower.
    PyFrameObject* frame = PyEval_GetFrame();  // borrowed
    PyCodeObject* code = frame ? PyFrame_GetCode(frame) : nullptr;
    const std::string file = code ? to_text(code->co_filename) : "?";
    platform::log_line("SCRIPT", "%s, line %d: sys.setrecursionlimit(%d) capped at %d", file.c_str(),
                       frame ? PyFrame_GetLineNumber(frame) : 0, limit, cap);
    Py_XDECREF(code);
    limit = cap;
  }
  return PyObject_CallFunction(g_set_recursion_limit, "i", limit);
}

// The cap, the limit in force and the stack of the threads scripts start, for
// the stack the script thread has.
void apply_stack_fit() {
  const int cap = cap_for(g_stack_bytes);
  g_recursion_cap.store(cap);
  // Threads a script starts recurse as deep: they get a stack that holds it.
  PyObject* threads = PyImport_ImportModule("_thread");
  PyObject* previous = threads ? PyObject_CallMethod(threads, "stack_size", "n",
                                                     static_cast<Py_ssize_t>(std::min(g_stack_bytes, k_script_stack_bytes)))
                               : nullptr;
  if (!previous) log_error("_thread.stack_size");
  Py_XDECREF(previous);
  Py_XDECREF(threads);
  if (cap < k_max_recursion_limit) {
    platform::log_line("SCRIPT", "the scripts run on a stack of %zu MB: recursion is capped at %d levels",
                       g_stack_bytes >> 20, cap);
  }
  if (Py_GetRecursionLimit() > cap) Py_SetRecursionLimit(cap);
}

PyMethodDef k_capped_recursion_limit = {"setrecursionlimit", capped_recursion_limit, METH_VARARGS,
                                        "Set the recursion limit (capped by the game)."};

}  // namespace

void cap_recursion_limit() {
  apply_stack_fit();
  g_set_recursion_limit = PySys_GetObject("setrecursionlimit");  // borrowed
  Py_XINCREF(g_set_recursion_limit);
  PyObject* capped = g_set_recursion_limit ? PyCFunction_New(&k_capped_recursion_limit, nullptr) : nullptr;
  if (!capped || PySys_SetObject("setrecursionlimit", capped) != 0) log_error("sys.setrecursionlimit");
  Py_XDECREF(capped);
}

namespace {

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
  const std::string line = "exception ignored in a finaliser: " + what;
  const bool repeat = counted_as_repeat(context, line, innermost_place(traceback));
  if (!repeat) platform::log_line("SCRIPT", "%s: %s", context.c_str(), line.c_str());
  if (!repeat && traceback && PyTraceBack_Check(traceback)) {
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

}  // namespace

void install_unraisable_hook() {
  PyObject* hook = PyCFunction_New(&k_unraisable, nullptr);
  if (!hook || PySys_SetObject("unraisablehook", hook) != 0) log_error("sys.unraisablehook");
  Py_XDECREF(hook);
}

namespace {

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

}  // namespace

void watch_collections() {
  PyObject* gc = PyImport_ImportModule("gc");
  PyObject* callbacks = gc ? PyObject_GetAttrString(gc, "callbacks") : nullptr;
  PyObject* hook = callbacks ? PyCFunction_New(&k_collection, nullptr) : nullptr;
  if (!hook || !PyList_Check(callbacks) || PyList_Append(callbacks, hook) != 0) log_error("gc.callbacks");
  Py_XDECREF(hook);
  Py_XDECREF(callbacks);
  Py_XDECREF(gc);
}

namespace {

// [script output] sys.stdout and sys.stderr are the log's streams: what a
// script prints, or writes there (a warning), becomes "SCRIPT: <call>:
// stdout: ..." and "SCRIPT: <call>: stderr: ..." lines, each cut like any log
// line and budgeted under the module of the running call, instead of bytes of
// any length on the process's own descriptors.
constexpr size_t k_output_line_bytes = platform::k_log_line_limit - 64;

struct output_stream {
  const char* name;  // "stdout", "stderr"
  std::string line;  // what was written since the last newline (with the GIL)
  size_t cut = 0;
};
output_stream g_output[2] = {{"stdout", {}, 0}, {"stderr", {}, 0}};

void flush_output_line(output_stream& stream) {
  const watched_call* running = g_running_watch.load(std::memory_order_relaxed);
  const std::string context = running ? running->name() : "script";
  if (stream.cut > 0) {
    platform::log_line("SCRIPT", "%s: %s: %s [... %zu bytes cut]", context.c_str(), stream.name, stream.line.c_str(),
                       stream.cut);
  } else {
    platform::log_line("SCRIPT", "%s: %s: %s", context.c_str(), stream.name, stream.line.c_str());
  }
  stream.line.clear();
  stream.cut = 0;
}

// self: the index of the stream (0 stdout, 1 stderr) as a Python int.
PyObject* write_output(PyObject* self, PyObject* text) {
  output_stream& stream = g_output[PyLong_AsLong(self) == 1 ? 1 : 0];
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
    const size_t room = k_output_line_bytes - std::min(k_output_line_bytes, stream.line.size());
    stream.line.append(bytes, std::min(piece, room));
    stream.cut += piece - std::min(piece, room);
    if (!line_end) break;
    flush_output_line(stream);
    bytes = line_end + 1;
  }
  return PyLong_FromSsize_t(PyUnicode_GET_LENGTH(text));
}

PyObject* flush_output(PyObject*, PyObject*) { Py_RETURN_NONE; }

// The descriptor below (a traceback dumper writes there itself).
PyObject* output_descriptor(PyObject* self, PyObject*) { return PyLong_FromLong(PyLong_AsLong(self) == 1 ? 2 : 1); }

PyMethodDef k_output_methods[] = {{"write", write_output, METH_O, nullptr},
                                  {"flush", flush_output, METH_NOARGS, nullptr},
                                  {"fileno", output_descriptor, METH_NOARGS, nullptr},
                                  {nullptr, nullptr, 0, nullptr}};

// A plain namespace with write and flush, and what file-like readers look for.
void make_output_stream(const char* sys_name, long index) {
  PyObject* self = PyLong_FromLong(index);
  PyObject* types = self ? PyImport_ImportModule("types") : nullptr;
  PyObject* make = types ? PyObject_GetAttrString(types, "SimpleNamespace") : nullptr;
  PyObject* write = make ? PyCFunction_New(&k_output_methods[0], self) : nullptr;
  PyObject* flush = write ? PyCFunction_New(&k_output_methods[1], self) : nullptr;
  PyObject* fileno = flush ? PyCFunction_New(&k_output_methods[2], self) : nullptr;
  PyObject* keywords = fileno ? Py_BuildValue("{s:O,s:O,s:O,s:s,s:s,s:O}", "write", write, "flush", flush, "fileno",
                                              fileno, "encoding", "utf-8", "errors", "replace", "closed", Py_False)
                              : nullptr;
  PyObject* args = keywords ? PyTuple_New(0) : nullptr;
  PyObject* stream = args ? PyObject_Call(make, args, keywords) : nullptr;
  if (!stream || PySys_SetObject(sys_name, stream) != 0) log_error(sys_name);
  Py_XDECREF(stream);
  Py_XDECREF(args);
  Py_XDECREF(keywords);
  Py_XDECREF(fileno);
  Py_XDECREF(flush);
  Py_XDECREF(write);
  Py_XDECREF(make);
  Py_XDECREF(types);
  Py_XDECREF(self);
}

}  // namespace

void log_script_output() {
  make_output_stream("stdout", 0);
  make_output_stream("stderr", 1);
}

void drop_environment() { Py_CLEAR(g_set_recursion_limit); }

}  // namespace script_host::internal

namespace script_host {

void fit_to_stack(size_t stack_bytes) {
  // A stack the system does not report is taken as a first thread's usual 8 MB.
  internal::g_stack_bytes = stack_bytes != 0 ? stack_bytes : size_t{8} << 20;
  if (is_running()) internal::apply_stack_fit();
}

int recursion_cap() { return internal::g_recursion_cap.load(); }

}  // namespace script_host
