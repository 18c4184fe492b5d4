// The board games' grid size (see board_sides.h).
#include "mini_games/board_sides.h"

#include <algorithm>

#include "engine_library/formats/xml_reader.h"
#include "platform/log.h"

void read_board_sides(const s_xml_node& attributes, const std::string& game_name, int* col, int* row) {
  // The caller's values are the defaults: an absent "col" or "row" keeps them, and they are still
  // kept to 1..k_max_board_side below.
  int wanted_col = *col;
  int wanted_row = *row;
  attributes.attribute_int("col", &wanted_col);
  attributes.attribute_int("row", &wanted_row);
  *col = std::clamp(wanted_col, 1, k_max_board_side);
  *row = std::clamp(wanted_row, 1, k_max_board_side);
  // One line only when clamping changed a value; e.g. col 40, row 0 becomes a 32 x 1 board.
  if (*col != wanted_col || *row != wanted_row) {
    platform::log_line("GAME", "%s.xml: the board's col %d and row %d must lie in 1..%d; the board is %d x %d",
                       game_name.c_str(), wanted_col, wanted_row, k_max_board_side, *col, *row);
  }
}
