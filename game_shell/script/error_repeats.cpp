// Repeated script errors, counted instead of logged again: a script that fails
// the same way in every callback (or in each of the callbacks the game nests
// in one another) would otherwise write its traceback hundreds of times a
// second. An error is the same when its context, first line and place (the
// innermost traceback entry) are; it is logged whole the first time, and a
// repeat within the same outermost call or within a second of the last line
// about it is only counted. The count is logged as one line ("again N times")
// at the first repeat after that, or after an outermost callback once the
// second is over. An error not seen for a minute is logged whole again. The
// guards' lines about what a call changed and they put back are counted the
// same way. Owns the table of recent errors; script thread only (with the GIL).
#include "game_shell/script/host_internal.h"

#include <array>
#include <cstdint>
#include <new>
#include <string>

#include "platform/clock.h"
#include "platform/log.h"

namespace script_host::internal {
namespace {

constexpr uint32_t k_repeat_window_ms = 1000;
constexpr uint32_t k_forgotten_after_ms = 60000;
// Errors kept apart at once: a script alternating between more kinds than
// this gets the least recently seen one logged whole again.
constexpr size_t k_kept_errors = 32;
// The first line as the count line repeats it.
constexpr size_t k_count_line_text_bytes = 240;

struct seen_error {
  std::string key;  // empty: a free slot
  std::string context;
  std::string what;
  std::string place;
  unsigned long long chain = 0;  // the outermost call of the last line about it
  uint32_t reported_at = 0;      // the last line about it (whole or count)
  uint32_t seen_at = 0;
  long count = 0;                // repeats not yet logged
};

std::array<seen_error, k_kept_errors> g_seen;
bool g_counts_pending = false;

std::string cut(const std::string& text) {
  if (text.size() <= k_count_line_text_bytes) return text;
  size_t kept = k_count_line_text_bytes;
  while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) --kept;
  return text.substr(0, kept) + " ...";
}

void log_count(seen_error& error, uint32_t now) {
  if (error.count == 0) return;
  if (error.place.empty()) {
    platform::log_line("SCRIPT", "%s: again %ld times: %s", error.context.c_str(), error.count,
                       cut(error.what).c_str());
  } else {
    platform::log_line("SCRIPT", "%s: again %ld times: %s (%s)", error.context.c_str(), error.count,
                       cut(error.what).c_str(), error.place.c_str());
  }
  error.count = 0;
  error.reported_at = now;
}

}  // namespace

bool counted_as_repeat(const std::string& context, const std::string& what, const std::string& place) {
  const uint32_t now = platform::time_get_time();
  const unsigned long long chain = outermost_call_chain();
  std::string key = context;
  key.append(1, '\n').append(what).append(1, '\n').append(place);
  seen_error* found = nullptr;
  seen_error* slot = nullptr;  // a free one, else the one seen longest ago (the tick wraps: ages as differences)
  for (seen_error& error : g_seen) {
    if (!error.key.empty() && error.key == key) {
      found = &error;
      break;
    }
    if (!slot || (!slot->key.empty() && (error.key.empty() || now - error.seen_at > now - slot->seen_at))) {
      slot = &error;
    }
  }
  if (!found) {
    log_count(*slot, now);
    *slot = seen_error{std::move(key), context, what, place, chain, now, now, 0};
    return false;
  }
  if (now - found->seen_at >= k_forgotten_after_ms) {
    log_count(*found, now);
    found->chain = chain;
    found->reported_at = found->seen_at = now;
    return false;
  }
  found->seen_at = now;
  ++found->count;
  if (found->chain == chain || now - found->reported_at < k_repeat_window_ms) {
    g_counts_pending = true;
    return true;
  }
  found->chain = chain;
  log_count(*found, now);
  return true;
}

void log_repeat_counts() {
  if (!g_counts_pending) return;
  const uint32_t now = platform::time_get_time();
  g_counts_pending = false;
  for (seen_error& error : g_seen) {
    if (error.count == 0) continue;
    if (now - error.reported_at >= k_repeat_window_ms) {
      log_count(error, now);
    } else {
      g_counts_pending = true;
    }
  }
}

void log_put_back(const watched_call* call, const std::string& text) noexcept {
  try {
    const std::string name = call->name();
    if (!counted_as_repeat(name, text, "")) platform::log_line("SCRIPT", "%s: %s", name.c_str(), text.c_str());
  } catch (const std::bad_alloc&) {
    platform::log_line("SCRIPT", "%s", text.c_str());
  }
}

std::string innermost_place(PyObject* traceback) {
  PyTracebackObject* last = nullptr;
  for (PyObject* entry = traceback; entry && PyTraceBack_Check(entry);
       entry = reinterpret_cast<PyObject*>(reinterpret_cast<PyTracebackObject*>(entry)->tb_next)) {
    last = reinterpret_cast<PyTracebackObject*>(entry);
  }
  if (!last || !last->tb_frame) return {};
  PyCodeObject* code = PyFrame_GetCode(last->tb_frame);
  const char* file = PyUnicode_AsUTF8(code->co_filename);
  const char* function = PyUnicode_AsUTF8(code->co_name);
  if (!file || !function) PyErr_Clear();
  std::string place = std::string(file ? file : "?") + ", line " + std::to_string(last->tb_lineno) + ", in " +
                      (function ? function : "?");
  Py_DECREF(code);
  return place;
}

}  // namespace script_host::internal
