// Building an object to find for game_1.add_of: the menu with its grey part
// icons (made once per name and kept in the texture cache), the carried
// sprites, the panel icon, the parts found in the scene and the panel row.
#include <string>

#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"

namespace mini_game_1 {

s_obj_main_find* build_object_to_find(s_mini_game_1&, const s_of_spec&) { return nullptr; }

e_engine::s_texture* grey_icon_texture(const std::string&) { return nullptr; }

}  // namespace mini_game_1
