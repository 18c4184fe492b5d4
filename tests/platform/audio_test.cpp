// The audio layer: Ogg Vorbis decoding (mono or stereo, any rate, resampled to
// 44100 Hz), refusal of bad bytes, streams from data paths (music decoded as it
// plays, frame for frame as decoded whole), and the device on
// SDL's dummy driver playing a real stream to its end.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "testkit/hostile_media.h"
#include "testkit/ogg_tone.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

double rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

struct layout_case {
  int channels;
  int rate;
};

TEST(audio_decode, any_rate_and_mono_or_stereo_become_stereo_at_44100) {
  // Half a second of a 440 Hz tone at amplitude 0.5 is 22050 frames at 44100 Hz
  // whatever the source rate; its RMS is 0.5 / sqrt(2).
  const layout_case cases[] = {{1, 22050}, {2, 44100}, {2, 48000}, {1, 8000}};
  for (const layout_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz");
    const std::string ogg = velmora_test::ogg_tone(0.5, c.channels, c.rate);
    ASSERT_FALSE(ogg.empty());
    std::vector<float> pcm;
    int rate = 0;
    int channels = 0;
    ASSERT_TRUE(platform::audio_decode_memory(ogg.data(), ogg.size(), "tone.ogg", &pcm, &rate, &channels));
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(pcm.size(), 2u * 22050u);
    EXPECT_NEAR(rms(pcm), 0.5 / std::sqrt(2.0), 0.03);
    bool same = true;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) same = same && std::fabs(pcm[i] - pcm[i + 1]) < 0.02f;
    EXPECT_TRUE(same) << "both channels carry the same tone";
  }
}

// parts streams of 800 frames of silence one after another: one chained stream.
std::string chained(int parts) { return velmora_test::ogg_chained_silence(parts, 800); }

// Two chained parts, the second cut after its first page (its identification
// header): a part whose header set ends early.
std::string second_part_cut() {
  const std::string two = chained(2);
  const std::string one = chained(1);
  // A page: 27 bytes of header, its segment table, then the segments' bytes.
  const size_t at = one.size();
  if (two.size() < at + 27 || two.compare(at, 4, "OggS") != 0) return std::string();
  const size_t segments = static_cast<unsigned char>(two[at + 26]);
  size_t end = at + 27 + segments;
  for (size_t i = 0; i < segments && at + 27 + i < two.size(); ++i) end += static_cast<unsigned char>(two[at + 27 + i]);
  return end <= two.size() ? two.substr(0, end) : std::string();
}

TEST(audio_decode, bad_bytes_fail_with_a_line_naming_the_file) {
  const std::string ogg = velmora_test::ogg_tone(0.2, 1, 44100);
  const std::string surround = velmora_test::ogg_tone(0.1, 3, 44100);
  ASSERT_FALSE(surround.empty());
  const std::string cut = second_part_cut();
  ASSERT_FALSE(cut.empty());
  struct bad_case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", std::string()},
      {"not ogg", std::string(600, 'x')},
      {"headers cut", ogg.substr(0, 60)},
      {"three channels", surround},
      {"17 chained parts", chained(17)},
      {"a later part's headers cut", cut},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.what);
    velmora_test::log_capture log;
    std::vector<float> pcm{1.0f};
    int rate = -1;
    int channels = -1;
    EXPECT_FALSE(platform::audio_decode_memory(c.bytes.data(), c.bytes.size(), "bad.ogg", &pcm, &rate, &channels));
    EXPECT_TRUE(pcm.empty());
    EXPECT_EQ(rate, 0);
    EXPECT_EQ(channels, 0);
    EXPECT_EQ(platform::audio_stream_create_memory(c.bytes.data(), c.bytes.size(), "bad.ogg"), 0u);
    EXPECT_TRUE(log.contains("bad.ogg"));
  }
  // 16 parts are still read.
  const std::string sixteen = chained(16);
  std::vector<float> pcm;
  EXPECT_TRUE(platform::audio_decode_memory(sixteen.data(), sixteen.size(), "chain.ogg", &pcm, nullptr, nullptr));
  EXPECT_FALSE(pcm.empty());
}

