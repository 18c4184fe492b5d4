// The mixer core without a device: slides counted in frames and their one-time
// syncs, fade-outs that stop their channel, gap-free loops, sums and clamping,
// unknown handles, and channels fed by a source as they play.
#include "platform/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

using platform::audio_mixer;

// A stream whose every frame is (value, -value), held as the layer holds it.
std::vector<int16_t> constant(int frames, float value) {
  std::vector<float> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    s[2 * i] = value;
    s[2 * i + 1] = -value;
  }
  return platform::pcm16_from_float(s);
}

std::vector<float> mix(audio_mixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 7.0f);
  m.mix(out.data(), frames);
  return out;
}

struct sync_record {
  audio_mixer* mixer = nullptr;
  int calls = 0;
  audio_mixer::handle last = 0;
};

void count_sync(audio_mixer::handle h, void* user) {
  auto* r = static_cast<sync_record*>(user);
  ++r->calls;
  r->last = h;
}

// What the sound manager's fade-out sync does: stop the channel from the mixer thread.
void stop_sync(audio_mixer::handle h, void* user) {
  auto* r = static_cast<sync_record*>(user);
  ++r->calls;
  r->mixer->stop(h);
}

TEST(audio_mixer, slide_ramps_linearly_in_frames_and_ends_with_one_sync) {
  audio_mixer m;
  const auto h = m.add_stream(constant(100000, 0.5f));
  ASSERT_NE(h, 0u);
  m.play(h, true);
  ASSERT_TRUE(m.slide_volume(h, 0.0f, 10));  // 10 ms at 44100 Hz = 441 frames
  sync_record r;
  ASSERT_TRUE(m.set_slide_sync(h, count_sync, &r));

  std::vector<float> a = mix(m, 300);
  // Frame k (from 1) plays at volume 1 - k / 441.
  EXPECT_NEAR(a[0], 0.5f * (1.0f - 1.0f / 441.0f), 1e-6f);
  EXPECT_NEAR(a[2 * 219], 0.5f * (1.0f - 220.0f / 441.0f), 1e-6f);
  EXPECT_NEAR(a[2 * 219 + 1], -0.5f * (1.0f - 220.0f / 441.0f), 1e-6f);
  EXPECT_EQ(r.calls, 0);
  EXPECT_NEAR(m.get_volume(h), 1.0f - 300.0f / 441.0f, 1e-6f);

  std::vector<float> b = mix(m, 300);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.last, h);
  EXPECT_EQ(b[2 * 140], 0.0f);  // frame 441 lands exactly on the target
  EXPECT_EQ(m.get_volume(h), 0.0f);
  EXPECT_TRUE(m.is_active(h));  // a slide alone never stops a channel

  mix(m, 2000);
  EXPECT_EQ(r.calls, 1);
}

TEST(audio_mixer, fade_out_sync_stops_its_channel) {
  audio_mixer m;
  const auto h = m.add_stream(constant(100000, 0.25f));
  m.set_loop(h, true);
  m.play(h, true);
  m.slide_volume(h, 0.0f, 100);  // 4410 frames
  sync_record r{&m};
  m.set_slide_sync(h, stop_sync, &r);
  mix(m, 4000);
  EXPECT_TRUE(m.is_active(h));
  mix(m, 1000);
  EXPECT_EQ(r.calls, 1);
  EXPECT_FALSE(m.is_active(h));
  for (float v : mix(m, 256)) ASSERT_EQ(v, 0.0f);
}

TEST(audio_mixer, looping_stream_wraps_without_a_gap_and_a_plain_one_ends) {
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "loop" : "once");
    audio_mixer m;
    std::vector<float> s;
    for (int i = 1; i <= 5; ++i) {
      s.push_back(0.125f * i);
      s.push_back(-0.125f * i);
    }
    const auto h = m.add_stream(platform::pcm16_from_float(s));
    m.set_loop(h, loop);
    m.play(h, true);
    std::vector<float> out = mix(m, 12);
    for (int f = 0; f < 12; ++f) {
      const float want = (loop || f < 5) ? 0.125f * (f % 5 + 1) : 0.0f;
      EXPECT_FLOAT_EQ(out[2 * f], want) << "frame " << f;
      EXPECT_FLOAT_EQ(out[2 * f + 1], -want) << "frame " << f;
    }
    EXPECT_EQ(m.is_active(h), loop);
    EXPECT_EQ(m.position(h), loop ? 2 : 0);
  }
}

