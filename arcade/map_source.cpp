// Map text sources into map and wall files (see map_source.h).
#include "arcade/map_source.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "arcade/decor.h"
#include "arcade/layer.h"
#include "arcade/map_writer.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"
#include "engine_library/formats/mem_stream.h"
#include "platform/log.h"

namespace {

struct s_prop {
  uint16_t id;
  std::string value;
};

struct s_proto_line {
  cProto proto;
  std::vector<uint16_t> ids;
};

struct s_inst_line {
  uint16_t proto = 0;
  std::unique_ptr<cInstance> object;
  std::vector<uint16_t> ids;
};

struct s_layer_line {
  std::unique_ptr<cLayer> layer;
  cProto proto;
  std::vector<uint16_t> members;
  std::vector<uint16_t> proto_ids, layer_ids;
};

struct s_wall_line {
  float x0, y0, x1, y1;
  uint8_t flags;
};

// Plain decimal: optional '-', digits, no leading zero (the stream's text
// reader would take "08" as octal); with fraction, one '.' and digits after.
bool plain_number(const std::string& text, bool fraction) {
  size_t i = text[0] == '-' ? 1 : 0;
  const size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return false;
  // i - digits is the count of integer digits: "0" and "-0" pass, "07" fails.
  if (text[digits] == '0' && i - digits > 1) return false;
  if (i == text.size()) return true;
  if (!fraction || text[i] != '.') return false;
  const size_t after = ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // At least one digit must follow the point and nothing may come after them: "1.5" passes, "1."
  // and "1.5x" fail.
  return i > after && i == text.size();
}

// Holds every record of one source in memory while read() runs; write() then lays them out in file
// order, so read() must succeed before write() is called.
class c_source {
 public:
  c_source(const std::string& name) : m_name(name) {}

  // Logs the source name, the current line, the message and the offending text, then returns false
  // so each reader can return it directly.
  bool fail(const char* format, const std::string& detail) {
    platform::log_line("ARCADE", "%s:%d: %s%s", m_name.c_str(), m_line, format, detail.c_str());
    return false;
  }

  // One ID=VALUE through the object's transfer in text mode, checked first.
  bool apply(cTransfer& object, const std::string& word, std::vector<uint16_t>& ids) {
    const size_t eq = word.find('=');
    // The id part must be a plain integer, so strtol below stops exactly at the '='.
    if (eq == std::string::npos || !plain_number(word.substr(0, eq), false)) return fail("not ID=VALUE: ", word);
    const long id = std::strtol(word.c_str(), nullptr, 10);
    // Ids outside 1..65535 are refused before the narrowing cast, so 65537 cannot wrap round to 1.
    const s_property_id* row = id > 0 && id < 65536 ? find_property(static_cast<uint16_t>(id)) : nullptr;
    if (!row) return fail("no such property id: ", word);
    const std::string value = word.substr(eq + 1);
    if (value.empty()) return fail("no value: ", word);
    // Names take any text; an integer field refuses "1.5" while a real field takes it.
    if (row->form != e_form::name && !plain_number(value, row->form == e_form::real)) {
      return fail("not a plain number for its field: ", word);
    }
    // Over the value and its 0 byte: names end there, numbers stop there.
    s_mem_stream in;
    in.attach(value.c_str(), value.size() + 1, false);
    // The id is recorded in ids only once the object has accepted the value, so write() emits just
    // the properties that were really set.
    if (!object.transfer(row->id, true, true, in, row->kind)) return fail("the object does not take ", word);
    // A transfer that stopped short of the value's end read only part of it, so the value did not
    // fit the field.
    if (in.position() < value.size()) return fail("the value does not end at the separator: ", word);
    ids.push_back(row->id);
    return true;
  }

  bool read(const std::string& text) {
    // Called before any line is read, so it is in effect before create_instance_by_type runs for
    // the inst lines.
    register_decor_types();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      ++m_line;
      // Everything from the first '#' on is dropped, so no value can contain a '#'.
      if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      // Blank and comment-only lines are skipped but still counted in m_line.
      if (w.empty()) continue;
      // The first word picks the reader; the first line any reader refuses ends the whole read
      // with that line's message.
      if (!(w[0] == "map" ? read_map(w)
            : w[0] == "proto" ? read_proto(w)
            : w[0] == "inst" ? read_inst(w)
            : w[0] == "layer" ? read_layer(w)
            : w[0] == "wall" ? read_wall(w)
                              : fail("unknown record: ", w[0]))) {
        return false;
      }
    }
    // Checked only after all lines, so the map line may come anywhere; a later map line replaces
    // the width and height of an earlier one.
    if (!m_has_map) return fail("no map line", "");
    return true;
  }

