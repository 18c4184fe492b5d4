// Small arcade maps made in code for the tests: prototypes, instances and
// layers described by a few fields, written through the map writer (so through
// the objects' own transfer), into a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arcade/decor_folder.h"
#include "arcade/layer.h"
#include "arcade/map_writer.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"
#include "engine_library/formats/mem_stream.h"
#include "tests/support/temp_dir.h"

namespace arcade_test {

// Describes one prototype record; map_bytes turns its flags into property ids through flag_ids,
// and writes the image name only when it is not empty.
struct proto_spec {
  proto_spec(int16_t type_id = 200, uint16_t proto_flags = 0, std::string image_name = {})
      : type(type_id), flags(proto_flags), image(std::move(image_name)) {}
  int16_t type;
  uint16_t flags;
  std::string image;
};

// Describes one instance; proto indexes map_spec::protos, and an index past its end binds a blank
// prototype instead.
struct inst_spec {
  inst_spec(uint16_t proto_index = 0, float px = 0, float py = 0, float bx = 0, float by = 0, float bw = 10,
            float bh = 10, uint16_t parent_position = 0, float degrees = 0, uint8_t folder_order = 0)
      : proto(proto_index), x(px), y(py), box_x(bx), box_y(by), box_w(bw), box_h(bh), parent(parent_position),
        angle(degrees), order(folder_order) {}
  uint16_t proto;
  float x, y, box_x, box_y, box_w, box_h;
  uint16_t parent;  // 1-based folder position
  float angle;
  uint8_t order;  // folders only
};

struct layer_spec {
  std::string name;
  float px = 1.0f, py = 1.0f;
  // Instance positions start at 1, so the first instance in map_spec::instances is member 1.
  std::vector<uint16_t> members;  // 1-based
};

struct map_spec {
  int32_t width = 2000, height = 1000;
  uint8_t version = 3;
  // Only the first option byte is 1; the other 63 are zero.
  uint8_t options[64] = {1};
  std::vector<proto_spec> protos;
  std::vector<inst_spec> instances;
  std::vector<layer_spec> layers;
  // When -1, map_bytes counts the instances whose prototype has type 200; any other value is
  // written as it is, so a test can write a count that disagrees with the instances.
  int plain_count = -1;  // B as written; -1: counted
};

// Walks the whole property table and keeps the id of each flag entry whose bit is set, so the ids
// follow table order, not bit order.
inline std::vector<uint16_t> flag_ids(uint16_t flags) {
  std::vector<uint16_t> ids;
  size_t n = 0;
  const s_property_id* table = property_table(n);
  for (size_t i = 0; i < n; ++i) {
    if (table[i].form == e_form::flag && (flags & table[i].bit)) ids.push_back(table[i].id);
  }
  return ids;
}

// Writes, in order: the head, the prototype count and records, two instance counts, every instance
// in spec order, then the layer count and layers.
inline std::string map_bytes(const map_spec& spec) {
  s_mem_stream out(0, true);
  map_write_head(out, spec.version, spec.options, nullptr, spec.width, spec.height);
  out.write_u16(static_cast<uint16_t>(spec.protos.size()));
  std::vector<cProto> protos;
  for (const proto_spec& p : spec.protos) {
    cProto& proto = protos.emplace_back(p.type);
    proto.flags = p.flags;
    std::vector<uint16_t> ids = flag_ids(p.flags);
    if (!p.image.empty()) {
      std::strncpy(proto.image_name, p.image.c_str(), sizeof(proto.image_name) - 1);
      ids.push_back(prop::k_image_name);
    }
    map_write_proto(out, proto, ids);
  }
  // Only instances whose prototype has type 200 are counted; an out-of-range index counts as not
  // plain.
  uint16_t plain = 0;
  for (const inst_spec& i : spec.instances) {
    if (i.proto < protos.size() && protos[i.proto].type == 200) ++plain;
  }
  const uint16_t b = spec.plain_count >= 0 ? uint16_t(spec.plain_count) : plain;
  // The rest goes first and B second, e.g. 5 instances with 3 plain write 2 then 3.
  out.write_u16(static_cast<uint16_t>(spec.instances.size() - b));
  out.write_u16(b);
  for (const inst_spec& i : spec.instances) {
    const bool folder = i.proto < protos.size() && protos[i.proto].type == type_id::k_folder;
    // Bound to no world; a folder prototype gets a cFolder so its order can be written.
    std::unique_ptr<cInstance> object(folder ? new cFolder() : new cDynamic());
    cProto blank;
    object->bind(nullptr, i.proto < protos.size() ? &protos[i.proto] : &blank);
    object->x = i.x, object->y = i.y, object->box_x = i.box_x, object->box_y = i.box_y;
    object->box_w = i.box_w, object->box_h = i.box_h, object->angle = i.angle;
    object->parent_index = i.parent;
    // The six fixed ids go with every instance; one more is added only for a non-zero angle, and
    // the folder order only for folders.
    std::vector<uint16_t> ids = {39, 40, 41, 42, 43, 44};
    if (i.angle != 0) ids.push_back(45);
    if (folder) {
      static_cast<cFolder*>(object.get())->order = i.order;
      ids.push_back(prop::k_folder_order);
    }
    map_write_instance(out, i.proto, *object, ids);
  }
  out.write_u16(static_cast<uint16_t>(spec.layers.size()));
  for (const layer_spec& l : spec.layers) {
    cLayer layer;
    cProto proto;
    layer.bind(nullptr, &proto);
    // The name is cut to one byte short of the field.
    std::strncpy(layer.name, l.name.c_str(), sizeof(layer.name) - 1);
    layer.parallax_x = l.px;
    layer.parallax_y = l.py;
    map_write_layer(out, layer, l.members, {}, {prop::k_parallax_x, prop::k_parallax_y});
  }
  // Only the bytes up to the stream's position are returned.
  return std::string(reinterpret_cast<const char*>(out.buffer()), out.position());
}

// The offset of the first prototype record in a map of the version.
constexpr size_t first_proto_offset(uint8_t version) { return 8 + 1 + (version > 3 ? 64 : 0) + 128 + 8 + 2; }

// Every instance of the map description in one play layer, "player" at parallax 1.
inline void put_all_in_player_layer(map_spec& spec) {
  layer_spec player{"player", 1.0f, 1.0f, {}};
  for (size_t i = 0; i < spec.instances.size(); ++i) player.members.push_back(static_cast<uint16_t>(i + 1));
  // Replaces any layers the description already had.
  spec.layers = {player};
}

// Ticks the game until done() holds; the ticks it took (a test failure past limit).
template <class Game, class Pred>
int run_until(Game& game, Pred&& done, int limit = 20000) {
  for (int n = 0; n < limit; ++n) {
    // done() is checked before each tick, so a condition that already holds returns 0.
    if (done()) return n;
    game.tick();
  }
  // A non-fatal failure: the test goes on, and the caller gets limit back.
  ADD_FAILURE() << "not reached in " << limit << " steps";
  return limit;
}

}  // namespace arcade_test
