// The working directory a script changes (os.chdir, os.fchdir) is put back
// after the call, with one line (counted when repeated): every data path the
// game opens is relative to it. Owns a descriptor of the folder as it was, held from a script's first
// change until the end of the outermost call; a call that changes nothing
// costs one look at it.
#include "game_shell/script/host_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace script_host::internal {
namespace {

// The folder before the first change since the last call ended (-1: none).
// Touched with the GIL held only.
int g_folder_before = -1;

PyObject* changing_folder(PyObject* original, PyObject* args, PyObject* keywords) {
  if (g_folder_before < 0) g_folder_before = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return PyObject_Call(original, args, keywords);
}

PyMethodDef k_changing_folder = {"chdir_call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(changing_folder)),
                                 METH_VARARGS | METH_KEYWORDS, nullptr};

// The os module's tables of what its functions accept hold the original.
void keep_capabilities(PyObject* os_module, PyObject* original, PyObject* wrapper) {
  for (const char* table : {"supports_fd", "supports_dir_fd", "supports_follow_symlinks", "supports_effective_ids"}) {
    PyObject* set = PyObject_GetAttrString(os_module, table);
    if (set && PySet_Check(set) && PySet_Contains(set, original) == 1) PySet_Add(set, wrapper);
    Py_XDECREF(set);
  }
  PyErr_Clear();
}

// posix.name and os.name (the same function) become the wrapper.
void wrap(PyObject* posix_module, PyObject* os_module, const char* name) {
  PyObject* original = posix_module ? PyObject_GetAttrString(posix_module, name) : nullptr;
  PyObject* wrapper = original ? PyCFunction_New(&k_changing_folder, original) : nullptr;
  if (wrapper) {
    PyObject_SetAttrString(posix_module, name, wrapper);
    PyObject* copied = os_module ? PyObject_GetAttrString(os_module, name) : nullptr;
    if (copied == original) PyObject_SetAttrString(os_module, name, wrapper);
    Py_XDECREF(copied);
    if (os_module) keep_capabilities(os_module, original, wrapper);
  }
  PyErr_Clear();
  Py_XDECREF(wrapper);
  Py_XDECREF(original);
}

bool same_folder(int descriptor, const char* path) {
  struct stat before {};
  struct stat now {};
  return ::fstat(descriptor, &before) == 0 && ::stat(path, &now) == 0 && before.st_dev == now.st_dev &&
         before.st_ino == now.st_ino;
}

}  // namespace

void guard_working_directory() {
  PyObject* posix_module = PyImport_ImportModule("posix");
  PyObject* os_module = PyImport_ImportModule("os");
  PyErr_Clear();
  for (const char* name : {"chdir", "fchdir"}) wrap(posix_module, os_module, name);
  Py_XDECREF(os_module);
  Py_XDECREF(posix_module);
}

void restore_working_directory(const watched_call* call) {
  if (g_folder_before < 0) return;
  if (!same_folder(g_folder_before, ".")) {
    if (::fchdir(g_folder_before) == 0) {
      log_put_back(call, "the script changed the working directory; put back");
    } else {
      log_put_back(call, std::string("the script changed the working directory, which cannot be put back: ") +
                             std::strerror(errno));
    }
  }
  ::close(g_folder_before);
  g_folder_before = -1;
}

}  // namespace script_host::internal
