// Placeholder bodies: the screen is being written.
#include "game_shell/screens/menu_slideshow.h"

s_menu_slideshow::s_menu_slideshow() = default;
s_menu_slideshow::~s_menu_slideshow() = default;
