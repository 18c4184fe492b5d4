// Registration of the stream game's scene tag and unit types.
#include "arcade/stream_scene.h"

#include "arcade/stream_units.h"

namespace mini_game_stream_vodrin {

void register_game_tags() {
  register_stream_types();
  register_arcade_scene<s_mini_game_stream_vodrin>("vodrin_stream_game");
}

}  // namespace mini_game_stream_vodrin
