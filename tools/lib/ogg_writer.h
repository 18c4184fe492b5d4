// The Ogg Vorbis writer of the demo tools: float samples (mono for the demo,
// interleaved channels for readers' fixtures) to one Ogg Vorbis stream through
// libvorbisenc (variable bit rate by quality), in memory, and the demo's eight
// sound files. Same samples and settings give the same bytes (the stream serial
// number is fixed). libvorbisenc stays inside this file pair.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct ogg_options {
  int sample_rate = 44100;
  int channels = 1;         // samples are interleaved, frames x channels
  float quality = 0.2f;     // libvorbisenc's -0.1..1
  int serial = 0x56454C4D;  // the Ogg stream's serial number
  std::string title;        // a TITLE comment when not empty
};

// Samples -1..1 (clamped). False (one log line) when the encoder refuses the
// settings or the input is empty or not a whole number of frames.
bool encode_ogg_vorbis(const std::vector<float>& samples, const ogg_options& options, std::string* out);

// Synthesizes and encodes every demo sound into folder (created), each under
// its file name. False (logged) at the first failure.
bool write_demo_sounds(const std::string& folder);

}  // namespace tools