TEST(audio_mixer, new_slide_or_set_volume_drops_the_pending_sync) {
  // A fade-out replaced by a fade-in: only the fade-in's sync may run, so the
  // old sync can never stop music that is rising again.
  audio_mixer m;
  const auto h = m.add_stream(constant(100000, 0.5f));
  m.play(h, true);
  m.slide_volume(h, 0.0f, 10);
  sync_record old_sync{&m};
  m.set_slide_sync(h, stop_sync, &old_sync);
  mix(m, 100);
  m.slide_volume(h, 1.0f, 10);
  sync_record new_sync;
  m.set_slide_sync(h, count_sync, &new_sync);
  mix(m, 2000);
  EXPECT_EQ(old_sync.calls, 0);
  EXPECT_EQ(new_sync.calls, 1);
  EXPECT_TRUE(m.is_active(h));
  EXPECT_EQ(m.get_volume(h), 1.0f);

  m.slide_volume(h, 0.0f, 10);
  sync_record dropped;
  m.set_slide_sync(h, count_sync, &dropped);
  m.set_volume(h, 0.3f);
  mix(m, 2000);
  EXPECT_EQ(dropped.calls, 0);
  EXPECT_FLOAT_EQ(m.get_volume(h), 0.3f);
}

TEST(audio_mixer, sync_attached_after_its_slide_ended_runs_once_on_the_next_mix) {
  audio_mixer m;
  const auto h = m.add_stream(constant(1000, 0.5f));
  velmora_test::log_capture log;
  sync_record r;
  EXPECT_FALSE(m.set_slide_sync(h, count_sync, &r));  // no slide yet
  EXPECT_TRUE(log.contains("has no slide"));

  m.slide_volume(h, 0.5f, 0);  // shortest slide: one frame
  mix(m, 10);                  // slides run on stopped channels too
  EXPECT_FLOAT_EQ(m.get_volume(h), 0.5f);
  ASSERT_TRUE(m.set_slide_sync(h, count_sync, &r));
  mix(m, 1);
  EXPECT_EQ(r.calls, 1);
  mix(m, 10);
  EXPECT_EQ(r.calls, 1);
}

void remove_both_sync(audio_mixer::handle h, void* user) {
  auto* r = static_cast<sync_record*>(user);
  ++r->calls;
  r->mixer->remove_stream(h);
  r->mixer->remove_stream(h + 1);
}

TEST(audio_mixer, sync_may_free_streams_whose_syncs_are_due_in_the_same_mix) {
  audio_mixer m;
  const auto a = m.add_stream(constant(100, 0.1f));
  const auto b = m.add_stream(constant(100, 0.1f));
  ASSERT_EQ(b, a + 1);
  sync_record ra{&m};
  sync_record rb;
  m.slide_volume(a, 0.0f, 1);
  m.slide_volume(b, 0.0f, 1);
  m.set_slide_sync(a, remove_both_sync, &ra);
  m.set_slide_sync(b, count_sync, &rb);
  mix(m, 100);
  EXPECT_EQ(ra.calls, 1);
  EXPECT_EQ(rb.calls, 0);
  EXPECT_EQ(m.channel_count(), 0u);
}

TEST(audio_mixer, sums_channels_times_volume_and_clamps) {
  audio_mixer m;
  const auto a = m.add_stream(constant(8, 0.375f));
  const auto b = m.add_stream(constant(8, 0.875f));
  m.set_volume(a, 0.5f);
  m.set_volume(b, 0.25f);
  m.play(a, true);
  m.play(b, true);
  std::vector<float> out = mix(m, 4);
  EXPECT_FLOAT_EQ(out[0], 0.40625f);  // 0.375 x 0.5 + 0.875 x 0.25
  EXPECT_FLOAT_EQ(out[1], -0.40625f);
  m.set_volume(a, 1.0f);
  m.set_volume(b, 1.0f);
  out = mix(m, 4);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], -1.0f);
  // Volumes are held to 0..1; NaN is silence.
  m.set_volume(a, 3.0f);
  EXPECT_EQ(m.get_volume(a), 1.0f);
  m.set_volume(a, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(m.get_volume(a), 0.0f);
}

