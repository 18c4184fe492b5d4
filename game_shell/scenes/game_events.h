// The one table of game event codes. GUI and animation codes (gui_event_*,
// anim_event_*) are the engine's (engine_library/gui/gui_obj.h); these travel
// upward through on_child_event from game elements, games and scenes.
#pragma once

enum : int {
  // Private to each mini-game: its board elements report to their game.
  game_event_item_1 = 10001,
  game_event_item_2 = 10002,
  game_event_item_3 = 10003,
  game_event_item_4 = 10004,
  game_event_item_5 = 10005,
  // Hidden-object game: an object reached its found / final state.
  game_event_object_found = 10100,
  game_event_object_done = 10101,
  // Games and scenes.
  game_event_won = 11000,
  game_event_fade_off_done = 11001,
  game_event_fade_on_done = 11002,
  game_event_opened = 11003,
  game_event_closed = 11004,
  game_event_level_back = 11005,
};
