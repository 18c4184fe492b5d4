// Instance drawing: the plain sprite, the tiled sprite with its cuts at the
// texture's wraps, colour interpolation for the cut pieces, and the draw
// bodies of cInstance and cActionUnit. Coordinates: world units of the
// instance's layer, turned into screen pixels by the drawing view.
#include "arcade/sprite_draw.h"

#include <algorithm>
#include <cmath>

#include "arcade/decor.h"
#include "arcade/layer.h"
#include "arcade/property_ids.h"
#include "arcade/unit.h"
#include "effects/image_services.h"
#include "engine_library/render/texture.h"
#include "platform/log.h"

namespace {

// More pieces than this in one tiled rectangle (a tiny tile over a huge view)
// are not drawn: the frame would stall on draw calls.
constexpr double k_max_tiled_pieces = 65536.0;

s_point_f to_screen(const cInstance& instance, double wx, double wy) {
  s_point_f p{};
  view_transform_point(static_cast<float>(wx), static_cast<float>(wy), instance.layer_parallax_x(),
                       instance.layer_parallax_y(), p.x, p.y);
  return p;
}

// One piece of a rectangle along one axis: local offsets s0..s1 from the
// rectangle's start, and the source pixels src0..src1 of the tile they show.
struct axis_piece {
  double s0, s1, src0, src1;
};

// The pieces of one axis, in order. Up to one tile (size rounded <= tile) the
// axis is cut at most once, exactly where the texture origin tex + the rounded
// size passes the tile; past that it is cut at every wrap within the clipped
// span k0..k1, one source pixel per world unit.
class axis_cuts {
 public:
  axis_cuts(double tex, double size, int tile, bool small, double k0, double k1)
      : m_tex(tex), m_size(size), m_tile(tile), m_small(small), m_k0(k0), m_k1(k1) {
    restart();
  }

  void restart() {
    m_at = m_small ? 0.0 : m_k0;
    m_index = 0;
  }

  // The largest number of pieces next() can give.
  double piece_bound() const { return m_small ? 2.0 : (m_k1 - m_k0) / m_tile + 2.0; }

  bool next(axis_piece& out) {
    if (m_small) return next_small(out);
    if (!(m_at < m_k1)) return false;
    const double tile = m_tile;
    double src0 = std::fmod(m_tex + m_at, tile);
    if (src0 < 0.0) src0 += tile;
    if (src0 >= tile) src0 = 0.0;  // rounding at a wrap: the next tile starts
    const double s1 = std::min(m_k1, m_at + (tile - src0));
    out = {m_at, s1, src0, src0 + (s1 - m_at)};
    m_at = s1;
    return true;
  }

 private:
  bool next_small(axis_piece& out) {
    const double rounded = std::round(m_size);
    const double end = m_tex + rounded;
    const double tile = m_tile;
    if (end > tile) {
      const double cut = tile - m_tex;
      if (m_index == 0) out = {0.0, cut, m_tex, tile};
      else if (m_index == 1) out = {cut, m_size, 0.0, end - tile};
      else return false;
    } else {
      if (m_index != 0) return false;
      out = {0.0, m_size, m_tex, end};
    }
    ++m_index;
    return true;
  }

  double m_tex, m_size;
  int m_tile;
  bool m_small;
  double m_k0, m_k1;
  double m_at = 0.0;
  int m_index = 0;
};

// The texture origin: round(v) modulo the tile, made non-negative.
double tile_origin(double v, int tile) {
  double t = std::fmod(std::round(v), static_cast<double>(tile));
  if (t < 0.0) t += tile;
  return t;
}

}  // namespace

// [SECTION] colours

uint32_t lerp_colour(uint32_t c0, uint32_t c1, float t) {
  // Clamped before it becomes an integer: a fraction outside 0..1 (or NaN)
  // would make k overflow the channel arithmetic.
  const float clamped = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  const int k = static_cast<int>(std::lround(clamped * 256.0f));
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((c0 >> shift) & 0xFFu);
    const int b = static_cast<int>((c1 >> shift) & 0xFFu);
    const int channel = a + ((k * (b - a)) >> 8);  // arithmetic shift (C++20)
    out |= static_cast<uint32_t>(channel & 0xFF) << shift;
  }
  return out;
}

uint32_t corner_colour(const uint32_t corners[4], float a, float b) {
  const uint32_t top = lerp_colour(corners[0], corners[1], a);
  const uint32_t bottom = lerp_colour(corners[3], corners[2], a);
  return lerp_colour(top, bottom, b);
}

// [SECTION] frames

