// The arcade object tree: property transfer forms (a map's non-finite floats
// refused), the fixed fields and corner alphas, bounds and shapes, units'
// swept view test, prototype copies and the unit factory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "arcade/context.h"
#include "arcade/decor_folder.h"
#include "arcade/instance.h"
#include "arcade/property_ids.h"
#include "arcade/unit.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "engine_library/formats/mem_stream.h"
#include "tests/arcade/map_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Returns the same stream, so a transfer call can attach it inline. The string must stay alive
// until the read is done.
s_mem_stream& over(s_mem_stream& stream, const std::string& bytes) {
  stream.attach(bytes.data(), bytes.size(), false);
  return stream;
}

// The four bytes of f in host byte order, as a binary property value.
std::string float_bytes(float f) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &f, 4);
  return s;
}

// Only the bytes written so far, up to position(), not the whole buffer.
std::string written_text(s_mem_stream& out) { return std::string(reinterpret_cast<const char*>(out.buffer()), out.position()); }

// [transfer forms]

TEST(ArcadeTransfer, PlacementIsAFloatInBinaryAndAnIntegerInText) {
  cProto proto;
  cDynamic object;
  // No world is needed for transfer tests, only a prototype.
  object.bind(nullptr, &proto);
  s_mem_stream in;
  const std::string binary = float_bytes(12.5f);
  // The arguments after the id select reading and text. A binary read takes the float as it
  // stands.
  EXPECT_TRUE(object.transfer(prop::k_box_x, true, false, over(in, binary), k_kind_float));
  EXPECT_EQ(object.box_x, 12.5f);
  const std::string text = "12.9";  // the integer reader stops at the '.'
  // A text read of the same property keeps only the integer part.
  EXPECT_TRUE(object.transfer(prop::k_box_x, true, true, over(in, text), k_kind_float));
  EXPECT_EQ(object.box_x, 12.0f);

  struct {
    float value;
    const char* text;
  } const writes[] = {{12.4f, "12"}, {12.6f, "13"}, {-12.6f, "-13"}, {1e20f, "2147483647"}, {NAN, "0"}};
  for (const auto& w : writes) {
    s_mem_stream out(0, true);
    object.angle = w.value;
    EXPECT_TRUE(object.transfer(prop::k_angle, false, true, out, k_kind_float));
    EXPECT_EQ(written_text(out), w.text) << w.value;
  }
}

TEST(ArcadeTransfer, NonFiniteMapFloatsKeepTheirDefaultsWithOneLineEach) {
  // Each bad value has bits of its own, so its offset is found in the file.
  auto from_bits = [](uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, 4);
    return f;
  };
  struct bad_float {
    uint32_t bits;
    uint16_t id;
  };
  // Each bad value must occur only once in the file (checked below), so the offset found for its
  // bits is the offset the loader reports.
  const bad_float bad[] = {{0x7FC00011u, prop::k_x}, {0x7F800000u, prop::k_box_w}, {0xFF800000u, prop::k_box_h},
                           {0x7FC00022u, prop::k_parallax_y}};
  arcade_test::map_spec spec;
  spec.protos = {{200}};
  // The bad values go into x, box_w and box_h of the instance, while y stays a normal 6.
  spec.instances = {{0, from_bits(bad[0].bits), 6, 0, 0, from_bits(bad[1].bits), from_bits(bad[2].bits)}};
  // A normal parallax_x of 0.5 beside a bad parallax_y shows that only the bad field falls back.
  spec.layers = {{"player", 0.5f, from_bits(bad[3].bits), {1}}};
  const std::string bytes = arcade_test::map_bytes(spec);
  velmora_test::temp_dir dir;
  const std::string path = dir.write("odd.map", bytes);
  cContext context;
  velmora_test::log_capture log;
  // Non-finite floats are reported but do not refuse the map.
  ASSERT_TRUE(context.load_world(path.c_str()));

  const cInstance& object = *context.world->instances[0];
  EXPECT_EQ(object.x, 0.0f);  // as bound
  EXPECT_EQ(object.y, 6.0f);
  EXPECT_EQ(object.box_w, 0.0f);
  EXPECT_EQ(object.box_h, 0.0f);
  EXPECT_EQ(context.world->layers[0]->parallax_x, 0.5f);
  EXPECT_EQ(context.world->layers[0]->parallax_y, 1.0f);  // a layer's default
  for (const bad_float& b : bad) {
    const std::string pattern(reinterpret_cast<const char*>(&b.bits), 4);
    const size_t at = bytes.find(pattern);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.rfind(pattern), at);
    // The expected line form is "file: offset N: property ID:".
    const std::string line = "odd.map: offset " + std::to_string(at) + ": property " + std::to_string(b.id) + ":";
    EXPECT_TRUE(log.contains(line)) << line;
  }
  int about_the_map = 0;
  for (const std::string& line : log.lines()) about_the_map += line.find("odd.map") != std::string::npos;
  // Four bad values give exactly four lines, so none is reported twice and no summary line is
  // added.
  EXPECT_EQ(about_the_map, 4);
}

