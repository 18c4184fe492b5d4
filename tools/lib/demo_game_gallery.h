// The demo's shooting galleries as child-game entries: "loc_3_2" in level 3
// (not needed for the level's win, no reward) and "loc_8_2" in level 8.
#pragma once

#include "tools/lib/demo_child_games.h"

namespace tools {

s_demo_child_game meadow_gallery();
s_demo_child_game picnic_gallery();

}  // namespace tools
