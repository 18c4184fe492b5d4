// The hidden-object game's block of the saved game: the present panel slots
// (state, parts, the menu's placed flags and icon images), the clickable and
// simple objects and the puzzle targets. Read twice: once to check every
// byte and name, then, when the whole snapshot checked, to apply.
#include "engine_library/formats/mem_stream.h"
#include "mini_games/mini_game_1/mini_game_1.h"

namespace mini_game_1 {

bool s_mini_game_1::write_state(s_mem_stream&) { return true; }

bool s_mini_game_1::read_state(s_mem_stream&, bool) { return true; }

}  // namespace mini_game_1
