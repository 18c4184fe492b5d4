// Placeholder bodies: the registry is being written.
#include "game_shell/script/handle_registry.h"

namespace script_handles {
long handle_of(e_gui::t_s_obj*) { return 0; }
e_gui::t_s_obj* node_of(long) { return nullptr; }
void forget(const e_gui::t_s_obj*) {}
void clear() {}
}  // namespace script_handles
