// The inlay level file's writer (see inlay_level_writer.h). The key is
// taken from the centroid as the game looks cells up: floor(y x 0.02886836)
// x 38 + floor(x x 0.05), the centroid as p2 + (mid(p0, p1) - p2) x 2/3.
#include "tools/lib/inlay_level_writer.h"

#include <cmath>
#include <cstring>

namespace tools {

namespace {

// Overwrites four little-endian bytes in a buffer already sized; it never grows the string.
void put_u32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
// The value's bit pattern, so -1 becomes FF FF FF FF.
void put_i32(std::string& out, size_t at, int32_t v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  put_u32(out, at, u);
}
void put_f32(std::string& out, size_t at, float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  put_u32(out, at, u);
}

}  // namespace

// Record layout: x at 0, y at 4, flipped at 8, key at 28, the six triangle floats from 40 to 63;
// all other bytes stay zero. Two cells give 120 + 2 × 64 = 248 bytes.
std::string encode_inlay_level(const std::vector<s_inlay_cell>& cells) {
  constexpr size_t header = 120, record = 64;
  std::string out(header + cells.size() * record, '\0');
  put_i32(out, 8, int32_t(header));
  put_i32(out, 12, int32_t(cells.size()));
  for (size_t i = 0; i < cells.size(); ++i) {
    const size_t at = header + i * record;
    const s_inlay_cell& c = cells[i];
    put_f32(out, at + 0, c.x);
    put_f32(out, at + 4, c.y);
    put_i32(out, at + 8, c.flipped);
    put_i32(out, at + 28, c.key);
    for (int k = 0; k < 6; ++k) put_f32(out, at + 40 + size_t(k) * 4, c.triangle[k]);
  }
  return out;
}

std::vector<s_inlay_cell> inlay_cells_from_picture(const std::vector<std::string>& rows) {
  std::vector<s_inlay_cell> cells;
  for (size_t r = 0; r < rows.size(); ++r) {
    const float e = k_inlay_row_height * float(r);
    const float f = e + k_inlay_row_height;
    for (size_t i = 0; i < rows[r].size(); ++i) {
      const char ch = rows[r][i];
      if (ch != '1' && ch != '2') continue;
      // Example: '1' at row 0, column 1 gives d 20 and the triangle (40, 0), (60, 34.64), (20,
      // 34.64); its centroid (40, 23.09) yields key floor(0.667) × 38 + floor(2.0) = 2.
      const float d = 20.0f * float(i);
      s_inlay_cell c;
      c.x = d;
      c.y = e;
      c.flipped = ch == '2' ? 1 : 0;
      const float up[6] = {d + 20, e, d + 40, f, d, f};
      const float down[6] = {d, e, d + 40, e, d + 20, f};
      std::memcpy(c.triangle, ch == '1' ? up : down, sizeof c.triangle);
      const float factor = 0.33333334f * 2.0f;
      const float cx = c.triangle[4] + ((c.triangle[0] + c.triangle[2]) * 0.5f - c.triangle[4]) * factor;
      const float cy = c.triangle[5] + ((c.triangle[1] + c.triangle[3]) * 0.5f - c.triangle[5]) * factor;
      c.key = int32_t(std::floor(cy * 0.02886836f)) * 38 + int32_t(std::floor(cx * 0.05f));
      cells.push_back(c);
    }
  }
  return cells;
}

}  // namespace tools
