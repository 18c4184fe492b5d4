// Placeholder bodies: the screen is being written.
#include "game_shell/screens/menu_main.h"

s_menu_main::s_menu_main() = default;
s_menu_main::~s_menu_main() = default;