TEST(ArcadeTransfer, UnknownIdsAreSkippedByKind) {
  struct {
    uint8_t kind;
    size_t skipped;
  } const cases[] = {{1, 4}, {4, 4}, {7, 4}, {8, 4}, {2, 2}, {5, 2}, {3, 1}, {6, 1}, {9, 4}, {0, 0}, {10, 0}};
  // Nine bytes, so even the longest skip never runs past the end.
  const std::string bytes("abc\0defgh", 9);
  for (const auto& c : cases) {
    cProto proto;
    cDynamic object;
    object.bind(nullptr, &proto);
    s_mem_stream in;
    // Id 12 is unknown to cDynamic, so transfer returns false and only the skip moves the stream.
    EXPECT_FALSE(object.transfer(12, true, false, over(in, bytes), c.kind));
    EXPECT_EQ(in.position(), c.skipped) << "kind " << int(c.kind);
    // A prototype read directly (prototype and layer records) skips the same way.
    EXPECT_FALSE(proto.transfer(46, true, false, over(in, bytes), c.kind));
    EXPECT_EQ(in.position(), c.skipped) << "kind " << int(c.kind);
  }
}

TEST(ArcadeTransfer, FlagBitsColoursAndNamesRoundTripThroughTheTable) {
  size_t n = 0;
  const s_property_id* table = property_table(n);
  cProto proto;
  for (size_t i = 0; i < n; ++i) {
    if (table[i].owner != e_owner::proto) continue;
    // Every prototype id is handled; a flag id moves exactly its own bit.
    s_mem_stream out(0, true);
    if (table[i].form == e_form::flag) {
      const std::string one("\x01", 1);
      s_mem_stream in;
      proto.flags = 0;
      // Starting from cleared flags, reading a 1 byte for a flag id must set that row's bit alone.
      EXPECT_TRUE(proto.transfer(table[i].id, true, false, over(in, one), table[i].kind));
      EXPECT_EQ(proto.flags, table[i].bit) << table[i].id;
    }
    // Writing must succeed for every prototype id in the table.
    EXPECT_TRUE(proto.transfer(table[i].id, false, false, out, table[i].kind)) << table[i].id;
  }
  // Red of colour_a is id 15, alpha id 18; colour_b has no alpha id.
  const std::string bytes("\x11\x22", 2);
  s_mem_stream in;
  proto.transfer(15, true, false, over(in, bytes), 6);
  // Reads on from where the red read stopped, so the alpha byte is 0x22.
  proto.transfer(18, true, false, in, 6);
  // Alpha lands in the top byte and red in the next one. Green and blue keep 0xFF.
  EXPECT_EQ(proto.colour_a, 0x2211FFFFu);
}

TEST(ArcadeTransfer, LongNamesAreCutAndAlwaysTerminated) {
  cProto proto;
  const std::string long_name = std::string(200, 'n') + '\0';
  velmora_test::log_capture log;
  s_mem_stream in;
  // The name is 200 characters plus its 0 byte.
  EXPECT_TRUE(proto.transfer(prop::k_image_name, true, false, over(in, long_name), k_kind_text));
  // The stored name is cut to 127 characters.
  EXPECT_EQ(std::strlen(proto.image_name), 127u);
  // The whole name and its 0 byte are still consumed, so the next property starts in the right
  // place.
  EXPECT_EQ(in.position(), long_name.size());
  EXPECT_TRUE(log.contains("200 characters"));
}

// [fixed fields and after_load]

