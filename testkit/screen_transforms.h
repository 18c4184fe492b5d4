// What the game's window-mode switch stores in a renderer once the profile is
// applied: identity world and view, the orthographic projection of the
// logical size. For tests and benchmarks that draw without the profile store.
#pragma once

#include <cstring>

#include "engine_library/render/graph.h"

namespace velmora_test {

inline void set_screen_transforms(e_engine::s_graph& graph, float width, float height) {
  static constexpr float k_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(graph.world, k_identity, sizeof k_identity);
  std::memcpy(graph.view, k_identity, sizeof k_identity);
  std::memcpy(graph.projection, k_identity, sizeof k_identity);
  e_engine::make_ortho_projection(graph.projection, width, height, 0.0f, 1.0f);
}

}  // namespace velmora_test
