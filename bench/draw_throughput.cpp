// Sprite throughput of the renderer: 2,000 and 20,000 textured, alpha-blended
// 32 x 32 quads per 800 x 600 frame from one 256 x 256 atlas page, drawn by
// s_graph_dx7 (one draw_quad per sprite, as the widgets draw) and, in the same
// run, by SDL's own OpenGL renderer (SDL_RenderGeometry into a target texture of
// the same size: one call per sprite, and one call for the whole frame). Every
// frame ends with the GPU's work done (glFinish / a one-pixel read-back). After
// the runs: frames per second of each and the ratio ours / SDL, and how far the
// two pictures differ. Then one screen at its draw budget and past it
// (content_budgets::k_screen_draw_screens): full-frame quads of one 2048 x 2048
// image, presented frame after frame as the game does (no finish), with the
// main thread's CPU a frame and the peak resident memory the frames add.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/peak_growth.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/render/texture.h"
#include "platform/window.h"
#include "testkit/device_renderer.h"
#include "testkit/page_texture.h"

namespace {

constexpr int k_width = 800;
constexpr int k_height = 600;
constexpr int k_page = 256;      // atlas page edge, pixels
constexpr int k_cells = 8;       // 8 x 8 sprite cells of 32 x 32 on the page
constexpr float k_sprite = 32.0f;

// [SECTION] content

// Round sprites with soft edges, a different hue per cell: A8R8G8B8 words.
std::vector<uint32_t> make_page() {
  std::vector<uint32_t> words(static_cast<size_t>(k_page) * k_page);
  const int cell = k_page / k_cells;
  for (int y = 0; y < k_page; ++y) {
    for (int x = 0; x < k_page; ++x) {
      const int index = (y / cell) * k_cells + x / cell;
      const float dx = static_cast<float>(x % cell) + 0.5f - cell / 2.0f;
      const float dy = static_cast<float>(y % cell) + 0.5f - cell / 2.0f;
      const float edge = cell / 2.0f - std::sqrt(dx * dx + dy * dy);
      const float alpha = edge <= 0.0f ? 0.0f : edge >= 2.0f ? 1.0f : edge / 2.0f;
      const uint32_t a = static_cast<uint32_t>(alpha * 255.0f + 0.5f);
      const uint32_t r = static_cast<uint32_t>(64 + (index * 37) % 192);
      const uint32_t g = static_cast<uint32_t>(64 + (index * 91) % 192);
      const uint32_t b = static_cast<uint32_t>(64 + (index * 53) % 192);
      words[static_cast<size_t>(y) * k_page + x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return words;
}

struct sprite {
  float x, y;    // top-left, logical pixels (whole numbers)
  int col, row;  // sheet cell, from 1
};

std::vector<sprite> make_sprites(int count) {
  std::vector<sprite> sprites(static_cast<size_t>(count));
  uint32_t state = 12345;
  auto next = [&state](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  for (sprite& s : sprites) {
    s.x = static_cast<float>(next(k_width - 32));
    s.y = static_cast<float>(next(k_height - 32));
    s.col = static_cast<int>(next(k_cells)) + 1;
    s.row = static_cast<int>(next(k_cells)) + 1;
  }
  return sprites;
}

// [SECTION] ours

struct ours {
  std::unique_ptr<velmora_test::device_renderer> device;
  e_engine::s_graph_dx7* graph = nullptr;
  e_engine::s_texture_page page;
  e_engine::s_texture texture;
  bool ready = false;

  bool start() {
    device = std::make_unique<velmora_test::device_renderer>(k_width, k_height, L"draw throughput");
    if (!device->ready()) return false;
    graph = &device->graph();
    e_engine::texture_handle handle = graph->create_texture(k_page, k_page, e_engine::k_format_a8r8g8b8);
    void* bits = nullptr;
    const int pitch = graph->lock_texture(&bits, handle);
    if (pitch != k_page * 4) return false;
    const std::vector<uint32_t> words = make_page();
    std::memcpy(bits, words.data(), words.size() * 4);
    graph->unlock_texture(handle);
    // A single-part texture over the whole page, as the cache builds for an image.
    velmora_test::wrap_page_as_texture(page, texture, handle, k_page);
    texture.sheet_columns = texture.sheet_rows = k_cells;
    ready = true;
    return true;
  }

  void frame(const std::vector<sprite>& sprites) {
    graph->begin_frame();
    graph->set_default_states();
    graph->colour = 0xFFFFFFFFu;
    for (const sprite& s : sprites) {
      const s_corner_quad corners = {s.x, s.y + k_sprite, s.x, s.y, s.x + k_sprite, s.y + k_sprite, s.x + k_sprite, s.y};
      graph->draw_quad(&texture, corners, static_cast<float>(s.col), static_cast<float>(s.row));
    }
    graph->end_frame();
    graph->finish();
  }
};

// [SECTION] SDL's renderer

struct sdl_peer {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* sheet = nullptr;
  SDL_Texture* target = nullptr;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  bool ready = false;

  bool start() {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    window = SDL_CreateWindow("sdl peer", 0, 0, k_width, k_height, SDL_WINDOW_OPENGL);
    if (window == nullptr) return false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    if (std::strcmp(info.name, "opengl") != 0) return false;
    SDL_GL_SetSwapInterval(0);
    sheet = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, k_page, k_page);
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, k_width, k_height);
    if (sheet == nullptr || target == nullptr) return false;
    const std::vector<uint32_t> words = make_page();
    SDL_UpdateTexture(sheet, nullptr, words.data(), k_page * 4);
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sheet, SDL_ScaleModeLinear);
    ready = true;
    return true;
  }

  ~sdl_peer() {
    if (target) SDL_DestroyTexture(target);
    if (sheet) SDL_DestroyTexture(sheet);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }

  void build(const std::vector<sprite>& sprites) {
    vertices.clear();
    indices.clear();
    const float cell = 1.0f / k_cells;
    for (const sprite& s : sprites) {
      const float u0 = (s.col - 1) * cell, u1 = s.col * cell, v0 = (s.row - 1) * cell, v1 = s.row * cell;
      const int base = static_cast<int>(vertices.size());
      const SDL_Color white = {255, 255, 255, 255};
      vertices.push_back({{s.x, s.y}, white, {u0, v0}});
      vertices.push_back({{s.x + k_sprite, s.y}, white, {u1, v0}});
      vertices.push_back({{s.x, s.y + k_sprite}, white, {u0, v1}});
      vertices.push_back({{s.x + k_sprite, s.y + k_sprite}, white, {u1, v1}});
      for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(base + k);
    }
  }

  void frame(bool one_call) {
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (one_call) {
      SDL_RenderGeometry(renderer, sheet, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
    } else {
      static const int quad[6] = {0, 1, 2, 1, 3, 2};
      for (size_t i = 0; i < vertices.size(); i += 4) {
        SDL_RenderGeometry(renderer, sheet, &vertices[i], 4, quad, 6);
      }
    }
    uint32_t pixel = 0;
    const SDL_Rect one = {0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  }
};

ours* g_ours = nullptr;
sdl_peer* g_sdl = nullptr;
std::map<std::string, double> g_fps;  // by "who/count"

template <class F>
void run_frames(benchmark::State& state, const std::string& key, F&& frame) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double fps = seconds > 0.0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
  state.counters["fps"] = fps;
  g_fps[key] = fps;
}

void bm_ours(benchmark::State& state) {
  const std::vector<sprite> sprites = make_sprites(static_cast<int>(state.range(0)));
  run_frames(state, "ours/" + std::to_string(state.range(0)), [&] { g_ours->frame(sprites); });
}

void bm_sdl_per_quad(benchmark::State& state) {
  g_sdl->build(make_sprites(static_cast<int>(state.range(0))));
  run_frames(state, "sdl_per_quad/" + std::to_string(state.range(0)), [&] { g_sdl->frame(false); });
}

void bm_sdl_one_call(benchmark::State& state) {
  g_sdl->build(make_sprites(static_cast<int>(state.range(0))));
  run_frames(state, "sdl_one_call/" + std::to_string(state.range(0)), [&] { g_sdl->frame(true); });
}

// Mean absolute channel difference of the two pictures of 2,000 sprites.
double picture_difference() {
  const std::vector<sprite> sprites = make_sprites(2000);
  g_ours->frame(sprites);
  std::vector<uint8_t> mine;
  if (!g_ours->graph->capture_frame(mine)) return -1.0;
  g_sdl->build(sprites);
  g_sdl->frame(true);
  std::vector<uint32_t> theirs(static_cast<size_t>(k_width) * k_height);
  if (SDL_RenderReadPixels(g_sdl->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, theirs.data(), k_width * 4) != 0) {
    return -1.0;
  }
  double total = 0.0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    const uint32_t w = theirs[i];
    total += std::abs(static_cast<int>(mine[i * 4]) - static_cast<int>((w >> 16) & 0xFF));
    total += std::abs(static_cast<int>(mine[i * 4 + 1]) - static_cast<int>((w >> 8) & 0xFF));
    total += std::abs(static_cast<int>(mine[i * 4 + 2]) - static_cast<int>(w & 0xFF));
  }
  return total / (static_cast<double>(theirs.size()) * 3.0);
}

// [SECTION] one screen at its draw budget and past it

// state.range(0) full-frame quads a frame in one screen, one 2048 x 2048 image
// stretched over the frame (the sampling that kept the rasteriser slowest).
void bm_screen_full_frames(benchmark::State& state) {
  constexpr int k_image = 2048;
  e_engine::s_graph_dx7& graph = *g_ours->graph;
  e_engine::texture_handle handle = graph.create_texture(k_image, k_image, e_engine::k_format_a8r8g8b8);
  void* bits = nullptr;
  const int pitch = graph.lock_texture(&bits, handle);
  if (pitch != k_image * 4) {
    state.SkipWithError("no 2048 x 2048 texture");
    return;
  }
  for (int y = 0; y < k_image; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * pitch);
    for (int x = 0; x < k_image; ++x) row[x] = 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 3);
  }
  graph.unlock_texture(handle);
  e_engine::s_texture_page page;
  e_engine::s_texture texture;
  velmora_test::wrap_page_as_texture(page, texture, handle, k_image);
  const s_corner_quad whole = {0, k_height, 0, 0, k_width, k_height, k_width, 0};
  const auto frame = [&] {
    graph.begin_frame();
    graph.set_default_states();
    graph.screen_draws.begin("bench\\busy_screen.xml", uint64_t{k_width} * k_height);
    for (int64_t i = 0; i < state.range(0); ++i) graph.draw_quad_smooth(&texture, whole, 1, 1);
    graph.screen_draws.end();
    graph.end_frame();
    graph.present();
  };
  frame();
  graph.finish();
  // The high-water mark from here on (5 resets it to the resident size).
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  const long resident = velmora_bench::status_kb("VmRSS");
  for (auto _ : state) frame();
  graph.finish();
  state.counters["peak_MB"] = static_cast<double>(velmora_bench::status_kb("VmHWM") - resident) / 1024.0;
  state.counters["drawn_frames"] =
      static_cast<double>(graph.screen_draws.pixels()) / (static_cast<double>(k_width) * k_height);
  graph.release_texture(handle);
}

}  // namespace

