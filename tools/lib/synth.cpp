// Voices, mixing and the demo's sound recipes. Every voice is rendered sample
// by sample with its phase accumulated in cycles, so glides stay continuous.
#include "tools/lib/synth.h"

#include "tools/lib/demo_game_cards.h"
#include "tools/lib/demo_game_fire.h"
#include "tools/lib/demo_game_hook.h"
#include "tools/lib/demo_game_jumper.h"
#include "tools/lib/demo_game_stream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tools {

namespace {

constexpr double k_two_pi = 6.283185307179586;

// The level while the note is held (before the release).
double held_level(const envelope& e, double t) {
  if (t < e.attack) return t / e.attack;
  t -= e.attack;
  if (t < e.decay) return 1.0 - (1.0 - e.sustain) * (t / e.decay);
  return e.sustain;
}

double wave_value(wave shape, double phase) {
  const double p = phase - std::floor(phase);
  switch (shape) {
    case wave::sine:
      return std::sin(k_two_pi * p);
    case wave::triangle:
      return 4.0 * std::fabs(p - 0.5) - 1.0;
    case wave::square:
      return p < 0.5 ? 1.0 : -1.0;
    case wave::saw:
      return 2.0 * p - 1.0;
  }
  return 0.0;
}

// Calls add(index, seconds since the voice's start) for each sample of a voice
// lasting length seconds from start; indices wrap or are cut at the end.
template <class F>
void for_each_sample(std::vector<float>* buffer, int rate, double start, double length, bool wrap, F add) {
  if (buffer->empty() || rate <= 0 || length <= 0.0) return;
  const long long first = std::llround(start * rate);
  const long long count = std::llround(length * rate);
  const long long size = static_cast<long long>(buffer->size());
  for (long long i = 0; i < count; ++i) {
    long long at = first + i;
    if (wrap) {
      at %= size;
      if (at < 0) at += size;
    } else if (at < 0 || at >= size) {
      continue;
    }
    (*buffer)[static_cast<size_t>(at)] += static_cast<float>(add(static_cast<double>(i) / rate));
  }
}

}  // namespace

double envelope_level(const envelope& e, double t, double held) {
  if (t < 0.0) return 0.0;
  if (t < held) return held_level(e, t);
  const double release_start = held_level(e, held);
  const double r = t - held;
  if (r >= e.release) return 0.0;
  return release_start * (1.0 - r / e.release);
}

double note_hz(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

void add_tone(std::vector<float>* buffer, int rate, const tone& t, bool wrap) {
  const double length = t.held + t.env.release;
  const double ratio = t.end_hz > 0.0 ? t.end_hz / t.hz : 1.0;
  double phase = 0.0;
  for_each_sample(buffer, rate, t.start, length, wrap, [&](double s) {
    const double value = t.level * envelope_level(t.env, s, t.held) * wave_value(t.shape, phase);
    phase += t.hz * std::pow(ratio, s / length) / rate;
    return value;
  });
}

void add_chord(std::vector<float>* buffer, int rate, const tone& t, const std::vector<double>& hz, bool wrap) {
  if (hz.empty()) return;
  tone voice = t;
  voice.level = t.level / static_cast<double>(hz.size());
  for (double f : hz) {
    voice.hz = f;
    voice.end_hz = t.end_hz > 0.0 ? f * t.end_hz / t.hz : 0.0;
    add_tone(buffer, rate, voice, wrap);
  }
}

void add_noise(std::vector<float>* buffer, int rate, const noise_burst& n, bool wrap) {
  const double length = n.held + n.env.release;
  uint32_t state = n.seed;
  double smoothed = 0.0;
  for_each_sample(buffer, rate, n.start, length, wrap, [&](double s) {
    state = state * 1664525u + 1013904223u;
    const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    const double a = n.end_smoothing < 0.0 ? n.smoothing : n.smoothing + (n.end_smoothing - n.smoothing) * (s / length);
    smoothed += std::clamp(a, 0.0, 1.0) * (white - smoothed);
    return n.level * envelope_level(n.env, s, n.held) * smoothed;
  });
}

double peak_level(const std::vector<float>& buffer) {
  double peak = 0.0;
  for (float v : buffer) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  return peak;
}

double rms_level(const std::vector<float>& buffer) {
  if (buffer.empty()) return 0.0;
  double sum = 0.0;
  for (float v : buffer) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(buffer.size()));
}

