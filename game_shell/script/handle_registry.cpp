// The handle registry (see handle_registry.h). Handles only grow: a number a
// script kept from a dead node can never come to name a newer one.
#include "game_shell/script/handle_registry.h"

#include <unordered_map>

#include "engine_library/gui/gui_obj.h"

namespace script_handles {
namespace {

struct s_registry {
  std::unordered_map<long, e_gui::t_s_obj*> nodes;
  std::unordered_map<const e_gui::t_s_obj*, long> handles;
  long next = 1;
};

// Never destroyed: nodes may die during static destruction and still call in.
s_registry& registry() {
  static s_registry* instance = new s_registry();
  return *instance;
}

void on_node_destroyed(const e_gui::t_s_obj* node) { forget(node); }

}  // namespace

long handle_of(e_gui::t_s_obj* node) {
  if (!node) return 0;
  // The hook is ours alone; installing it here keeps every node that holds a
  // handle covered without a start-up step anyone could forget.
  if (e_gui::g_node_destroyed != &on_node_destroyed) e_gui::g_node_destroyed = &on_node_destroyed;
  s_registry& r = registry();
  const auto found = r.handles.find(node);
  if (found != r.handles.end()) return found->second;
  const long handle = r.next++;
  r.handles.emplace(node, handle);
  r.nodes.emplace(handle, node);
  return handle;
}

e_gui::t_s_obj* node_of(long handle) {
  s_registry& r = registry();
  const auto found = r.nodes.find(handle);
  return found == r.nodes.end() ? nullptr : found->second;
}

void forget(const e_gui::t_s_obj* node) {
  if (!node) return;
  s_registry& r = registry();
  const auto found = r.handles.find(node);
  if (found == r.handles.end()) return;
  r.nodes.erase(found->second);
  r.handles.erase(found);
}

void clear() {
  s_registry& r = registry();
  r.nodes.clear();
  r.handles.clear();
}

size_t size() { return registry().handles.size(); }

}  // namespace script_handles
