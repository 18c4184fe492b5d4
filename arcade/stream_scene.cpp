// Registration of the stream game's scene tag and unit types.
#include "arcade/stream_scene.h"

#include <new>

#include "arcade/stream_units.h"
#include "game_shell/scenes/type_factory.h"

namespace mini_game_stream_vodrin {

namespace {

e_gui::t_s_obj* create_scene() { return new (std::nothrow) s_mini_game_stream_vodrin(); }

}  // namespace

void register_game_tags() {
  register_stream_types();
  register_game_tag("vodrin_stream_game", &create_scene);
}

}  // namespace mini_game_stream_vodrin
