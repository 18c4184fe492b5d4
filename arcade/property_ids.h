// The one table of property ids of the arcade map format: for every id its
// value kind (as written in a map record), its transfer form and the class and
// field it fills. The map reader, the map writer and the tests share it; each
// class's transfer() handles exactly its own rows.
#pragma once

#include <cstddef>
#include <cstdint>

// [value kinds] The kind byte of a property record; skip_by_kind uses it.
enum e_value_kind : uint8_t {
  k_kind_none = 0,
  k_kind_s32 = 1,
  k_kind_s16 = 2,
  k_kind_s8 = 3,
  k_kind_u32 = 4,
  k_kind_u16 = 5,
  k_kind_u8 = 6,
  k_kind_float = 7,
  k_kind_colour = 8,
  k_kind_text = 9,
};

// [transfer forms] The transfer_* function a field goes through.
enum class e_form : uint8_t { u8, s16, u16, s32, u32, real, real_int, flag, name };

// [owners] The class whose transfer() handles the id.
enum class e_owner : uint8_t { proto, instance, layer, folder, way_point, skew_tile, waterfall, blink_light, cloud, jumpad };

struct s_property_id {
  uint16_t id;
  e_form form;
  uint8_t kind;
  e_owner owner;
  const char* field;  // the field's name (a flag: the bit's name)
  uint16_t bit;       // flags only: the prototype flag bit
};

// [table] In ascending id order.
const s_property_id* property_table(size_t& count);
// The row of an id; null when no class knows it.
const s_property_id* find_property(uint16_t id);
// The value kind a writer gives a form.
uint8_t kind_of_form(e_form form);

// [ids the code names directly]
namespace prop {
inline constexpr uint16_t k_flag_no_images = 1, k_flag_dynamic = 2, k_flag_active = 3, k_flag_solid = 4;
inline constexpr uint16_t k_flag_additive = 5, k_flag_mirror_x = 8, k_flag_mirror_y = 9, k_flag_tiled = 50;
inline constexpr uint16_t k_flag_light = 52, k_flag_tick_only = 53;
inline constexpr uint16_t k_frame_columns = 10, k_frame_rows = 11, k_image_name = 13, k_image2_name = 14;
inline constexpr uint16_t k_colour_a_red = 15, k_corner_alpha_0 = 19, k_colour_b_red = 23, k_colour_c_red = 26;
inline constexpr uint16_t k_shape_0 = 29, k_frame = 47;
inline constexpr uint16_t k_x = 39, k_y = 40, k_box_x = 41, k_box_y = 42, k_box_w = 43, k_box_h = 44, k_angle = 45;
inline constexpr uint16_t k_parallax_x = 55, k_parallax_y = 56;
inline constexpr uint16_t k_folder_spare = 58, k_folder_order = 59, k_way_point_number = 60;
}  // namespace prop

// [prototype flags] cProto::flags.
namespace proto_flag {
inline constexpr uint16_t k_solid = 0x0001, k_dynamic = 0x0002, k_no_images = 0x0004, k_active = 0x0008;
inline constexpr uint16_t k_additive = 0x0010, k_mirror_x = 0x0080, k_mirror_y = 0x0100, k_tiled = 0x0200;
inline constexpr uint16_t k_light = 0x0800, k_tick_only = 0x1000;
}  // namespace proto_flag

// [instance flags] cInstance::flags.
namespace inst_flag {
inline constexpr uint16_t k_alive = 0x0001, k_awake = 0x0002, k_registered = 0x0004, k_owned = 0x0008;
}  // namespace inst_flag

// [type ids] The unit factory's numbers.
namespace type_id {
inline constexpr int16_t k_layer = 1, k_omni = 10, k_folder = 100, k_plain = 200;
inline constexpr int16_t k_skew_tile = 204, k_waterfall = 205, k_blink_light = 206, k_cloud = 207, k_way_point = 208;
inline constexpr int16_t k_fire_launcher = 1010, k_fire_bullet = 1011, k_fire_source = 1012;
inline constexpr int16_t k_jumpad = 1020, k_hook_hand = 1021, k_hook_one = 1022;
inline constexpr int16_t k_stream_button = 1030, k_stream_ball = 1031, k_stream_field = 1032;
}  // namespace type_id
