// register_all_game_tags: the one list of the games above the game shell. Every
// mini-game and the arcade join the type factory here; the program, the
// whole-game tests, the game benchmark and the level-file fuzz target call it
// before any scene is built, so a new game is added in this one place.
#pragma once

// Idempotent, as each game's own registration is.
void register_all_game_tags();
