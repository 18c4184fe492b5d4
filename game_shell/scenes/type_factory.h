// The type factory of game objects: the tag of a scene file's element -> a new
// object. The game shell fills the table with its own classes; the layers
// above it (mini-games, arcade games) register theirs at start-up, so nothing
// here names their classes. Also the builder of a whole scene from its file.
#pragma once

#include <cstddef>

class s_xml_document;

namespace e_gui {
class t_s_obj;
}  // namespace e_gui

using game_object_creator = e_gui::t_s_obj* (*)();
// Returns a new object for its own tags and null for any other.
using game_object_factory = e_gui::t_s_obj* (*)(const char* tag);

// [registry] Not thread-safe; called once at start-up before any scene is
// built. The fixed table's tags ("blick_object" .. "vodrin_stream_game") keep
// its order; other tags come after it in the order registered. A tag
// registered again keeps its first creator (false); so do an empty tag and a
// null creator. Factories are asked in the order they were registered (one
// registered twice is asked once).
bool register_game_tag(const char* tag, game_object_creator create);
void register_game_factory(game_object_factory factory);
// The game shell's own tags ("blick_object", "part_emitter", "part_layer");
// idempotent.
void register_game_shell_tags();

// The exact tag of the table, else the factories in order, else a plain
// node (type code 0). Installed as the GUI resource's creation hook.
e_gui::t_s_obj* create_game_object(const char* tag);

// Builds name + ".xml" under parent (hidden, not updating) and, while a level
// screen exists, makes it the level screen's active scene. Only a root that
// is an s_game_basis is accepted: another root is deleted and logged, naming
// the file. Null when the file or its root fails.
e_gui::t_s_obj* create_scene_object(const char* name, e_gui::t_s_obj* parent);
// The same over a document already read; file names it in log lines.
e_gui::t_s_obj* create_scene_from_document(const s_xml_document& document, const char* file, e_gui::t_s_obj* parent);
