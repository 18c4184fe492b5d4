// The sound manager over the audio layer with no device started: the mixer is
// advanced by hand (audio_mix_frames), so fades end at exact frame counts.
// Loading and names, effects under their master, music fades and their ends,
// volume changes during fades, init's message boxes, and the demo's click sound.
#include "engine_library/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "testkit/ogg_tone.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets a fresh manager in mgr, while the two tone files are written once per suite into
// one temporary directory and shared by path. The mixer is only advanced by run(), so a test's
// fade ends exactly where its run() calls put it.
class sound_mgr : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new velmora_test::temp_dir();
    // write() returns the file's full path, which is the name the manager looks the sound up by.
    // By the tests below, the effect is a half-second tone and the theme a one-second one.
    s_effect = s_dir->write("sound/click.ogg", velmora_test::ogg_tone(0.5, 1, 22050, 660.0));
    s_music = s_dir->write("sound/theme.ogg", velmora_test::ogg_tone(1.0, 2, 44100, 220.0));
  }
  static void TearDownTestSuite() {
    delete s_dir;
    // Reset after delete so the pointer does not dangle between suites.
    s_dir = nullptr;
  }

  // Advances the mixer by seconds of sound, in device-sized pieces.
  static std::vector<float> run(double seconds) {
    // Adding 0.5 before truncating rounds to the nearest frame: at 44100 frames a second, 0.011 s
    // is 485.1 + 0.5, truncated to 485 frames.
    const int frames = static_cast<int>(seconds * platform::audio_sample_rate + 0.5);
    // Two floats per frame, since the mix is interleaved stereo.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    // Mixes in pieces of at most 1024 frames, with the remainder last: 2500 frames mix as 1024,
    // 1024 and 452. The offset is doubled for the two channels.
    for (int done = 0; done < frames; done += 1024) {
      platform::audio_mix_frames(out.data() + static_cast<size_t>(done) * 2, std::min(1024, frames - done));
    }
    return out;
  }
  // These helpers dereference find_sound's result without a check, so they may only be used on
  // names that are currently loaded.
  float volume_of(const std::string& name) { return platform::audio_channel_get_volume(mgr.find_sound(name.c_str())->stream); }
  bool active(const std::string& name) { return platform::audio_channel_is_active(mgr.find_sound(name.c_str())->stream); }
  int fade_of(const std::string& name) { return mgr.find_sound(name.c_str())->fade.load(); }

  static velmora_test::temp_dir* s_dir;
  static std::string s_effect;
  static std::string s_music;
  s_sound_mgr mgr;
};

velmora_test::temp_dir* sound_mgr::s_dir = nullptr;
std::string sound_mgr::s_effect;
std::string sound_mgr::s_music;

// The same file spelled with "\" and other letter case.
std::string other_spelling(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  const size_t dot = path.rfind(".ogg");
  path.replace(dot, 4, ".OGG");
  return path;
}

// Loading again under the same or another spelling finds the existing record and leaves count at
// 1. acquire adds one and release takes one, and the record goes when count reaches zero.
TEST_F(sound_mgr, one_file_is_one_sound_and_counts_are_kept) {
  EXPECT_EQ(mgr.get_effects_volume(), 1.0f);  // masters start full
  EXPECT_EQ(mgr.get_music_volume(), 1.0f);
  ASSERT_TRUE(mgr.load_sound(s_effect.c_str(), 0));
  s_sound* sound = mgr.find_sound(s_effect.c_str());
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(mgr.load_sound(s_effect.c_str(), 0));
  EXPECT_TRUE(mgr.load_sound(other_spelling(s_effect).c_str(), 1));
  EXPECT_EQ(mgr.find_sound(other_spelling(s_effect).c_str()), sound);
  EXPECT_EQ(sound->count, 1);
  EXPECT_EQ(sound->music, 0);
  EXPECT_EQ(sound->volume, 1.0f);
  EXPECT_EQ(sound->name, s_effect);

  EXPECT_EQ(mgr.acquire_sound(s_effect.c_str()), sound);
  EXPECT_EQ(sound->count, 2);
  const platform::audio_handle stream = sound->stream;
  mgr.release_sound(s_effect.c_str());
  EXPECT_EQ(mgr.find_sound(s_effect.c_str()), sound);
  mgr.release_sound(s_effect.c_str());
  EXPECT_EQ(mgr.find_sound(s_effect.c_str()), nullptr);
  // The capture is opened before the refused free, so whatever that free logs is taken here rather
  // than printed.
  velmora_test::log_capture log;
  EXPECT_FALSE(platform::audio_stream_free(stream));  // its stream went with it
}

