// Throughput of the image decoders on generated "painted" pictures (gradients,
// flat areas, textured patches) of 800 x 600 and 2048 x 2048, side by side with
// peers in the same run: GIF against giflib (slurp, then indices expanded to
// R, G, B, A), TGA against stb_image (4 channels), JPEG (ours over libjpeg) with
// stb_image beside it. Rates are MB/s of output pixels (width * height * 4);
// after the runs one line per pair gives the ratio ours / peer. Then the
// hostile rows: files that claim far more than they hold (written from the
// writers' output by changing the fields the formats give), each loaded or
// refused, with the time it takes and the peak memory one load adds (goal:
// under 1 s and 64 MB whatever the file claims).
#include "engine_library/image/image_decoders.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/peak_growth.h"
#include "engine_library/image/image.h"
#include "platform/log.h"
#include "testkit/hostile_media.h"
#include "tools/lib/gif_writer.h"
#include "tools/lib/jpeg_writer.h"
#include "tools/lib/tga_writer.h"

namespace {

// [SECTION] the pictures
struct picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;       // rows from the top
  std::vector<uint16_t> indices;  // the same quantised to the 6 x 7 x 6 palette
  std::vector<tools::s_rgba> palette;  // 252 entries
};

// Sky gradient, a sun, three flat hills with wavy edges, a textured field and
// a striped fence: long runs for RLE and long strings for LZW, with noise between.
picture paint(int width, int height) {
  picture p;
  p.width = width;
  p.height = height;
  p.rgb.resize(size_t(width) * height * 3);
  uint32_t state = 2024;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double fx = double(x) / width, fy = double(y) / height;
      int r, g, b;
      double hill1 = 0.55 + 0.05 * std::sin(fx * 9.0), hill2 = 0.68 + 0.04 * std::sin(fx * 5.0 + 1.0);
      double sun = std::hypot(fx - 0.75, (fy - 0.18) * height / width);
      if (sun < 0.06) {
        r = 255, g = 230, b = 120;
      } else if (fy < hill1) {
        r = int(90 + 100 * fy), g = int(140 + 90 * fy), b = 235;  // sky
      } else if (fy < hill2) {
        r = 70, g = 130, b = 60;
      } else if (fy < 0.8) {
        r = 50, g = 100, b = 45;
      } else if (fy < 0.86 && (x / 24) % 2 == 0) {
        r = 150, g = 110, b = 70;  // fence
      } else {
        state = state * 1103515245u + 12345u;
        int n = int((state >> 16) & 31);
        r = 60 + n, g = 110 + n, b = 40;  // grass
      }
      uint8_t* px = &p.rgb[(size_t(y) * width + x) * 3];
      px[0] = uint8_t(r), px[1] = uint8_t(g), px[2] = uint8_t(b);
    }
  }
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b)
        p.palette.push_back({uint8_t(r * 51), uint8_t(g * 42), uint8_t(b * 51), 255});
  p.indices.resize(size_t(width) * height);
  for (size_t i = 0; i < p.indices.size(); ++i) {
    int r = (p.rgb[i * 3] + 25) / 51, g = (p.rgb[i * 3 + 1] + 21) / 42, b = (p.rgb[i * 3 + 2] + 25) / 51;
    p.indices[i] = uint16_t(r * 42 + (g > 6 ? 6 : g) * 6 + b);
  }
  return p;
}

// One encoded file of a picture, with what the decoders must produce.
struct sample {
  std::string label;  // e.g. "gif/plain/800x600"
  int width = 0, height = 0;
  std::string bytes;
  size_t output_bytes() const { return size_t(width) * height * 4; }
};

sample make_gif(const picture& p, bool interlaced) {
  tools::s_gif_settings o;
  o.interlace = interlaced;
  sample s;
  s.label = std::string("gif/") + (interlaced ? "interlaced/" : "plain/");
  s.width = p.width;
  s.height = p.height;
  s.bytes = tools::encode_gif({p.width, p.height, p.indices, p.palette}, o);
  return s;
}

