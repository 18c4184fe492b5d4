// The mixer core: channels of stereo PCM at 44100 Hz summed into one
// interleaved float buffer, with per-channel volume slides counted in frames and
// one-time slide-end syncs. A channel holds its sound decoded whole as 16-bit
// samples (effects) or pulls it from a source as float as it plays (music), a
// block of frames at a time, on the thread that mixes. Pure and deterministic: no device, no clock, no lock (the
// audio layer serialises every call). Knows nothing of files or SDL.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace platform {

// A sound held whole is kept as 16-bit samples (half the bytes of float; the
// sound manager keeps every loaded effect until it closes): sample x of -1..1 is
// held as round(x * 32768), held to -32768..32767 (NaN as 0), and read back as
// s / 32768, exact in float.
constexpr float pcm16_unit = 1.0f / 32768.0f;
inline int16_t pcm16_from_float(float x) {
  if (x != x) return 0;  // NaN
  const float y = std::clamp(x * 32768.0f, -32768.0f, 32767.0f);
  // Adding and taking away 1.5 x 2^23 rounds a float under 2^22 to a whole
  // number, halves to even, as lrint does but without a library call per sample.
  constexpr float k_round = 12582912.0f;
  return static_cast<int16_t>((y + k_round) - k_round);
}
std::vector<int16_t> pcm16_from_float(const std::vector<float>& samples);

// A sound decoded as it plays. Called only from the mixer, under the layer's lock.
class audio_source {
 public:
  virtual ~audio_source() = default;
  // Up to `frames` frames of interleaved stereo at 44100 Hz into out; fewer only
  // when the sound ends (or its data fails) within them, 0 once nothing is left.
  virtual int read(float* out, int frames) = 0;
  // Back to the first frame; false when the source cannot go back.
  virtual bool rewind() = 0;
};

class audio_mixer {
 public:
  using handle = uint32_t;
  using sync_proc = void (*)(handle channel, void* user);

  static constexpr int sample_rate = 44100;
  // Decoded frames a source channel keeps ahead (about 93 ms; 32 KB).
  static constexpr int source_block_frames = 4096;

  // [streams] samples: interleaved stereo at sample_rate (see pcm16_unit), at
  // least one frame. Returns the new channel's handle (never 0; never reused), or
  // 0 for no frames.
  handle add_stream(std::vector<int16_t> samples);
  // A channel fed by the source as it plays; 0 (logged) for no source. A source
  // that has nothing (or fails) ends the channel as the end of its sound does.
  handle add_source(std::unique_ptr<audio_source> source);
  // Drops the channel and its pending sync (which is never called).
  bool remove_stream(handle h);
  bool contains(handle h) const { return m_channels.count(h) != 0; }
  size_t channel_count() const { return m_channels.size(); }

  // [channel controls] False (one log line naming the call) for an unknown handle.
  bool play(handle h, bool restart);
  bool stop(handle h);
  bool set_loop(handle h, bool loop);
  // False also for an unknown handle.
  bool is_active(handle h) const;
  // Ends a running slide at once and drops its sync uncalled.
  bool set_volume(handle h, float volume);
  // 0 for an unknown handle.
  float get_volume(handle h) const;
  // ms of mixed time, rounded down to frames, at least one frame. Replaces a running
  // slide and drops its pending sync.
  bool slide_volume(handle h, float target, int ms);
  // See audio_channel_set_slide_sync.
  bool set_slide_sync(handle h, sync_proc proc, void* user);
  // Frame index of the next frame to play (tests and diagnostics).
  int64_t position(handle h) const;

  // [mixing] Writes frames of interleaved stereo (2 x frames floats): the sum of
  // every playing channel x its volume, clamped to -1..1. Slides advance on every
  // channel, playing or not: they are timers of mixed time. Syncs whose slides
  // ended in this call are invoked after all frames are mixed, in handle order;
  // they may call any method of the mixer (also remove_stream).
  void mix(float* out, int frames);

 private:
  struct slide_state {
    bool active = false;
    bool just_ended = false;  // ended by running out, no new slide or set_volume since
    float from = 0.0f;
    float target = 0.0f;
    int64_t total = 0;  // frames
    int64_t done = 0;   // frames
  };
  struct channel {
    std::vector<int16_t> held;   // decoded whole
    std::vector<float> samples;  // a source's block
    int64_t frames = 0;          // decoded whole: all of them; a source: the block's
    int64_t pos = 0;             // next frame of the sound
    std::unique_ptr<audio_source> source;
    int64_t block_pos = 0;  // a source's next frame in its block
    bool rewind_due = false;  // a source goes back to its start before its next read
    bool playing = false;
    bool loop = false;
    float volume = 1.0f;
    slide_state slide;
    sync_proc sync = nullptr;  // at most one, tied to the current slide
    void* sync_user = nullptr;
    bool sync_due = false;  // its slide has ended; call at the end of the mix
  };

  channel* find(handle h, const char* call);
  const channel* find(handle h, const char* call) const;
  static void drop_slide(channel& c);
  // Advances c's slide by one frame and returns the volume for that frame.
  static float step_volume(channel& c);
  // A source channel's next block (after going back to its start when due);
  // false when its sound has ended.
  static bool feed(channel& c);
  // A source's sound ended: a loop starts again at once, else the channel stops.
  static void end_of_sound(channel& c);
  // Makes sure a playing source channel's block holds its next frame; false
  // when the sound ended and the channel stopped.
  static bool refill(channel& c);
  // One channel's frames added into out (the body of mix).
  static void mix_held(channel& c, float* out, int frames);
  static void mix_source(channel& c, float* out, int frames);
  void run_due_syncs();

  std::map<handle, channel> m_channels;  // ordered: mixing and syncs run in handle order
  handle m_next = 1;
  std::vector<handle> m_due;  // reused between mixes
};

}  // namespace platform