int main(int argc, char** argv) {
  // Headless by default (llvmpipe through EGL); a caller may pick another driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  auto mine = std::make_unique<ours>();
  if (!mine->start()) {
    std::fprintf(stderr, "our renderer did not start\n");
    return 1;
  }
  auto peer = std::make_unique<sdl_peer>();
  if (!peer->start()) {
    std::fprintf(stderr, "SDL's OpenGL renderer did not start: %s\n", SDL_GetError());
    return 1;
  }
  g_ours = mine.get();
  g_sdl = peer.get();
  for (int count : {2000, 20000}) {
    benchmark::RegisterBenchmark("ours_draw_quad", bm_ours)->Arg(count)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("sdl_geometry_per_quad", bm_sdl_per_quad)
        ->Arg(count)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("sdl_geometry_one_call", bm_sdl_one_call)
        ->Arg(count)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  const auto budget = static_cast<int64_t>(content_budgets::k_screen_draw_screens.limit);
  for (int64_t quads : {budget, int64_t{5000}}) {
    benchmark::RegisterBenchmark("screen_full_frames", bm_screen_full_frames)
        ->Arg(quads)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  }
  benchmark::RunSpecifiedBenchmarks();
  for (int count : {2000, 20000}) {
    const std::string n = std::to_string(count);
    const double o = g_fps["ours/" + n], p = g_fps["sdl_per_quad/" + n], c = g_fps["sdl_one_call/" + n];
    if (o <= 0.0 || p <= 0.0 || c <= 0.0) continue;
    std::printf("%6d sprites: ours %7.1f fps, SDL per quad %7.1f fps, SDL one call %7.1f fps; "
                "ours/SDL per quad %.2f, ours/SDL one call %.2f\n",
                count, o, p, c, o / p, o / c);
  }
  std::printf("mean channel difference of the two pictures (2,000 sprites): %.2f\n", picture_difference());
  peer.reset();
  g_graph = nullptr;
  mine.reset();
  benchmark::Shutdown();
  return 0;
}