TEST(audio_stream, files_open_by_data_path_and_unknown_handles_are_refused) {
  velmora_test::temp_dir dir;
  const std::string full = dir.write("sound/tone.ogg", velmora_test::ogg_tone(0.1, 2, 44100));
  const std::string data_path = (dir.path() / "sound").string() + "\\tone.ogg";
  const platform::audio_handle h = platform::audio_stream_create_file(data_path.c_str());
  ASSERT_NE(h, 0u);
  EXPECT_FALSE(platform::audio_channel_is_active(h));
  EXPECT_FLOAT_EQ(platform::audio_channel_get_volume(h), 1.0f);
  EXPECT_TRUE(platform::audio_stream_free(h));

  std::vector<float> pcm;
  int rate = 0;
  int channels = 0;
  EXPECT_TRUE(platform::audio_decode_file(full.c_str(), &pcm, &rate, &channels));
  EXPECT_EQ(pcm.size(), 2u * 4410u);

  velmora_test::log_capture log;
  EXPECT_EQ(platform::audio_stream_create_file((dir.path() / "missing.ogg").c_str()), 0u);
  EXPECT_TRUE(log.contains("missing.ogg"));
  EXPECT_FALSE(platform::audio_channel_play(h, true));
  EXPECT_EQ(platform::audio_channel_get_volume(h), 0.0f);
  EXPECT_FALSE(platform::audio_stream_free(h));
  EXPECT_TRUE(log.contains("unknown stream handle"));
}

// Mixes `frames` frames with only channel h playing, from its start.
std::vector<float> play_alone(platform::audio_handle h, bool loop, int frames) {
  platform::audio_channel_set_loop(h, loop);
  platform::audio_channel_play(h, true);
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int done = 0; done < frames; done += 1024) {
    platform::audio_mix_frames(out.data() + static_cast<size_t>(done) * 2, std::min(1024, frames - done));
  }
  platform::audio_channel_stop(h);
  return out;
}

// Mixed frames as a channel held in 16 bits gives them: each sample rounded to
// the nearest step of 1/32768 (halves to even), held to -1 .. 1 - 1/32768.
std::vector<float> in_16_bits(std::vector<float> frames) {
  for (float& v : frames) v = std::clamp(std::nearbyint(v * 32768.0f), -32768.0f, 32767.0f) / 32768.0f;
  return frames;
}

TEST(audio_stream, music_from_its_file_gives_the_frames_of_the_whole_decode) {
  // The same file streamed and decoded whole, played alone two and a half
  // times over (looping, so the stream goes back to its start twice) and then
  // once past its end; also a file cut short, whose damaged end the stream
  // meets while playing. Held whole, the sound keeps 16 bits; music streams in
  // float: rounded the same way, every frame must match.
  velmora_test::temp_dir dir;
  struct stream_case {
    const char* label;
    int channels, rate;
    bool cut;
  };
  const stream_case cases[] = {
      {"stereo 44100", 2, 44100, false}, {"mono 22050", 1, 22050, false}, {"stereo 48000", 2, 48000, false},
      {"mono 8000", 1, 8000, false},     {"cut short", 2, 44100, true},
  };
  for (const stream_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string ogg = velmora_test::ogg_tone(c.cut ? 6.0 : 0.5, c.channels, c.rate);
    if (c.cut) ogg.resize(ogg.size() / 2);
    const std::string path = dir.write(std::string("sound/") + (c.cut ? "cut" : "tone") + std::to_string(c.rate) + ".ogg", ogg);
    std::vector<float> pcm;
    velmora_test::log_capture log;
    ASSERT_TRUE(platform::audio_decode_file(path.c_str(), &pcm, nullptr, nullptr)) << (log.lines().empty() ? "" : log.lines().back());
    const int frames = static_cast<int>(pcm.size() / 2);
    if (c.cut) {
      EXPECT_GT(frames, 44100);   // of its 6 s, more than one
      EXPECT_LT(frames, 198450);  // and less than 4.5
    }
    const platform::audio_handle whole = platform::audio_stream_create_file(path.c_str());
    const platform::audio_handle streamed = platform::audio_stream_open_file(path.c_str());
    ASSERT_NE(whole, 0u);
    ASSERT_NE(streamed, 0u);
    const int span = frames * 5 / 2;
    EXPECT_EQ(in_16_bits(play_alone(streamed, true, span)), play_alone(whole, true, span));
    EXPECT_EQ(in_16_bits(play_alone(streamed, false, frames + 3000)), play_alone(whole, false, frames + 3000));
    EXPECT_FALSE(platform::audio_channel_is_active(streamed));
    EXPECT_TRUE(platform::audio_stream_free(streamed));
    EXPECT_TRUE(platform::audio_stream_free(whole));
  }

  velmora_test::log_capture log;
  const std::string broken = dir.write("sound/broken.ogg", "OggS but not really a stream");
  EXPECT_EQ(platform::audio_stream_open_file(broken.c_str()), 0u);
  EXPECT_TRUE(log.contains("broken.ogg"));
  EXPECT_EQ(platform::audio_stream_open_file((dir.path() / "missing.ogg").c_str()), 0u);
  EXPECT_TRUE(log.contains("missing.ogg"));
}

