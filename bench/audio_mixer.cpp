// Mix throughput of the audio mixer core: 16 looping stereo channels mixed in
// buffers of 1024 frames (half of what the device asks for at once), steady and with every channel sliding its
// volume, beside a plain loop that only sums 16 buffers at fixed volumes (the
// floor any mixer pays). The "x_realtime" counter is seconds of sound mixed per
// second of CPU: the device needs at least 1. Beside them, the heap that music
// costs once loaded and playing through the sound manager: the demo's three
// tracks, and one 3-minute track (goal: under 1 MB whatever its length). Last,
// hostile effects: small files whose rate is relabelled so that they last far
// longer than they look (ten minutes at 1000 Hz from 8 KB), and streams of a
// thousand chained parts, loaded as effects
// through the sound manager, with the time a load takes and the peak memory it
// adds (goal: under 1 s and 64 MB whatever the file claims).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/peak_growth.h"
#include "engine_library/sound.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "platform/log.h"
#include "testkit/hostile_media.h"
#include "testkit/ogg_tone.h"
#include "tools/lib/ogg_writer.h"

namespace {

constexpr int k_channels = 16;
constexpr int k_buffer = 1024;
constexpr int k_rate = platform::audio_mixer::sample_rate;

// One second of a tone per channel, each at its own pitch.
std::vector<float> tone(int index) {
  std::vector<float> s(static_cast<size_t>(k_rate) * 2);
  const double hz = 110.0 * (1 + index);
  for (int i = 0; i < k_rate; ++i) {
    const float v = static_cast<float>(0.05 * std::sin(6.283185307179586 * hz * i / k_rate));
    s[2 * static_cast<size_t>(i)] = v;
    s[2 * static_cast<size_t>(i) + 1] = -v;
  }
  return s;
}

void report(benchmark::State& state) {
  const double frames = static_cast<double>(state.iterations()) * k_buffer;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["x_realtime"] = benchmark::Counter(frames / k_rate, benchmark::Counter::kIsRate);
}

void BM_mixer_16_channels(benchmark::State& state) {
  const bool sliding = state.range(0) != 0;
  platform::audio_mixer mixer;
  std::vector<platform::audio_mixer::handle> handles;
  for (int i = 0; i < k_channels; ++i) {
    const auto h = mixer.add_stream(platform::pcm16_from_float(tone(i)));
    mixer.set_loop(h, true);
    mixer.play(h, true);
    handles.push_back(h);
  }
  std::vector<float> out(2 * k_buffer);
  int64_t mixed = 0;
  for (auto _ : state) {
    if (sliding && mixed % (k_rate / 2) < k_buffer) {
      // Every half second each channel starts a new 400 ms slide.
      const float target = (mixed / (k_rate / 2)) % 2 ? 1.0f : 0.2f;
      for (auto h : handles) mixer.slide_volume(h, target, 400);
    }
    mixer.mix(out.data(), k_buffer);
    benchmark::DoNotOptimize(out.data());
    mixed += k_buffer;
  }
  report(state);
}
BENCHMARK(BM_mixer_16_channels)->Arg(0)->Arg(1)->ArgName("sliding");

void BM_plain_sum_16_buffers(benchmark::State& state) {
  std::vector<std::vector<float>> sources;
  for (int i = 0; i < k_channels; ++i) sources.push_back(tone(i));
  std::vector<float> out(2 * k_buffer);
  size_t pos = 0;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& s : sources) {
      const float* src = s.data() + pos * 2;
      for (int f = 0; f < 2 * k_buffer; ++f) out[f] += src[f] * 0.7f;
    }
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
    benchmark::DoNotOptimize(out.data());
    pos = (pos + k_buffer) % (static_cast<size_t>(k_rate) - k_buffer);
  }
  report(state);
}
BENCHMARK(BM_plain_sum_16_buffers);

