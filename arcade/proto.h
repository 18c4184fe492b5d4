// cProto: the prototype record of an arcade map, shared by the plain instances
// made from it and copied by every dynamic one. It holds the look (images,
// sheet, frame, colours, corner alphas), the collision shape offsets and the
// prototype flags; its properties arrive through transfer().
#pragma once

#include <cstdint>

#include "arcade/transfer.h"

namespace e_engine {
class s_texture;
}

class cProto : public cTransfer {
 public:
  static constexpr int k_name_size = 128;  // characters, terminator included

  // [lifetime] All fields at their start values; the type id as given.
  explicit cProto(int16_t type_id = 200);
  cProto(const cProto&) = default;
  cProto& operator=(const cProto&) = default;
  virtual ~cProto() = default;

  // [virtual operations, in slot order]
  // Flag bits 1-9 and 48-54, ids 10, 11, 13-38, 47. An unknown id read in
  // binary is skipped by its kind (false), so a record goes on at the next one.
  bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) override;
  // Nothing for a prototype.
  virtual void after_load(int argument);

  // [reading]
  // The type id as an unsigned 16-bit value (stored signed).
  bool read_type(s_mem_stream& stream);

  // [fields, in order]
  int16_t type = 200;
  uint16_t flags = 0;
  e_engine::s_texture* image = nullptr;   // not owned: a reference of the image cache
  e_engine::s_texture* image2 = nullptr;  // not owned
  float shape[10] = {};
  char image_name[k_name_size] = {};
  char image2_name[k_name_size] = {};
  uint8_t frame_columns = 0;
  uint8_t frame_rows = 0;
  uint8_t frame = 0;
  uint8_t corner_alpha[4] = {255, 255, 255, 255};
  uint32_t colour_a = 0xFFFFFFFFu;
  uint32_t colour_b = 0;
  uint32_t colour_c = 0xFFFFFFFFu;
};
