// The writer of the inlay puzzle's binary level file: a 120-byte header (the
// int32 120 at offset 8, the record count at 12, zeros elsewhere) and one
// 64-byte little-endian record per cell; and the cells of a board drawn as a
// text picture ('1' a cell pointing up, '2' one pointing down). Writes no files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct s_inlay_cell {
  float x = 0.0f, y = 0.0f;  // the cell image's top-left corner, file coordinates
  int32_t flipped = 0;       // 1 on cells pointing down
  int32_t key = 0;           // 38 row + column of the triangle's centroid
  float triangle[6] = {};    // p0, p1, p2, wound so the inside has every cross product >= 0
};

// Grid of the board: triangles of side 40, rows 34.64 high.
inline constexpr float k_inlay_row_height = 34.64f;

// The file's bytes.
std::string encode_inlay_level(const std::vector<s_inlay_cell>& cells);
// One cell per '1' or '2' of the rows (row r, character i): image at
// (20 i, 34.64 r), the triangle of that place, its key from its centroid.
// Other characters are empty places.
std::vector<s_inlay_cell> inlay_cells_from_picture(const std::vector<std::string>& rows);

}  // namespace tools
