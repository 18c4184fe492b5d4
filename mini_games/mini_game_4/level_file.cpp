// The inlay's level file (see level_file.h): bounded decoding of the header
// and of the complete records only.
#include "mini_games/mini_game_4/level_file.h"

#include <cmath>
#include <cstring>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/xml_reader.h"
#include "platform/log.h"

namespace mini_game_4 {

namespace {

// Record field offsets.
constexpr size_t k_at_x = 0, k_at_y = 4, k_at_flipped = 8, k_at_key = 28, k_at_triangle = 40;

uint32_t read_u32(const uint8_t* p) {
  // The bytes are assembled least significant first, so the result does not depend on the host's
  // byte order.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t read_i32(const uint8_t* p) {
  const uint32_t u = read_u32(p);
  int32_t v;
  // memcpy reinterprets the bits as signed without breaking aliasing rules. For example, bytes FF
  // FF FF FF give -1.
  std::memcpy(&v, &u, sizeof v);
  return v;
}
float read_f32(const uint8_t* p) {
  const uint32_t u = read_u32(p);
  float v;
  // The same bit copy yields the float32 stored in the file.
  std::memcpy(&v, &u, sizeof v);
  return v;
}
}  // namespace

bool read_level_file(const uint8_t* bytes, size_t size, const char* name, s_level_file* out) {
  // A null name becomes an empty string for the log lines.
  const char* file = name ? name : "";
  *out = s_level_file{};
  // out was reset just above, so every false return leaves no records and a zero header.
  if (bytes == nullptr || size < k_level_header_size) {
    platform::log_line("GAME", "inlay level %s: %zu bytes, shorter than its 120-byte header; no cells", file, size);
    return false;
  }
  // The whole header is kept, even before its size field is checked.
  std::memcpy(out->header, bytes, k_level_header_size);
  const int32_t header_size = read_i32(bytes + 8);
  if (header_size != static_cast<int32_t>(k_level_header_size)) {
    platform::log_line("GAME", "inlay level %s: header size %d is not 120; no cells", file, static_cast<int>(header_size));
    return false;
  }
  out->declared = read_i32(bytes + 12);
  if (out->declared < 0) {
    platform::log_line("GAME", "inlay level %s: %d cell records; no cells", file, static_cast<int>(out->declared));
    return false;
  }
  // The declared count is checked against the budget before anything is reserved. A count over
  // budget is zeroed.
  if (!content_budget_allows("GAME", file, content_budgets::k_inlay_records, static_cast<uint64_t>(out->declared))) {
    out->declared = 0;
    return false;
  }
  // Integer division drops a trailing partial record. For example, size 322 gives (322 - 120) / 64
  // = 3 complete records.
  const size_t complete = (size - k_level_header_size) / k_level_record_size;
  size_t count = static_cast<size_t>(out->declared);
  if (count > complete) {
    platform::log_line("GAME", "inlay level %s: %zu of %zu cell records are complete; the rest is left out", file,
                       complete, count);
    count = complete;
  }
  // count is now within both the budget and the bytes present, so the reservation is bounded.
  out->records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Because i < complete, every offset up to the record's 64th byte lies inside the buffer.
    const uint8_t* r = bytes + k_level_header_size + i * k_level_record_size;
    s_cell_record record;
    record.x = read_f32(r + k_at_x);
    record.y = read_f32(r + k_at_y);
    record.flipped = read_i32(r + k_at_flipped);
    record.key = read_i32(r + k_at_key);
    // Corner c has x at 40 + 8c and y 4 bytes later. The last y ends at byte 64, the record's end.
    for (int c = 0; c < 3; ++c) {
      record.triangle.p[c][0] = read_f32(r + k_at_triangle + size_t(c) * 8);
      record.triangle.p[c][1] = read_f32(r + k_at_triangle + size_t(c) * 8 + 4);
    }
    out->records.push_back(record);
  }
  return true;
}

bool load_level_file(const char* path, const char* owner, s_level_file* out) {
  *out = s_level_file{};
  s_file file;
  // The file is opened only to learn its size, so an oversized file is refused before its bytes
  // are loaded. If the open fails, the load below runs anyway and logs its own failure.
  if (path != nullptr && file.open(path, s_file::mode_read)) {
    const size_t bytes = file.size();
    file.close();
    if (!content_budget_allows("GAME", path, content_budgets::k_inlay_level_file_bytes, bytes)) return false;
  }
  if (path == nullptr || !file.load(path)) {
    platform::log_line("GAME", "inlay %s: level file %s does not load; no cells", owner ? owner : "",
                       path ? path : "");
    return false;
  }
  // The path doubles as the name in read_level_file's log lines.
  return read_level_file(file.data(), file.size(), path, out);
}

// NaN and infinities fail isfinite; values of exactly ±1e6 pass.
bool is_sane_coordinate(float v) { return std::isfinite(v) && std::fabs(v) <= k_level_coordinate_limit; }

bool is_sane_record(const s_cell_record& record) {
  if (!is_sane_coordinate(record.x) || !is_sane_coordinate(record.y)) return false;
  for (const auto& corner : record.triangle.p) {
    if (!is_sane_coordinate(corner[0]) || !is_sane_coordinate(corner[1])) return false;
  }
  return true;
}

bool has_coverable_triangle(const s_cell_record& record) {
  // Twice the signed area, by the inside rule's own cross product (edge p0p1,
  // point p2; y down): positive for a triangle wound as the rule expects.
  const auto& p = record.triangle.p;
  // For example, (0,0), (1,0), (0,1) gives 1 x 1 - 0 x 0 = 1, which is coverable. Swapping the
  // last two points gives -1.
  const float area2 = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
  return area2 > 0.0f;
}

void read_sane_coordinate(const s_xml_node& attributes, const char* key, float* field, const std::string& owner) {
  float v = 0.0f;
  // A missing or unparsable key leaves the field unchanged, with no log line.
  if (!attributes.attribute_float(key, &v)) return;
  if (is_sane_coordinate(v)) {
    *field = v;
    return;
  }
  // The log shows the rejected number and the value that stays in the field.
  platform::log_line("GAME", "%s: %s %g is beyond %g; %g is kept", owner.c_str(), key, static_cast<double>(v),
                     static_cast<double>(k_level_coordinate_limit), static_cast<double>(*field));
}

}  // namespace mini_game_4
