// CPU cost of the drawing services per sprite: draw_sprite (turned, through the
// view transform) on a one-part image and on an image split over two pages
// (clipped per part), beside the renderer's own draw_quad for the same quads.
// The device is a counting null renderer, so only the vertex work is measured.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>

#include "effects/draw_services.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "testkit/counting_graph.h"

namespace {

using velmora_test::counting_graph;

// Images: a 64 x 32 image, whole on one page or halved over two.
struct fake_images {
  std::deque<e_engine::s_texture_page> pages;
  e_engine::s_texture one_part;
  e_engine::s_texture two_parts;

  fake_images() {
    add(one_part, {0, 0, 64, 32}, 0, 0, 1, 1);
    add(two_parts, {0, 0, 32, 32}, 0.5f, 0, 1, 0.5f);
    add(two_parts, {32, 0, 64, 32}, 0, 0.5f, 0.5f, 1);
  }
  void add(e_engine::s_texture& texture, e_engine::s_atlas_rect source, float l, float t, float r, float b) {
    e_engine::s_texture_page& page = pages.emplace_back();
    page.width = 64;
    page.height = 64;
    page.uploaded = 1;
    e_engine::s_page_piece piece;
    piece.left = l;
    piece.top = t;
    piece.right = r;
    piece.bottom = b;
    piece.source_rect = source;
    page.pieces.push_back(piece);
    texture.parts.push_back({&page, &page.pieces[0]});
    texture.width = 64;
    texture.height = 32;
  }
};

constexpr int k_sprites = 1000;

void run_sprites(benchmark::State& state, bool split) {
  counting_graph graph;
  fake_images images;
  set_gui_view(&graph);
  e_engine::s_texture* image = split ? &images.two_parts : &images.one_part;
  const float size[2] = {64, 32};
  const float offset[2] = {-32, -16};
  const float parallax[2] = {1, 1};
  for (auto _ : state) {
    for (int i = 0; i < k_sprites; ++i) {
      const float position[2] = {static_cast<float>(i % 800), static_cast<float>((i * 7) % 600)};
      draw_sprite(position, offset, size, static_cast<float>(i % 360), image, 0, parallax, (i & 1) != 0, nullptr,
                  0xFFFFFFFFu, 0xFF000000u);
    }
    benchmark::DoNotOptimize(graph.vertices);
  }
  state.SetItemsProcessed(state.iterations() * k_sprites);
  g_port_renderer = nullptr;
}

void BM_draw_sprite_one_part(benchmark::State& state) { run_sprites(state, false); }
void BM_draw_sprite_two_parts(benchmark::State& state) { run_sprites(state, true); }

// The peer: the renderer's own sheet-cell quad, unturned, on the same image.
void BM_graph_draw_quad_one_part(benchmark::State& state) {
  counting_graph graph;
  fake_images images;
  for (auto _ : state) {
    for (int i = 0; i < k_sprites; ++i) {
      const float x = static_cast<float>(i % 800);
      const float y = static_cast<float>((i * 7) % 600);
      const s_corner_quad corners{x, y + 32, x, y, x + 64, y + 32, x + 64, y};
      graph.draw_quad_smooth(&images.one_part, corners, 1, 1);
    }
    benchmark::DoNotOptimize(graph.vertices);
  }
  state.SetItemsProcessed(state.iterations() * k_sprites);
}

BENCHMARK(BM_draw_sprite_one_part);
BENCHMARK(BM_draw_sprite_two_parts);
BENCHMARK(BM_graph_draw_quad_one_part);

}  // namespace

BENCHMARK_MAIN();
