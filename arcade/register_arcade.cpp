// One row per arcade game: each game's own file registers its unit types
// with the unit factory and its scene tag with the type factory (through
// register_arcade_scene). Rows stay apart, one game per block (its include
// and its call), so games can be added independently.
#include "arcade/register_arcade.h"

#include "arcade/decor.h"

// [catapult]
#include "arcade/fire_scene.h"

// [hook]
#include "arcade/hook_scene.h"

// [stream]
#include "arcade/stream_scene.h"

namespace arcade {

void register_game_tags() {
  register_decor_types();
  // [catapult]
  register_fire_game();

  // [hook]
  register_hook_game();

  // [stream]
  mini_game_stream_vodrin::register_game_tags();
}

}  // namespace arcade
