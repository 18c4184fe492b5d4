// Map file writing through the objects' own transfer (see map_writer.h).
#include "arcade/map_writer.h"

#include <cstring>

#include "arcade/layer.h"
#include "arcade/property_ids.h"
#include "engine_library/formats/mem_stream.h"

// Magic and version come first; width and height are stored as 32-bit two's-complement bit
// patterns. The result is the stream's failure state, so a failed write anywhere above shows here.
bool map_write_head(s_mem_stream& out, uint8_t version, const uint8_t* options, const uint8_t* header, int32_t width,
                    int32_t height) {
  out.write_bytes("MAP_V3.0", 8);
  out.write_u8(version);
  if (version > 3) {
    // Without options the block is 1 followed by 63 zeros; with options all 64 bytes are copied.
    uint8_t block[64] = {1};
    if (options) std::memcpy(block, options, sizeof(block));
    out.write_bytes(block, sizeof(block));
  }
  uint8_t head[128] = {};
  if (header) std::memcpy(head, header, sizeof(head));
  out.write_bytes(head, sizeof(head));
  out.write_u32(static_cast<uint32_t>(width));
  out.write_u32(static_cast<uint32_t>(height));
  return !out.failed();
}

size_t map_begin_record(s_mem_stream& out) {
  const size_t start = out.position();
  // A zero placeholder; its offset is returned for map_end_record to fill in.
  out.write_u32(0);
  return start;
}

bool map_end_record(s_mem_stream& out, size_t start) {
  const size_t end = out.position();
  out.seek(start);
  // The length counts from the length field itself: a record begun at 100 and ended at 130 stores
  // 30. The stream then goes back to the end so later writes append.
  out.write_u32(static_cast<uint32_t>(end - start));
  out.seek(end);
  return !out.failed();
}

bool map_write_property(s_mem_stream& out, cTransfer& object, uint16_t id) {
  const s_property_id* row = find_property(id);
  // Nothing at all is written for an id the table lacks; the kind always comes from the table, not
  // from the object.
  if (!row) return false;
  out.write_u16(id);
  out.write_u8(row->kind);
  return object.transfer(id, false, false, out, row->kind) && !out.failed();
}

bool map_write_fixed(s_mem_stream& out, const cInstance& instance) {
  out.write_u16(instance.parent_index);
  for (int k = 0; k < 4; ++k) {
    const uint32_t c = instance.colour[k], c2 = instance.colour2[k];
    // 30 bytes in all: 2 for the parent and 7 per corner. The colour's top byte follows its blue,
    // and colour2's top byte is not written.
    const uint8_t bytes[7] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24),
                              uint8_t(c2 >> 16), uint8_t(c2 >> 8), uint8_t(c2)};
    out.write_bytes(bytes, sizeof(bytes));
  }
  return !out.failed();
}

namespace {

template <class Ids>
bool write_proto(s_mem_stream& out, cProto& proto, const Ids& ids) {
  const size_t start = map_begin_record(out);
  out.write_u16(static_cast<uint16_t>(proto.type));
  bool ok = true;
  // The call comes before && ok so the ids after a failing one are still written; the record is
  // closed either way.
  for (uint16_t id : ids) ok = map_write_property(out, proto, id) && ok;
  return map_end_record(out, start) && ok;
}

template <class Ids>
bool write_instance(s_mem_stream& out, uint16_t proto_index, cInstance& instance, const Ids& ids) {
  const size_t start = map_begin_record(out);
  out.write_u16(proto_index);
  map_write_fixed(out, instance);
  bool ok = true;
  for (uint16_t id : ids) ok = map_write_property(out, instance, id) && ok;
  return map_end_record(out, start) && ok;
}

}  // namespace

// The overloads share the templates, so fixed lists and the vectors built by the map source
// produce the same bytes.
bool map_write_proto(s_mem_stream& out, cProto& proto, std::initializer_list<uint16_t> ids) {
  return write_proto(out, proto, ids);
}
bool map_write_proto(s_mem_stream& out, cProto& proto, const std::vector<uint16_t>& ids) {
  return write_proto(out, proto, ids);
}
bool map_write_instance(s_mem_stream& out, uint16_t proto_index, cInstance& instance,
                        std::initializer_list<uint16_t> ids) {
  return write_instance(out, proto_index, instance, ids);
}
bool map_write_instance(s_mem_stream& out, uint16_t proto_index, cInstance& instance,
                        const std::vector<uint16_t>& ids) {
  return write_instance(out, proto_index, instance, ids);
}

bool map_write_layer(s_mem_stream& out, cLayer& layer, const std::vector<uint16_t>& members,
                     const std::vector<uint16_t>& proto_ids, const std::vector<uint16_t>& layer_ids) {
  // The prototype record comes first, then the layer record, whose leading 0 sits where an
  // instance has its prototype index.
  bool ok = write_proto(out, layer.own_proto, proto_ids);
  const size_t start = map_begin_record(out);
  out.write_u16(0);
  map_write_fixed(out, layer);
  out.write_cstr(layer.name);
  out.write_u16(static_cast<uint16_t>(members.size()));
  // Members are 1-based instance numbers, written as given.
  for (uint16_t member : members) out.write_u16(member);
  for (uint16_t id : layer_ids) ok = map_write_property(out, layer, id) && ok;
  return map_end_record(out, start) && ok;
}
