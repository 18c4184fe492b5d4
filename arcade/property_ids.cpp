// The property id table of the arcade map format (see property_ids.h): every
// id a class of the engine transfers, with its form, kind and owner.
#include "arcade/property_ids.h"

namespace {

using F = e_form;
using O = e_owner;

// Maps a form to the kind byte written into the map file: a flag is stored as one byte, both real
// forms as a float and a name as text.
constexpr uint8_t kind(F form) {
  switch (form) {
    case F::u8:
    case F::flag:
      return k_kind_u8;
    case F::s16:
      return k_kind_s16;
    case F::u16:
      return k_kind_u16;
    case F::s32:
      return k_kind_s32;
    case F::u32:
      return k_kind_u32;
    case F::real:
    case F::real_int:
      return k_kind_float;
    case F::name:
      return k_kind_text;
  }
  // Reached only for a form value outside the listed enumerators.
  return k_kind_none;
}

// The kind is derived from the form at compile time, so a row's form and kind cannot disagree; the
// last field is the flag bit, 0 for every non-flag row.
#define ROW(id, form, owner, field) {id, F::form, kind(F::form), O::owner, field, 0}
// Every flag row is a u8 owned by the prototype, carrying one bit of a 16-bit mask.
#define FLAG(id, bit, field) {id, F::flag, k_kind_u8, O::proto, field, bit}

// Ids are not contiguous: 12, 46, 57, 61, 79 and 80 have no row, so find_property returns null for
// them and a map source naming them is refused. The 16 flag rows each hold a different bit,
// covering 0x0001 through 0x8000 once.
constexpr s_property_id k_table[] = {
    FLAG(1, 0x0004, "no_images"),
    FLAG(2, 0x0002, "dynamic"),
    FLAG(3, 0x0008, "active"),
    FLAG(4, 0x0001, "solid"),
    FLAG(5, 0x0010, "additive"),
    FLAG(6, 0x0020, "flag_0020"),
    FLAG(7, 0x0040, "flag_0040"),
    FLAG(8, 0x0080, "mirror_x"),
    FLAG(9, 0x0100, "mirror_y"),
    ROW(10, u8, proto, "frame_columns"),
    ROW(11, u8, proto, "frame_rows"),
    ROW(13, name, proto, "image_name"),
    ROW(14, name, proto, "image2_name"),
    ROW(15, u8, proto, "colour_a.red"),
    ROW(16, u8, proto, "colour_a.green"),
    ROW(17, u8, proto, "colour_a.blue"),
    ROW(18, u8, proto, "colour_a.alpha"),
    ROW(19, u8, proto, "corner_alpha[0]"),
    ROW(20, u8, proto, "corner_alpha[1]"),
    ROW(21, u8, proto, "corner_alpha[2]"),
    ROW(22, u8, proto, "corner_alpha[3]"),
    ROW(23, u8, proto, "colour_b.red"),
    ROW(24, u8, proto, "colour_b.green"),
    ROW(25, u8, proto, "colour_b.blue"),
    ROW(26, u8, proto, "colour_c.red"),
    ROW(27, u8, proto, "colour_c.green"),
    ROW(28, u8, proto, "colour_c.blue"),
    ROW(29, real_int, proto, "shape[0]"),
    ROW(30, real_int, proto, "shape[1]"),
    ROW(31, real_int, proto, "shape[2]"),
    ROW(32, real_int, proto, "shape[3]"),
    ROW(33, real_int, proto, "shape[4]"),
    ROW(34, real_int, proto, "shape[5]"),
    ROW(35, real_int, proto, "shape[6]"),
    ROW(36, real_int, proto, "shape[7]"),
    ROW(37, real_int, proto, "shape[8]"),
    ROW(38, real_int, proto, "shape[9]"),
    ROW(39, real_int, instance, "x"),
    ROW(40, real_int, instance, "y"),
    ROW(41, real_int, instance, "box_x"),
    ROW(42, real_int, instance, "box_y"),
    ROW(43, real_int, instance, "box_w"),
    ROW(44, real_int, instance, "box_h"),
    ROW(45, real_int, instance, "angle"),
    ROW(47, u8, proto, "frame"),
    FLAG(48, 0x2000, "flag_2000"),
    FLAG(49, 0x4000, "flag_4000"),
    FLAG(50, 0x0200, "tiled"),
    FLAG(51, 0x0400, "flag_0400"),
    FLAG(52, 0x0800, "light"),
    FLAG(53, 0x1000, "tick_only"),
    FLAG(54, 0x8000, "flag_8000"),
    ROW(55, real, layer, "parallax_x"),
    ROW(56, real, layer, "parallax_y"),
    ROW(58, u8, folder, "spare"),
    ROW(59, u8, folder, "order"),
    ROW(60, u32, way_point, "number"),
    ROW(62, u8, skew_tile, "edge"),
    ROW(63, s16, skew_tile, "sway_period_x"),
    ROW(64, s16, skew_tile, "sway_period_y"),
    ROW(65, real, skew_tile, "sway_x"),
    ROW(66, real, skew_tile, "sway_y"),
    ROW(67, real, skew_tile, "limit_x"),
    ROW(68, real, skew_tile, "limit_y"),
    ROW(69, real, skew_tile, "drag"),
    ROW(70, real, skew_tile, "push"),
    ROW(71, real, skew_tile, "stiffness"),
    ROW(72, real, skew_tile, "gain"),
    ROW(73, real, skew_tile, "damping"),
    ROW(74, real, waterfall, "flow_angle"),
    ROW(75, real, waterfall, "repeat_u"),
    ROW(76, real, waterfall, "repeat_v"),
    ROW(77, u16, waterfall, "flow_period"),
    ROW(78, u8, waterfall, "flow_alpha"),
    ROW(81, u32, blink_light, "phase"),
    ROW(82, s32, blink_light, "delta_r"),
    ROW(83, s32, blink_light, "delta_g"),
    ROW(84, s32, blink_light, "delta_b"),
    ROW(85, s32, blink_light, "delta_a"),
    ROW(86, s32, blink_light, "delta2_r"),
    ROW(87, s32, blink_light, "delta2_g"),
    ROW(88, s32, blink_light, "delta2_b"),
    ROW(89, u32, blink_light, "period"),
    ROW(90, u8, blink_light, "dim"),
    ROW(91, real, cloud, "speed_x"),
    ROW(92, real, cloud, "speed_y"),
    ROW(93, s32, cloud, "sway_period_x"),
    ROW(94, s32, cloud, "sway_period_y"),
    ROW(95, real, cloud, "sway_x"),
    ROW(96, real, cloud, "sway_y"),
    ROW(97, s16, jumpad, "throw_x"),
    ROW(98, s16, jumpad, "throw_y"),
    ROW(99, s16, jumpad, "throw2_x"),
    ROW(100, s16, jumpad, "throw2_y"),
    ROW(101, u16, jumpad, "strength"),
    ROW(102, u16, jumpad, "spin"),
    ROW(103, u8, jumpad, "keep_preset"),
};

#undef ROW
#undef FLAG

}  // namespace

const s_property_id* property_table(size_t& count) {
  // The count is the array's size, and the returned pointer addresses a static table that lives
  // for the whole program.
  count = sizeof(k_table) / sizeof(k_table[0]);
  return k_table;
}

const s_property_id* find_property(uint16_t id) {
  // A linear scan; the first row with the id wins.
  for (const s_property_id& row : k_table) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Gives callers outside this file the same form-to-kind mapping the table rows use.
uint8_t kind_of_form(e_form form) { return kind(form); }