void normalise(std::vector<float>* buffer, double peak) {
  const double current = peak_level(*buffer);
  const double gain = current > 0.0 ? peak / current : 0.0;
  for (float& v : *buffer) {
    const double scaled = std::clamp(v * gain, -1.0, 32767.0 / 32768.0);
    v = static_cast<float>(std::nearbyint(scaled * 32768.0) / 32768.0);
  }
}

// [demo sounds]

namespace {

constexpr int k_rate = k_demo_sound_rate;

std::vector<float> silence(double seconds) {
  return std::vector<float>(static_cast<size_t>(std::llround(seconds * k_rate)), 0.0f);
}

envelope env(double attack, double decay, double sustain, double release) { return {attack, decay, sustain, release}; }

tone make_tone(double start, double held, double hz, double level, wave shape, envelope e, double end_hz = 0.0) {
  tone t;
  t.start = start;
  t.held = held;
  t.hz = hz;
  t.end_hz = end_hz;
  t.level = level;
  t.shape = shape;
  t.env = e;
  return t;
}

noise_burst make_noise(double start, double held, double level, envelope e, uint32_t seed, double smoothing,
                       double end_smoothing = -1.0) {
  noise_burst n;
  n.start = start;
  n.held = held;
  n.level = level;
  n.env = e;
  n.seed = seed;
  n.smoothing = smoothing;
  n.end_smoothing = end_smoothing;
  return n;
}

// The menu music: 16 s at 120 beats a minute, eight chords of four beats
// (A minor, F, C, G, A minor, F, G, E), a soft pad, a bass on beats 1 and 3, an
// arpeggio in eighths and a quiet off-beat hiss. Every voice wraps, so the pad's
// last release sounds over the first bar and the loop point has no seam.
std::vector<float> menu_music() {
  std::vector<float> out = silence(16.0);
  // Chord tones in semitones from A4, lowest first.
  const int chords[8][3] = {{-12, -9, -5}, {-16, -12, -9}, {-9, -5, -2}, {-14, -10, -7},
                            {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}, {-17, -13, -10}};
  const int arpeggio[8] = {0, 1, 2, 3, 2, 1, 0, 1};  // 3: the root an octave up
  const double beat = 0.5;
  for (int c = 0; c < 8; ++c) {
    const double bar = c * 4 * beat;
    std::vector<double> pad;
    for (int n : chords[c]) pad.push_back(note_hz(n));
    add_chord(&out, k_rate, make_tone(bar, 4 * beat, 0.0, 0.30, wave::triangle, env(0.4, 0.3, 0.8, 0.6)), pad,
              true);
    for (int b = 0; b < 4; b += 2) {
      add_tone(&out, k_rate,
               make_tone(bar + b * beat, 0.8, note_hz(chords[c][0] - 12), 0.32, wave::sine, env(0.01, 0.2, 0.7, 0.2)),
               true);
    }
    for (int e = 0; e < 8; ++e) {
      const int step = arpeggio[e];
      const int semitone = step == 3 ? chords[c][0] + 12 : chords[c][step];
      add_tone(&out, k_rate,
               make_tone(bar + e * beat / 2, 0.12, note_hz(semitone + 12), 0.16, wave::sine,
                         env(0.005, 0.08, 0.5, 0.15)),
               true);
    }
    for (int b = 0; b < 4; ++b) {
      add_noise(&out, k_rate,
                make_noise(bar + b * beat + beat / 2, 0.02, 0.05, env(0.002, 0.01, 0.6, 0.04), 0x5EED0 + c * 4 + b, 0.7),
                true);
    }
  }
  normalise(&out, 0.7);
  return out;
}

std::vector<float> button_click() {
  std::vector<float> out = silence(0.08);
  add_tone(&out, k_rate, make_tone(0.0, 0.01, 1500.0, 0.6, wave::sine, env(0.001, 0.005, 0.6, 0.04), 900.0));
  add_noise(&out, k_rate, make_noise(0.0, 0.005, 0.3, env(0.001, 0.002, 0.5, 0.01), 0xC11C, 0.6));
  normalise(&out, 0.8);
  return out;
}

std::vector<float> open_menu() {
  std::vector<float> out = silence(0.45);
  add_noise(&out, k_rate, make_noise(0.0, 0.2, 0.6, env(0.1, 0.05, 0.8, 0.2), 0x0FE4, 0.05, 0.5));
  add_tone(&out, k_rate, make_tone(0.02, 0.25, 330.0, 0.3, wave::triangle, env(0.05, 0.1, 0.7, 0.15), 990.0));
  normalise(&out, 0.7);
  return out;
}

// Rising bell notes C6, E6, G6, C7, each with a quiet octave partial.
std::vector<float> find_main_object() {
  std::vector<float> out = silence(0.8);
  const int notes[4] = {15, 19, 22, 27};
  for (int i = 0; i < 4; ++i) {
    const double start = i * 0.08;
    add_tone(&out, k_rate, make_tone(start, 0.05, note_hz(notes[i]), 0.4, wave::sine, env(0.003, 0.04, 0.6, 0.4)));
    add_tone(&out, k_rate, make_tone(start, 0.03, 2 * note_hz(notes[i]), 0.1, wave::sine, env(0.003, 0.02, 0.5, 0.2)));
  }
  normalise(&out, 0.75);
  return out;
}

// Two chimes, E6 then A6, with a third partial.
std::vector<float> right_object() {
  std::vector<float> out = silence(0.6);
  const int notes[2] = {19, 24};
  for (int i = 0; i < 2; ++i) {
    const double start = i * 0.12;
    add_tone(&out, k_rate, make_tone(start, 0.04, note_hz(notes[i]), 0.45, wave::sine, env(0.002, 0.03, 0.6, 0.35)));
    add_tone(&out, k_rate,
             make_tone(start, 0.02, 3 * note_hz(notes[i]), 0.08, wave::sine, env(0.002, 0.01, 0.5, 0.15)));
  }
  normalise(&out, 0.7);
  return out;
}

// A C major chord that glides up a fourth, with sparkles and a shimmer of hiss.
std::vector<float> collect_main_object() {
  std::vector<float> out = silence(0.9);
  const std::vector<double> chord = {note_hz(3), note_hz(7), note_hz(10)};
  add_chord(&out, k_rate, make_tone(0.0, 0.3, 1.0, 0.6, wave::sine, env(0.02, 0.1, 0.7, 0.45), 4.0 / 3.0), chord);
  const int sparkles[6] = {27, 31, 34, 39, 34, 39};
  for (int i = 0; i < 6; ++i) {
    add_tone(&out, k_rate,
             make_tone(0.05 + i * 0.06, 0.02, note_hz(sparkles[i]), 0.12, wave::sine, env(0.002, 0.01, 0.5, 0.12)));
  }
  add_noise(&out, k_rate, make_noise(0.0, 0.3, 0.08, env(0.05, 0.1, 0.6, 0.3), 0xC0113C7, 1.0));
  normalise(&out, 0.75);
  return out;
}

std::vector<float> click_object() {
  std::vector<float> out = silence(0.12);
  add_tone(&out, k_rate, make_tone(0.0, 0.015, 880.0, 0.5, wave::sine, env(0.001, 0.01, 0.6, 0.06)));
  add_noise(&out, k_rate, make_noise(0.0, 0.005, 0.15, env(0.001, 0.002, 0.5, 0.02), 0x71C, 0.3));
  normalise(&out, 0.7);
  return out;
}

// A falling buzz: a square and a saw an octave below, both gliding down.
std::vector<float> miss_one() {
  std::vector<float> out = silence(0.45);
  add_tone(&out, k_rate, make_tone(0.0, 0.25, 220.0, 0.3, wave::square, env(0.005, 0.05, 0.8, 0.12), 150.0));
  add_tone(&out, k_rate, make_tone(0.0, 0.25, 110.0, 0.2, wave::saw, env(0.005, 0.05, 0.8, 0.12), 75.0));
  normalise(&out, 0.6);
  return out;
}


// A wooden tick as a piece leaves the table.
std::vector<float> piece_take() {
  std::vector<float> out = silence(0.15);
  add_noise(&out, k_rate, make_noise(0.0, 0.01, 0.4, env(0.001, 0.01, 0.5, 0.04), 0x7A4E, 0.35));
  add_tone(&out, k_rate, make_tone(0.0, 0.02, 640.0, 0.35, wave::triangle, env(0.001, 0.02, 0.4, 0.06), 760.0));
  normalise(&out, 0.7);
  return out;
}

// A soft thud: the piece lands away from its place.
std::vector<float> piece_drop() {
  std::vector<float> out = silence(0.25);
  add_tone(&out, k_rate, make_tone(0.0, 0.03, 180.0, 0.5, wave::sine, env(0.002, 0.04, 0.4, 0.12), 110.0));
  add_noise(&out, k_rate, make_noise(0.0, 0.02, 0.25, env(0.001, 0.02, 0.4, 0.06), 0xD409, 0.15));
  normalise(&out, 0.65);
  return out;
}

// The piece clicks into place: a click and a bright fifth.
std::vector<float> piece_right() {
  std::vector<float> out = silence(0.5);
  add_noise(&out, k_rate, make_noise(0.0, 0.005, 0.3, env(0.001, 0.004, 0.5, 0.02), 0x819, 0.5));
  add_tone(&out, k_rate, make_tone(0.02, 0.04, note_hz(14), 0.35, wave::sine, env(0.002, 0.03, 0.6, 0.3)));
  add_tone(&out, k_rate, make_tone(0.07, 0.04, note_hz(21), 0.3, wave::sine, env(0.002, 0.03, 0.6, 0.3)));
  normalise(&out, 0.7);
  return out;
}

// The pipe game: a metal tick as a piece is picked or let go.
std::vector<float> pipe_select() {
  std::vector<float> out = silence(0.12);
  add_tone(&out, k_rate, make_tone(0.0, 0.01, 2100.0, 0.4, wave::triangle, env(0.001, 0.01, 0.3, 0.05), 1700.0));
  add_noise(&out, k_rate, make_noise(0.0, 0.008, 0.3, env(0.001, 0.005, 0.4, 0.02), 0x7C1, 0.6));
  normalise(&out, 0.6);
  return out;
}

// Two pieces sliding past each other: a soft scrape, looped while they move
// (it fades in and out, so the loop's seam is a soft breath, not a click).
std::vector<float> pipe_swap() {
  std::vector<float> out = silence(0.6);
  add_noise(&out, k_rate, make_noise(0.0, 0.48, 0.4, env(0.04, 0.1, 0.8, 0.08), 0x5A4, 0.15));
  add_tone(&out, k_rate, make_tone(0.0, 0.48, 220.0, 0.2, wave::triangle, env(0.04, 0.1, 0.8, 0.08)));
  normalise(&out, 0.6);
  return out;
}

// Water running through the pipes: bubbling noise and low gurgles, looped.
std::vector<float> pipe_water() {
  std::vector<float> out = silence(0.9);
  add_noise(&out, k_rate, make_noise(0.0, 0.72, 0.3, env(0.06, 0.1, 0.9, 0.1), 0x3A7E, 0.08));
  for (int k = 0; k < 6; ++k) {
    const double t = k * 0.13 + (k % 3) * 0.02;
    add_tone(&out, k_rate, make_tone(t, 0.04, 300.0 + 60.0 * (k % 4), 0.25, wave::sine, env(0.005, 0.03, 0.3, 0.05), 520.0));
  }
  normalise(&out, 0.6);
  return out;
}

// A level's music loop: 16 s at the given tempo over four chords played twice,
// a plucked melody over a soft pad; every voice wraps, so the loop has no seam.
std::vector<float> level_music(const int (&chords)[4][3], const int (&melody)[16], double beat, uint32_t seed) {
  std::vector<float> out = silence(16.0);
  const int bars = int(16.0 / (4 * beat) + 0.5);
  for (int c = 0; c < bars; ++c) {
    const double bar = c * 4 * beat;
    const int (&chord)[3] = chords[c % 4];
    std::vector<double> pad;
    for (int n : chord) pad.push_back(note_hz(n));
    add_chord(&out, k_rate, make_tone(bar, 4 * beat, 0.0, 0.26, wave::sine, env(0.5, 0.3, 0.8, 0.7)), pad, true);
    add_tone(&out, k_rate,
             make_tone(bar, 1.2 * beat, note_hz(chord[0] - 12), 0.3, wave::triangle, env(0.01, 0.3, 0.6, 0.3)), true);
    for (int e = 0; e < 4; ++e) {
      const int n = melody[(c * 4 + e) % 16];
      if (n == 99) continue;
      add_tone(&out, k_rate,
               make_tone(bar + e * beat, 0.1, note_hz(n + 12), 0.2, wave::triangle, env(0.004, 0.12, 0.3, 0.3)), true);
    }
    add_noise(&out, k_rate, make_noise(bar + 2 * beat, 0.02, 0.03, env(0.002, 0.01, 0.5, 0.05), seed + uint32_t(c), 0.6),
              true);
  }
  normalise(&out, 0.7);
  return out;
}

// Level music A: a calm major walk (C, A minor, F, G), 8 bars of four 0.5 s beats.
std::vector<float> level_music_a() {
  const int chords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
  const int melody[16] = {3, 7, 10, 7, 3, 0, 3, 99, -4, 0, 3, 0, -2, 2, 5, 99};
  return level_music(chords, melody, 0.5, 0xA11);
}

// Level music B: a slower minor dream (D minor, B flat, F, C), 8 bars of four 0.5 s beats.
std::vector<float> level_music_b() {
  const int chords[4][3] = {{-7, -4, 0}, {-11, -7, -4}, {-16, -12, -9}, {-9, -5, -2}};
  const int melody[16] = {5, 99, 8, 7, 5, 99, 3, 1, 0, 99, 3, 5, 7, 99, 5, 99};
  return level_music(chords, melody, 0.5, 0xB22);
}

// [the tile boards] A tile turning: a short ratchet of two clicks.
std::vector<float> tile_rotate() {
  std::vector<float> out = silence(0.18);
  for (int i = 0; i < 2; ++i) {
    add_noise(&out, k_rate, make_noise(i * 0.06, 0.006, 0.35, env(0.001, 0.006, 0.4, 0.03), 0x707A + uint32_t(i), 0.4));
    add_tone(&out, k_rate, make_tone(i * 0.06, 0.01, 520.0 + i * 90.0, 0.25, wave::triangle, env(0.001, 0.01, 0.4, 0.04)));
  }
  normalise(&out, 0.65);
  return out;
}

// A rocket lifting off: a hiss that rises and thins out.
std::vector<float> rocket_launch() {
  std::vector<float> out = silence(0.95);
  noise_burst n = make_noise(0.0, 0.6, 0.5, env(0.05, 0.1, 0.8, 0.3), 0x2A11, 0.08);
  n.end_smoothing = 0.7;
  add_noise(&out, k_rate, n);
  add_tone(&out, k_rate, make_tone(0.0, 0.6, 180.0, 0.2, wave::saw, env(0.05, 0.1, 0.7, 0.3), 900.0));
  normalise(&out, 0.7);
  return out;
}

// A firework bursting: a crack, a low boom and falling crackles.
std::vector<float> rocket_explosion() {
  std::vector<float> out = silence(0.95);
  add_noise(&out, k_rate, make_noise(0.0, 0.02, 0.8, env(0.001, 0.02, 0.5, 0.2), 0xB00E, 0.9, 0.05));
  add_tone(&out, k_rate, make_tone(0.0, 0.1, 90.0, 0.6, wave::sine, env(0.002, 0.1, 0.5, 0.6), 40.0));
  for (int i = 0; i < 8; ++i) {
    add_noise(&out, k_rate,
              make_noise(0.15 + i * 0.08, 0.004, 0.25 - i * 0.02, env(0.001, 0.004, 0.4, 0.03), 0xC7A0 + uint32_t(i), 0.8));
  }
  normalise(&out, 0.75);
  return out;
}

// A wire tile turning: a light metallic tick.
std::vector<float> wire_rotate() {
  std::vector<float> out = silence(0.15);
  add_tone(&out, k_rate, make_tone(0.0, 0.01, 1320.0, 0.3, wave::sine, env(0.001, 0.01, 0.4, 0.08)));
  add_tone(&out, k_rate, make_tone(0.0, 0.01, 1980.0, 0.12, wave::sine, env(0.001, 0.01, 0.4, 0.05)));
  add_noise(&out, k_rate, make_noise(0.0, 0.004, 0.15, env(0.001, 0.003, 0.4, 0.02), 0x3E1, 0.6));
  normalise(&out, 0.6);
  return out;
}

// A chain carrying current: a hum that swells up.
std::vector<float> connect_energy() {
  std::vector<float> out = silence(0.8);
  add_chord(&out, k_rate, make_tone(0.0, 0.45, 1.0, 0.45, wave::triangle, env(0.15, 0.1, 0.8, 0.25), 1.5),
            {110.0, 220.0, 330.0});
  normalise(&out, 0.6);
  return out;
}

// A lamp taking its charge: a zap and a bright ping.
std::vector<float> electric() {
  std::vector<float> out = silence(0.6);
  add_noise(&out, k_rate, make_noise(0.0, 0.08, 0.45, env(0.002, 0.03, 0.6, 0.1), 0xE1EC, 0.9, 0.3));
  add_tone(&out, k_rate, make_tone(0.0, 0.08, 120.0, 0.25, wave::square, env(0.002, 0.03, 0.6, 0.1)));
  add_tone(&out, k_rate, make_tone(0.08, 0.05, note_hz(19), 0.3, wave::sine, env(0.002, 0.03, 0.6, 0.35)));
  normalise(&out, 0.7);
  return out;
}

// The gallery's miss: a short soft whiff of air past the mark.
std::vector<float> gallery_miss() {
  std::vector<float> out = silence(0.3);
  add_noise(&out, k_rate, make_noise(0.0, 0.18, 0.35, env(0.01, 0.05, 0.4, 0.1), 0x3A1, 0.8));
  add_tone(&out, k_rate, make_tone(0.0, 0.12, note_hz(-10), 0.15, wave::sine, env(0.005, 0.05, 0.3, 0.06)));
  normalise(&out, 0.6);
  return out;
}

// The gallery's hit: a wooden knock and a bright little bell above it.
std::vector<float> gallery_target() {
  std::vector<float> out = silence(0.45);
  add_noise(&out, k_rate, make_noise(0.0, 0.01, 0.4, env(0.001, 0.006, 0.4, 0.02), 0x3B2, 0.3));
  add_tone(&out, k_rate, make_tone(0.0, 0.05, note_hz(-2), 0.45, wave::triangle, env(0.001, 0.03, 0.3, 0.04)));
  add_tone(&out, k_rate, make_tone(0.03, 0.06, note_hz(19), 0.3, wave::sine, env(0.002, 0.04, 0.5, 0.3)));
  normalise(&out, 0.7);
  return out;
}

// The fishing game: a wet snap as a fish is grabbed.
std::vector<float> fishing_grab() {
  std::vector<float> out = silence(0.15);
  add_noise(&out, k_rate, make_noise(0.0, 0.012, 0.45, env(0.001, 0.01, 0.4, 0.05), 0xF15A, 0.5));
  add_tone(&out, k_rate, make_tone(0.0, 0.03, 520.0, 0.3, wave::sine, env(0.001, 0.02, 0.4, 0.05), 900.0));
  normalise(&out, 0.7);
  return out;
}

// A splash and a rising chime: the right fish lands in the basket.
std::vector<float> fishing_right() {
  std::vector<float> out = silence(0.6);
  add_noise(&out, k_rate, make_noise(0.0, 0.06, 0.3, env(0.002, 0.05, 0.4, 0.15), 0xF15B, 0.2));
  add_tone(&out, k_rate, make_tone(0.03, 0.05, note_hz(12), 0.3, wave::sine, env(0.002, 0.04, 0.6, 0.3)));
  add_tone(&out, k_rate, make_tone(0.09, 0.05, note_hz(16), 0.3, wave::sine, env(0.002, 0.04, 0.6, 0.3)));
  add_tone(&out, k_rate, make_tone(0.15, 0.08, note_hz(19), 0.3, wave::sine, env(0.002, 0.04, 0.6, 0.35)));
  normalise(&out, 0.7);
  return out;
}

// A falling wobble: the fish slips back into the water.
std::vector<float> fishing_not_right() {
  std::vector<float> out = silence(0.45);
  add_tone(&out, k_rate, make_tone(0.0, 0.2, 330.0, 0.3, wave::triangle, env(0.005, 0.05, 0.7, 0.15), 160.0));
  add_noise(&out, k_rate, make_noise(0.18, 0.08, 0.25, env(0.005, 0.05, 0.4, 0.12), 0xF15C, 0.15));
  normalise(&out, 0.6);
  return out;
}

// A soft plop after every click that caught nothing new.
std::vector<float> fishing_miss() {
  std::vector<float> out = silence(0.18);
  add_tone(&out, k_rate, make_tone(0.0, 0.02, 300.0, 0.3, wave::sine, env(0.001, 0.02, 0.4, 0.08), 180.0));
  normalise(&out, 0.55);
  return out;
}

}  // namespace

