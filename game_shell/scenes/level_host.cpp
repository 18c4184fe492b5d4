// The one level host (see level_host.h).
#include "game_shell/scenes/level_host.h"

namespace {

s_level_host* g_host = nullptr;

}  // namespace

s_level_host* level_host() { return g_host; }

void set_level_host(s_level_host* host) { g_host = host; }

void clear_level_host(const s_level_host* host) {
  if (g_host == host) g_host = nullptr;
}
