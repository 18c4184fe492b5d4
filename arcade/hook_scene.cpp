// Registration of the hook game's unit types and scene tag.
#include "arcade/hook_scene.h"

#include "arcade/hook_hand.h"
#include "arcade/hook_one.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"

namespace arcade {

void register_hook_game() {
  register_unit_type(type_id::k_hook_hand, make_unit<cHookHand>);
  register_unit_type(type_id::k_hook_one, make_unit<cHookOne>);
  register_arcade_scene<mini_game_hook_vodrin::s_mini_game_hook_vodrin>("vodrin_hook_game");
}

}  // namespace arcade
