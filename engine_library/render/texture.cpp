// The emit functions of s_texture: image coordinates (0..1 over the whole
// image) mapped into the texture's pages. A single part is a plain affine map;
// several parts clip every triangle to each part's share of the image (in u, v)
// with the shared polygon clipper and draw what is left as one fan per part.
#include "engine_library/render/texture.h"

#include "engine_library/image/image.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/polygon_clipper.h"

namespace e_engine {

namespace {

// [clip accessors] u and v are the clipped coordinates; interpolate fills in
// the rest of the crossing vertex: positions linearly, rhw 1.0, second
// coordinates linearly, colours channel by channel.
float lerp(float a, float b, double t) { return static_cast<float>(a + (static_cast<double>(b) - a) * t); }

struct s_xyz_uv_access {
  static float get_x(const s_vertex_xyz& v) { return v.u; }
  static float get_y(const s_vertex_xyz& v) { return v.v; }
  static void set_x(s_vertex_xyz& v, float value) { v.u = value; }
  static void set_y(s_vertex_xyz& v, float value) { v.v = value; }
  static void interpolate(s_vertex_xyz& out, const s_vertex_xyz& a, const s_vertex_xyz& b, double t) {
    out.x = lerp(a.x, b.x, t);
    out.y = lerp(a.y, b.y, t);
    out.z = lerp(a.z, b.z, t);
    out.diffuse = lerp_colour(a.diffuse, b.diffuse, t);
  }
};

struct s_port_uv_access {
  static float get_x(const s_port_vertex& v) { return v.u; }
  static float get_y(const s_port_vertex& v) { return v.v; }
  static void set_x(s_port_vertex& v, float value) { v.u = value; }
  static void set_y(s_port_vertex& v, float value) { v.v = value; }
  static void interpolate(s_port_vertex& out, const s_port_vertex& a, const s_port_vertex& b, double t) {
    out.x = lerp(a.x, b.x, t);
    out.y = lerp(a.y, b.y, t);
    out.z = lerp(a.z, b.z, t);
    out.rhw = 1.0f;
    out.diffuse = lerp_colour(a.diffuse, b.diffuse, t);
    out.specular = lerp_colour(a.specular, b.specular, t);
  }
};

struct s_rhw2_uv_access {
  static float get_x(const s_vertex_rhw2& v) { return v.u; }
  static float get_y(const s_vertex_rhw2& v) { return v.v; }
  static void set_x(s_vertex_rhw2& v, float value) { v.u = value; }
  static void set_y(s_vertex_rhw2& v, float value) { v.v = value; }
  static void interpolate(s_vertex_rhw2& out, const s_vertex_rhw2& a, const s_vertex_rhw2& b, double t) {
    out.x = lerp(a.x, b.x, t);
    out.y = lerp(a.y, b.y, t);
    out.z = lerp(a.z, b.z, t);
    out.rhw = 1.0f;
    out.diffuse = lerp_colour(a.diffuse, b.diffuse, t);
    out.specular = lerp_colour(a.specular, b.specular, t);
    out.u2 = lerp(a.u2, b.u2, t);
    out.v2 = lerp(a.v2, b.v2, t);
  }
};

}  // namespace

struct s_texture_clip {
  t_s_clip_context<s_vertex_xyz, s_xyz_uv_access> xyz;
  t_s_clip_context<s_port_vertex, s_port_uv_access> port;
  t_s_clip_context<s_vertex_rhw2, s_rhw2_uv_access> rhw2;
};

namespace {

// Triangle lists of a single part are collected up to this many vertices.
constexpr int k_batch_vertices = 300;

// [layouts] the device draws and the texture's clip context of each layout.
template <class V>
struct t_layout;

template <>
struct t_layout<s_vertex_xyz> {
  static void list(s_graph* g, texture_handle h, const s_vertex_xyz* v, int n) { g->draw_list_xyz(h, v, n); }
  static void fan(s_graph* g, texture_handle h, const s_vertex_xyz* v, int n) { g->draw_fan_xyz(h, v, n); }
  static auto& context(s_texture_clip& clip) { return clip.xyz; }
};

template <>
struct t_layout<s_port_vertex> {
  static void list(s_graph* g, texture_handle h, const s_port_vertex* v, int n) { g->draw_list_rhw(h, v, n); }
  static void fan(s_graph* g, texture_handle h, const s_port_vertex* v, int n) { g->draw_fan_rhw(h, v, n); }
  static auto& context(s_texture_clip& clip) { return clip.port; }
};

template <>
struct t_layout<s_vertex_rhw2> {
  static void list(s_graph* g, texture_handle h, const s_vertex_rhw2* v, int n) { g->draw_list_rhw2(h, v, n); }
  static void fan(s_graph* g, texture_handle h, const s_vertex_rhw2* v, int n) { g->draw_fan_rhw2(h, v, n); }
  static auto& context(s_texture_clip& clip) { return clip.rhw2; }
};

texture_handle page_texture(const s_texture_part& part) {
  return part.page != nullptr ? part.page->device_texture : nullptr;
}

// Single part: u' = u * (right - left) + left, v' = v * (bottom - top) + top.
template <class V>
void map_into_page(V& vertex, const s_page_piece& piece) {
  vertex.u = vertex.u * (piece.right - piece.left) + piece.left;
  vertex.v = vertex.v * (piece.bottom - piece.top) + piece.top;
}

// Several parts: one triangle clipped to each part's share of the image and
// remapped with u' = left + (u - share left) * (texture width / page width)
// (likewise v), then drawn as one fan on that part's page.
template <class V>
void emit_clipped_triangle(const s_texture& texture, s_texture_clip& clip, s_graph* graph, const V* triangle) {
  auto& context = t_layout<V>::context(clip);
  const float width = static_cast<float>(texture.width);
  const float height = static_cast<float>(texture.height);
  for (const s_texture_part& part : texture.parts) {
    const s_page_piece& piece = *part.piece;
    const s_texture_page& page = *part.page;
    const s_atlas_rect& share = piece.source_rect;
    context.rect = {static_cast<float>(share.x1) / width, static_cast<float>(share.y1) / height,
                    static_cast<float>(share.x2) / width, static_cast<float>(share.y2) / height};
    const V* clipped = nullptr;
    const int n = context.clip(triangle, 3, &clipped);
    // Fewer than three vertices only touch the share's edge: nothing to fill.
    if (n < 3) continue;
    const float u_scale = width / static_cast<float>(page.width);
    const float v_scale = height / static_cast<float>(page.height);
    V fan[k_clip_polygon_capacity];
    for (int i = 0; i < n; ++i) {
      fan[i] = clipped[i];
      fan[i].u = piece.left + (fan[i].u - context.rect.x_min) * u_scale;
      fan[i].v = piece.top + (fan[i].v - context.rect.y_min) * v_scale;
    }
    t_layout<V>::fan(graph, page_texture(part), fan, n);
  }
}

bool drawable(const s_texture& texture, s_graph* graph, const void* vertices) {
  if (graph == nullptr || vertices == nullptr || texture.parts.empty()) return false;
  for (const s_texture_part& part : texture.parts) {
    if (part.page == nullptr || part.piece == nullptr) return false;
  }
  return true;
}

bool has_size(const s_texture& texture) {
  if (texture.width <= 0 || texture.height <= 0) return false;
  for (const s_texture_part& part : texture.parts) {
    if (part.page->width <= 0 || part.page->height <= 0) return false;
  }
  return true;
}

}  // namespace

s_texture::s_texture() = default;
s_texture::~s_texture() = default;

// [emit paths] A friend of s_texture, so that only several-part draws make the
// clip scratch.
struct s_texture_emit {
  static s_texture_clip& clip(s_texture& texture) {
    if (!texture.m_clip) texture.m_clip = std::make_unique<s_texture_clip>();
    return *texture.m_clip;
  }

