// Script errors as log lines: a pending Python error becomes its first line
// ("<Type>: <message>") and its traceback, one line each under the call's
// name, cut to what the log can keep. Owns the traceback module's formatters
// as the interpreter started with them. Errors never reach the console:
// PyErr_Print would print to stderr without the subsystem prefix and, for
// SystemExit, end the process, so tracebacks are formatted here and logged.
#include "game_shell/script/host_internal.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace script_host {
namespace internal {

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

void keep_traceback_formatters() {
  PyObject* traceback_module = PyImport_ImportModule("traceback");
  g_format_exception = traceback_module ? PyObject_GetAttrString(traceback_module, "format_exception") : nullptr;
  g_format_tb = traceback_module ? PyObject_GetAttrString(traceback_module, "format_tb") : nullptr;
  Py_XDECREF(traceback_module);
  if (!g_format_exception || !g_format_tb) log_error("traceback.format_exception");
}

void drop_traceback_formatters() {
  Py_CLEAR(g_format_exception);
  Py_CLEAR(g_format_tb);
}

}  // namespace internal

using namespace internal;

void log_error(const char* context) {
  if (!PyErr_Occurred()) return;
  if (!context) context = "";
  // Inside a game function that called a script back, logging its error is
  // the script's time: a chain of such errors must not outlast the limit.
  script_time counted;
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
  bool repeat = false;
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
    // The same error again is only counted: its traceback is not even formatted.
    repeat = counted_as_repeat(context, what, innermost_place(traceback));
    // An interruption raised inside a handler would bring along what it handled.
    if (!repeat) text = format_exception(type, value, traceback, !interrupted);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
  }
  if (repeat) return;
  // One log line per traceback line, each under the context.
  platform::log_line("SCRIPT", "%s: %s", context, what.c_str());
  log_text_lines(context, text);
}

}  // namespace script_host
