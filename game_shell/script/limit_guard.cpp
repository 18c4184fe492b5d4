// The process's resource limits a script changes (resource.setrlimit,
// prlimit, ctypes) are put back after the call, with one line: a limit left
// lowered would fail the game's own allocations, its saves or its file opens
// long after the script returned. Owns the limits as the game runs under them,
// read once when the interpreter starts (the game never changes its own), and
// the mark that one may have changed.
// The resource module's functions never lower a hard limit (only the soft
// one); a hard limit lowered another way cannot be raised again without
// privilege: the game then goes on under it (the soft limit as near the old
// one as it may be), says so once, and takes it as its own from then on.
#include "game_shell/script/host_internal.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "platform/log.h"

namespace script_host::internal {
namespace {

struct limit_kind {
  int resource;
  const char* name;
};

// Every limit Linux keeps for a process.
constexpr limit_kind k_limits[] = {
    {RLIMIT_AS, "RLIMIT_AS"},           {RLIMIT_CORE, "RLIMIT_CORE"},         {RLIMIT_CPU, "RLIMIT_CPU"},
    {RLIMIT_DATA, "RLIMIT_DATA"},       {RLIMIT_FSIZE, "RLIMIT_FSIZE"},       {RLIMIT_LOCKS, "RLIMIT_LOCKS"},
    {RLIMIT_MEMLOCK, "RLIMIT_MEMLOCK"}, {RLIMIT_MSGQUEUE, "RLIMIT_MSGQUEUE"}, {RLIMIT_NICE, "RLIMIT_NICE"},
    {RLIMIT_NOFILE, "RLIMIT_NOFILE"},   {RLIMIT_NPROC, "RLIMIT_NPROC"},       {RLIMIT_RSS, "RLIMIT_RSS"},
    {RLIMIT_RTPRIO, "RLIMIT_RTPRIO"},   {RLIMIT_RTTIME, "RLIMIT_RTTIME"},     {RLIMIT_SIGPENDING, "RLIMIT_SIGPENDING"},
    {RLIMIT_STACK, "RLIMIT_STACK"},
};
constexpr size_t k_limit_count = sizeof k_limits / sizeof k_limits[0];

// The game's limits; known: read at least once. Written by the script
// thread, read by the watchdog's, under the mutex.
std::mutex g_limits_mutex;
rlimit g_game_limits[k_limit_count] = {};
bool g_known[k_limit_count] = {};
// Set when a limit may have changed: by the resource module's functions at
// once, by the watchdog's rounds for any other way (ctypes). A call's end
// compares the limits only then: 16 system calls each would cost a script
// call a hundred times its own time.
std::atomic<bool> g_limits_touched{false};

bool same(const rlimit& a, const rlimit& b) { return a.rlim_cur == b.rlim_cur && a.rlim_max == b.rlim_max; }

bool below(rlim_t a, rlim_t b) { return b == RLIM_INFINITY ? a != RLIM_INFINITY : a != RLIM_INFINITY && a < b; }

std::string limit_text(rlim_t value) { return value == RLIM_INFINITY ? "unlimited" : std::to_string(value); }

// [hard limits] The resource module's setrlimit and prlimit (on the game's own
// process) set the soft limit a script asks for, but never lower a hard one:
// without privilege nothing could raise it again, and some of what the game
// runs on (the GL driver) fails on an allocation it did not get by crashing.
// What gets past them (ctypes, another process's prlimit) is left to
// restore_limits.

// The hard limit as the resource module writes it (RLIM_INFINITY is -1).
PyObject* hard_limit_object(int resource) {
  rlimit now{};
  if (::getrlimit(resource, &now) != 0) return nullptr;
  return now.rlim_max == RLIM_INFINITY ? PyLong_FromLong(-1) : PyLong_FromUnsignedLongLong(now.rlim_max);
}

// limits with the hard limit kept when it would come down; a new reference,
// or null (nothing raised) to pass the call on as it is.
PyObject* keeping_the_hard_limit(int resource, PyObject* limits) {
  long long soft = 0, hard = 0;
  if (!PyArg_Parse(limits, "(LL)", &soft, &hard)) {
    PyErr_Clear();
    return nullptr;  // the original raises its own error
  }
  rlimit now{};
  if (::getrlimit(resource, &now) != 0) return nullptr;
  // -1 is no limit, which lowers nothing; other negatives the original refuses.
  const bool lowers = hard >= 0 && (now.rlim_max == RLIM_INFINITY || static_cast<rlim_t>(hard) < now.rlim_max);
  if (!lowers) return nullptr;
  PyObject* kept = hard_limit_object(resource);
  PyObject* result = kept ? Py_BuildValue("(LO)", soft, kept) : nullptr;
  Py_XDECREF(kept);
  PyErr_Clear();
  return result;
}

// setrlimit(resource, limits) or prlimit(pid, resource[, limits]).
PyObject* limiting(PyObject* original, PyObject* args, PyObject* keywords) {
  g_limits_touched.store(true, std::memory_order_relaxed);
  const bool is_prlimit = PyTuple_Check(args) && PyTuple_GET_SIZE(args) == 3;
  const Py_ssize_t first = is_prlimit ? 1 : 0;
  PyObject* changed = nullptr;
  if (!keywords && PyTuple_Check(args) && PyTuple_GET_SIZE(args) == first + 2) {
    const long pid = is_prlimit ? PyLong_AsLong(PyTuple_GET_ITEM(args, 0)) : 0;
    const long resource = PyLong_AsLong(PyTuple_GET_ITEM(args, first));
    if (PyErr_Occurred()) {
      PyErr_Clear();
    } else if (pid == 0 || pid == static_cast<long>(::getpid())) {
      PyObject* limits = keeping_the_hard_limit(static_cast<int>(resource), PyTuple_GET_ITEM(args, first + 1));
      if (limits) {
        changed = PyTuple_New(first + 2);
        if (changed) {
          for (Py_ssize_t i = 0; i <= first; ++i) {
            Py_INCREF(PyTuple_GET_ITEM(args, i));
            PyTuple_SET_ITEM(changed, i, PyTuple_GET_ITEM(args, i));
          }
          PyTuple_SET_ITEM(changed, first + 1, limits);
        } else {
          Py_DECREF(limits);
          PyErr_Clear();
        }
      }
    }
  }
  PyObject* result = PyObject_Call(original, changed ? changed : args, keywords);
  Py_XDECREF(changed);
  return result;
}

PyMethodDef k_limiting = {"limit_call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(limiting)),
                          METH_VARARGS | METH_KEYWORDS, nullptr};

void wrap(PyObject* module, const char* name) {
  PyObject* original = module ? PyObject_GetAttrString(module, name) : nullptr;
  PyObject* wrapper = original ? PyCFunction_New(&k_limiting, original) : nullptr;
  if (wrapper) PyObject_SetAttrString(module, name, wrapper);
  PyErr_Clear();
  Py_XDECREF(wrapper);
  Py_XDECREF(original);
}

}  // namespace

void guard_process_limits() {
  {
    std::lock_guard<std::mutex> lock(g_limits_mutex);
    for (size_t i = 0; i < k_limit_count; ++i) g_known[i] = ::getrlimit(k_limits[i].resource, &g_game_limits[i]) == 0;
  }
  PyObject* module = PyImport_ImportModule("resource");
  PyErr_Clear();
  for (const char* name : {"setrlimit", "prlimit"}) wrap(module, name);
  Py_XDECREF(module);
}

// Every limit is put back before the line: under a file-size limit the log
// itself (a file) could not be written, and under an address-space limit the
// line's text could not be made. Nothing here may throw (a destructor calls it).
void notice_limit_changes() {
  if (g_limits_touched.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(g_limits_mutex);
  for (size_t i = 0; i < k_limit_count; ++i) {
    rlimit now{};
    if (g_known[i] && ::getrlimit(k_limits[i].resource, &now) == 0 && !same(now, g_game_limits[i])) {
      g_limits_touched.store(true, std::memory_order_relaxed);
      return;
    }
  }
}

void restore_limits(const watched_call* call) {
  if (!g_limits_touched.load(std::memory_order_relaxed)) return;
  g_limits_touched.store(false, std::memory_order_relaxed);
  enum outcome : unsigned char { unchanged, put_back, kept_lower, failed };
  outcome outcomes[k_limit_count] = {};
  int errors[k_limit_count] = {};
  bool any = false;
  std::unique_lock<std::mutex> lock(g_limits_mutex);
  for (size_t i = 0; i < k_limit_count; ++i) {
    rlimit now{};
    if (!g_known[i] || ::getrlimit(k_limits[i].resource, &now) != 0 || same(now, g_game_limits[i])) continue;
    any = true;
    const rlimit& game = g_game_limits[i];
    if (::setrlimit(k_limits[i].resource, &game) == 0) {
      outcomes[i] = put_back;
    } else if (errno == EPERM && below(now.rlim_max, game.rlim_max)) {
      // The hard limit came down for good: the soft one goes as near the
      // game's as the new hard limit lets it, and that is the game's now.
      rlimit nearest = now;
      nearest.rlim_cur = below(game.rlim_cur, now.rlim_max) ? game.rlim_cur : now.rlim_max;
      if (!same(nearest, now)) ::setrlimit(k_limits[i].resource, &nearest);
      ::getrlimit(k_limits[i].resource, &g_game_limits[i]);
      outcomes[i] = kept_lower;
    } else {
      errors[i] = errno;
      outcomes[i] = failed;
    }
  }
  lock.unlock();
  if (!any) return;
  try {
    std::string lists[4];
    for (size_t i = 0; i < k_limit_count; ++i) {
      std::string& list = lists[outcomes[i]];
      if (outcomes[i] == unchanged) continue;
      if (!list.empty()) list += ", ";
      list += k_limits[i].name;
      if (outcomes[i] == kept_lower) list += " to " + limit_text(g_game_limits[i].rlim_max);
      if (outcomes[i] == failed) list += std::string(" (") + std::strerror(errors[i]) + ")";
    }
    if (!lists[put_back].empty()) {
      log_put_back(call, "the script changed the process limits " + lists[put_back] + "; put back");
    }
    if (!lists[kept_lower].empty()) {
      log_put_back(call, "the script lowered the hard process limits " + lists[kept_lower] +
                             ", which cannot be raised again: the game goes on under them");
    }
    if (!lists[failed].empty()) {
      log_put_back(call, "the script changed the process limits " + lists[failed] + ", which cannot be put back");
    }
  } catch (const std::bad_alloc&) {
    platform::log_line("SCRIPT", "the script changed the process limits (no memory left to name them)");
  }
}

}  // namespace script_host::internal
