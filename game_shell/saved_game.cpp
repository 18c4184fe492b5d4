// Placeholder bodies: the saved game is being written.
#include "game_shell/saved_game.h"

#include "game_shell/profile_store.h"

void write_object(e_gui::t_s_obj*, s_mem_stream&) {}
bool read_object(e_gui::t_s_obj*, s_mem_stream&) { return false; }
void write_anim_state(e_gui::t_s_obj*, s_mem_stream&) {}
bool read_anim_state(e_gui::t_s_obj*, s_mem_stream&) { return false; }
void dump_object_tree(s_gui_manager*, e_gui::t_s_obj*) {}
void s_user_record::save_game() {}
void s_user_record::load_game() {}