  bool read_map(const std::vector<std::string>& w) {
    if (w.size() < 3 || !plain_number(w[1], false) || !plain_number(w[2], false)) return fail("map WIDTH HEIGHT", "");
    m_width = std::atoi(w[1].c_str());
    m_height = std::atoi(w[2].c_str());
    // Settings come as name-value pairs after the size; each may appear more than once, the last
    // wins, and each value is cut to 8 bits.
    for (size_t i = 3; i + 1 < w.size(); i += 2) {
      if (!plain_number(w[i + 1], false)) return fail("not a number: ", w[i + 1]);
      if (w[i] == "version") {
        m_version = static_cast<uint8_t>(std::atoi(w[i + 1].c_str()));
      } else if (w[i] == "options") {
        // Only the first options byte is set; the other 63 keep their zero from the member
        // initialiser.
        m_options[0] = static_cast<uint8_t>(std::atoi(w[i + 1].c_str()));
      } else {
        return fail("unknown map setting: ", w[i]);
      }
    }
    m_has_map = true;
    return true;
  }

  bool read_proto(const std::vector<std::string>& w) {
    if (w.size() < 2 || !plain_number(w[1], false)) return fail("proto TYPE", "");
    // A prototype's index for inst lines is its position in m_protos, counting from 0.
    s_proto_line& p = m_protos.emplace_back();
    p.proto = cProto(static_cast<int16_t>(std::atoi(w[1].c_str())));
    for (size_t i = 2; i < w.size(); ++i) {
      if (!apply(p.proto, w[i], p.ids)) return false;
    }
    return true;
  }

