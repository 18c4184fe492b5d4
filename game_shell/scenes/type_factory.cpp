// Placeholder bodies: the factory is being written.
#include "game_shell/scenes/type_factory.h"

#include "engine_library/gui/gui_obj.h"

bool register_game_tag(const char*, game_object_creator) { return false; }
void register_game_factory(game_object_factory) {}
void register_game_shell_tags() {}
e_gui::t_s_obj* create_game_object(const char*) { return new e_gui::t_s_obj(); }
e_gui::t_s_obj* create_scene_object(const char*, e_gui::t_s_obj*) { return nullptr; }
