// The script module game_1: eleven functions through which a hidden-object
// level's module builds and changes its scene (objects to find, click lists,
// panel icons, sounds). Each acts on g_current_game and returns None, also
// when nothing matched or there is no current game; a wrong argument tuple
// returns the parse error.
#pragma once

namespace mini_game_1 {

// Registers game_1 with the interpreter (again: the same module). False when
// the interpreter is not running (quietly: a game without scripts) or when
// registering failed (the interpreter's error is logged and cleared).
bool register_game_1_module();
// Logs a pending interpreter error under the context and clears it; nothing
// when none is pending or the interpreter is not running.
void log_script_error(const char* context);

}  // namespace mini_game_1
