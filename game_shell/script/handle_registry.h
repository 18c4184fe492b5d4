// The one registry of script handles: small integers that name live GUI nodes
// to scripts. 0 names the level scene and -1 the scene itself where a function
// allows it; every other handle is given out here, once per node, and erased
// when the node dies (the engine's node-destroyed hook, installed on first
// use). An unknown handle names no object. Main thread only.
#pragma once

#include <cstddef>

namespace e_gui {
class t_s_obj;
}  // namespace e_gui

namespace script_handles {

// The node's handle (a new one the first time: 1, 2, 3, ..., never reused);
// 0 for a null node.
long handle_of(e_gui::t_s_obj* node);
// The live node of a handle given out here, or null (0 and -1 are the
// callers' to interpret).
e_gui::t_s_obj* node_of(long handle);
// Forgets the node (its handle names nothing from now on).
void forget(const e_gui::t_s_obj* node);
// Forgets every node (the GUI tree is gone).
void clear();
// Nodes that hold a handle now.
size_t size();

}  // namespace script_handles