std::vector<demo_sound> demo_sounds() {
  std::vector<demo_sound> sounds = {
      {"menu.ogg", true, 0.1f, menu_music},
      {"btn_clk.ogg", false, 0.2f, button_click},
      {"q_open_menu.ogg", false, 0.2f, open_menu},
      {"q_find_main_object.ogg", false, 0.2f, find_main_object},
      {"q_right_object.ogg", false, 0.2f, right_object},
      {"q_collect_main_object.ogg", false, 0.2f, collect_main_object},
      {"q_click_object.ogg", false, 0.2f, click_object},
      {"miss_one.ogg", false, 0.2f, miss_one},
      {"p_take.ogg", false, 0.2f, piece_take},
      {"p_drop.ogg", false, 0.2f, piece_drop},
      {"p_right.ogg", false, 0.2f, piece_right},
      {"t_chelk.ogg", false, 0.2f, pipe_select},
      {"t_swap.ogg", false, 0.2f, pipe_swap},
      {"t_water.ogg", false, 0.2f, pipe_water},
      {"m_miss.ogg", false, 0.2f, gallery_miss},
      {"m_target.ogg", false, 0.2f, gallery_target},
      {"level_a.ogg", true, 0.1f, level_music_a},
      {"level_b.ogg", true, 0.1f, level_music_b},
      {"c_chelk.ogg", false, 0.2f, fishing_grab},
      {"c_right.ogg", false, 0.2f, fishing_right},
      {"c_not_right.ogg", false, 0.2f, fishing_not_right},
      {"c_miss.ogg", false, 0.2f, fishing_miss},
      {"r_rotate.ogg", false, 0.2f, tile_rotate},
      {"r_right.ogg", false, 0.2f, rocket_launch},
      {"r_explosion.ogg", false, 0.2f, rocket_explosion},
      {"rotate_wire.ogg", false, 0.2f, wire_rotate},
      {"connect_energy.ogg", false, 0.2f, connect_energy},
      {"electric.ogg", false, 0.2f, electric},
  };
  // The board games keep their recipes beside their art.
  for (const demo_sound& sound : card_game_sounds()) sounds.push_back(sound);
  for (const demo_sound& sound : jumper_game_sounds()) sounds.push_back(sound);
  for (const demo_sound& sound : stream_game_sounds()) sounds.push_back(sound);
  for (const demo_sound& sound : fire_game_sounds()) sounds.push_back(sound);
  for (const demo_sound& sound : hook_game_sounds()) sounds.push_back(sound);
  return sounds;
}

}  // namespace tools