sample make_tga(const picture& p, bool rle) {
  std::vector<uint8_t> stored;
  stored.reserve(p.rgb.size());
  for (int row = p.height - 1; row >= 0; --row)  // bottom-up, as most tools write
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = &p.rgb[(size_t(row) * p.width + x) * 3];
      stored.insert(stored.end(), {px[2], px[1], px[0]});
    }
  tools::s_tga_layout o;
  o.type = rle ? 10 : 2;
  o.depth = 24;
  sample s;
  s.label = std::string("tga/") + (rle ? "rle/" : "raw/");
  s.width = p.width;
  s.height = p.height;
  s.bytes = tools::encode_tga_stored(p.width, p.height, stored, o);
  return s;
}

sample make_jpeg(const picture& p) {
  sample s;
  s.label = "jpeg/q90/";
  s.width = p.width;
  s.height = p.height;
  s.bytes = tools::encode_jpeg_samples(p.width, p.height, 3, p.rgb, {90});
  return s;
}

// [SECTION] the decoders
using decode_fn = std::vector<uint8_t> (*)(const std::string&);

const unsigned char* as_bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

struct memory_source {
  const std::string* bytes;
  size_t pos;
};

int read_memory(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<memory_source*>(gif->UserData);
  size_t left = src->bytes->size() - src->pos;
  size_t take = size_t(n) < left ? size_t(n) : left;
  std::memcpy(out, src->bytes->data() + src->pos, take);
  src->pos += take;
  return int(take);
}

// giflib reads the whole file (de-interlacing the raster); the indices are then
// looked up in the image's colour map to give the same R, G, B, A output as ours.
std::vector<uint8_t> giflib_decode(const std::string& bytes) {
  memory_source src{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, read_memory, &error);
  std::vector<uint8_t> out;
  if (!gif) return out;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
      uint8_t c[4] = {0, 0, 0, 255};
      if (map && i < map->ColorCount)
        c[0] = map->Colors[i].Red, c[1] = map->Colors[i].Green, c[2] = map->Colors[i].Blue;
      std::memcpy(&colours[i], c, 4);
    }
    size_t count = size_t(image.ImageDesc.Width) * image.ImageDesc.Height;
    out.resize(count * 4);
    uint32_t* dst = reinterpret_cast<uint32_t*>(out.data());
    for (size_t i = 0; i < count; ++i) dst[i] = colours[image.RasterBits[i]];
  }
  DGifCloseFile(gif, &error);
  return out;
}

std::vector<uint8_t> stb_decode(const std::string& bytes) {
  int w = 0, h = 0, comp = 0;
  unsigned char* pixels = stbi_load_from_memory(as_bytes(bytes), int(bytes.size()), &w, &h, &comp, 4);
  std::vector<uint8_t> out;
  if (pixels) out.assign(pixels, pixels + size_t(w) * h * 4);
  stbi_image_free(pixels);
  return out;
}

template <bool (*decode)(const unsigned char*, size_t, const char*, s_image*)>
std::vector<uint8_t> ours_decode(const std::string& bytes) {
  s_image image;
  std::vector<uint8_t> out;
  if (decode(as_bytes(bytes), bytes.size(), "bench", &image))
    out.assign(image.pixels, image.pixels + image.byte_size());
  return out;
}

// The timed loops hold only the decode and the release of its output; the
// copies that the comparison functions above make are not timed.
void time_ours_gif(benchmark::State& state, const sample* s) {
  for (auto _ : state) {
    s_image image;
    benchmark::DoNotOptimize(decode_gif_image(as_bytes(s->bytes), s->bytes.size(), "bench", &image));
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * s->output_bytes()));
}

void time_ours_tga(benchmark::State& state, const sample* s) {
  for (auto _ : state) {
    s_image image;
    benchmark::DoNotOptimize(decode_tga_image(as_bytes(s->bytes), s->bytes.size(), "bench", &image));
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * s->output_bytes()));
}

void time_ours_jpeg(benchmark::State& state, const sample* s) {
  for (auto _ : state) {
    s_image image;
    benchmark::DoNotOptimize(decode_jpeg_image(as_bytes(s->bytes), s->bytes.size(), "bench", &image));
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * s->output_bytes()));
}

