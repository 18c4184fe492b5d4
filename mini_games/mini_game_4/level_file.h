// The inlay's binary level file (little-endian): a 120-byte header whose
// int32 at offset 8 is 120 and at offset 12 the record count N, then N cell
// records of 64 bytes (image top-left x, y as float32 at 0 and 4, flipped
// int32 at 8, grid key int32 at 28, the triangle's three float32 points at
// 40). Reading checks every byte before use (the writer is tools/lib/inlay_level_writer.h).
// Also the one range rule for the inlay's coordinates, read from here or from
// the scene file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mini_games/mini_game_4/triangle.h"

class s_xml_node;

namespace mini_game_4 {

inline constexpr size_t k_level_header_size = 120;
inline constexpr size_t k_level_record_size = 64;
// Coordinates beyond this (or not finite) make a record unusable.
inline constexpr float k_level_coordinate_limit = 1e6f;

// One cell record as decoded. x, y are the cell image's top-left corner (the
// game's offsets added once loaded, and the falling position later); the
// triangle stays in file coordinates.
struct s_cell_record {
  float x = 0.0f;
  float y = 0.0f;
  int32_t flipped = 0;  // non-zero: the image drawn upside down (a cell pointing down)
  int32_t key = 0;
  s_triangle triangle{};
};

struct s_level_file {
  uint8_t header[k_level_header_size] = {};
  int32_t declared = 0;  // N as the header gives it
  std::vector<s_cell_record> records;  // the complete records, in file order
};

// Decodes the bytes; name is only for the log lines. False (one log line
// naming the file) when there are fewer than 120 bytes, the header size is
// not 120 or N is below 0. Otherwise true with min(N, (size - 120) / 64)
// records; a short file is logged.
bool read_level_file(const uint8_t* bytes, size_t size, const char* name, s_level_file* out);
// Reads the file at path (a data path) and decodes it as above; its size is
// checked against the budget before its bytes are read. A file that does not
// load or is over the budget gets one line (naming the game, owner) and no cells.
bool load_level_file(const char* path, const char* owner, s_level_file* out);

// Finite and within k_level_coordinate_limit.
bool is_sane_coordinate(float v);
// The record's position and triangle are all sane coordinates.
bool is_sane_record(const s_cell_record& record);
// The triangle is wound as the inside rule expects and has an area: a cell
// wound the other way, or flat, contains no point a piece could cover it at.
bool has_coverable_triangle(const s_cell_record& record);

// key := its number when it is a sane coordinate; otherwise the field keeps
// its value and one line names the owner (as "inlay loc_7_2") and the key.
void read_sane_coordinate(const s_xml_node& attributes, const char* key, float* field, const std::string& owner);

}  // namespace mini_game_4
