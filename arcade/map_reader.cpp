// The map file reader ("MAP_V3.0", little-endian): prototypes, instances and
// layers, each record read through a stream laid over exactly that record.
// A record that does not fit its own length or the file, or that names what
// does not exist, refuses the whole map with one "ARCADE:" line naming the
// file and the offset; the world is then as after a wrong magic (no objects,
// size 0). Properties that run past their record only end that record.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "arcade/decor_folder.h"
#include "arcade/layer.h"
#include "arcade/property_ids.h"
#include "arcade/transfer.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "effects/ini_services.h"
#include "engine_library/formats/file_pixels.h"
#include "engine_library/formats/mem_stream.h"
#include "platform/log.h"

namespace {

constexpr char k_magic[8] = {'M', 'A', 'P', '_', 'V', '3', '.', '0'};
constexpr size_t k_proto_fixed = 4 + 2;                    // length, type id
constexpr size_t k_instance_fixed = 4 + 2 + 30;            // length, prototype index, fixed fields
constexpr size_t k_layer_part_fixed = 4 + 2 + 30 + 1 + 2;  // ... + empty name + member count
constexpr float k_max_parallax = 1000.0f;

class cMapReader {
 public:
  cMapReader(cWorld& world, const unsigned char* bytes, size_t size) : m_world(world), m_bytes(bytes), m_size(size) {
    m_file.attach(bytes, size, false);
  }

  // False after one log line for a damaged map.
  bool read() {
    char magic[8] = {};
    if (m_size < sizeof(magic) || !m_file.read_bytes(magic, sizeof(magic)) || std::memcmp(magic, k_magic, 8) != 0) {
      platform::log_line("ARCADE", "%s: not a map (no \"MAP_V3.0\" at its start)", path());
      return false;
    }
    uint8_t version = 0;
    if (!m_file.read_u8(version)) return refuse(m_file.position(), "it ends before its version byte");
    if (version > 3 && !m_file.read_bytes(m_world.options, sizeof(m_world.options))) {
      return refuse(m_file.position(), "its options block is cut short");
    }
    uint32_t width = 0, height = 0;
    if (!m_file.read_bytes(m_world.header, sizeof(m_world.header)) || !m_file.read_u32(width) ||
        !m_file.read_u32(height)) {
      return refuse(m_file.position(), "its header is cut short");
    }
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
      return refuse(m_file.position() - 8, "its size %d x %d is outside 1..65535", int32_t(width), int32_t(height));
    }
    m_world.width = static_cast<int32_t>(width);
    m_world.height = static_cast<int32_t>(height);
    return read_protos() && read_instances() && read_layers() && link_folders();
  }

 private:
  const char* path() const { return m_world.map_path.c_str(); }

  bool refuse(size_t offset, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    char reason[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof(reason), format, args);
    va_end(args);
    platform::log_line("ARCADE", "%s: offset %zu: %s; the map is not loaded", path(), offset, reason);
    return false;
  }

  // The record at the file's position: its length checked against its fixed
  // part and the file; record laid over exactly its bytes; the file moved past it.
  bool take_record(size_t fixed, const char* what, s_mem_stream& record, size_t& start) {
    start = m_file.position();
    uint32_t length = 0;
    if (!m_file.read_u32(length)) return refuse(start, "the file ends before %s", what);
    if (length < fixed) return refuse(start, "%s of %u bytes is shorter than its fixed %zu", what, length, fixed);
    if (length > m_size - start) {
      return refuse(start, "%s of %u bytes runs past the end of the file", what, length);
    }
    record.attach(m_bytes + start, length, false);
    record.seek(4);
    m_file.seek(start + length);
    return true;
  }

  // Properties up to the record's end; a value that runs past it ends the
  // record. start: the record's offset in the file, for the forms' log lines.
  void read_properties(s_mem_stream& record, size_t start, cTransfer& target) const {
    transfer_origin origin(path(), start);
    while (!record.failed() && record.position() < record.capacity()) {
      uint16_t id = 0;
      uint8_t kind = 0;
      if (!record.read_u16(id) || !record.read_u8(kind)) break;
      origin.id = id;
      target.transfer(id, true, false, record, kind);
    }
  }

  bool read_protos() {
    uint16_t count = 0;
    if (!m_file.read_u16(count)) return refuse(m_file.position(), "the file ends before its prototype count");
    if (size_t(count) * k_proto_fixed > m_size - m_file.position()) {
      return refuse(m_file.position() - 2, "%u prototypes cannot fit in the rest of the file", count);
    }
    m_world.protos = std::make_unique<cProto[]>(count);
    m_world.proto_count = count;
    for (uint32_t i = 0; i < count; ++i) {
      s_mem_stream record;
      size_t start = 0;
      if (!take_record(k_proto_fixed, "a prototype record", record, start)) return false;
      cProto& proto = m_world.protos[i];
      proto.read_type(record);
      read_properties(record, start, proto);
      proto.after_load(0);
    }
    return true;
  }

