// Map text sources: every property id of every class, written by the map
// source through the objects' transfer and read back by the map reader, holds
// its value field by field; values the text reader would misread are refused
// with the source's line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "arcade/context.h"
#include "arcade/decor.h"
#include "arcade/map_source.h"
#include "arcade/property_ids.h"
#include "arcade/world.h"
#include "engine_library/formats/mem_stream.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// A distinct value for each id, as source text.
std::string value_of(const s_property_id& row) {
  const int i = row.id;
  switch (row.form) {
    case e_form::u8:
      return std::to_string(7 + i % 100);
    case e_form::s16:
      return std::to_string(-300 - i);
    case e_form::u16:
      return std::to_string(1000 + i);
    case e_form::s32:
      return std::to_string(-70000 - i);
    case e_form::u32:
      return std::to_string(90000 + i);
    case e_form::real:
      return std::to_string(2 + i % 50) + ".5";
    case e_form::real_int:
      return std::to_string(-12 - i);
    case e_form::flag:
      return "1";
    case e_form::name:
      return "data\\arcade\\img\\n" + std::to_string(i);
  }
  return "";
}

// What the field holds after loading: clouds keep their speed in units per
// step, waterfalls their angle in radians.
double loaded_value(const s_property_id& row) {
  const double v = std::strtod(value_of(row).c_str(), nullptr);
  if (row.owner == e_owner::cloud && (row.id == 91 || row.id == 92)) return v * 0.01;
  if (row.owner == e_owner::waterfall && row.id == 74) return v * 0.017453292;
  return v;
}

const std::map<e_owner, int16_t> k_types = {{e_owner::folder, 100},     {e_owner::way_point, 208},
                                            {e_owner::skew_tile, 204},  {e_owner::waterfall, 205},
                                            {e_owner::blink_light, 206}, {e_owner::cloud, 207},
                                            {e_owner::jumpad, 1020}};

std::string ids_of(e_owner owner) {
  size_t n = 0;
  const s_property_id* table = property_table(n);
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    if (table[i].owner == owner) text += " " + std::to_string(table[i].id) + "=" + value_of(table[i]);
  }
  return text;
}

TEST(ArcadeMapSource, EveryPropertyOfEveryClassRoundTripsThroughTheMapFile) {
  register_decor_types();
  // Prototype 0 carries every prototype id; one instance of each class, the
  // first also carrying the placement ids; one layer with its two ids.
  std::string source = "map 4000 2000 version 4 options 9\nproto 200" + ids_of(e_owner::proto) + "\n";
  for (const auto& [owner, type] : k_types) source += "proto " + std::to_string(type) + "\n";
  source += "inst 0" + ids_of(e_owner::instance) + "\n";
  int index = 1;
  for (const auto& [owner, type] : k_types) source += "inst " + std::to_string(index++) + ids_of(owner) + "\n";
  source += "layer player members=1-8" + ids_of(e_owner::layer) + "\n";
  source += "wall -10 0 10.5 0 flags=3\n";
  s_map_build built;
  ASSERT_TRUE(build_map_source(source, "all.txt", built));

  velmora_test::temp_dir dir;  // the world writes the (empty) wall file beside the map
  cContext context;
  cWorld& world = *context.world;
  ASSERT_TRUE(world.load_map_bytes((dir.path() / "all.map").string().c_str(), reinterpret_cast<const unsigned char*>(built.map.data()),
                                   built.map.size()));
  EXPECT_EQ(world.options[0], 9);
  ASSERT_EQ(world.instances.count(), 8u);
  std::map<e_owner, cTransfer*> objects = {{e_owner::proto, &world.protos[0]},
                                           {e_owner::instance, world.instances[0]},
                                           {e_owner::layer, world.layers[0]}};
  index = 1;
  for (const auto& [owner, type] : k_types) objects[owner] = world.instances[index++];

  size_t n = 0;
  const s_property_id* table = property_table(n);
  for (size_t i = 0; i < n; ++i) {
    const s_property_id& row = table[i];
    SCOPED_TRACE("id " + std::to_string(row.id) + " " + row.field);
    s_mem_stream out(0, true);
    ASSERT_TRUE(objects.at(row.owner)->transfer(row.id, false, true, out, row.kind));
    const std::string text(reinterpret_cast<const char*>(out.buffer()), out.position());
    if (row.form == e_form::name) {
      EXPECT_STREQ(text.c_str(), value_of(row).c_str());  // the name and its 0 byte
    } else {
      EXPECT_NEAR(std::strtod(text.c_str(), nullptr), loaded_value(row), 1e-4 * (1 + std::fabs(loaded_value(row))));
    }
  }
  // The wall file: version 3, one wall of 21 bytes.
  ASSERT_EQ(built.walls.size(), 5u + 21u);
  EXPECT_EQ(built.walls[0], 3);
  EXPECT_EQ(built.walls[5 + 20], 3);
}

TEST(ArcadeMapSource, ValuesTheTextReaderWouldMisreadAreRefusedWithTheirLine) {
  struct {
    const char* line;
    const char* why;
  } const cases[] = {
      {"inst 0 39=12.5", "plain number"},  // placement is an integer in text
      {"inst 0 39=08", "plain number"},    // would be octal
      {"inst 0 39=1x", "plain number"},
      {"inst 0 55=1", "does not take"},    // a layer's id on an instance
      {"inst 0 46=3", "no such property"},
      {"inst 0 39", "not ID=VALUE"},
      {"inst 3", "no such prototype"},
      {"layer sky members=1-9", "no such instances"},
      {"wall 0 0 1", "wall X0"},
      {"thing 1", "unknown record"},
  };
  for (const auto& c : cases) {
    const std::string source = std::string("map 100 100\nproto 200\ninst 0\n") + c.line + "\n";
    velmora_test::log_capture log;
    s_map_build built;
    EXPECT_FALSE(build_map_source(source, "bad.txt", built)) << c.line;
    ASSERT_EQ(log.lines().size(), 1u) << c.line;
    EXPECT_NE(log.lines()[0].find("bad.txt:4:"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.why), std::string::npos) << log.lines()[0];
  }
}

}  // namespace