TEST(audio_mixer, unknown_handles_and_empty_streams_are_refused_with_a_log_line) {
  audio_mixer m;
  velmora_test::log_capture log;
  EXPECT_EQ(m.add_stream({}), 0u);
  const auto h = m.add_stream(constant(4, 0.1f));
  m.remove_stream(h);
  sync_record r;
  EXPECT_FALSE(m.play(h, true));
  EXPECT_FALSE(m.stop(0));
  EXPECT_FALSE(m.set_loop(h, true));
  EXPECT_FALSE(m.is_active(h));
  EXPECT_FALSE(m.set_volume(h, 1.0f));
  EXPECT_EQ(m.get_volume(h), 0.0f);
  EXPECT_FALSE(m.slide_volume(h, 0.0f, 10));
  EXPECT_FALSE(m.set_slide_sync(h, count_sync, &r));
  EXPECT_FALSE(m.remove_stream(h));
  EXPECT_EQ(log.lines().size(), 10u);  // one per refused call
  EXPECT_TRUE(log.contains("unknown stream handle"));
  // A new stream never reuses a freed handle.
  EXPECT_NE(m.add_stream(constant(4, 0.1f)), h);
}

TEST(audio_mixer, held_samples_round_to_16_bits_and_saturate) {
  // s = round(x * 32768), halves to even, held to -32768..32767; read back as s / 32768.
  struct pcm_case {
    float x;
    int16_t held;
  };
  const pcm_case cases[] = {
      {0.0f, 0},
      {0.5f, 16384},
      {-1.0f, -32768},
      {1.0f, 32767},  // 32768 does not fit: it must not wrap to -32768
      {2.5f, 32767},
      {-std::numeric_limits<float>::infinity(), -32768},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {1.0f / 65536, 0},  // half a step rounds to even
      {3.0f / 65536, 2},
      {-3.0f / 65536, -2},
      {0.3f, 9830},  // 9830.4
  };
  for (const pcm_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x);
    EXPECT_EQ(platform::pcm16_from_float(c.x), c.held);
  }
  // Played alone at full volume, a held sample comes back as s / 32768 exactly.
  audio_mixer m;
  const auto h = m.add_stream({-32768, 32767, 9830, -1});
  m.play(h, true);
  const std::vector<float> out = mix(m, 2);
  EXPECT_EQ(out, (std::vector<float>{-1.0f, 32767.0f / 32768, 9830.0f / 32768, -1.0f / 32768}));
}

}  // namespace

// [source channels] A sound pulled from a source as it plays mixes exactly as the
// same sound decoded whole, across the source's blocks, loops, restarts and
// stops; a source that fails part-way or cannot go back ends its channel.

// Frame f of the sound is (s(f), -s(f)) with s(f) = (f % 1000 + 1) / 2048, so
// every frame tells where it came from (and is exact in 16 bits, as held).
float sample(int64_t f) { return static_cast<float>(f % 1000 + 1) / 2048.0f; }

std::vector<int16_t> numbered(int frames) {
  std::vector<float> s(static_cast<size_t>(frames) * 2);
  for (int f = 0; f < frames; ++f) {
    s[2 * f] = sample(f);
    s[2 * f + 1] = -sample(f);
  }
  return platform::pcm16_from_float(s);
}

struct source_log {
  int reads = 0;
  int rewinds = 0;
};

// `frames` frames of numbered(); from fail_at on, every read gives nothing (a
// file damaged there); rewind fails when told to.
class fake_source final : public platform::audio_source {
 public:
  fake_source(int frames, source_log* log, int fail_at = -1, bool can_rewind = true)
      : m_frames(frames), m_log(log), m_fail_at(fail_at), m_can_rewind(can_rewind) {}
  int read(float* out, int frames) override {
    ++m_log->reads;
    const int64_t end = m_fail_at >= 0 ? std::min<int64_t>(m_fail_at, m_frames) : m_frames;
    int n = 0;
    for (; n < frames && m_next < end; ++n, ++m_next) {
      out[2 * n] = sample(m_next);
      out[2 * n + 1] = -sample(m_next);
    }
    return n;
  }
  bool rewind() override {
    ++m_log->rewinds;
    if (!m_can_rewind) return false;
    m_next = 0;
    return true;
  }

