// The gallery's target record: nothing but its description (see obj_find.h).
#include "mini_games/mini_game_2/obj_find.h"

namespace mini_game_2 {

s_obj_find::s_obj_find() : e_gui::t_s_obj(e_gui::type_obj) {}

// The sprite belongs to the tree, not to the record.
s_obj_find::~s_obj_find() { sprite = nullptr; }

}  // namespace mini_game_2
