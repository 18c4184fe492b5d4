// Ogg Vorbis fixtures for sound tests and fuzz seeds: a sine tone encoded with
// the tools' Ogg writer. Vorbis is lossy: compare decoded audio with a tolerance.
#pragma once

#include <string>

namespace velmora_test {

// seconds of a sine at hz, amplitude 0.5, the same in every channel. Empty when
// the encoder refuses the layout (the writer logs why).
std::string ogg_tone(double seconds, int channels, int rate, double hz = 440.0);

// parts streams of frames_per_part frames of mono silence at 8000 Hz one after
// another, each with its own serial number: one chained stream.
std::string ogg_chained_silence(int parts, int frames_per_part);

}  // namespace velmora_test
