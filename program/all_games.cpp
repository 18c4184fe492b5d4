// Every game's tag registration, in one list (see all_games.h).
#include "program/all_games.h"

#include "arcade/register_arcade.h"
#include "mini_games/mini_game_0/mini_game_0.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_10/mini_game_10.h"
#include "mini_games/mini_game_11/mini_game_11.h"
#include "mini_games/mini_game_12/mini_game_12.h"
#include "mini_games/mini_game_2/mini_game_2.h"
#include "mini_games/mini_game_3/mini_game_3.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "mini_games/mini_game_5/mini_game_5.h"
#include "mini_games/mini_game_6/mini_game_6.h"
#include "mini_games/mini_game_7/mini_game_7.h"
#include "mini_games/mini_game_8/mini_game_8.h"
#include "mini_games/mini_game_9/mini_game_9.h"

// Runs fourteen registrations one after another: the thirteen mini-games in numeric order, then
// the arcade. Each game's own registration is idempotent, so calling this more than once, as the
// program, tests, benchmark and fuzz target may, adds nothing twice.
void register_all_game_tags() {
  mini_game_0::register_game_tags();
  mini_game_1::register_game_tags();
  mini_game_2::register_game_tags();
  mini_game_3::register_game_tags();
  mini_game_4::register_game_tags();
  mini_game_5::register_game_tags();
  mini_game_6::register_game_tags();
  mini_game_7::register_game_tags();
  mini_game_8::register_game_tags();
  mini_game_9::register_game_tags();
  mini_game_10::register_game_tags();
  mini_game_11::register_game_tags();
  mini_game_12::register_game_tags();
  // The arcade registers after every mini-game. A new game gets its own call in this list, next to
  // these.
  arcade::register_game_tags();
}
