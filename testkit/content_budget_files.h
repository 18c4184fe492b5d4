// Content files sized against the game readers' budgets, made in code: a menu
// of particle layers, story slides of many objects or keys, profile.dat with
// many users or one large saved game, the inlay's level file and an arcade wall
// file with many walls in one cell. The budget tests and the budget benchmark
// share them, so both measure the same bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/profile_bytes.h"
#include "tools/lib/inlay_level_writer.h"

namespace velmora_test {

// One particle layer asking for particles and emitters, holding one emitter
// that never stops.
inline std::string particle_layer(const std::string& name, uint64_t particles, uint64_t emitters) {
  return "<part_layer max_part=\"" + std::to_string(particles) + "\" max_emitter=\"" + std::to_string(emitters) +
         "\">" + name + "<part_emitter part_rate=\"100\" part_min_time=\"1000\">e</part_emitter></part_layer>";
}

// <menu> holding `layers` such layers.
inline std::string particle_layers_menu(int layers, uint64_t particles, uint64_t emitters) {
  std::string xml = "<menu>";
  for (int i = 0; i < layers; ++i) xml += particle_layer("l" + std::to_string(i), particles, emitters);
  return xml + "</menu>";
}

// A slide whose root holds `objects` plain objects, each with its own id and
// one key.
inline std::string slide_of_objects(uint64_t objects) {
  std::string xml = "<body><object id=\"root\"><childs>";
  for (uint64_t i = 0; i < objects; ++i) {
    xml += "<object type=\"dummy\" id=\"o" + std::to_string(i) +
           "\"><animation id=\"a\"><key frame=\"0\"/></animation></object>";
  }
  return xml + "</childs></object></body>";
}

// A slide of one object whose animation holds `keys` keys, one a frame.
inline std::string slide_of_keys(uint64_t keys) {
  std::string xml = "<body><object id=\"root\"><childs><object type=\"dummy\" id=\"o\"><animation id=\"a\">";
  for (uint64_t i = 0; i < keys; ++i) xml += "<key frame=\"" + std::to_string(i) + "\"/>";
  return xml + "</animation></object></childs></object></body>";
}

// The name of user i: letters only, as the name box types them.
inline std::u16string user_name(uint64_t i) {
  std::u16string name = u"U";
  do {
    name.push_back(static_cast<char16_t>(u'a' + i % 26));
    i /= 26;
  } while (i > 0);
  return name;
}

// profile.dat of `users` users at level 1 without saved games; the first is current.
inline std::string profile_of_users(uint64_t users) {
  std::string body;
  body.reserve(users * 48);
  for (uint64_t i = 0; i < users; ++i) body += record(user_name(i), 1, "");
  return profile(header(static_cast<int32_t>(users), user_name(0), 1, 1, 0.5f, 0.5f), body);
}

// profile.dat of one user whose saved game is `bytes` bytes of zeros.
inline std::string profile_with_saved_game(uint64_t bytes) {
  return profile(header(1, u"Player", 1, 1, 0.5f, 0.5f), record(u"Player", 1, std::string(bytes, '\0')));
}

// An inlay level of `records` cells in rows of 40 (the writer's own records).
inline std::string inlay_level_of(uint64_t records) {
  std::vector<std::string> rows;
  std::string row;
  for (uint64_t i = 0; i < records; ++i) {
    row.push_back(i % 2 == 0 ? '1' : '2');
    if (row.size() == 40 || i + 1 == records) {
      rows.push_back(row);
      row.clear();
    }
  }
  return tools::encode_inlay_level(tools::inlay_cells_from_picture(rows));
}

// An arcade wall file (version 3, count, 21-byte records: four float32 end
// points, reserved, flags) of `walls` short solid walls in the top left cell
// of a 4000 x 3000 map (centred on 0: that cell spans x -2048..-1792, y
// -1536..-1280).
inline std::string walls_in_one_cell(uint64_t walls) {
  const auto u32 = [](std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  };
  const auto f = [&u32](std::string& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u32(out, bits);
  };
  std::string out(1, '\x03');
  u32(out, static_cast<uint32_t>(walls));
  out.reserve(5 + walls * 21);
  for (uint64_t i = 0; i < walls; ++i) {
    const float y = -1500.0f + static_cast<float>(i % 64);
    f(out, -1950.0f);
    f(out, y);
    f(out, -1900.0f);
    f(out, y + 10.0f);
    u32(out, 0);
    out.push_back('\x01');
  }
  return out;
}

}  // namespace velmora_test