void time_giflib(benchmark::State& state, const sample* s) {
  // The expansion to R, G, B, A is part of the peer's work: ours produces it directly.
  for (auto _ : state) benchmark::DoNotOptimize(giflib_decode(s->bytes).data());
  state.SetBytesProcessed(int64_t(state.iterations() * s->output_bytes()));
}

void time_stb(benchmark::State& state, const sample* s) {
  for (auto _ : state) {
    int w = 0, h = 0, comp = 0;
    unsigned char* pixels = stbi_load_from_memory(as_bytes(s->bytes), int(s->bytes.size()), &w, &h, &comp, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * s->output_bytes()));
}

// Keeps each run's bytes per second for the summary, and prints as usual.
class summary_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

int max_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

// [SECTION] hostile files
struct hostile_file {
  std::string label;
  size_t file_bytes = 0;
  std::function<bool()> load;  // true when the image loaded
};

// A decoder over bytes kept by the row.
std::function<bool()> decode_row(bool (*decode)(const unsigned char*, size_t, const char*, s_image*), std::string bytes) {
  return [decode, bytes = std::move(bytes)] {
    s_image image;
    return decode(as_bytes(bytes), bytes.size(), "hostile", &image);
  };
}

std::vector<hostile_file> hostile_files(const std::filesystem::path& folder) {
  using namespace velmora_test;
  std::vector<hostile_file> rows;
  auto add = [&](std::string label, const std::string& bytes, bool (*decode)(const unsigned char*, size_t, const char*, s_image*)) {
    rows.push_back({std::move(label), bytes.size(), decode_row(decode, bytes)});
  };
  // Eight rows of a colour picture claiming 16384 x 16384 (the splash picture's place).
  add("jpeg_8_rows_claiming_16384x16384",
      jpeg_with_size(tools::encode_jpeg_samples(16384, 8, 3, std::vector<uint8_t>(16384 * 8 * 3, 120), {50}), 16384,
                     16384),
      decode_jpeg_image);
  const std::string small_gif = tools::encode_gif({16, 16, std::vector<uint16_t>(256, 0), {{200, 200, 200, 255}, {0, 0, 0, 255}}});
  add("gif_claiming_16384x16384", gif_with_size(small_gif, 16384, 16384), decode_gif_image);
  add("tga_rle_complete_16384x16384", grey_rle_tga(16384, 16384, 77), decode_tga_image);
  add("tga_rle_complete_2048x2048", grey_rle_tga(2048, 2048, 77), decode_tga_image);
  // Progressive files: one claiming 16384 x 7936 and one of the budget, both cut
  // to 2.1 KB; the budget's grey with its last scan repeated up to 64 scans (the
  // most its blocks allow) and to 499.
  const std::string progressive =
      tools::encode_jpeg_samples(2048, 2048, 3, std::vector<uint8_t>(size_t(2048) * 2048 * 3, 90), {50, true});
  add("jpeg_progressive_cut_claiming_16384x7936", jpeg_with_size(progressive, 16384, 7936).substr(0, 2150),
      decode_jpeg_image);
  add("jpeg_progressive_cut_2048x2048", progressive.substr(0, 2150), decode_jpeg_image);
  const std::string grey =
      tools::encode_jpeg_samples(2048, 2048, 1, std::vector<uint8_t>(size_t(2048) * 2048, 90), {50, true});
  add("jpeg_progressive_64_scans_2048x2048", jpeg_with_last_scan_repeated(grey, 59), decode_jpeg_image);
  add("jpeg_progressive_499_scans_2048x2048", jpeg_with_last_scan_repeated(grey, 494), decode_jpeg_image);
  // A mask beside an 800 x 600 picture whose header claims 16384 x 16384.
  std::filesystem::create_directories(folder);
  const std::string tree = (folder / "tree.jpg").string();
  std::ofstream(tree, std::ios::binary)
      << tools::encode_jpeg_samples(800, 600, 3, std::vector<uint8_t>(800 * 600 * 3, 40), {80});
  const std::string mask = gif_with_size(small_gif, 16384, 16384);
  std::ofstream((folder / "_tree.gif").string(), std::ios::binary) << mask;
  rows.push_back({"mask_claiming_16384x16384_beside_800x600", mask.size(), [tree] {
                    s_image_info info;
                    info.name = tree;
                    s_image_holder* holder = load_image_file(info, nullptr);
                    if (holder) apply_alpha_mask(nullptr, holder);
                    const bool masked = holder && (holder->image.flags & image_flag_alpha) != 0;
                    delete holder;
                    return masked;
                  }});
  return rows;
}

