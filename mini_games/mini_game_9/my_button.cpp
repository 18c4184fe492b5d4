// The pipe game's start button: publishing itself, and forgetting itself
// only when the global still names it (a replayed level builds its new button
// while the old one lives).
#include "mini_games/mini_game_9/my_button.h"

namespace mini_game_9 {

s_my_button* g_start_button = nullptr;

s_my_button::~s_my_button() {
  if (g_start_button == this) g_start_button = nullptr;
}

void s_my_button::on_built() {
  e_gui::t_s_button::on_built();
  g_start_button = this;
}

}  // namespace mini_game_9