  static bool hex_colour(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return false;
    }
    value = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
  }

  bool read_inst(const std::vector<std::string>& w) {
    if (w.size() < 2 || !plain_number(w[1], false)) return fail("inst PROTO_INDEX", "");
    // 0-based: "inst 0" uses the first proto line.
    const size_t index = std::strtoul(w[1].c_str(), nullptr, 10);
    if (index >= m_protos.size()) return fail("no such prototype: ", w[1]);
    s_inst_line& line = m_insts.emplace_back();
    line.proto = static_cast<uint16_t>(index);
    line.object.reset(create_instance_by_type(m_protos[index].proto.type));
    // The instance is bound to the prototype stored in m_protos at that index.
    line.object->bind(nullptr, &m_protos[index].proto);
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string& word = w[i];
      uint32_t colour = 0;
      // parent=, colour= and colour2= set fixed fields that map_write_fixed writes, not table ids,
      // so they are handled before apply.
      if (word.rfind("parent=", 0) == 0) {
        if (!plain_number(word.substr(7), false)) return fail("not a number: ", word);
        line.object->parent_index = static_cast<uint16_t>(std::atoi(word.c_str() + 7));
      } else if (word.rfind("colour=", 0) == 0) {
        if (!hex_colour(word.substr(7), colour)) return fail("not a colour: ", word);
        // The same value goes to all four corners unchanged.
        for (uint32_t& c : line.object->colour) c = colour;
      } else if (word.rfind("colour2=", 0) == 0) {
        if (!hex_colour(word.substr(8), colour)) return fail("not a colour: ", word);
        // The top byte is forced to 0xFF: colour2=00FF00 becomes 0xFF00FF00.
        for (uint32_t& c : line.object->colour2) c = 0xFF000000u | colour;
      } else if (!apply(*line.object, word, line.ids)) {
        return false;
      }
    }
    return true;
  }

  // Example: "1,3-5" appends 1, 3, 4 and 5. Numbers are 1-based and may name only instances read
  // before this line, since the bound is m_insts.size() now; repeats are kept.
  bool read_members(const std::string& list, std::vector<uint16_t>& members) {
    std::istringstream parts(list);
    for (std::string part; std::getline(parts, part, ',');) {
      const size_t dash = part.find('-');
      // A part without a dash is a range of one, from a to a.
      const std::string a = part.substr(0, dash), b = dash == std::string::npos ? a : part.substr(dash + 1);
      if (!plain_number(a, false) || !plain_number(b, false)) return fail("not a member range: ", part);
      const long from = std::atol(a.c_str()), to = std::atol(b.c_str());
      // A reversed range such as "5-3" is refused.
      if (from < 1 || to < from || to > static_cast<long>(m_insts.size())) return fail("no such instances: ", part);
      for (long m = from; m <= to; ++m) members.push_back(static_cast<uint16_t>(m));
    }
    return true;
  }

  bool read_layer(const std::vector<std::string>& w) {
    if (w.size() < 2) return fail("layer NAME", "");
    s_layer_line& line = m_layers.emplace_back();
    line.layer = std::make_unique<cLayer>();
    line.layer->bind(nullptr, &line.proto);
    // The name must leave room for its terminating zero in the fixed-size array.
    if (w[1].size() >= sizeof(line.layer->name)) return fail("layer name too long: ", w[1]);
    std::strncpy(line.layer->name, w[1].c_str(), sizeof(line.layer->name) - 1);
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string& word = w[i];
      if (word.rfind("members=", 0) == 0) {
        if (!read_members(word.substr(8), line.members)) return false;
      } else if (word.rfind("proto=", 0) == 0) {
        if (!plain_number(word.substr(6), false)) return fail("not a number: ", word);
        // proto= sets only the type of the layer's own prototype.
        line.layer->own_proto.type = static_cast<int16_t>(std::atoi(word.c_str() + 6));
      } else {
        // The table's owner decides which record the value is written with: prototype-owned ids go
        // with the layer's prototype record, all others with the layer record. An unknown id lands
        // in layer_ids and apply then refuses it.
        const s_property_id* row = find_property(static_cast<uint16_t>(std::atoi(word.c_str())));
        const bool proto_part = row && row->owner == e_owner::proto;
        if (!apply(*line.layer, word, proto_part ? line.proto_ids : line.layer_ids)) return false;
      }
    }
    return true;
  }

  bool read_wall(const std::vector<std::string>& w) {
    if (w.size() < 5) return fail("wall X0 Y0 X1 Y1", "");
    float v[4];
    for (int i = 0; i < 4; ++i) {
      // Coordinates may carry a fraction.
      if (!plain_number(w[1 + i], true)) return fail("not a number: ", w[1 + i]);
      v[i] = std::strtof(w[1 + i].c_str(), nullptr);
    }
    uint8_t flags = 0;
    for (size_t i = 5; i < w.size(); ++i) {
      if (w[i].rfind("flags=", 0) != 0 || !plain_number(w[i].substr(6), false)) return fail("not flags=N: ", w[i]);
      // A later flags= replaces an earlier one; the cast keeps 8 bits, so flags=300 stores 44.
      flags = static_cast<uint8_t>(std::atoi(w[i].c_str() + 6));
    }
    m_walls.push_back({v[0], v[1], v[2], v[3], flags});
    return true;
  }

  void write(s_map_build& out) {
    s_mem_stream map(0, true);
    // No header is passed, so 128 zero bytes are written; the options block goes in only when the
    // version is above 3.
    map_write_head(map, m_version, m_options, nullptr, m_width, m_height);
    map.write_u16(static_cast<uint16_t>(m_protos.size()));
    for (s_proto_line& p : m_protos) map_write_proto(map, p.proto, p.ids);
    uint16_t plain = 0;
    // Type-200 instances are counted apart: the first count is of the others, the second of type
    // 200, yet all instances are then written together in source order.
    for (const s_inst_line& i : m_insts) plain += m_protos[i.proto].proto.type == 200;
    map.write_u16(static_cast<uint16_t>(m_insts.size() - plain));
    map.write_u16(plain);
    for (s_inst_line& i : m_insts) map_write_instance(map, i.proto, *i.object, i.ids);
    map.write_u16(static_cast<uint16_t>(m_layers.size()));
    // Each layer writes its own prototype record before its layer record.
    for (s_layer_line& l : m_layers) map_write_layer(map, *l.layer, l.members, l.proto_ids, l.layer_ids);
    // Only the bytes up to the stream's position are copied out.
    out.map.assign(reinterpret_cast<const char*>(map.buffer()), map.position());

    // The wall file: version 3, the count, then 21 bytes a wall.
    s_mem_stream walls(0, true);
    walls.write_u8(3);
    walls.write_u32(static_cast<uint32_t>(m_walls.size()));
    for (const s_wall_line& wall : m_walls) {
      for (float f : {wall.x0, wall.y0, wall.x1, wall.y1}) {
        uint32_t bits = 0;
        // memcpy takes the float's bit pattern without an aliasing cast.
        std::memcpy(&bits, &f, 4);
        walls.write_u32(bits);
      }
      // Four zero bytes sit between the coordinates and the flags byte.
      walls.write_u32(0);
      walls.write_u8(wall.flags);
    }
    out.walls.assign(reinterpret_cast<const char*>(walls.buffer()), walls.position());
  }

 private:
  std::string m_name;
  // Becomes 1 at the first line; used only in messages.
  int m_line = 0;
  bool m_has_map = false;
  int32_t m_width = 0, m_height = 0;
  // With 3 the head has no options block.
  uint8_t m_version = 3;
  // Byte 0 is 1 and the other 63 are 0, the same block map_write_head uses by default.
  uint8_t m_options[64] = {1};
  std::vector<s_proto_line> m_protos;
  std::vector<s_inst_line> m_insts;
  std::vector<s_layer_line> m_layers;
  std::vector<s_wall_line> m_walls;
};

}  // namespace

// The whole source is read before anything is written, so on failure out keeps what it held
// before.
bool build_map_source(const std::string& text, const std::string& source_name, s_map_build& out) {
  c_source source(source_name);
  if (!source.read(text)) return false;
  source.write(out);
  return true;
}