// Counters: the file's size, whether it loaded, the peak memory one load adds
// (measured once, in a child process); the last log line is the row's label.
void time_hostile(benchmark::State& state, const hostile_file* row) {
  static std::string last_line;
  platform::set_log_sink([](const std::string& line) { last_line = line; });
  last_line.clear();
  state.counters["peak_MB"] = velmora_bench::peak_growth_mb([row] { row->load(); });
  bool loaded = false;
  for (auto _ : state) loaded = row->load();
  state.counters["file_KB"] = double(row->file_bytes) / 1024.0;
  state.counters["loaded"] = loaded ? 1 : 0;
  state.SetLabel(last_line.substr(0, 110));
  platform::set_log_sink({});
}

}  // namespace

int main(int argc, char** argv) {
  struct pair {
    sample s;
    const char* peer;
    void (*ours)(benchmark::State&, const sample*);
    void (*theirs)(benchmark::State&, const sample*);
    decode_fn ours_check, peer_check;
    int tolerance;  // GIF and TGA must agree exactly; JPEG decoders may round differently
  };
  std::vector<pair> pairs;
  for (int size : {0, 1}) {
    const picture p = size == 0 ? paint(800, 600) : paint(2048, 2048);
    const std::string dims = std::to_string(p.width) + "x" + std::to_string(p.height);
    for (bool interlaced : {false, true}) {
      pair q{make_gif(p, interlaced), "giflib", time_ours_gif, time_giflib, ours_decode<decode_gif_image>,
             giflib_decode,           0};
      q.s.label += dims;
      pairs.push_back(q);
    }
    for (bool rle : {false, true}) {
      pair q{make_tga(p, rle), "stb_image", time_ours_tga, time_stb, ours_decode<decode_tga_image>, stb_decode, 0};
      q.s.label += dims;
      pairs.push_back(q);
    }
    pair q{make_jpeg(p), "stb_image", time_ours_jpeg, time_stb, ours_decode<decode_jpeg_image>, stb_decode, 8};
    q.s.label += dims;
    pairs.push_back(q);
  }

  // Before timing: every pair decodes to the same pixels.
  bool agree = true;
  for (const pair& q : pairs) {
    int diff = max_difference(q.ours_check(q.s.bytes), q.peer_check(q.s.bytes));
    std::printf("%-28s %8.1f KB, largest channel difference to %s: %d\n", q.s.label.c_str(), q.s.bytes.size() / 1024.0,
                q.peer, diff);
    agree = agree && diff <= q.tolerance;
  }
  if (!agree) {
    std::printf("the decoders disagree\n");
    return 1;
  }

  for (const pair& q : pairs) {
    benchmark::RegisterBenchmark((q.s.label + "/ours").c_str(), q.ours, &q.s);
    benchmark::RegisterBenchmark((q.s.label + "/" + q.peer).c_str(), q.theirs, &q.s);
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmora_bench_hostile_images";
  const std::vector<hostile_file> hostile = hostile_files(folder);
  for (const hostile_file& row : hostile)
    benchmark::RegisterBenchmark(("hostile/" + row.label).c_str(), time_hostile, &row)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  summary_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  for (const pair& q : pairs) {
    auto rate = [&](const std::string& who) {
      auto it = reporter.rates.find(q.s.label + "/" + who);
      return it == reporter.rates.end() ? 0.0 : it->second / 1e6;
    };
    double ours = rate("ours"), peer = rate(q.peer);
    if (ours == 0.0 || peer == 0.0) continue;  // filtered out
    std::printf("%-28s ours %7.0f MB/s, %-9s %7.0f MB/s, ours/%s %.2f\n", q.s.label.c_str(), ours, q.peer, peer, q.peer,
                ours / peer);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
