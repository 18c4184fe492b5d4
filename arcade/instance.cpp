// cInstance, cDynamic and cBoundInstance: binding, the fixed record fields,
// images and corner alphas, bounds, shapes and the geometry queries.
// Coordinates: world units, y down; angles in degrees, turning as the
// renderer's quads do (a positive angle turns counter-clockwise on the screen).
#include "arcade/instance.h"

#include <algorithm>
#include <cmath>

#include "arcade/context.h"
#include "arcade/decor_folder.h"
#include "arcade/image_cache.h"
#include "arcade/property_ids.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "effects/image_services.h"
#include "engine_library/formats/mem_stream.h"

namespace {

// pi / 180 in float: instance angles are kept in degrees and turned to radians only where cos and
// sin are needed.
constexpr float k_deg_to_rad = 0.017453292f;

// (px, py) turned by r: (px·cos r + py·sin r, −px·sin r + py·cos r).
s_point_f turn(const s_point_f& p, float c, float s) { return {p.x * c + p.y * s, -p.x * s + p.y * c}; }

}  // namespace

// Counter shared by every instance: each constructor takes the current value and advances it, so
// the first instance gets serial 0 and serials are not reused while the program runs.
uint32_t cInstance::next_serial = 0;

// [SECTION] lifetime

cInstance::cInstance() : serial(next_serial++), group(0) {}

cInstance::~cInstance() = default;

cDynamic::cDynamic() = default;

cDynamic::~cDynamic() = default;

// Clears placement, links, flags, bounds and cells, and sets the corner colours to opaque white
// with the second colours 0. Until the map record fills the box and start runs, the instance has
// an empty box and empty bounds.
void cInstance::bind(cWorld* owner_world, cProto* prototype) {
  x = y = box_x = box_y = box_w = box_h = angle = 0.0f;
  world = owner_world;
  proto = prototype;
  flags = 0;
  parent_index = 0;
  parent = nullptr;
  layer = nullptr;
  for (int k = 0; k < 4; ++k) {
    colour[k] = 0xFFFFFFFFu;
    colour2[k] = 0;
  }
  bounds_min_x = bounds_min_y = bounds_max_x = bounds_max_y = 0.0f;
  cell_min_x = cell_min_y = cell_max_x = cell_max_y = 0;
}

// The prototype is copied before binding, and the instance always points at its own copy. Changes
// made through proto, such as the flags cHookOne::start sets on own_proto, never reach the shared
// prototype. With a null prototype, own_proto keeps what it held.
void cDynamic::bind(cWorld* owner_world, cProto* prototype) {
  if (prototype) own_proto = *prototype;
  cInstance::bind(owner_world, &own_proto);
}

// [SECTION] map record

bool cInstance::transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) {
  // Maps an id in k_x..k_angle to one of the seven floats by its offset from k_x. This needs those
  // seven ids to be consecutive and in this order.
  float* placement[7] = {&x, &y, &box_x, &box_y, &box_w, &box_h, &angle};
  if (id >= prop::k_x && id <= prop::k_angle) return transfer_float_int(read, text, stream, *placement[id - prop::k_x]);
  // Any other id goes to the prototype. With no prototype, a binary read still skips the value by
  // its kind, so the next field is read from the right place.
  if (proto) return proto->transfer(id, read, text, stream, kind);
  if (read && !text) skip_by_kind(stream, kind);
  return false;
}

// Reads the parent index, then four 7-byte corner records. Bytes 0 to 2 are the colour's RGB and
// byte 3 its alpha; bytes 4 to 6 are colour2's RGB, with the alpha forced to 255. For example,
// {10,20,30,128,1,2,3} gives colour 0x800A141E and colour2 0xFF010203.
bool cInstance::read_fixed(s_mem_stream& stream) {
  stream.read_u16(parent_index);
  for (int k = 0; k < 4; ++k) {
    uint8_t b[7] = {};
    stream.read_bytes(b, sizeof(b));
    colour[k] = (uint32_t(b[3]) << 24) | (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2];
    colour2[k] = 0xFF000000u | (uint32_t(b[4]) << 16) | (uint32_t(b[5]) << 8) | b[6];
  }
  // Reports the stream's failure state after all reads, so one short read fails the whole record.
  return !stream.failed();
}