TEST(ArcadeInstance, FixedFieldsAndCornerAlphas) {
  struct {
    uint8_t corner_alpha, map_alpha, alpha;
  } const cases[] = {{255, 255, 254}, {128, 255, 127}, {255, 0, 0}, {0, 255, 0}};
  for (const auto& c : cases) {
    cProto proto;
    proto.flags = proto_flag::k_no_images;
    for (uint8_t& a : proto.corner_alpha) a = c.corner_alpha;
    cInstance instance;
    instance.bind(nullptr, &proto);
    std::string fixed = std::string("\x05\x00", 2);
    for (int k = 0; k < 4; ++k) fixed += std::string{char(0x10 + k), 0x20, 0x30, char(c.map_alpha), 0x40, 0x50, 0x60};
    s_mem_stream in;
    ASSERT_TRUE(instance.read_fixed(over(in, fixed)));
    EXPECT_EQ(in.position(), 30u);
    instance.after_load();
    EXPECT_EQ(instance.parent_index, 5);
    // Corner 2 is written with 0x12, 0x20, 0x30.
    EXPECT_EQ(instance.colour[2], (uint32_t(c.alpha) << 24) | 0x122030u);
    // The second colour keeps full alpha whatever the map's alpha is.
    EXPECT_EQ(instance.colour2[2], 0xFF405060u);
  }
}

// [bounds and shapes]

TEST(ArcadeInstance, BoundsOfATurnedRectangle) {
  cProto proto;
  cInstance instance;
  instance.bind(nullptr, &proto);
  // Turning 10 x 20 by 90 takes corner (10, 0) to (0, -10) and (0, 20) to (20, 0). That gives
  // bounds of x 0..20 and y -10..0.
  instance.box_w = 10, instance.box_h = 20, instance.angle = 90;
  instance.start();
  EXPECT_NEAR(instance.bounds_min_x, 0.0f, 1e-4);
  EXPECT_NEAR(instance.bounds_max_x, 20.0f, 1e-4);
  EXPECT_NEAR(instance.bounds_min_y, -10.0f, 1e-4);
  EXPECT_NEAR(instance.bounds_max_y, 0.0f, 1e-4);
}

// Expected points for each flag value: with 0, the offset point (12, 3) comes last. 0x0080 puts
// (-2, 3) first, and 0x0100 puts (12, 17) third. 0x0180 puts (-2, 17) third.
TEST(ArcadeInstance, MirroredShapes) {
  // Rectangle 0, 0 .. 10, 20; offset 4 is (2, 3), the others 0.
  struct {
    uint16_t flags;
    s_point_f p[5];
  } const cases[] = {
      {0, {{0, 0}, {0, 20}, {10, 20}, {10, 0}, {12, 3}}},
      {0x0080, {{-2, 3}, {0, 0}, {0, 20}, {10, 20}, {10, 0}}},
      {0x0100, {{0, 0}, {0, 20}, {12, 17}, {10, 20}, {10, 0}}},
      {0x0180, {{0, 0}, {0, 20}, {-2, 17}, {10, 20}, {10, 0}}},
  };
  for (const auto& c : cases) {
    cProto proto;
    proto.flags = c.flags;
    // shape[8] and shape[9] are offset 4, (2, 3).
    proto.shape[8] = 2, proto.shape[9] = 3;
    cInstance instance;
    instance.bind(nullptr, &proto);
    instance.box_w = 10, instance.box_h = 20;
    s_point_f p[5];
    instance.get_shape(p);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(p[i].x, c.p[i].x) << "flags " << c.flags << " point " << i;
      EXPECT_EQ(p[i].y, c.p[i].y) << "flags " << c.flags << " point " << i;
    }
  }
}

TEST(ArcadeInstance, BoundInstanceFitsItsBoxToTheShape) {
  cProto proto;
  proto.flags = proto_flag::k_no_images;
  proto.shape[8] = 2, proto.shape[9] = 3;
  cBoundInstance instance;
  instance.bind(nullptr, &proto);
  instance.box_x = -5, instance.box_w = 10, instance.box_h = 20;
  // The box widens to cover the offset point: the width grows from 10 to 10 + 2 = 12, and the
  // height stays 20 because y 3 is inside it.
  instance.after_load();
  EXPECT_EQ(instance.bbox_x, -5.0f);
  EXPECT_EQ(instance.bbox_w, 12.0f);
  EXPECT_EQ(instance.bbox_h, 20.0f);
  s_point_f centre;
  instance.get_centre(centre);
  // The centre x is -5 + 12 / 2 = 1.
  EXPECT_EQ(centre.x, 1.0f);
}

// [units]

