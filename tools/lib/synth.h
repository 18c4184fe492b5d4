// The sound synthesizer of the demo tools: tones (with glides), chords and
// noise bursts shaped by envelopes, mixed into mono float buffers (-1..1), and
// the recipes of the demo game's sounds (three music loops and the effects;
// the board and arcade games keep theirs beside their art). Deterministic: no
// clock, no shared random state (noise takes its own seed). Encodes and writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// [shapes]
enum class wave { sine, triangle, square, saw };

// Attack, decay and release in seconds; sustain is a level 0..1 held from the
// end of the decay until the note is let go.
struct envelope {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.1;
};

// The envelope's level at t seconds after the start of a note held for held
// seconds (the release follows it); 0 before the start and after the release.
double envelope_level(const envelope& e, double t, double held);

// [voices] Times are seconds from the buffer's start; levels are peak amplitudes.
struct tone {
  double start = 0.0;
  double held = 0.1;  // the release comes after this
  double hz = 440.0;
  double end_hz = 0.0;  // > 0: the pitch glides there (exponentially) over held + release
  double level = 0.5;
  wave shape = wave::sine;
  envelope env;
};

struct noise_burst {
  double start = 0.0;
  double held = 0.05;
  double level = 0.3;
  envelope env;
  uint32_t seed = 1;
  // One-pole low-pass coefficient 0..1 (1: white), gliding to end_smoothing.
  double smoothing = 1.0;
  double end_smoothing = -1.0;  // < 0: no glide
};

// A note n semitones from A4 (440 Hz).
double note_hz(int semitones_from_a4);

// [mixing] Samples are added to buffer (never resized). With wrap, whatever
// runs past the end continues at the start, so a buffer played in a loop has no
// seam: the signal is continuous across the loop point by construction.
void add_tone(std::vector<float>* buffer, int rate, const tone& t, bool wrap = false);
// One tone per frequency, each at t.level / the number of frequencies; t.hz
// only matters with end_hz > 0, when every note glides by end_hz / hz.
void add_chord(std::vector<float>* buffer, int rate, const tone& t, const std::vector<double>& hz, bool wrap = false);
void add_noise(std::vector<float>* buffer, int rate, const noise_burst& n, bool wrap = false);

// [levels]
double peak_level(const std::vector<float>& buffer);
double rms_level(const std::vector<float>& buffer);
// Scales so that the peak becomes peak (a silent buffer stays silent), then
// rounds every sample to a multiple of 1/32768 so the encoder sees 16-bit values.
void normalise(std::vector<float>* buffer, double peak);

// [the demo's sounds] All at k_demo_sound_rate, mono.
constexpr int k_demo_sound_rate = 44100;
struct demo_sound {
  const char* file_name;  // in data\sound\ (the music's loops)
  bool music;
  float quality;  // the Vorbis quality it is encoded at
  std::vector<float> (*make)();
};
std::vector<demo_sound> demo_sounds();

}  // namespace tools