 private:
  int64_t m_frames;
  source_log* m_log;
  int64_t m_fail_at;
  bool m_can_rewind;
  int64_t m_next = 0;
};

TEST(audio_mixer, a_source_channel_mixes_as_the_same_sound_decoded_whole) {
  // 10,000 frames span three of the source's blocks; the steps stop, restart
  // and resume at odd places, and run a plain channel past its end.
  constexpr int k_frames = 10000;
  struct step {
    enum { mix, play, restart, stop, loop_on, loop_off } what;
    int frames;
  };
  const step steps[] = {
      {step::play, 0},    {step::mix, 1024},  {step::mix, 3100},  {step::stop, 0},    {step::mix, 500},
      {step::play, 0},    {step::mix, 4000},  {step::restart, 0}, {step::mix, 777},   {step::loop_on, 0},
      {step::mix, 12000}, {step::mix, 9000},  {step::loop_off, 0}, {step::mix, 11000}, {step::play, 0},
      {step::mix, 2048},
  };
  source_log log;
  audio_mixer whole;
  audio_mixer streamed;
  const auto a = whole.add_stream(numbered(k_frames));
  const auto b = streamed.add_source(std::make_unique<fake_source>(k_frames, &log));
  ASSERT_NE(b, 0u);
  streamed.play(b, true);
  EXPECT_EQ(log.reads + log.rewinds, 0) << "nothing is decoded outside the mix";
  streamed.stop(b);
  int index = 0;
  for (const step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    switch (s.what) {
      case step::mix: {
        const std::vector<float> want = mix(whole, s.frames);
        const std::vector<float> got = mix(streamed, s.frames);
        ASSERT_EQ(got, want);
        break;
      }
      case step::play:
      case step::restart:
        whole.play(a, s.what == step::restart);
        streamed.play(b, s.what == step::restart);
        break;
      case step::stop:
        whole.stop(a);
        streamed.stop(b);
        break;
      case step::loop_on:
      case step::loop_off:
        whole.set_loop(a, s.what == step::loop_on);
        streamed.set_loop(b, s.what == step::loop_on);
        break;
    }
    EXPECT_EQ(streamed.is_active(b), whole.is_active(a));
    EXPECT_EQ(streamed.position(b), whole.position(a));
  }
  EXPECT_GT(log.rewinds, 2);
  EXPECT_TRUE(streamed.remove_stream(b));
}

TEST(audio_mixer, a_source_that_fails_or_cannot_go_back_ends_its_channel) {
  struct fail_case {
    const char* label;
    int fail_at;
    bool can_rewind;
    bool loop;
    int heard;         // frames of sound in 20,000 mixed frames
    bool active_after;
  };
  const fail_case cases[] = {
      {"damaged at 5000, once", 5000, true, false, 5000, false},
      {"damaged at 5000, looping", 5000, true, true, 20000, true},  // the good part again and again
      {"damaged at once, looping", 0, true, true, 0, false},        // nothing to loop: stops, no spin
      {"cannot go back, looping", -1, false, true, 8000, false},    // one pass of its 8,000 frames
  };
  for (const fail_case& c : cases) {
    SCOPED_TRACE(c.label);
    source_log log;
    audio_mixer m;
    const auto h = m.add_source(std::make_unique<fake_source>(8000, &log, c.fail_at, c.can_rewind));
    m.set_loop(h, c.loop);
    m.play(h, true);
    const std::vector<float> out = mix(m, 20000);
    int heard = 0;
    for (int f = 0; f < 20000; ++f) {
      if (out[2 * f] == 0.0f) continue;
      ++heard;
      const int64_t source_frame = c.fail_at > 0 ? f % c.fail_at : f;
      EXPECT_EQ(out[2 * f], sample(source_frame)) << "frame " << f;
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(m.is_active(h), c.active_after);
    EXPECT_LT(log.reads, 20) << "reads come a block at a time";
  }
  velmora_test::log_capture capture;
  audio_mixer m;
  EXPECT_EQ(m.add_source(nullptr), 0u);
  EXPECT_TRUE(capture.contains("add_source"));
}