TEST(audio_stream, effects_longer_than_the_memory_bound_play_from_their_file) {
  // A tone of a few seconds at 8000 Hz relabelled as 1000 Hz lasts eight times
  // as long: 3.5 s become 28 s (held whole: at most 30 s are), 4 s become 32 s.
  // The longer one is played from its file, as music is, with one line; from
  // bytes alone it has no file and is refused. Both still sound (the 440 Hz
  // tone at amplitude 0.5 becomes 55 Hz, RMS 0.5 / sqrt(2)).
  velmora_test::temp_dir dir;
  struct effect_case {
    double seconds_at_8000;
    bool held;
  };
  for (const effect_case& c : {effect_case{3.5, true}, effect_case{4.0, false}}) {
    SCOPED_TRACE(testing::Message() << c.seconds_at_8000 * 8 << " s");
    const std::string ogg = velmora_test::ogg_with_rate(velmora_test::ogg_tone(c.seconds_at_8000, 1, 8000), 1000);
    const std::string path = dir.write("sound/long.ogg", ogg);
    velmora_test::log_capture log;
    const platform::audio_handle effect = platform::audio_stream_create_file(path.c_str());
    ASSERT_NE(effect, 0u);
    const platform::audio_handle memory = platform::audio_stream_create_memory(ogg.data(), ogg.size(), "long.ogg");
    EXPECT_EQ(memory != 0, c.held);
    if (c.held) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      ASSERT_EQ(log.lines().size(), 2u);
      EXPECT_NE(log.lines()[0].find("long.ogg: longer than the 30 s an effect held in memory may last; played from its file"),
                std::string::npos)
          << log.lines()[0];
      EXPECT_NE(log.lines()[1].find("long.ogg: longer than the 30 s a sound held in memory may last; not loaded"),
                std::string::npos)
          << log.lines()[1];
    }
    EXPECT_NEAR(rms(play_alone(effect, false, 44100)), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_TRUE(platform::audio_stream_free(effect));
    if (memory != 0) {
      EXPECT_TRUE(platform::audio_stream_free(memory));
    }
  }
}

class audio_device : public testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override {
    platform::audio_free();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(audio_device, dummy_driver_plays_a_real_stream_to_its_end) {
  ASSERT_TRUE(platform::audio_init(44100, nullptr));
  EXPECT_TRUE(platform::audio_device_open());
  EXPECT_EQ(platform::audio_get_version() >> 16, platform::audio_version >> 16);
  {
    velmora_test::log_capture log;
    EXPECT_FALSE(platform::audio_init(44100, nullptr));
    EXPECT_TRUE(log.contains("already open"));
  }
  const std::string ogg = velmora_test::ogg_tone(0.1, 2, 44100);
  const platform::audio_handle h = platform::audio_stream_create_memory(ogg.data(), ogg.size(), "tone.ogg");
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(platform::audio_channel_play(h, true));
  ASSERT_TRUE(platform::audio_start());
  // The dummy driver pulls frames on its own thread at the real rate: 0.1 s of
  // sound ends well within the deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (platform::audio_channel_is_active(h) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(platform::audio_channel_is_active(h));
  platform::audio_stop();
  platform::audio_free();
  EXPECT_FALSE(platform::audio_device_open());
  EXPECT_TRUE(platform::audio_stream_free(h));  // streams outlive the device
}

TEST_F(audio_device, asks_the_sound_server_for_its_queue_only_when_the_user_has_not) {
  const std::string ours = std::to_string(platform::audio_server_latency_ms);
  for (const char* users : {static_cast<const char*>(nullptr), "25"}) {
    if (users) {
      setenv("PULSE_LATENCY_MSEC", users, 1);
    } else {
      unsetenv("PULSE_LATENCY_MSEC");
    }
    ASSERT_TRUE(platform::audio_init(44100, nullptr));
    const char* now = std::getenv("PULSE_LATENCY_MSEC");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(std::string(now), users ? std::string(users) : ours);
    platform::audio_free();
  }
  unsetenv("PULSE_LATENCY_MSEC");
}

TEST_F(audio_device, a_driver_that_cannot_start_fails_init_with_a_log_line) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  velmora_test::log_capture log;
  EXPECT_FALSE(platform::audio_init(44100, nullptr));
  EXPECT_FALSE(platform::audio_device_open());
  EXPECT_FALSE(platform::audio_start());
  EXPECT_TRUE(log.contains("AUDIO: audio_init"));
}

}  // namespace
