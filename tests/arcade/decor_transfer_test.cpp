// The decor classes' and the jump pad's properties: every id of theirs in the
// shared table is handled by its own class at the width of its form, in binary
// and in text, and a map holding one object of each class reads back every
// field as written (through the map writer, so through the same transfer).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arcade/context.h"
#include "arcade/decor.h"
#include "arcade/jumpad.h"
#include "arcade/layer.h"
#include "arcade/map_writer.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "engine_library/formats/mem_stream.h"
#include "tests/support/temp_dir.h"

namespace {

int16_t type_of(e_owner owner) {
  switch (owner) {
    case e_owner::folder: return type_id::k_folder;
    case e_owner::way_point: return type_id::k_way_point;
    case e_owner::skew_tile: return type_id::k_skew_tile;
    case e_owner::waterfall: return type_id::k_waterfall;
    case e_owner::blink_light: return type_id::k_blink_light;
    case e_owner::cloud: return type_id::k_cloud;
    case e_owner::jumpad: return type_id::k_jumpad;
    default: return 0;
  }
}

size_t width_of(e_form form) {
  switch (form) {
    case e_form::u8: return 1;
    case e_form::s16:
    case e_form::u16: return 2;
    default: return 4;
  }
}

// The rows of the classes built here.
std::vector<s_property_id> decor_rows() {
  size_t n = 0;
  const s_property_id* table = property_table(n);
  std::vector<s_property_id> rows;
  for (size_t i = 0; i < n; ++i) {
    if (type_of(table[i].owner) != 0) rows.push_back(table[i]);
  }
  return rows;
}

// A distinct value for the row, as the bytes of its binary form.
std::string value_bytes(const s_property_id& row) {
  const size_t w = width_of(row.form);
  std::string bytes(w, '\0');
  if (row.form == e_form::real) {
    const float f = 12.5f + row.id;
    std::memcpy(bytes.data(), &f, 4);
  } else {
    // Sign bits set on purpose: signed forms read them back negative.
    const uint32_t v = 0x80C0A000u + row.id * 7u;
    std::memcpy(bytes.data(), &v, w);
    bytes[w - 1] = static_cast<char>(0x80 | (row.id & 0x3F));
  }
  return bytes;
}

std::unique_ptr<cInstance> made(int16_t type) {
  std::unique_ptr<cInstance> object(create_instance_by_type(type));
  cProto proto(type);
  object->bind(nullptr, &proto);
  return object;
}

bool set_from(cInstance& object, const s_property_id& row, const std::string& bytes) {
  s_mem_stream in;
  in.attach(bytes.data(), bytes.size(), false);
  return object.transfer(row.id, true, false, in, row.kind) && in.position() == bytes.size();
}

std::string written(cInstance& object, const s_property_id& row, bool text = false) {
  s_mem_stream out(0, true);
  EXPECT_TRUE(object.transfer(row.id, false, text, out, row.kind)) << row.id;
  return std::string(reinterpret_cast<const char*>(out.buffer()), out.position());
}

TEST(DecorTransfer, EveryIdIsHandledByItsClassAtItsWidthInBinaryAndText) {
  register_decor_types();  // other tests may have replaced or dropped makers
  const std::vector<s_property_id> rows = decor_rows();
  ASSERT_EQ(rows.size(), 2u + 1u + 12u + 5u + 10u + 6u + 7u);  // folder .. jump pad
  for (const s_property_id& row : rows) {
    SCOPED_TRACE(testing::Message() << "id " << row.id << " " << row.field);
    auto object = made(type_of(row.owner));
    const std::string bytes = value_bytes(row);
    ASSERT_TRUE(set_from(*object, row, bytes));
    EXPECT_EQ(written(*object, row), bytes);
    // Text: written and read back into a fresh object, the same value.
    const std::string text = written(*object, row, true);
    auto again = made(type_of(row.owner));
    s_mem_stream in;
    in.attach(text.data(), text.size(), false);
    ASSERT_TRUE(again->transfer(row.id, true, true, in, row.kind)) << text;
    EXPECT_EQ(written(*again, row), bytes) << text;
    // No other class of the set takes the id.
    if (row.owner != e_owner::folder) {
      auto folder = made(type_id::k_folder);
      s_mem_stream skip;
      skip.attach(bytes.data(), bytes.size(), false);
      EXPECT_FALSE(folder->transfer(row.id, true, false, skip, row.kind));
    }
  }
}

TEST(DecorTransfer, AMapOfEachClassReadsBackEveryField) {
  register_decor_types();  // other tests may have replaced or dropped makers
  const std::vector<s_property_id> rows = decor_rows();
  const int16_t types[] = {type_id::k_way_point, type_id::k_skew_tile, type_id::k_waterfall,
                           type_id::k_blink_light, type_id::k_cloud,    type_id::k_jumpad};
  s_mem_stream out(0, true);
  map_write_head(out, 3, nullptr, nullptr, 2000, 1000);
  out.write_u16(static_cast<uint16_t>(std::size(types)));
  for (int16_t type : types) {
    cProto proto(type);
    map_write_proto(out, proto, {});
  }
  out.write_u16(static_cast<uint16_t>(std::size(types)));  // A
  out.write_u16(0);                                        // B
  std::vector<std::unique_ptr<cInstance>> sources;
  for (size_t i = 0; i < std::size(types); ++i) {
    auto& object = sources.emplace_back(made(types[i]));
    object->box_w = object->box_h = 20;
    std::vector<uint16_t> ids = {prop::k_box_w, prop::k_box_h};
    for (const s_property_id& row : rows) {
      if (type_of(row.owner) != types[i]) continue;
      ASSERT_TRUE(set_from(*object, row, value_bytes(row)));
      ids.push_back(row.id);
    }
    ASSERT_TRUE(map_write_instance(out, static_cast<uint16_t>(i), *object, ids));
  }
  out.write_u16(1);
  cLayer layer;
  cProto layer_proto;
  layer.bind(nullptr, &layer_proto);
  std::strcpy(layer.name, "player");
  ASSERT_TRUE(map_write_layer(out, layer, {1, 2, 3, 4, 5, 6}, {}, {prop::k_parallax_x, prop::k_parallax_y}));

  velmora_test::temp_dir dir;
  const std::string path =
      dir.write("decor.map", std::string(reinterpret_cast<const char*>(out.buffer()), out.position()));
  cContext context;
  ASSERT_TRUE(context.load_world(path.c_str()));
  const cWorld& world = *context.world;
  ASSERT_EQ(world.instances.count(), std::size(types));
  for (size_t i = 0; i < std::size(types); ++i) {
    cInstance& loaded = *world.instances[uint32_t(i)];
    SCOPED_TRACE(testing::Message() << "type " << types[i]);
    EXPECT_EQ(loaded.type(), types[i]);
    for (const s_property_id& row : rows) {
      if (type_of(row.owner) != types[i]) continue;
      SCOPED_TRACE(testing::Message() << "id " << row.id << " " << row.field);
      // Loading scales these two kinds of field: hundredths of a unit to units,
      // degrees to radians.
      float want = 12.5f + row.id;
      if (row.id == 91 || row.id == 92) want *= 0.01f;
      if (row.id == 74) want *= 0.017453292f;
      if (row.id == 74 || row.id == 91 || row.id == 92) {
        const std::string got = written(loaded, row);
        float value = 0;
        std::memcpy(&value, got.data(), 4);
        EXPECT_FLOAT_EQ(value, want);
      } else {
        EXPECT_EQ(written(loaded, row), value_bytes(row));
      }
    }
  }
}

}  // namespace
