// The saved game: a snapshot of the level scene's object tree (and, for the
// hidden-object game, its block, the goal text, the active scene and the
// tutorial phase) as a byte stream kept with the user; and the debug dump of
// an object tree. s_user_record::save_game / load_game are defined here.
#pragma once

class s_mem_stream;
class s_gui_manager;

namespace e_gui {
class t_s_obj;
}  // namespace e_gui

// [records] The recursive writer and reader of one node's record.
void write_object(e_gui::t_s_obj* node, s_mem_stream& stream);
bool read_object(e_gui::t_s_obj* node, s_mem_stream& stream);
void write_anim_state(e_gui::t_s_obj* node, s_mem_stream& stream);
bool read_anim_state(e_gui::t_s_obj* node, s_mem_stream& stream);

// [dump] The tree of screen, depth first, to the log.
void dump_object_tree(s_gui_manager* manager, e_gui::t_s_obj* screen);
