// Placeholder bodies: the screen is being written.
#include "game_shell/screens/menu_game.h"

s_menu_game::s_menu_game() = default;
s_menu_game::~s_menu_game() = default;
