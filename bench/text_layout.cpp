// Text layout cost: a paragraph laid out in a bitmap font (word wrap), then
// the same with per-line centring and the owner's transform, side by side, so
// that the alignment and transform passes show against the wrap itself.
// The font is built in code; nothing is read from disk.
#include <benchmark/benchmark.h>

#include <string>

#include "engine_library/maths/matrix.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/font_text.h"

namespace {

// Glyphs for a..z and the space: 8 x 14 cells, advances 6..10 pixels.
e_engine::s_font make_font() {
  e_engine::s_font font;
  font.ascent = 11.0f;
  font.descent = 3.0f;
  font.leading = 2.0f;
  font.glyphs[10] = e_engine::s_glyph{10, 0, 0, 0, 0, 8, 14, 0, 0, 0};
  font.glyphs[32] = e_engine::s_glyph{32, 0, 0, 0, 0, 8, 14, 5, 0, 0};
  for (int c = 'a'; c <= 'z'; ++c) {
    const float u = static_cast<float>(c - 'a') / 26.0f;
    const float advance = 6.0f + static_cast<float>(c % 5);
    font.glyphs[c] = e_engine::s_glyph{c, u, 0.0f, u + 1.0f / 26.0f, 1.0f, 8, 14, advance, 0.5f, 0.5f};
  }
  return font;
}

std::wstring paragraph(int words) {
  std::wstring text;
  for (int i = 0; i < words; ++i) {
    if (i) text += (i % 23 == 0) ? L'\n' : L' ';
    for (int k = 0; k < 3 + i % 7; ++k) text += static_cast<wchar_t>(L'a' + (i * 7 + k) % 26);
  }
  return text;
}

void BM_layout_wrap(benchmark::State& state) {
  e_engine::s_font font = make_font();
  const std::wstring text = paragraph(static_cast<int>(state.range(0)));
  e_engine::t_s_font_text laid;
  laid.font = &font;
  for (auto _ : state) {
    laid.layout(text.c_str(), 0.0f, 0.0f, 300.0f, 0.0f);
    benchmark::DoNotOptimize(laid.base_quads.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_layout_centre_transform(benchmark::State& state) {
  e_engine::s_font font = make_font();
  const std::wstring text = paragraph(static_cast<int>(state.range(0)));
  e_engine::t_s_font_text laid;
  laid.font = &font;
  s_matrix_3x3 m{};
  m.set_identity().set_translation(100.0f, 50.0f);
  for (auto _ : state) {
    laid.layout(text.c_str(), 0.0f, 0.0f, 300.0f, 0.0f);
    laid.align_horizontal(0, 0.0f, 300.0f);
    laid.align_vertical(0, 0.0f, 600.0f);
    laid.transform_glyphs(m);
    benchmark::DoNotOptimize(laid.quads.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_layout_wrap)->Arg(8)->Arg(200);
BENCHMARK(BM_layout_centre_transform)->Arg(8)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
