// The script module api_game: how a level module acts on its level (objects'
// flags and animations, mini-games, fades, sounds and music, the goal text,
// the win, the tutorial phase). Every function works on g_level_screen and
// does nothing without one (the sound functions work without it). Objects are
// named by handles from the registry (handle_registry.h): 0 is the level
// scene, -1 the scene itself for play_anim / loop_anim.
#pragma once

// Registers the module with the interpreter (registering again gives the same
// module); false, logged, when the interpreter is not running.
bool register_api_game();