// Images load only when the prototype allows them, the world has a cache and the name is not
// empty.
void cInstance::after_load() {
  cImageCache* cache = world ? world->image_cache() : nullptr;
  const bool images = proto && !(proto->flags & proto_flag::k_no_images);
  if (images && cache && proto->image_name[0]) {
    // cache_get never returns null, but its image is null for a name that failed to load. The
    // frame rows are then left unset.
    proto->image = cache->cache_get(proto->image_name, 0)->image;
    if (proto->frame_rows != 0 && proto->image) set_image_rows(proto->image, 1, proto->frame_rows);
  }
  if (proto) {
    // image2 is cleared first, so a prototype without images or without a second name ends with
    // none.
    proto->image2 = nullptr;
    if (images && cache && proto->image2_name[0]) proto->image2 = cache->cache_get_second(proto->image2_name, 0)->image;
  }
  // 255 x 255 >> 8 is 254, not 255: the alpha is scaled that way everywhere.
  for (int k = 0; k < 4; ++k) {
    const uint32_t factor = proto ? proto->corner_alpha[k] : 255u;
    // Scales the record's alpha by the prototype's corner factor. For example, a factor of 128 and
    // an alpha of 200 give 25600 >> 8 = 100.
    const uint32_t alpha = ((factor * (colour[k] >> 24)) >> 8) & 0xFFu;
    colour[k] = (colour[k] & 0x00FFFFFFu) | (alpha << 24);
  }
}

void cBoundInstance::after_load() {
  cDynamic::after_load();
  fit_bounding_box();
}

// [SECTION] bounds and shape

void cInstance::start() {
  // Bounds are relative to the position. Unturned, they are the box itself. Turned, they are the
  // extremes of the four box corners rotated about the position, not about the box centre. For
  // example, box (0,0,10,10) at 90 degrees maps the corners to (0,0), (0,-10), (10,0) and
  // (10,-10), giving x 0..10 and y -10..0.
  const s_point_f corners[4] = {
      {box_x, box_y}, {box_x + box_w, box_y}, {box_x, box_y + box_h}, {box_x + box_w, box_y + box_h}};
  if (angle == 0.0f) {
    bounds_min_x = box_x;
    bounds_min_y = box_y;
    bounds_max_x = box_x + box_w;
    bounds_max_y = box_y + box_h;
    return;
  }
  const float r = angle * k_deg_to_rad;
  const float c = std::cos(r), s = std::sin(r);
  s_point_f p = turn(corners[0], c, s);
  bounds_min_x = bounds_max_x = p.x;
  bounds_min_y = bounds_max_y = p.y;
  for (int k = 1; k < 4; ++k) {
    p = turn(corners[k], c, s);
    bounds_min_x = std::min(bounds_min_x, p.x);
    bounds_max_x = std::max(bounds_max_x, p.x);
    bounds_min_y = std::min(bounds_min_y, p.y);
    bounds_max_y = std::max(bounds_max_y, p.y);
  }
}

// Five points: top-left, bottom-left, bottom-right, top-right, and top-right again. Each takes its
// own pair of the prototype's ten offsets. Without a prototype the offsets are 0, so the fifth
// point equals the fourth.
void cInstance::instance_shape(s_point_f out[5]) const {
  const float x0 = box_x, y0 = box_y, x1 = box_x + box_w, y1 = box_y + box_h;
  const float* d = proto ? proto->shape : nullptr;
  auto off = [d](int i) { return d ? d[i] : 0.0f; };
  const s_point_f v[5] = {{x0 + off(0), y0 + off(1)},
                          {x0 + off(2), y1 + off(3)},
                          {x1 + off(4), y1 + off(5)},
                          {x1 + off(6), y0 + off(7)},
                          {x1 + off(8), y0 + off(9)}};
  // Reflects across the box's vertical centre line; for a box spanning x 0..10, x 2 becomes 8. my
  // does the same across the horizontal centre.
  auto mx = [&](s_point_f p) { return s_point_f{x0 + x1 - p.x, p.y}; };
  auto my = [&](s_point_f p) { return s_point_f{p.x, y0 + y1 - p.y}; };
  const bool mirror_x = proto_has(proto_flag::k_mirror_x), mirror_y = proto_has(proto_flag::k_mirror_y);
  // Mirroring reverses the winding, so the points are taken in the order that
  // keeps the polygon's orientation.
  static constexpr int k_order_x[5] = {4, 3, 2, 1, 0};
  static constexpr int k_order_y[5] = {1, 0, 4, 3, 2};
  static constexpr int k_order_xy[5] = {2, 3, 4, 0, 1};
  for (int i = 0; i < 5; ++i) {
    if (mirror_x && mirror_y) {
      out[i] = mx(my(v[k_order_xy[i]]));
    } else if (mirror_x) {
      out[i] = mx(v[k_order_x[i]]);
    } else if (mirror_y) {
      out[i] = my(v[k_order_y[i]]);
    } else {
      out[i] = v[i];
    }
  }
  // Rotation comes after mirroring and turns about the position, the same way start turns the
  // bounds' corners.
  if (angle != 0.0f) {
    const float r = angle * k_deg_to_rad;
    const float c = std::cos(r), s = std::sin(r);
    for (int i = 0; i < 5; ++i) out[i] = turn(out[i], c, s);
  }
}

