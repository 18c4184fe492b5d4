// Writing arcade map files: the record frames, the fixed fields (the mirror of
// read_fixed) and properties written by each object's own transfer(), with the
// kind of the shared id table, so a writer and the reader cannot disagree.
// Used by the map tool, the tests, the fuzz seeds and the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class s_mem_stream;
class cTransfer;
class cProto;
class cInstance;
class cLayer;

// [file head] Magic, version, the options block when the version is above 3
// (options null: 1 and 63 zeros), the header block (null: zeros), the size.
bool map_write_head(s_mem_stream& out, uint8_t version, const uint8_t* options, const uint8_t* header, int32_t width,
                    int32_t height);

// [records] A record starts with a length that end_record fills in.
size_t map_begin_record(s_mem_stream& out);
bool map_end_record(s_mem_stream& out, size_t start);

// [fields] Id, its kind from the id table (false for an id not in it), then
// the value through the object's transfer in binary write mode.
bool map_write_property(s_mem_stream& out, cTransfer& object, uint16_t id);
// Parent index, then per corner red, green, blue, alpha and second red, green, blue.
bool map_write_fixed(s_mem_stream& out, const cInstance& instance);

// [whole records] Properties by id, in the order given.
bool map_write_proto(s_mem_stream& out, cProto& proto, std::initializer_list<uint16_t> ids);
bool map_write_instance(s_mem_stream& out, uint16_t proto_index, cInstance& instance, std::initializer_list<uint16_t> ids);
bool map_write_proto(s_mem_stream& out, cProto& proto, const std::vector<uint16_t>& ids);
bool map_write_instance(s_mem_stream& out, uint16_t proto_index, cInstance& instance, const std::vector<uint16_t>& ids);
// Both parts of a layer record: its prototype (layer.own_proto) with
// proto_ids, then fixed fields, name, members (1-based) and layer_ids.
bool map_write_layer(s_mem_stream& out, cLayer& layer, const std::vector<uint16_t>& members,
                     const std::vector<uint16_t>& proto_ids, const std::vector<uint16_t>& layer_ids);
