// s_texture: one named image of the texture cache, made of one or more parts
// (each a piece of a device texture page), and the emit functions that map the
// image's own texture coordinates (0..1 over the whole image) into those pages
// and issue the device draws. Owns its part list and its clip scratch; pages and
// pieces belong to the atlas store, the texture itself to s_texture_cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace e_engine {

class s_graph;
struct s_vertex_xyz;
struct s_port_vertex;
struct s_vertex_rhw2;
class s_texture_page;
struct s_page_piece;

// [parts] piece points into page->pieces, which never changes once built.
struct s_texture_part {
  s_texture_page* page = nullptr;
  s_page_piece* piece = nullptr;
};

// The three per-layout clip contexts; made on the first several-part draw.
struct s_texture_clip;

class s_texture {
 public:
  s_texture();
  ~s_texture();
  s_texture(const s_texture&) = delete;
  s_texture& operator=(const s_texture&) = delete;

  // [emit] call after s_graph::bind_texture. Vertex u, v are image coordinates;
  // the vertices are not changed. Counts are vertex counts; a trailing group that
  // is not whole is ignored.
  // Groups of 4 in strip order (corners 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right).
  void emit_quads(s_graph* graph, const s_vertex_xyz* vertices, int count);
  // Groups of 3 (a triangle list).
  void emit_triangles(s_graph* graph, const s_vertex_xyz* vertices, int count);
  // The pre-transformed triangle path of the drawing services (screen pixels).
  void emit_triangles_rhw(s_graph* graph, const s_port_vertex* vertices, int count);
  // Groups of 3; second's first part goes on stage 1 with mode (0 modulate,
  // 2 modulate colour, other add); the second coordinates are used unchanged.
  void emit_triangles_two_textures(s_graph* graph, const s_vertex_rhw2* vertices, int count,
                                   s_texture* second, int mode);

  // [pixel test] True when the texel (x, y), pixels of the whole image from its
  // top-left, has a non-zero alpha in the decoded image its part keeps. False
  // outside 0..width-1 by 0..height-1, where no part covers it, and where the
  // part's image has no pixel there.
  bool is_opaque_texel(int x, int y) const;

  // [fields]
  int ref_count = 0;
  std::vector<s_texture_part> parts;
  std::string name;
  int32_t width = 0;   // pixels: the largest source x2 over the parts
  int32_t height = 0;  // pixels: the largest source y2 over the parts
  // Sprite-sheet cells; 1 and 1 when made, the sprite loader may set them.
  int sheet_columns = 1;
  int sheet_rows = 1;
  // The cache's clock at the last load or acquire: unused textures are given
  // back oldest first when the decoded-pixel budget needs room.
  uint64_t last_use = 0;
  // The name whose load built the texture (an atlas description for its
  // pieces): a piece given back is built again from it when asked for.
  std::string origin;

 private:
  friend struct s_texture_emit;  // the emit paths of texture.cpp

  std::unique_ptr<s_texture_clip> m_clip;
};

}  // namespace e_engine
