// Fuzz target for sound streams: the input is a whole .ogg file. It is decoded
// the way the audio layer creates a stream (capped at 10 s so one input stays
// quick), handed to a mixer and played looping under a volume slide. Accepted
// audio is interleaved stereo with a supported source layout. The same bytes
// are then played as music, decoded from a file as the mix pulls them: their
// first second must be the whole decode's frame for frame, and a loop of them
// must keep mixing without end.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/audio_mixer.h"
#include "platform/audio_vorbis.h"

namespace {

using velmora_fuzz::check;

int g_syncs = 0;
void count_sync(platform::audio_mixer::handle, void*) { ++g_syncs; }

// The run's own scratch file, named by mkstemp so that runs side by side never
// share it, and removed when the process exits normally (libFuzzer ends a
// timed or counted run with exit()), as static objects are destroyed then.
struct scratch_file {
  scratch_file() {
    char pattern[] = "/tmp/velmora-ogg-fuzz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return;
    close(fd);
    path = pattern;
  }
  ~scratch_file() {
    if (!path.empty()) std::remove(path.c_str());
  }
  std::string path;
};

// The input as a music file: its source must give the whole decode's frames.
void play_as_music(platform::audio_mixer& mixer, const uint8_t* data, size_t size, const std::vector<float>& whole) {
  static const scratch_file scratch;
  const std::string& path = scratch.path;
  if (path.empty()) return;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  const bool written = std::fwrite(data, 1, size, f) == size;
  std::fclose(f);
  if (!written) return;
  auto source = platform::open_vorbis_file(path.c_str());
  if (!source) return;
  const int frames = static_cast<int>(std::min<size_t>(whole.size() / 2, 44100));
  std::vector<float> got(static_cast<size_t>(frames) * 2);
  int done = 0;
  while (done < frames) {
    const int n = source->read(got.data() + static_cast<size_t>(done) * 2, std::min(4096, frames - done));
    check(n >= 0 && n <= std::min(4096, frames - done));
    if (n == 0) break;
    done += n;
  }
  check(done == frames);
  // Bit for bit: damaged data may decode to NaN, which equals nothing.
  check(frames == 0 || std::memcmp(got.data(), whole.data(), got.size() * sizeof(float)) == 0);
  const platform::audio_mixer::handle h = mixer.add_source(std::move(source));
  check(h != 0);
  mixer.set_loop(h, true);
  mixer.play(h, true);
  std::vector<float> out(2 * 1024);
  for (int i = 0; i < 3; ++i) mixer.mix(out.data(), 1024);
  mixer.remove_stream(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();

  constexpr size_t max_frames = static_cast<size_t>(10) * 44100;
  std::vector<float> pcm;
  int rate = 0;
  int channels = 0;
  const bool ok = platform::decode_vorbis(data, size, "fuzz.ogg", max_frames, &pcm, &rate, &channels);
  if (!ok) {
    check(pcm.empty() && rate == 0 && channels == 0);
    return 0;
  }
  check(!pcm.empty() && pcm.size() % 2 == 0 && pcm.size() <= max_frames * 2);
  check(channels == 1 || channels == 2);
  check(rate >= 1000 && rate <= 384000);

  platform::audio_mixer mixer;
  const platform::audio_mixer::handle h = mixer.add_stream(platform::pcm16_from_float(pcm));
  check(h != 0);
  mixer.set_loop(h, true);
  mixer.play(h, true);
  mixer.slide_volume(h, 0.0f, 20);
  g_syncs = 0;
  mixer.set_slide_sync(h, count_sync, nullptr);
  std::vector<float> out(2 * 1024);
  for (int i = 0; i < 2; ++i) mixer.mix(out.data(), 1024);
  check(g_syncs == 1);
  check(mixer.is_active(h));
  mixer.remove_stream(h);
  play_as_music(mixer, data, size, pcm);
  return 0;
}
