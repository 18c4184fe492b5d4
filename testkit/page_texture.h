// A texture made of one whole device page, as the texture cache builds it for a
// single image: used by benchmarks and tests that upload their own pixels and
// need an s_texture over them. The page and texture stay owned by the caller.
#pragma once

#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"

namespace velmora_test {

// Fills page (already uploaded to device_texture, format 1) and texture so that
// the texture covers the whole page of size x size texels.
inline void wrap_page_as_texture(e_engine::s_texture_page& page, e_engine::s_texture& texture,
                                 e_engine::texture_handle device_texture, int size) {
  page.width = page.height = size;
  page.format = 1;
  page.device_texture = device_texture;
  page.uploaded = 1;
  e_engine::s_page_piece piece;
  piece.right = piece.bottom = 1.0f;
  page.pieces.push_back(piece);
  texture.parts.push_back({&page, &page.pieces[0]});
  texture.width = texture.height = size;
}

}  // namespace velmora_test