  bool read_instances() {
    uint16_t a = 0, b = 0;
    if (!m_file.read_u16(a) || !m_file.read_u16(b))
      return refuse(m_file.position(), "the file ends before its instance counts");
    const uint32_t total = uint32_t(a) + b;
    if (size_t(total) * k_instance_fixed > m_size - m_file.position()) {
      return refuse(m_file.position() - 4, "%u instances cannot fit in the rest of the file", total);
    }
    m_world.instances.reserve(total + 1000);
    m_world.pool = std::make_unique<cInstance[]>(b);
    m_world.pool_count = b;
    m_world.pool_used = 0;
    for (uint32_t i = 0; i < total; ++i) {
      s_mem_stream record;
      size_t start = 0;
      if (!take_record(k_instance_fixed, "an instance record", record, start)) return false;
      uint16_t index = 0;
      record.read_u16(index);
      if (index >= m_world.proto_count) {
        return refuse(start, "an instance names prototype %u of %u", index, m_world.proto_count);
      }
      cProto& proto = m_world.protos[index];
      cInstance* instance = nullptr;
      if (proto.type == type_id::k_plain) {
        if (m_world.pool_used >= m_world.pool_count) {
          return refuse(start, "more plain instances than the %u the map counts", m_world.pool_count);
        }
        instance = &m_world.pool[m_world.pool_used++];
      } else {
        instance = create_instance_by_type(proto.type);
        if (!instance) return refuse(start, "no memory for an instance of type %d", proto.type);
      }
      instance->bind(&m_world, &proto);
      m_world.instances.append(instance);
      instance->read_fixed(record);
      read_properties(record, start, *instance);
      instance->after_load();
    }
    return true;
  }

  bool read_layers() {
    uint16_t count = 0;
    if (!m_file.read_u16(count)) return refuse(m_file.position(), "the file ends before its layer count");
    for (uint32_t i = 0; i < count; ++i) {
      s_mem_stream part;
      size_t start = 0;
      if (!take_record(k_proto_fixed, "a layer's prototype part", part, start)) return false;
      cProto proto(type_id::k_plain);
      proto.read_type(part);
      read_properties(part, start, proto);
      proto.after_load(0);

      if (!take_record(k_layer_part_fixed, "a layer's instance part", part, start)) return false;
      auto layer = std::make_unique<cLayer>();
      layer->bind(&m_world, &proto);
      uint16_t ignored = 0;
      part.read_u16(ignored);
      if (!layer->read_fixed(part)) {
        return refuse(start, "a layer's name or members are cut short or name an instance outside 1..%u",
                      m_world.instances.count());
      }
      read_properties(part, start, *layer);
      if (!usable_parallax(layer->parallax_x) || !usable_parallax(layer->parallax_y)) {
        return refuse(start, "layer \"%s\" has a parallax of %g, %g (allowed: 0..1000)", layer->name,
                      double(layer->parallax_x), double(layer->parallax_y));
      }
      layer->after_load();
      layer->index = static_cast<uint8_t>(i);
      layer->start();
      m_world.layers.append(layer.release());
    }
    return true;
  }

  static bool usable_parallax(float p) { return std::isfinite(p) && p >= 0.0f && p <= k_max_parallax; }

  // Each instance whose parent index names a folder joins it, in list order.
  // A link to itself or one that would close a loop of folders is ignored
  // (the walk to the top folder, a folder's move and its wake would not end).
  // Each instance is linked once, while it is still the top of its own tree,
  // so a link closes a loop exactly when the folder's top is the instance.
  // The tops are kept in a union-find forest over list positions (halving
  // the paths it walks), so a chain of any depth links in near-linear time.
  bool link_folders() {
    const uint32_t count = m_world.instances.count();
    std::vector<uint32_t> up(count);
    for (uint32_t i = 0; i < count; ++i) up[i] = i;
    const auto top_of = [&up](uint32_t i) {
      while (up[i] != i) {
        up[i] = up[up[i]];
        i = up[i];
      }
      return i;
    };
    for (uint32_t i = 0; i < count; ++i) {
      cInstance* instance = m_world.instances[i];
      const uint32_t n = instance->parent_index;
      if (n == 0 || n > count) continue;
      cFolder* folder = m_world.instances[n - 1]->as_folder();
      if (!folder) continue;
      if (top_of(n - 1) == i) {
        platform::log_line("ARCADE", "%s: instance %u names folder %u, which holds it already; link ignored", path(),
                           i + 1, n);
        continue;
      }
      folder->add_child(instance);
      up[i] = n - 1;
    }
    for (cInstance* instance : m_world.instances) instance->start();
    return true;
  }

  cWorld& m_world;
  const unsigned char* m_bytes;
  size_t m_size;
  s_mem_stream m_file;
};

}  // namespace

bool cWorld::load_map(const char* path) {
  unsigned char* bytes = nullptr;
  const size_t size = path ? read_whole_file(path, &bytes) : 0;
  if (!bytes) platform::log_line("ARCADE", "%s: the map cannot be read", path ? path : "(no path)");
  const bool loaded = load_map_bytes(path, bytes, bytes ? size : 0);
  std::free(bytes);
  return loaded;
}

bool cWorld::load_map_bytes(const char* path, const unsigned char* bytes, size_t size) {
  world_reset();
  width = height = 0;
  map_path = path ? path : "";
  bool loaded = false;
  {
    // Cut past its pixel budget: units whose images are refused draw nothing.
    const s_file_pixels_scope pixels("ARCADE", map_path.c_str());
    loaded = bytes && cMapReader(*this, bytes, size).read();
  }
  if (!loaded) discard_content();
  if (loaded && !build_grids()) {
    discard_content();
    loaded = false;
  }
  if (!loaded) build_grids();
  build_walls(*this, map_path.c_str());
  return loaded;
}
