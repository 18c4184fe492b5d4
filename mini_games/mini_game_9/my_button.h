// mini_game_9::s_my_button ("trubo_button"): the pipe game's start button, an
// ordinary button that a global pointer names while it lives. The game reads
// its quad itself; the button owns nothing beyond the button's own.
#pragma once

#include "engine_library/widgets/button.h"

namespace mini_game_9 {

class s_my_button : public e_gui::t_s_button {
 public:
  s_my_button() = default;
  // Clears g_start_button when it names this button.
  ~s_my_button() override;
  // The node's on_built, then g_start_button := this.
  void on_built() override;
};

// The button that built last and still lives, or null.
extern s_my_button* g_start_button;

}  // namespace mini_game_9
