// The script module game_2: the three functions through which a gallery's
// own module registers its targets and sets how many hits win and how many
// flyers may be up at once. Each acts on g_current_game and returns None,
// also when there is no gallery; a wrong argument tuple returns the parse error.
#pragma once

namespace mini_game_2 {

// Registers game_2 with the interpreter (again: the same module). False when
// the interpreter is not running (quietly: a process without scripts) or
// when registering failed (the interpreter's error is logged and cleared).
bool register_game_2_module();

}  // namespace mini_game_2
