// Ogg Vorbis decoding for the audio layer: a whole stream from memory into
// interleaved stereo at 44100 Hz, float or 16-bit (mono doubled, other rates resampled),
// or a file decoded piece by piece as the mixer pulls it (music).
// Internal to platform/: only audio.cpp, its tests and the fuzz target include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio_mixer.h"

namespace platform {

// The longest stream the layer keeps in memory: 10 minutes (the game's sounds
// are seconds long, its music a few minutes).
constexpr size_t vorbis_default_max_frames = static_cast<size_t>(600) * 44100;

// Decodes the whole stream, resampled as it goes (the memory it takes is its
// output, whatever the source rate). Source rates outside 1000..384000 Hz and
// channel counts other than 1 and 2 are refused; decoding stops at a chained
// link whose rate or channel count differs from the first. A stream longer than
// max_frames of output is cut there (one log line), or, when longer is given,
// not decoded: false, *longer set and nothing logged, as soon as its pages claim
// more or decoding passes max_frames. False (one log line naming `name`) on
// any other failure, with out cleared.
bool decode_vorbis(const void* data, size_t size, const char* name, size_t max_frames, std::vector<float>* out,
                   int* source_rate, int* source_channels, bool* longer = nullptr);
// The same, each sample rounded as pcm16_from_float does (what a held effect keeps).
bool decode_vorbis(const void* data, size_t size, const char* name, size_t max_frames, std::vector<int16_t>* out,
                   int* source_rate, int* source_channels, bool* longer = nullptr);

// A source over the file at a data path, kept open while it lives: the frames
// decode_vorbis gives for the whole file (the same source class reads both),
// decoded as they are read, with no limit on the length. Null (one log line naming `path`) when the file
// cannot be opened or is not a stream decode_vorbis would take. Damaged data
// met while playing ends the sound there (one log line), as the end of the file
// does; a chained part of another rate or channel count ends it too.
std::unique_ptr<audio_source> open_vorbis_file(const char* path);

}  // namespace platform
