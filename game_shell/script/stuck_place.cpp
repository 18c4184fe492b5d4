// The one place that reads CPython's internal frames: where the script thread
// sits, for the line of a call the watchdog gives up, read from the watchdog's
// thread without the GIL (no public call reads it without allocating), and
// which eval loop it runs, to tell a game function's own work from script code
// it runs. The layout is CPython 3.11's; under another version the place is
// not named and a game function's time all counts. Touches nothing in the
// interpreter: it only reads what stands there.
#include "game_shell/script/host_internal.h"

#include <cstring>
#include <string>

#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
#define VELMORA_READS_FRAMES 1
#define Py_BUILD_CORE 1
#include <internal/pycore_frame.h>
#undef Py_BUILD_CORE
#else
#define VELMORA_READS_FRAMES 0
#endif

namespace script_host::internal {
namespace {

// The interpreter's own library folder: a call stuck in there is named by the
// level's line that called into it too. Set once at start.
std::string g_library_folder;
// The script thread's state, read by the watchdog thread.
PyThreadState* g_script_state = nullptr;

}  // namespace

void remember_script_frames() {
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
}

bool in_interpreter_library(const std::string& file) {
  return !g_library_folder.empty() && file.compare(0, g_library_folder.size(), g_library_folder) == 0;
}

#if VELMORA_READS_FRAMES

namespace {

// The text of a str without the GIL: only what is there already (an
// ASCII string's own bytes, or the UTF-8 the interpreter cached).
const char* text_as_it_stands(PyObject* object) {
  if (!object || !PyUnicode_Check(object)) return nullptr;
  if (PyUnicode_IS_COMPACT_ASCII(object)) return static_cast<const char*>(PyUnicode_DATA(object));
  if (PyUnicode_IS_COMPACT(object)) return reinterpret_cast<PyCompactUnicodeObject*>(object)->utf8;
  return nullptr;
}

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

}  // namespace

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

// Each entry into the eval loop (a call from C code into Python) pushes a C
// frame record of its own on the thread state; Python-to-Python calls stay
// in the record they started in. The pointer is read as it stands, only ever
// compared.
const void* script_eval_marker() { return PyThreadState_Get()->cframe; }

bool script_code_runs_past(const void* marker) {
  if (!g_script_state) return true;
  return __atomic_load_n(&g_script_state->cframe, __ATOMIC_RELAXED) != marker;
}

#else

std::string stuck_place() { return "the line is not known to this build"; }

// Without the record, all of a game function's time counts as the script's.
const void* script_eval_marker() { return nullptr; }

bool script_code_runs_past(const void*) { return true; }

#endif

}  // namespace script_host::internal
