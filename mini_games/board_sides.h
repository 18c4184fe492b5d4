// The grid size of the board games (rockets and wires, pipes, cards): "col"
// and "row" from the game's scene element, each kept to 1..32 with one content
// line when the file asks for more or less. Plain functions; no state.
#pragma once

#include <string>

class s_xml_node;

// A grid of more than 32 x 32 pieces is not a board but a content fault.
inline constexpr int k_max_board_side = 32;

// *col := "col" and *row := "row" when present, then each kept to
// 1..k_max_board_side; when either was outside, one line names the scene file
// (game_name + ".xml") and both values as written and as used.
void read_board_sides(const s_xml_node& attributes, const std::string& game_name, int* col, int* row);
