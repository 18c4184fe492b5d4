// The process's resource limits a script changes (resource.setrlimit,
// prlimit, ctypes) are put back after the call, with one line: a limit left
// lowered would fail the game's own allocations, its saves or its file opens
// long after the script returned. Owns the limits as the game runs under them,
// read once when the interpreter starts (the game never changes its own).
// A hard limit a script lowered cannot be raised again without privilege: the
// game then goes on under it (the soft limit as near the old one as it may
// be), says so once, and takes it as its own from then on.
#include "game_shell/script/host_internal.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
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
    {RLIMIT_AS, "RLIMIT_AS"},           {RLIMIT_CORE, "RLIMIT_CORE"},
    {RLIMIT_CPU, "RLIMIT_CPU"},         {RLIMIT_DATA, "RLIMIT_DATA"},
    {RLIMIT_FSIZE, "RLIMIT_FSIZE"},     {RLIMIT_LOCKS, "RLIMIT_LOCKS"},
    {RLIMIT_MEMLOCK, "RLIMIT_MEMLOCK"}, {RLIMIT_MSGQUEUE, "RLIMIT_MSGQUEUE"},
    {RLIMIT_NICE, "RLIMIT_NICE"},       {RLIMIT_NOFILE, "RLIMIT_NOFILE"},
    {RLIMIT_NPROC, "RLIMIT_NPROC"},     {RLIMIT_RSS, "RLIMIT_RSS"},
    {RLIMIT_RTPRIO, "RLIMIT_RTPRIO"},   {RLIMIT_RTTIME, "RLIMIT_RTTIME"},
    {RLIMIT_SIGPENDING, "RLIMIT_SIGPENDING"}, {RLIMIT_STACK, "RLIMIT_STACK"},
};
constexpr size_t k_limit_count = sizeof k_limits / sizeof k_limits[0];

// The game's limits (script thread only); known: read at least once.
rlimit g_game_limits[k_limit_count] = {};
bool g_known[k_limit_count] = {};

bool same(const rlimit& a, const rlimit& b) { return a.rlim_cur == b.rlim_cur && a.rlim_max == b.rlim_max; }

bool below(rlim_t a, rlim_t b) { return b == RLIM_INFINITY ? a != RLIM_INFINITY : a != RLIM_INFINITY && a < b; }

std::string limit_text(rlim_t value) { return value == RLIM_INFINITY ? "unlimited" : std::to_string(value); }

}  // namespace

void remember_limits() {
  for (size_t i = 0; i < k_limit_count; ++i) g_known[i] = ::getrlimit(k_limits[i].resource, &g_game_limits[i]) == 0;
}

// Every limit is put back before the line: under a file-size limit the log
// itself (a file) could not be written, and under an address-space limit the
// line's text could not be made. Nothing here may throw (a destructor calls it).
void restore_limits(const watched_call* call) {
  enum outcome : unsigned char { unchanged, put_back, kept_lower, failed };
  outcome outcomes[k_limit_count] = {};
  int errors[k_limit_count] = {};
  bool any = false;
  for (size_t i = 0; i < k_limit_count; ++i) {
    rlimit now {};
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
    const std::string name = call->name();
    if (!lists[put_back].empty()) {
      platform::log_line("SCRIPT", "%s: the script changed the process limits %s; put back", name.c_str(),
                         lists[put_back].c_str());
    }
    if (!lists[kept_lower].empty()) {
      platform::log_line("SCRIPT",
                         "%s: the script lowered the hard process limits %s, which cannot be raised again: the game "
                         "goes on under them",
                         name.c_str(), lists[kept_lower].c_str());
    }
    if (!lists[failed].empty()) {
      platform::log_line("SCRIPT", "%s: the script changed the process limits %s, which cannot be put back",
                         name.c_str(), lists[failed].c_str());
    }
  } catch (const std::bad_alloc&) {
    platform::log_line("SCRIPT", "the script changed the process limits (no memory left to name them)");
  }
}

}  // namespace script_host::internal
