// Ogg Vorbis decoding for the audio layer: a whole stream from memory into
// interleaved stereo float at 44100 Hz (mono doubled, other rates resampled).
// Internal to platform/: only audio.cpp and the fuzz target include it.
#pragma once

#include <cstddef>
#include <vector>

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

}  // namespace platform