// The broken file starts with "OggS" but holds no valid stream. The capture is opened before both
// loads so that each failure's line, naming its file, is kept.
TEST_F(sound_mgr, missing_or_broken_files_are_not_loaded_and_play_nothing) {
  const std::string broken = s_dir->write("sound/broken.ogg", "OggS but not really a stream");
  velmora_test::log_capture log;
  const std::string missing = s_dir->path().string() + "/sound/none.ogg";
  EXPECT_FALSE(mgr.load_sound(missing.c_str(), 0));
  EXPECT_FALSE(mgr.load_sound(broken.c_str(), 0));
  EXPECT_EQ(mgr.find_sound(broken.c_str()), nullptr);
  // Calls on a name that never loaded are no-ops: play returns 0, and fade and volume create no
  // record and start no music.
  EXPECT_EQ(mgr.play_sound(missing.c_str(), false), 0);
  mgr.fade_sound(missing.c_str(), true, 1.0f, false, 0, true);
  mgr.set_sound_volume(missing.c_str(), 0.5f);
  EXPECT_EQ(mgr.playing_music_name(), nullptr);
  EXPECT_TRUE(log.contains("none.ogg"));
  EXPECT_TRUE(log.contains("broken.ogg"));
}

// Music refused by the audio layer (a missing file, more chained parts than a
// sound may have) has one line, the layer's, naming the file.
TEST_F(sound_mgr, refused_music_has_one_line_naming_the_file) {
  struct refusal {
    const char* file;
    int parts;  // chained parts written; 0: no file
  };
  // "none.ogg" is never written; the other file chains 17 parts, more than a sound may have.
  const refusal cases[] = {{"none.ogg", 0}, {"seventeen.ogg", 17}};
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string name = std::string("sound/") + c.file;
    const std::string path = c.parts > 0 ? s_dir->write(name, velmora_test::ogg_chained_silence(c.parts, 800))
                                         : s_dir->path().string() + "/" + name;
    velmora_test::log_capture log;
    EXPECT_FALSE(mgr.load_sound(path.c_str(), 1));
    EXPECT_EQ(mgr.find_sound(path.c_str()), nullptr);
    // Exactly one line: the manager adds none of its own to the audio layer's.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.file), std::string::npos) << log.lines()[0];
  }
}

TEST_F(sound_mgr, play_sound_restarts_an_effect_at_volume_times_master) {
  ASSERT_TRUE(mgr.load_sound(s_effect.c_str(), 0));
  ASSERT_EQ(mgr.play_sound(s_effect.c_str(), false), 1);
  const std::vector<float> first = run(0.02);
  // The effect is still mid-play here, so the next play_sound must restart it rather than start a
  // second copy.
  run(0.1);
  EXPECT_TRUE(active(s_effect));
  mgr.set_effects_volume(0.5f);
  mgr.set_sound_volume(s_effect.c_str(), 0.5f);
  ASSERT_EQ(mgr.play_sound(s_effect.c_str(), false), 1);
  const std::vector<float> again = run(0.02);
  // From the first frame again, at 0.5 x 0.5.
  double peak = 0.0;
  for (size_t i = 0; i < first.size(); ++i) {
    // Sample-for-sample equality at 0.25 shows both the restart from frame zero and sound volume ×
    // effects master (0.5 × 0.5).
    ASSERT_NEAR(again[i], 0.25f * first[i], 1e-5f) << "sample " << i;
    peak = std::max(peak, std::fabs(static_cast<double>(first[i])));
  }
  // Without a real peak, an all-silent mix would pass the comparison above trivially.
  EXPECT_GT(peak, 0.3);  // the tone really sounded
  EXPECT_FLOAT_EQ(volume_of(s_effect), 0.25f);

  // An effect ends by itself, and stop_effects stops one that is still going.
  run(0.5);
  EXPECT_FALSE(active(s_effect));
  mgr.play_sound(s_effect.c_str(), true);
  mgr.stop_effects();
  EXPECT_FALSE(active(s_effect));
}

