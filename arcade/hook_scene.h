// The scene that puts the hook game into a level ("vodrin_hook_game"): a game
// scene and its cHookGame at once; buttons pass as they come (the left one
// sends code 8). Also the registration of the hook's unit types and tag.
#pragma once

#include "arcade/arcade_scene.h"
#include "arcade/hook_game.h"

namespace mini_game_hook_vodrin {

class s_mini_game_hook_vodrin : public t_arcade_scene<cHookGame> {
 public:
  s_mini_game_hook_vodrin() = default;
};

}  // namespace mini_game_hook_vodrin

namespace arcade {
// Unit types 1021, 1022 and the tag "vodrin_hook_game"; idempotent.
void register_hook_game();
}  // namespace arcade
