// The process's own settings a script changes besides its limits, put back
// after the call with one line each: the file-creation mask (os.umask; a
// change made another way, ctypes, is seen by the watchdog's next round and
// put back at the end of the call then running or the next one), so that
// the game's own files are created with the mask the player started it
// with, the priority (os.nice, os.setpriority) and the process group
// (os.setpgid, os.setpgrp, os.setsid). Owns those settings as the game runs
// under them, read when the interpreter starts, and the marks that one may
// have changed: a call that changed nothing costs two flags (setting the
// mask at every call's end would cost a script call four times its own time).
// A raised nice value comes down again only with privilege, and a new
// session cannot be left: the game then goes on so, and says so.
#include "game_shell/script/host_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/log.h"

namespace script_host::internal {
namespace {

mode_t g_game_mask = 022;
int g_game_nice = 0;
bool g_nice_known = false;
pid_t g_game_group = 0;
pid_t g_game_session = 0;
// The priority and the group: script thread only (with the GIL). The mask:
// by os.umask, or by the watchdog's rounds.
bool g_touched = false;
std::atomic<bool> g_mask_touched{false};

PyObject* changing_process(PyObject* original, PyObject* args, PyObject* keywords) {
  g_touched = true;
  return PyObject_Call(original, args, keywords);
}

PyObject* changing_mask(PyObject* original, PyObject* args, PyObject* keywords) {
  g_mask_touched.store(true, std::memory_order_relaxed);
  return PyObject_Call(original, args, keywords);
}

PyMethodDef k_changing_process = {"process_call",
                                  reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(changing_process)),
                                  METH_VARARGS | METH_KEYWORDS, nullptr};
PyMethodDef k_changing_mask = {"umask_call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(changing_mask)),
                               METH_VARARGS | METH_KEYWORDS, nullptr};

// posix.name and os.name (the same function) become the wrapper.
void wrap(PyObject* posix_module, PyObject* os_module, const char* name, PyMethodDef* method = &k_changing_process) {
  PyObject* original = posix_module ? PyObject_GetAttrString(posix_module, name) : nullptr;
  PyObject* wrapper = original ? PyCFunction_New(method, original) : nullptr;
  if (wrapper) {
    PyObject_SetAttrString(posix_module, name, wrapper);
    PyObject* copied = os_module ? PyObject_GetAttrString(os_module, name) : nullptr;
    if (copied == original) PyObject_SetAttrString(os_module, name, wrapper);
    Py_XDECREF(copied);
  }
  PyErr_Clear();
  Py_XDECREF(wrapper);
  Py_XDECREF(original);
}

// The nice value is each thread's on Linux: os.nice and os.setpriority(...,
// 0, ...) change the script thread's (the game's own), a process id the
// first thread's, a group or user every thread's. Every thread of the game
// is brought back to the value the game started with (the threads inherit
// it); one that cannot be keeps its own, named in the line.
void restore_priority(const watched_call* call) {
  if (!g_nice_known) return;
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return;
  bool changed = false;
  int kept = g_game_nice;
  int error = 0;
  while (const dirent* entry = ::readdir(tasks)) {
    const int thread_id = std::atoi(entry->d_name);
    if (thread_id <= 0) continue;
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread_id));
    if (errno != 0 || now == g_game_nice) continue;
    changed = true;
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(thread_id), g_game_nice) != 0) {
      kept = now;
      error = errno;
    }
  }
  ::closedir(tasks);
  if (!changed) return;
  if (error == 0) {
    log_put_back(call, "the script changed the game's priority; put back");
  } else {
    log_put_back(call, "the script raised the game's nice value to " + std::to_string(kept) +
                           ", which cannot be lowered again (" + std::strerror(error) + "): the game goes on so");
  }
}

void restore_group(const watched_call* call) {
  if (::getpgrp() == g_game_group) return;
  if (::getsid(0) != g_game_session) {
    // A session leader has no way back, nor any other group: the game's
    // terminal (and its Ctrl+C) is gone with it.
    log_put_back(call, "the script started a new session, which cannot be left: the game goes on in it");
    g_game_group = ::getpgrp();
    g_game_session = ::getsid(0);
  } else if (::setpgid(0, g_game_group) == 0) {
    log_put_back(call, "the script changed the game's process group; put back");
  } else {
    log_put_back(call, std::string("the script changed the game's process group, which cannot be put back (") +
                           std::strerror(errno) + "): the game goes on in the new one");
    g_game_group = ::getpgrp();
  }
}

}  // namespace

void guard_process_settings() {
  // umask can only be read by setting it: set again at once.
  g_game_mask = ::umask(022);
  ::umask(g_game_mask);
  errno = 0;
  g_game_nice = ::getpriority(PRIO_PROCESS, 0);
  g_nice_known = errno == 0;
  g_game_group = ::getpgrp();
  g_game_session = ::getsid(0);
  PyObject* posix_module = PyImport_ImportModule("posix");
  PyObject* os_module = PyImport_ImportModule("os");
  PyErr_Clear();
  for (const char* name : {"nice", "setpriority", "setpgid", "setpgrp", "setsid"}) wrap(posix_module, os_module, name);
  wrap(posix_module, os_module, "umask", &k_changing_mask);
  Py_XDECREF(os_module);
  Py_XDECREF(posix_module);
}

// umask cannot be read without setting it, which would change it under a
// running script: the mask is read from the process's status file (Linux 4.7
// on; one small read a round). Nothing here allocates.
void notice_process_changes() {
  if (g_mask_touched.load(std::memory_order_relaxed)) return;
  const int descriptor = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  char text[4096];
  const ssize_t got = ::read(descriptor, text, sizeof text - 1);
  ::close(descriptor);
  if (got <= 0) return;
  text[got] = 0;
  const char* field = std::strstr(text, "\nUmask:");
  if (!field) return;
  const unsigned long mask = std::strtoul(field + 7, nullptr, 8);
  if (mask != g_game_mask) g_mask_touched.store(true, std::memory_order_relaxed);
}

void restore_process_settings(const watched_call* call) {
  if (!g_mask_touched.load(std::memory_order_relaxed) && !g_touched) return;
  g_mask_touched.store(false, std::memory_order_relaxed);
  const mode_t mask = ::umask(g_game_mask);
  try {
    if (mask != g_game_mask) {
      // The game's mask, not the script's, in the line: a script that sets a
      // different one in every call still repeats the same line (counted).
      char text[96];
      std::snprintf(text, sizeof text, "the script changed the file-creation mask; put back to %03o",
                    static_cast<unsigned>(g_game_mask));
      log_put_back(call, text);
    }
    if (!g_touched) return;
    g_touched = false;
    restore_priority(call);
    restore_group(call);
  } catch (const std::bad_alloc&) {
    platform::log_line("SCRIPT", "the script changed the process's settings; put back where it could be");
  }
}

}  // namespace script_host::internal