TEST_F(sound_mgr, music_fades_in_and_keeps_its_fade_volume_when_started) {
  ASSERT_TRUE(mgr.load_sound(s_music.c_str(), 1));
  mgr.set_music_volume(0.8f);
  mgr.fade_sound(s_music.c_str(), true, 1.0f, false, 0, true);
  EXPECT_EQ(fade_of(s_music), 1);
  EXPECT_TRUE(active(s_music));
  EXPECT_STREQ(mgr.playing_music_name(), s_music.c_str());
  run(0.5);
  // 0.5 s into a 1 s fade gives 0.5 of 1.0 × 0.8 = 0.4.
  EXPECT_NEAR(volume_of(s_music), 0.4f, 0.01f);  // half way from 0 to 1 x 0.8
  // 1.1 s in total passes the fade's end, so the volume settles and the fade state clears.
  run(0.6);
  EXPECT_FLOAT_EQ(volume_of(s_music), 0.8f);
  EXPECT_EQ(fade_of(s_music), 0);
  // Starting music again leaves its volume alone (effects get theirs reset).
  mgr.set_effects_volume(0.1f);
  // With an effects master of 0.1, a reset would have changed the volume; music keeps 0.8.
  mgr.play_sound(s_music.c_str(), true);
  EXPECT_FLOAT_EQ(volume_of(s_music), 0.8f);
}

TEST_F(sound_mgr, fade_out_over_five_seconds_stops_the_channel_and_clears_the_state) {
  ASSERT_TRUE(mgr.load_sound(s_music.c_str(), 1));
  mgr.play_sound(s_music.c_str(), true);
  mgr.fade_sound(s_music.c_str(), true, 5.0f, true, 0, false);
  EXPECT_EQ(fade_of(s_music), -1);
  run(4.9);
  EXPECT_TRUE(active(s_music));  // the 1 s theme loops under the fade
  // A linear fade from 1 over 5 s, 4.9 s in, gives 1 − 4.9/5 = 0.02.
  EXPECT_NEAR(volume_of(s_music), 0.02f, 0.002f);
  run(0.2);
  // At 5.1 s the fade has ended with its stop, and the manager no longer reports music as playing.
  EXPECT_FALSE(active(s_music));
  EXPECT_EQ(fade_of(s_music), 0);
  EXPECT_EQ(mgr.playing_music_name(), nullptr);
}

TEST_F(sound_mgr, fade_in_after_a_fade_out_is_never_stopped_by_the_old_fade) {
  ASSERT_TRUE(mgr.load_sound(s_music.c_str(), 1));
  mgr.play_sound(s_music.c_str(), true);
  // The old fade out is cut half way by a fade in; its pending stop must not fire when its 1 s
  // would have run out.
  mgr.fade_sound(s_music.c_str(), true, 1.0f, true, 0, false);
  run(0.5);
  mgr.fade_sound(s_music.c_str(), true, 1.0f, false, 0, false);
  run(2.0);
  EXPECT_TRUE(active(s_music));
  EXPECT_EQ(fade_of(s_music), 0);
  EXPECT_FLOAT_EQ(volume_of(s_music), 1.0f);
}

TEST_F(sound_mgr, fade_in_with_music_master_zero_starts_silent_until_the_master_rises) {
  ASSERT_TRUE(mgr.load_sound(s_music.c_str(), 1));
  mgr.set_music_volume(0.0f);
  mgr.fade_sound(s_music.c_str(), true, 5.0f, false, 0, true);
  EXPECT_TRUE(active(s_music));
  EXPECT_EQ(fade_of(s_music), 0);
  run(1.0);
  EXPECT_EQ(volume_of(s_music), 0.0f);
  mgr.set_music_volume(0.6f);
  EXPECT_FLOAT_EQ(volume_of(s_music), 0.6f);
}

TEST_F(sound_mgr, music_volume_change_during_a_fade_in) {
  // Mid-fade at 0.5, a lower master slides the volume down over 10 ms, while a higher one is
  // applied at once. Either change ends the fade.
  struct change_case {
    float master;
    float right_after;  // volume just after the change
  } cases[] = {
      {0.2f, 0.5f},  // below the current loudness: slides down over 10 ms
      {0.9f, 0.9f},  // above it: set at once, which ends the fade
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.master);
    // A local manager per case, so the second case does not inherit the first one's state.
    s_sound_mgr local;
    ASSERT_TRUE(local.load_sound(s_music.c_str(), 1));
    s_sound* music = local.find_sound(s_music.c_str());
    local.fade_sound(s_music.c_str(), true, 1.0f, false, 0, true);
    run(0.5);
    ASSERT_NEAR(platform::audio_channel_get_volume(music->stream), 0.5f, 0.01f);
    local.set_music_volume(c.master);
    EXPECT_NEAR(platform::audio_channel_get_volume(music->stream), c.right_after, 0.01f);
    // 0.011 s covers the 10 ms slide, so both cases end at the master.
    run(0.011);
    EXPECT_FLOAT_EQ(platform::audio_channel_get_volume(music->stream), c.master);
    EXPECT_EQ(music->fade.load(), 0);
    run(1.0);
    EXPECT_FLOAT_EQ(platform::audio_channel_get_volume(music->stream), c.master);  // the old fade is over
    EXPECT_TRUE(platform::audio_channel_is_active(music->stream));
  }
}