TEST(ArcadeUnit, StaysAwakeWhileTheSweepFromItsStartTouchesTheView) {
  cWorld world(nullptr);
  world.place_view({0, 0}, {800, 600});  // -400..400, -300..300
  cProto proto;
  cUnit unit;
  unit.bind(&world, &proto);
  unit.box_w = unit.box_h = 10;
  // The box 390..400 touches the view's right edge at 400.
  unit.x = 390;
  unit.start();
  EXPECT_TRUE(unit.is_in_view());
  // Assigning x directly keeps the start at 390, so the swept box 390..910 still overlaps the
  // view.
  unit.x = 900;  // moved away: the box from 390 to 910 still touches the view
  EXPECT_TRUE(unit.is_in_view());
  // set_position also moves the start, leaving only 900..910, which is outside the view. The unit
  // then counts one step off screen.
  unit.set_position({900, 0});  // a new start: now wholly outside
  EXPECT_FALSE(unit.is_in_view());
  EXPECT_EQ(unit.offscreen_steps, 1);
}

TEST(ArcadeUnit, ComingBackIntoViewAMapUnitStartsOverAThrownOneGoesOn) {
  // A thrown unit's start is its throw point: going back there would carry
  // a bag back to its catapult in mid-flight.
  for (const bool thrown : {false, true}) {
    cWorld world(nullptr);
    world.place_view({0, 0}, {800, 600});
    cProto proto;
    cUnit unit;
    unit.bind(&world, &proto);
    // k_owned is what marks the unit as thrown here.
    if (thrown) unit.flags |= inst_flag::k_owned;
    unit.set_position({-100, 50});
    unit.start();
    unit.x = 2000;
    unit.y = -900;
    // On re-entry the map unit goes back to its start (-100, 50), while the thrown unit stays at
    // (2000, -900).
    unit.on_enter_view();
    EXPECT_EQ(unit.x, thrown ? 2000.0f : -100.0f) << thrown;
    EXPECT_EQ(unit.y, thrown ? -900.0f : 50.0f) << thrown;
  }
}

TEST(ArcadeUnit, KinematicStartsStillWithNoMasks) {
  cKinematic unit;
  EXPECT_EQ(unit.collide_mask, 0);
  EXPECT_EQ(unit.response_mask, 0);
  EXPECT_EQ(unit.as_kinematic(), &unit);
  EXPECT_EQ(unit.offscreen_limit, 0);
}

// [prototype copies]

TEST(ArcadeInstance, PlainInstancesShareTheirPrototypeDynamicOnesCopyIt) {
  cProto proto;
  cInstance a, b;
  a.bind(nullptr, &proto);
  b.bind(nullptr, &proto);
  // Plain instances hold the same prototype pointer.
  EXPECT_EQ(a.proto, b.proto);
  cDynamic c, d;
  c.bind(nullptr, &proto);
  d.bind(nullptr, &proto);
  // Each dynamic object has its own copy, so changing c's frame leaves d's copy and the original
  // at 0.
  c.proto->frame = 3;
  EXPECT_EQ(d.proto->frame, 0);
  EXPECT_EQ(proto.frame, 0);
  // Serials grow in construction order.
  EXPECT_LT(a.serial, b.serial);
}

// [factory]

class probe_unit : public cKinematic {};

TEST(ArcadeFactory, RegisteredTypesAreMadeOthersAreDynamic) {
  // Registering 1020 makes create_instance_by_type build the probe class.
  ASSERT_TRUE(register_unit_type(1020, make_unit<probe_unit>));
  std::unique_ptr<cInstance> made(create_instance_by_type(1020));
  EXPECT_NE(dynamic_cast<probe_unit*>(made.get()), nullptr);
  unregister_unit_type(1020);
  // After unregistering, 1020, the never-registered 1 and 200, and a negative type all build a
  // plain cDynamic.
  for (int16_t type : {int16_t(1), int16_t(200), int16_t(1020), int16_t(-5)}) {
    std::unique_ptr<cInstance> plain(create_instance_by_type(type));
    const cInstance& made_plain = *plain;  // typeid of an operator call would run the call inside typeid
    EXPECT_EQ(typeid(made_plain), typeid(cDynamic)) << type;
  }
  velmora_test::log_capture log;
  // Types 1 and 200 are refused, with one log line each.
  EXPECT_FALSE(register_unit_type(1, make_unit<probe_unit>));
  EXPECT_FALSE(register_unit_type(200, make_unit<probe_unit>));
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