bool frame_size(const e_engine::s_texture* image, int& fw, int& fh) {
  if (image == nullptr) return false;
  fw = image->width / image_sheet_columns(image);
  fh = image->height / image_sheet_rows(image);
  return fw > 0 && fh > 0;
}

// [SECTION] plain sprite

s_port_quad sprite_screen_quad(const cInstance& instance, const float* corner_offsets, bool turn, s_point_f shift) {
  const float px = instance.x + shift.x;
  const float py = instance.y + shift.y;
  float local[8] = {instance.box_x, instance.box_y,
                    instance.box_x + instance.box_w, instance.box_y,
                    instance.box_x + instance.box_w, instance.box_y + instance.box_h,
                    instance.box_x, instance.box_y + instance.box_h};
  if (corner_offsets != nullptr) {
    for (int i = 0; i < 8; ++i) local[i] += corner_offsets[i];
  }
  s_point_f corner[4];
  if (!turn || instance.angle == 0.0f) {
    for (int k = 0; k < 4; ++k) corner[k] = to_screen(instance, px + local[2 * k], py + local[2 * k + 1]);
  } else {
    // A positive angle turns counter-clockwise on a y-down screen.
    const float r = instance.angle * 0.017453292f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    for (int k = 0; k < 4; ++k) {
      const float lx = local[2 * k];
      const float ly = local[2 * k + 1];
      corner[k] = to_screen(instance, px + c * lx + s * ly, py - s * lx + c * ly);
    }
  }
  return {corner[0].x, corner[0].y, corner[1].x, corner[1].y, corner[2].x, corner[2].y, corner[3].x, corner[3].y};
}

void draw_plain_sprite(const cInstance& instance, e_engine::s_texture* image, int frame, const float* corner_offsets,
                       bool turn, s_point_f shift) {
  int fw = 0;
  int fh = 0;
  if (!frame_size(image, fw, fh)) return;
  const s_port_quad quad = sprite_screen_quad(instance, corner_offsets, turn, shift);
  draw_image_frame(image, quad, instance.colour, instance.colour2, instance.proto_has(proto_flag::k_mirror_x),
                   instance.proto_has(proto_flag::k_mirror_y), instance.proto_has(proto_flag::k_additive), frame);
}

// [SECTION] turned frames and the visible span

s_port_quad turned_quad(const cInstance& owner, const s_point_f& c, float x0, float y0, float x1, float y1,
                        float theta) {
  const bool turned = !owner.proto_has(proto_flag::k_tiled);
  const float cos_t = turned ? std::cos(theta) : 1.0f;
  const float sin_t = turned ? std::sin(theta) : 0.0f;
  const float u[4] = {x0, x1, x1, x0};
  const float v[4] = {y0, y0, y1, y1};
  s_port_quad quad{};
  float* out = &quad.x0;
  for (int k = 0; k < 4; ++k) {
    view_transform_point(c.x + u[k] * cos_t - v[k] * sin_t, c.y + u[k] * sin_t + v[k] * cos_t,
                         owner.layer_parallax_x(), owner.layer_parallax_y(), out[2 * k], out[2 * k + 1]);
  }
  return quad;
}

void draw_quad(const cInstance& owner, e_engine::s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
               const uint32_t specular[4]) {
  draw_image_frame(image, quad, diffuse, specular, owner.proto_has(proto_flag::k_mirror_x),
                   owner.proto_has(proto_flag::k_mirror_y), owner.proto_has(proto_flag::k_additive), 0);
}

// Screen x (or y) 0 .. 2 * centre taken back through the view, which puts a
// layer's w at (w - parallax * camera) * zoom + origin + centre.
bool view_visible_span(bool horizontal, float parallax, double& lo, double& hi) {
  const double zoom = g_view_zoom;
  if (!std::isfinite(zoom) || zoom == 0.0) return false;
  const double centre = horizontal ? g_view_centre_x : g_view_centre_y;
  const double origin = horizontal ? g_view_origin_x : g_view_origin_y;
  const double camera = (horizontal ? g_view_x : g_view_y) * static_cast<double>(parallax);
  const double a = (0.0 - origin - centre) / zoom + camera;
  const double b = (2.0 * centre - origin - centre) / zoom + camera;
  lo = std::min(a, b);
  hi = std::max(a, b);
  return std::isfinite(lo) && std::isfinite(hi);
}

// [SECTION] tiled sprite