// Bytes the allocator hands out now (small blocks and mapped large ones).
double heap_mb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Heap growth from loading the tracks as music, playing them all and mixing
// one second (so streams have started decoding), then freeing them.
double music_heap_mb(const std::vector<std::string>& tracks) {
  const double before = heap_mb();
  double loaded = before;
  {
    s_sound_mgr sounds;
    for (const std::string& track : tracks) {
      if (!sounds.load_sound(track.c_str(), 1)) return -1.0;
      sounds.play_sound(track.c_str(), true);
    }
    std::vector<float> out(2 * k_buffer);
    for (int mixed = 0; mixed < k_rate; mixed += k_buffer) platform::audio_mix_frames(out.data(), k_buffer);
    loaded = heap_mb();
  }
  return loaded - before;
}

void BM_music_heap(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path sounds = fs::path(VELMORA_SOURCE_DIR) / "demo" / "data" / "sound";
  const std::vector<std::string> demo = {(sounds / "menu.ogg").string(), (sounds / "level_a.ogg").string(),
                                         (sounds / "level_b.ogg").string()};
  const fs::path long_track = fs::temp_directory_path() / "velmora_bench_3min.ogg";
  std::ofstream(long_track, std::ios::binary) << velmora_test::ogg_tone(180.0, 2, 44100, 220.0);
  for (auto _ : state) {
    state.counters["demo_tracks_mb"] = music_heap_mb(demo);
    state.counters["track_3min_mb"] = music_heap_mb({long_track.string()});
  }
  fs::remove(long_track);
}
BENCHMARK(BM_music_heap)->Iterations(1)->Unit(benchmark::kMillisecond);

// Silence at 8000 Hz stereo relabelled as 1000 Hz: `seconds` long as played.
std::string relabelled_silence(double seconds) {
  tools::ogg_options options;
  options.sample_rate = 8000;
  options.channels = 2;
  options.quality = 0.0f;
  std::string ogg;
  tools::encode_ogg_vorbis(std::vector<float>(static_cast<size_t>(seconds * 1000) * 2, 0.0f), options, &ogg);
  return velmora_test::ogg_with_rate(ogg, 1000);
}

// Loads the file as an effect and frees it; counters: the file's size, the peak
// memory one load adds (in a child process) and the heap the loaded effect keeps.
void load_hostile_effect(benchmark::State& state, const std::string& ogg) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / "velmora_bench_hostile_effect.ogg";
  std::ofstream(file, std::ios::binary) << ogg;
  const std::string path = file.string();
  static std::string last_line;
  last_line.clear();
  platform::set_log_sink([](const std::string& line) { last_line = line; });
  state.counters["peak_MB"] = velmora_bench::peak_growth_mb([&] {
    s_sound_mgr sounds;
    sounds.load_sound(path.c_str(), 0);
  });
  double kept = 0.0;
  for (auto _ : state) {
    s_sound_mgr sounds;
    const double before = heap_mb();
    sounds.load_sound(path.c_str(), 0);
    kept = heap_mb() - before;
  }
  state.counters["kept_MB"] = kept;
  state.counters["file_KB"] = static_cast<double>(ogg.size()) / 1024.0;
  state.SetLabel(last_line.substr(0, 110));
  platform::set_log_sink({});
  fs::remove(file);
}

// 29 s is held whole; 31 s and ten minutes are played from the file.
void BM_hostile_effect(benchmark::State& state) {
  load_hostile_effect(state, relabelled_silence(static_cast<double>(state.range(0))));
}
BENCHMARK(BM_hostile_effect)->Arg(29)->Arg(31)->Arg(600)->ArgName("seconds")->Unit(benchmark::kMillisecond);

// A thousand chained parts of 2.6 KB each (refused: at most 16 are read).
void BM_hostile_chained_effect(benchmark::State& state) {
  load_hostile_effect(state, velmora_test::ogg_chained_silence(static_cast<int>(state.range(0)), 80));
}
BENCHMARK(BM_hostile_chained_effect)->Arg(16)->Arg(1000)->ArgName("parts")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
