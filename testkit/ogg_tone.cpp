// The tone is computed here with the C library's sine (fixtures need no
// bit-exact art), then handed to tools::encode_ogg_vorbis at quality 0.4.
#include "testkit/ogg_tone.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/lib/ogg_writer.h"

namespace velmora_test {

// Fills seconds * rate frames of a sine wave, interleaved so that every channel holds the same
// sample, and encodes them in one call. ogg_chained_silence encodes each part separately, then
// joins the parts byte for byte into one chained stream.
std::string ogg_tone(double seconds, int channels, int rate, double hz) {
  // Truncated toward zero: 1.5 s at 8000 Hz gives 12000 frames.
  const long frames = static_cast<long>(seconds * rate);
  std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (long i = 0; i < frames; ++i) {
    const float v = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i * channels + c)] = v;
  }
  tools::ogg_options options;
  options.sample_rate = rate;
  options.channels = channels;
  options.quality = 0.4f;
  std::string bytes;
  // A refused encode gives an empty string rather than whatever bytes were written.
  return tools::encode_ogg_vorbis(samples, options, &bytes) ? bytes : std::string();
}

std::string ogg_chained_silence(int parts, int frames_per_part) {
  std::string out;
  for (int i = 0; i < parts; ++i) {
    tools::ogg_options options;
    options.sample_rate = 8000;
    // Serials 100, 101, … give each link of the chain its own serial number.
    options.serial = 100 + i;
    std::string part;
    tools::encode_ogg_vorbis(std::vector<float>(static_cast<size_t>(frames_per_part), 0.0f), options, &part);
    out += part;
  }
  return out;
}

}  // namespace velmora_test