TEST_F(sound_mgr, fade_sound_on_an_effect_does_nothing_even_with_play) {
  ASSERT_TRUE(mgr.load_sound(s_effect.c_str(), 0));
  mgr.set_sound_volume(s_effect.c_str(), 0.7f);
  // Even with play set, an effect is not started and its 0.7 volume is untouched.
  mgr.fade_sound(s_effect.c_str(), false, 1.0f, false, 0, true);
  EXPECT_FALSE(active(s_effect));
  EXPECT_EQ(fade_of(s_effect), 0);
  EXPECT_FLOAT_EQ(volume_of(s_effect), 0.7f);
}

// The effect's count of 3 and the music's pending fade-out stop do not keep either stream alive
// past the manager's destruction.
TEST_F(sound_mgr, destruction_frees_every_stream_whatever_its_count) {
  platform::audio_handle streams[2] = {};
  {
    s_sound_mgr local;
    ASSERT_TRUE(local.load_sound(s_effect.c_str(), 0));
    ASSERT_TRUE(local.load_sound(s_music.c_str(), 1));
    local.acquire_sound(s_effect.c_str());
    local.acquire_sound(s_effect.c_str());
    streams[0] = local.find_sound(s_effect.c_str())->stream;
    streams[1] = local.find_sound(s_music.c_str())->stream;
    local.fade_sound(s_music.c_str(), true, 0.01f, true, 0, true);  // a sync is pending
  }
  // Mixing after destruction runs past the 0.01 s fade's end, which must not touch the freed
  // record.
  run(0.1);  // the dropped sync must not reach the deleted record
  velmora_test::log_capture log;
  EXPECT_FALSE(platform::audio_stream_free(streams[0]));
  EXPECT_FALSE(platform::audio_stream_free(streams[1]));
}

TEST(sound_mgr_init, starts_on_the_dummy_driver_and_reports_a_device_that_cannot_start) {
  std::vector<std::wstring> boxes;
  platform::message_box_hook previous = platform::set_message_box_hook(
      [&boxes](const std::wstring& text, const std::wstring& caption) { boxes.push_back(caption + L": " + text); });
  // The dummy driver opens a device with no hardware, so init succeeds and no box is shown.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    s_sound_mgr mgr;
    EXPECT_TRUE(mgr.init());
    EXPECT_TRUE(platform::audio_device_open());
    mgr.shutdown();
    EXPECT_FALSE(platform::audio_device_open());
  }
  EXPECT_TRUE(boxes.empty());
  // An unknown driver makes init fail, and exactly one box reports it.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    s_sound_mgr mgr;
    EXPECT_FALSE(mgr.init());
    mgr.shutdown();
  }
  // Resetting to dummy keeps later tests on a device that can start.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::set_message_box_hook(std::move(previous));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Error: Can't initialize sound device");
}

TEST(sound_mgr_demo, the_click_sound_made_by_the_toolkit_loads_and_plays) {
  const std::string path = std::string(VELMORA_SOURCE_DIR) + "/demo/data/sound/btn_clk.ogg";
  // The test is skipped, not failed, while the demo's sound is absent.
  if (!platform::path_exists(path.c_str())) GTEST_SKIP() << "demo/data/sound/btn_clk.ogg not made yet";
  s_sound_mgr mgr;
  ASSERT_TRUE(mgr.load_sound(path.c_str(), 0));
  ASSERT_EQ(mgr.play_sound(path.c_str(), false), 1);
  std::vector<float> out(2 * 4410);
  // A single mix call of 4410 frames, larger than run()'s 1024-frame pieces.
  platform::audio_mix_frames(out.data(), 4410);
  double peak = 0.0;
  for (float v : out) peak = std::max(peak, std::fabs(static_cast<double>(v)));
  // A peak above 0.01 shows the click actually reached the mix.
  EXPECT_GT(peak, 0.01);
}

}  // namespace
