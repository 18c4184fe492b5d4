// Ogg Vorbis decoding for the audio layer: a whole stream from memory into
// interleaved stereo float at 44100 Hz (mono doubled, other rates resampled),
// or a file decoded piece by piece as the mixer pulls it (music).
// Internal to platform/: only audio.cpp, its tests and the fuzz target include it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio_mixer.h"

namespace platform {

// The longest stream the layer keeps in memory: 10 minutes (the game's sounds
// are seconds long, its music a few minutes).
constexpr size_t vorbis_default_max_frames = static_cast<size_t>(600) * 44100;

// Decodes the whole stream. Source rates outside 1000..384000 Hz and channel
// counts other than 1 and 2 are refused; decoding stops at max_frames of output,
// and at a chained link whose rate or channel count differs from the first.
// False (one log line naming `name`) on failure, with out cleared.
bool decode_vorbis(const void* data, size_t size, const char* name, size_t max_frames, std::vector<float>* out,
                   int* source_rate, int* source_channels);

// A source over the file at a data path, kept open while it lives: the same
// frames decode_vorbis gives for the whole file, decoded as they are read, with
// no limit on the length. Null (one log line naming `path`) when the file
// cannot be opened or is not a stream decode_vorbis would take. Damaged data
// met while playing ends the sound there (one log line), as the end of the file
// does; a chained part of another rate or channel count ends it too.
std::unique_ptr<audio_source> open_vorbis_file(const char* path);

}  // namespace platform