  template <class V>
  static void triangles(s_texture& texture, s_graph* graph, const V* vertices, int count) {
    if (!drawable(texture, graph, vertices) || count < 3) return;
    const int triangles = count / 3;
    if (texture.parts.size() == 1) {
      const s_texture_part& part = texture.parts[0];
      V batch[k_batch_vertices];
      int n = 0;
      for (int t = 0; t < triangles; ++t) {
        if (n + 3 > k_batch_vertices) {
          t_layout<V>::list(graph, page_texture(part), batch, n);
          n = 0;
        }
        for (int k = 0; k < 3; ++k) {
          batch[n] = vertices[t * 3 + k];
          map_into_page(batch[n], *part.piece);
          ++n;
        }
      }
      if (n > 0) t_layout<V>::list(graph, page_texture(part), batch, n);
      return;
    }
    if (!has_size(texture)) return;
    s_texture_clip& scratch = clip(texture);
    for (int t = 0; t < triangles; ++t) emit_clipped_triangle(texture, scratch, graph, vertices + t * 3);
  }

  static void quads(s_texture& texture, s_graph* graph, const s_vertex_xyz* vertices, int count) {
    if (!drawable(texture, graph, vertices) || count < 4) return;
    const int quads = count / 4;
    if (texture.parts.size() == 1) {
      const s_texture_part& part = texture.parts[0];
      for (int q = 0; q < quads; ++q) {
        s_vertex_xyz strip[4];
        for (int k = 0; k < 4; ++k) {
          strip[k] = vertices[q * 4 + k];
          map_into_page(strip[k], *part.piece);
        }
        graph->draw_strip_xyz(page_texture(part), strip, 4);
      }
      return;
    }
    if (!has_size(texture)) return;
    s_texture_clip& scratch = clip(texture);
    for (int q = 0; q < quads; ++q) {
      const s_vertex_xyz* quad = vertices + q * 4;
      // Strip corners 0..3 as the triangles (0, 1, 2) and (1, 3, 2).
      const s_vertex_xyz first[3] = {quad[0], quad[1], quad[2]};
      const s_vertex_xyz second[3] = {quad[1], quad[3], quad[2]};
      emit_clipped_triangle(texture, scratch, graph, first);
      emit_clipped_triangle(texture, scratch, graph, second);
    }
  }
};

void s_texture::emit_quads(s_graph* graph, const s_vertex_xyz* vertices, int count) {
  s_texture_emit::quads(*this, graph, vertices, count);
}

void s_texture::emit_triangles(s_graph* graph, const s_vertex_xyz* vertices, int count) {
  s_texture_emit::triangles(*this, graph, vertices, count);
}

void s_texture::emit_triangles_rhw(s_graph* graph, const s_port_vertex* vertices, int count) {
  s_texture_emit::triangles(*this, graph, vertices, count);
}

void s_texture::emit_triangles_two_textures(s_graph* graph, const s_vertex_rhw2* vertices, int count,
                                            s_texture* second, int mode) {
  if (graph == nullptr) return;
  texture_handle second_handle = nullptr;
  if (second != nullptr && !second->parts.empty()) second_handle = page_texture(second->parts[0]);
  graph->set_second_texture(second_handle, mode);
  s_texture_emit::triangles(*this, graph, vertices, count);
}

// [pixel test]

bool s_texture::is_opaque_texel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || parts.empty()) return false;
  const s_texture_part* chosen = nullptr;
  if (parts.size() == 1) {
    chosen = &parts.front();
  } else {
    // Source rectangles are half-open: a texel on a shared edge belongs to the
    // part that starts there.
    for (const s_texture_part& part : parts) {
      if (part.piece == nullptr) continue;
      const s_atlas_rect& r = part.piece->source_rect;
      if (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2) {
        chosen = &part;
        break;
      }
    }
  }
  if (chosen == nullptr || chosen->piece == nullptr || chosen->page == nullptr) return false;
  const s_page_piece& piece = *chosen->piece;
  if (piece.image == nullptr || piece.image->image.pixels == nullptr) return false;
  const s_image& image = piece.image->image;
  // The same choice as the upload's copy: an image that is the page holds the
  // piece at its page position, any other image (the texture's own file or
  // the piece's) holds it at its source position.
  int64_t image_x = x;
  int64_t image_y = y;
  if (chosen->page->name == image.name) {
    image_x = int64_t{piece.page_rect.x1} + x - piece.source_rect.x1;
    image_y = int64_t{piece.page_rect.y1} + y - piece.source_rect.y1;
  }
  if (image_x < 0 || image_y < 0 || image_x >= image.width || image_y >= image.height) return false;
  const size_t index = static_cast<size_t>(image_y) * image.width + static_cast<size_t>(image_x);
  return image.pixels[index * 4 + 3] != 0;
}

}  // namespace e_engine
