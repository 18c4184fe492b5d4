// The arcade layer's start-up registration: the decor and jump pad unit
// types, and each arcade game's unit types and scene tag. Called by the
// program, the whole-game test fixture, the game shell benchmark and the
// level-file fuzz target, before any scene is built.
#pragma once

namespace arcade {

// Idempotent: a second call changes nothing.
void register_game_tags();

}  // namespace arcade