void draw_tiled_sprite(const cInstance& instance, e_engine::s_texture* image, int frame, s_point_f shift) {
  int fw = 0;
  int fh = 0;
  if (!frame_size(image, fw, fh)) return;
  const double left = static_cast<double>(instance.x) + shift.x + instance.box_x;
  const double top = static_cast<double>(instance.y) + shift.y + instance.box_y;
  const double w = instance.box_w;
  const double h = instance.box_h;
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(w) || !std::isfinite(h) || !(w > 0.0) ||
      !(h > 0.0)) {
    return;
  }
  const double tu = tile_origin(left, fw);
  const double tv = tile_origin(top, fh);
  const bool small = std::round(w) <= fw && std::round(h) <= fh;
  double kx0 = 0.0, kx1 = w, ky0 = 0.0, ky1 = h;
  if (!small) {
    // Only what the view shows of the layer is cut into pieces; whole units
    // from the rectangle's start keep every source top an integer.
    double lo = 0.0, hi = 0.0;
    if (!view_visible_span(true, instance.layer_parallax_x(), lo, hi)) return;
    kx0 = std::max(0.0, std::floor(lo - left));
    kx1 = std::min(w, std::ceil(hi - left));
    if (!view_visible_span(false, instance.layer_parallax_y(), lo, hi)) return;
    ky0 = std::max(0.0, std::floor(lo - top));
    ky1 = std::min(h, std::ceil(hi - top));
    if (!(kx0 < kx1) || !(ky0 < ky1)) return;
  }
  axis_cuts across(tu, w, fw, small, kx0, kx1);
  axis_cuts down(tv, h, fh, small, ky0, ky1);
  if (across.piece_bound() * down.piece_bound() > k_max_tiled_pieces) {
    static bool logged = false;
    if (!logged) {
      platform::log_line("ARCADE", "a tiled rectangle of %gx%g with %dx%d tiles needs too many pieces; not drawn", w, h,
                         fw, fh);
      logged = true;
    }
    return;
  }
  const bool flip_h = instance.proto_has(proto_flag::k_mirror_x);
  const bool flip_v = instance.proto_has(proto_flag::k_mirror_y);
  const bool additive = instance.proto_has(proto_flag::k_additive);
  // Four equal corners (the usual case) interpolate to themselves.
  auto all_same = [](const uint32_t c[4]) { return c[0] == c[1] && c[0] == c[2] && c[0] == c[3]; };
  const bool same_diffuse = all_same(instance.colour);
  const bool same_specular = all_same(instance.colour2);
  // The frame's band of the sheet: frame * fh below the image's top.
  const double band = static_cast<double>(frame) * fh;
  axis_piece row{};
  while (down.next(row)) {
    axis_piece piece{};
    across.restart();
    while (across.next(piece)) {
      const double sx[4] = {piece.s0, piece.s1, piece.s1, piece.s0};
      const double sy[4] = {row.s0, row.s0, row.s1, row.s1};
      s_point_f corner[4];
      uint32_t diffuse[4];
      uint32_t specular[4];
      for (int k = 0; k < 4; ++k) {
        corner[k] = to_screen(instance, left + sx[k], top + sy[k]);
        const float a = static_cast<float>(sx[k] / w);
        const float b = static_cast<float>(sy[k] / h);
        diffuse[k] = same_diffuse ? instance.colour[0] : corner_colour(instance.colour, a, b);
        specular[k] = same_specular ? instance.colour2[0] : corner_colour(instance.colour2, a, b);
      }
      const s_port_quad quad{corner[0].x, corner[0].y, corner[1].x, corner[1].y,
                             corner[2].x, corner[2].y, corner[3].x, corner[3].y};
      draw_image_rect(image, quad, diffuse, specular, flip_h, flip_v, additive, static_cast<float>(piece.src0),
                      static_cast<int>(row.src0 + band), static_cast<float>(piece.src1),
                      static_cast<float>(row.src1 + band));
    }
  }
}

// [SECTION] either form, and the draw bodies

void draw_instance_image(const cInstance& instance, e_engine::s_texture* image, int frame, const float* corner_offsets,
                         bool turn, s_point_f shift) {
  if (instance.proto_has(proto_flag::k_tiled)) {
    draw_tiled_sprite(instance, image, frame, shift);
  } else {
    draw_plain_sprite(instance, image, frame, corner_offsets, turn, shift);
  }
}

void cInstance::draw() {
  if (proto == nullptr) return;
  draw_instance_image(*this, proto->image, proto->frame, nullptr, true);
}

// The animated sprite: the player's image and frame, never turned.
void cActionUnit::draw() {
  e_engine::s_texture* image = player.anim != nullptr ? player.anim->image : nullptr;
  draw_instance_image(*this, image, player.frame(), nullptr, false);
}

// [SECTION] the engine's own unit types
// Registered when the program starts. This file holds cInstance::draw, which
// every instance's table of virtual operations names, so it is linked into
// every program that makes an arcade object, and the registration with it.
namespace {
const bool g_decor_types_registered = register_decor_types();
}  // namespace
