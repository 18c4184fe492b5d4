// The stream game's scene: a game scene and a cStreamGame at once, made by
// the type factory from the scene element "vodrin_stream_game". Its buttons
// are swapped on the way to the game, so the left button kicks (code 7).
#pragma once

#include "arcade/arcade_scene.h"
#include "arcade/stream_game.h"

namespace mini_game_stream_vodrin {

class s_mini_game_stream_vodrin : public t_arcade_scene<cStreamGame, e_arcade_buttons::swapped> {
 public:
  s_mini_game_stream_vodrin() = default;
};

// The scene tag and the stream's unit types; again is harmless.
void register_game_tags();

}  // namespace mini_game_stream_vodrin