void cInstance::get_shape(s_point_f out[5]) const { instance_shape(out); }

// bbox is the axis-aligned box of the five shape points relative to the position, so it includes
// offsets, mirroring and angle. cBoundInstance's get_box and get_centre use it in place of the raw
// box.
void cBoundInstance::fit_bounding_box() {
  s_point_f p[5];
  instance_shape(p);
  float min_x = p[0].x, max_x = p[0].x, min_y = p[0].y, max_y = p[0].y;
  for (int i = 1; i < 5; ++i) {
    min_x = std::min(min_x, p[i].x);
    max_x = std::max(max_x, p[i].x);
    min_y = std::min(min_y, p[i].y);
    max_y = std::max(max_y, p[i].y);
  }
  bbox_x = min_x;
  bbox_y = min_y;
  bbox_w = max_x - min_x;
  bbox_h = max_y - min_y;
}

// [SECTION] geometry queries

void cInstance::get_position(s_point_f& out) const { out = {x, y}; }

void cInstance::get_size(s_point_f& out) const { out = {box_w, box_h}; }

void cInstance::get_box(s_point_f& offset, s_point_f& size) const {
  offset = {box_x, box_y};
  size = {box_w, box_h};
}

void cBoundInstance::get_box(s_point_f& offset, s_point_f& size) const {
  offset = {bbox_x, bbox_y};
  size = {bbox_w, bbox_h};
}

// Ignores the angle: the unturned box placed at the position, unlike get_bounds.
void cInstance::get_rect(s_point_f& min, s_point_f& max) const {
  min = {x + box_x, y + box_y};
  max = {min.x + box_w, min.y + box_h};
}

void cInstance::get_centre(s_point_f& out) const {
  s_point_f position, offset, size;
  get_position(position);
  get_box(offset, size);
  out = {position.x + offset.x + size.x / 2.0f, position.y + offset.y + size.y / 2.0f};
}

void cBoundInstance::get_centre(s_point_f& out) const {
  out = {x + bbox_x + bbox_w * 0.5f, y + bbox_y + bbox_h * 0.5f};
}

void cInstance::set_position(const s_point_f& point) {
  x = point.x;
  y = point.y;
}

// Uses the bounds from the last start, so they are stale if the box or angle has changed since.
void cInstance::get_bounds(s_point_f& min, s_point_f& max) const {
  min = {x + bounds_min_x, y + bounds_min_y};
  max = {x + bounds_max_x, y + bounds_max_y};
}

bool cInstance::is_in_view() {
  if (!world) return false;
  const s_point_f min{x + bounds_min_x, y + bounds_min_y}, max{x + bounds_max_x, y + bounds_max_y};
  return world->view_overlaps(min, max);
}

cInstance* cInstance::top_folder() {
  // A parent chain never runs longer than the instances of the world; the
  // world refuses loops when it links folders, this only guards the walk.
  cInstance* top = this;
  // Returns the instance itself when it has no parent.
  for (int guard = 0; guard < 65536 && top->parent; ++guard) top = top->parent;
  return top;
}

uint32_t cInstance::world_clock() const {
  return world != nullptr && world->owner != nullptr ? world->owner->clock_ms : 0;
}

// [SECTION] debug drawing (draws nothing in this engine, but sets the state)

void cInstance::debug_draw_bounds(const uint8_t colour_bytes[4]) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const float px = layer_parallax_x(), py = layer_parallax_y();
  view_transform_point(x + bounds_min_x, y + bounds_min_y, px, py, x0, y0);
  view_transform_point(x + bounds_max_x, y + bounds_max_y, px, py, x1, y1);
  // Skips a rectangle that rounds to zero width or height on the screen.
  if (std::lround(x0) != std::lround(x1) && std::lround(y0) != std::lround(y1)) {
    draw_rect_lines(x0, y0, x1, y1, colour_bytes, 1.0f);
  }
}

void cInstance::debug_draw_shape() {
  s_point_f p[5];
  get_shape(p);
  const uint8_t colour_bytes[4] = {0, 255, 0, 255};
  const float px = layer_parallax_x(), py = layer_parallax_y();
  for (int i = 0; i < 5; ++i) {
    float ax = 0, ay = 0, bx = 0, by = 0;
    view_transform_point(x + p[i].x, y + p[i].y, px, py, ax, ay);
    // The modulo joins the fifth point back to the first, closing the outline.
    view_transform_point(x + p[(i + 1) % 5].x, y + p[(i + 1) % 5].y, px, py, bx, by);
    draw_line(ax, ay, bx, by, colour_bytes);
  }
  float cx = 0, cy = 0;
  view_transform_point(x, y, px, py, cx, cy);
  // A 4-unit horizontal tick marks the instance's position.
  draw_line(cx - 2.0f, cy, cx + 2.0f, cy, colour_bytes);
}
