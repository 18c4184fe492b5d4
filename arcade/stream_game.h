// cStreamGame: the stream game. It lays the map's way-point path out as a
// chain of stream fields, lets the player kick the ball along it, and ends
// when the ball has pressed the button and the button has slid open, or when
// the 180 s of play are up. Either end is a win. The ball, button and fields
// are the world's; the game only points at them.
#pragma once

#include <cstdint>

#include "arcade/generic_game.h"

class cStreamBall;
class cStreamButton;

inline constexpr const char* k_stream_map = "data\\arcade\\maps\\stream.map";

class cStreamGame : public cGenericGame {
 public:
  // [states]
  enum : int32_t { k_travel = 0, k_sliding = 1, k_time_up = 2, k_open = 3, k_finished = 4 };

  // The press sound loaded, then the map (which resets the game). Tests and
  // tools may name another map.
  explicit cStreamGame(const char* map_path = k_stream_map);

  // [virtual operations]
  // The base's, then the ball and button found, the camera on the ball, the
  // stream built and the ball given control. A map without ball or button
  // logs it and goes straight to completing.
  void reset() override;
  void step() override;
  bool is_in_play() override { return state == k_travel; }
  // Filled by the scene: the win.
  virtual void on_complete() {}

  // [stream] The fields along the first folder that holds a way point (none
  // without one); their number.
  int build_stream();

  // [fields, in order after the base]
  cStreamBall* ball = nullptr;      // the world's
  cStreamButton* button = nullptr;  // the world's
};
