// Fuzz target for sound streams: the input is a whole .ogg file. It is decoded
// the way the audio layer creates a stream (capped at 10 s so one input stays
// quick), handed to a mixer and played looping under a volume slide. Accepted
// audio is interleaved stereo with a supported source layout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/audio_mixer.h"
#include "platform/audio_vorbis.h"

namespace {

using velmora_fuzz::check;

int g_syncs = 0;
void count_sync(platform::audio_mixer::handle, void*) { ++g_syncs; }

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
  const platform::audio_mixer::handle h = mixer.add_stream(std::move(pcm));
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
  return 0;
}
