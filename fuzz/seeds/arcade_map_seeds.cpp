// Writes the seed corpus of the map fuzz target into the folder given as the
// first argument: maps of version 3 and 4 written through the map writer (so
// through the objects' own transfer): plain, dynamic and active instances in
// layers of three parallaxes, a folder holding two of them, a turned sprite,
// a long name; and a cut map, a wrong magic and an empty file.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "arcade/decor_folder.h"
#include "arcade/layer.h"
#include "arcade/map_writer.h"
#include "arcade/property_ids.h"
#include "engine_library/formats/mem_stream.h"
#include "fuzz/seeds/seed_writer.h"

namespace {

std::string map(uint8_t version) {
  s_mem_stream out(0, true);
  map_write_head(out, version, nullptr, nullptr, 3000, 1200);
  // Prototypes: plain; dynamic active; folder; a long image name with flags.
  cProto protos[4] = {cProto(200), cProto(300), cProto(100), cProto(207)};
  protos[1].flags = proto_flag::k_dynamic | proto_flag::k_active;
  protos[3].flags = proto_flag::k_mirror_x | proto_flag::k_tiled;
  std::memset(protos[3].image_name, 'n', 127);
  out.write_u16(4);
  map_write_proto(out, protos[0], {});
  map_write_proto(out, protos[1], {prop::k_flag_dynamic, prop::k_flag_active, prop::k_shape_0});
  map_write_proto(out, protos[2], {});
  map_write_proto(out, protos[3], {prop::k_flag_mirror_x, prop::k_flag_tiled, prop::k_image_name, prop::k_frame});
  // Instances: folder (1), a plain and a dynamic one inside it, a turned plain
  // one, a cloud-typed one. A = 3, B = 2.
  out.write_u16(3);
  out.write_u16(2);
  const struct {
    uint16_t proto, parent;
    float x, y, angle;
  } records[] = {{2, 0, 0, 0, 0}, {0, 1, -100, 0, 0}, {1, 1, 100, -50, 0}, {0, 0, 400, 200, 30}, {3, 0, -900, -400, 0}};
  for (const auto& r : records) {
    cFolder object;
    object.bind(nullptr, &protos[r.proto]);
    object.parent_index = r.parent;
    object.x = r.x, object.y = r.y, object.angle = r.angle;
    object.box_x = object.box_y = -16;
    object.box_w = object.box_h = 32;
    object.order = 1;
    std::vector<uint16_t> ids = {39, 40, 41, 42, 43, 44, 45};
    if (r.proto == 2) ids.push_back(prop::k_folder_order);
    map_write_instance(out, r.proto, object, ids);
  }
  out.write_u16(3);
  const struct {
    const char* name;
    float px, py;
    std::vector<uint16_t> members;
  } layers[] = {{"sky", 0, 0, {5}}, {"hills", 0.5f, 0.5f, {4}}, {"player", 1, 1, {2, 3}}};
  for (const auto& l : layers) {
    cLayer layer;
    cProto proto;
    layer.bind(nullptr, &proto);
    std::strncpy(layer.name, l.name, sizeof(layer.name) - 1);
    layer.parallax_x = l.px;
    layer.parallax_y = l.py;
    map_write_layer(out, layer, l.members, {}, {prop::k_parallax_x, prop::k_parallax_y});
  }
  return std::string(reinterpret_cast<const char*>(out.buffer()), out.position());
}

}  // namespace

int main(int argc, char** argv) {
  std::string cut = map(3);
  cut.resize(cut.size() / 2);
  std::string wrong = map(3);
  wrong[4] = 'X';
  const std::vector<std::string> seeds = {map(3), map(4), cut, wrong, ""};
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".map");
}
