// Textures made by hand over a renderer's device textures, for tests of the
// drawing code: whole-page textures and textures split into parts across pages.
// Owns the pages and textures it makes (stable addresses) and gives the device
// textures back to the renderer when it goes.
#pragma once

#include <algorithm>
#include <deque>

#include "engine_library/render/atlas.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"

namespace velmora_test {

class fake_textures {
 public:
  explicit fake_textures(e_engine::s_graph& graph) : m_graph(graph) {}
  ~fake_textures() {
    for (e_engine::s_texture_page& page : m_pages) m_graph.release_texture(page.device_texture);
  }
  fake_textures(const fake_textures&) = delete;
  fake_textures& operator=(const fake_textures&) = delete;

  // An already uploaded A8R8G8B8 page of the given size.
  e_engine::s_texture_page& make_page(int width, int height) {
    e_engine::s_texture_page& page = m_pages.emplace_back();
    page.name = "page";
    page.width = width;
    page.height = height;
    page.format = 1;
    page.device_texture = m_graph.create_texture(width, height, 1);
    page.uploaded = 1;
    page.user_count = 1;
    return page;
  }

  // One part covering a whole page: page coordinates equal image coordinates,
  // so the emit functions pass u and v through unchanged.
  e_engine::s_texture* make_texture(int width, int height) {
    e_engine::s_texture_page& page = make_page(width, height);
    e_engine::s_page_piece piece;
    piece.name = "tex";
    piece.right = 1.0f;
    piece.bottom = 1.0f;
    piece.source_rect = {0, 0, width, height};
    page.pieces.push_back(piece);
    e_engine::s_texture& texture = m_textures.emplace_back();
    texture.name = "tex";
    texture.width = width;
    texture.height = height;
    texture.parts.push_back({&page, &page.pieces[0]});
    return &texture;
  }

  // Adds a part: the image's pixels source (x1, y1, x2, y2) sit on the page at
  // (left, top, right, bottom) in page coordinates.
  static void add_part(e_engine::s_texture& texture, e_engine::s_texture_page& page, e_engine::s_atlas_rect source,
                       float left, float top, float right, float bottom) {
    e_engine::s_page_piece piece;
    piece.name = texture.name;
    piece.left = left;
    piece.top = top;
    piece.right = right;
    piece.bottom = bottom;
    piece.source_rect = source;
    page.pieces.push_back(piece);
    texture.parts.push_back({&page, &page.pieces.back()});
    texture.width = std::max(texture.width, source.x2);
    texture.height = std::max(texture.height, source.y2);
  }

  e_engine::s_texture& empty_texture() { return m_textures.emplace_back(); }

 private:
  e_engine::s_graph& m_graph;
  std::deque<e_engine::s_texture_page> m_pages;
  std::deque<e_engine::s_texture> m_textures;
};

}  // namespace velmora_test
