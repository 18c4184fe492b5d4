// cProto: prototype fields and their property ids.
#include "arcade/proto.h"

#include "arcade/property_ids.h"
#include "engine_library/formats/mem_stream.h"

cProto::cProto(int16_t type_id) : type(type_id) {}

bool cProto::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  // ARGB byte positions of the three colours' channels in id order.
  static constexpr int k_rgba_shift[4] = {16, 8, 0, 24};
  if (const s_property_id* row = find_property(id); row && row->owner == e_owner::proto && row->form == e_form::flag) {
    return transfer_flag(read, text, stream, flags, row->bit);
  }
  if (id >= prop::k_colour_a_red && id < prop::k_colour_a_red + 4) {
    return transfer_channel(read, text, stream, colour_a, k_rgba_shift[id - prop::k_colour_a_red]);
  }
  if (id >= prop::k_corner_alpha_0 && id < prop::k_corner_alpha_0 + 4) {
    return transfer_u8(read, text, stream, corner_alpha[id - prop::k_corner_alpha_0]);
  }
  if (id >= prop::k_colour_b_red && id < prop::k_colour_b_red + 3) {
    return transfer_channel(read, text, stream, colour_b, k_rgba_shift[id - prop::k_colour_b_red]);
  }
  if (id >= prop::k_colour_c_red && id < prop::k_colour_c_red + 3) {
    return transfer_channel(read, text, stream, colour_c, k_rgba_shift[id - prop::k_colour_c_red]);
  }
  if (id >= prop::k_shape_0 && id < prop::k_shape_0 + 10) {
    return transfer_float_int(read, text, stream, shape[id - prop::k_shape_0]);
  }
  switch (id) {
    case prop::k_frame_columns:
      return transfer_u8(read, text, stream, frame_columns);
    case prop::k_frame_rows:
      return transfer_u8(read, text, stream, frame_rows);
    case prop::k_image_name:
      return transfer_name(read, stream, image_name, sizeof(image_name));
    case prop::k_image2_name:
      return transfer_name(read, stream, image2_name, sizeof(image2_name));
    case prop::k_frame:
      return transfer_u8(read, text, stream, frame);
    default:
      break;
  }
  // Unknown here: a binary reader skips the value by its kind, so a prototype
  // or layer record read directly goes on at the next property.
  if (read && !text) skip_by_kind(stream, kind);
  return false;
}

void cProto::after_load(int argument) { (void)argument; }

bool cProto::read_type(s_mem_stream& stream) {
  uint16_t value = 0;
  const bool ok = stream.read_u16(value);
  type = static_cast<int16_t>(value);
  return ok;
}
