// The synthesizer and the Ogg Vorbis writer: envelope levels by hand, pitch by
// zero crossings, wrapping voices and the seamless music loop, seeded noise,
// and the round trip through the platform audio layer's decoder (length and
// level); the committed demo sounds are reproduced byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/ogg_writer.h"
#include "tools/lib/synth.h"

namespace {

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Synth, EnvelopeLevelsFollowAttackDecaySustainAndRelease) {
  // Attack 0.1 s, decay 0.1 s to 0.5, release 0.2 s.
  const tools::envelope e{0.1, 0.1, 0.5, 0.2};
  struct level_case {
    double t, held, level;
  };
  const level_case cases[] = {
      {-0.01, 0.5, 0.0},  {0.05, 0.5, 0.5},  {0.15, 0.5, 0.75}, {0.3, 0.5, 0.5}, {0.6, 0.5, 0.25},
      {0.7, 0.5, 0.0},    {0.8, 0.5, 0.0},
      // Let go during the attack: the release starts from where the attack got to.
      {0.05, 0.05, 0.5},  {0.15, 0.05, 0.25},
  };
  for (const level_case& c : cases) {
    EXPECT_NEAR(tools::envelope_level(e, c.t, c.held), c.level, 1e-9) << c.t << " held " << c.held;
  }
}

TEST(Synth, TonesHaveTheirPitchAndLevelAndWrappedVoicesContinueAtTheStart) {
  const int rate = 44100;
  tools::tone t;
  t.held = 1.0;
  t.hz = 441.0;
  t.level = 0.5;
  t.env = {0.0, 0.0, 1.0, 0.0};
  std::vector<float> buffer(rate, 0.0f);
  tools::add_tone(&buffer, rate, t);
  int crossings = 0;
  for (size_t i = 1; i < buffer.size(); ++i) crossings += (buffer[i - 1] < 0.0f) != (buffer[i] < 0.0f);
  EXPECT_NEAR(crossings, 882, 2);  // two per cycle
  EXPECT_NEAR(tools::peak_level(buffer), 0.5, 1e-3);
  EXPECT_NEAR(tools::rms_level(buffer), 0.5 / std::sqrt(2.0), 1e-3);

  // A note from 0.9 s lasting 0.3 s, in a 1 s buffer: with wrap its last 0.2 s
  // land at the start exactly as they would have sounded after the end.
  t.start = 0.9;
  t.held = 0.2;
  t.env = {0.01, 0.05, 0.6, 0.1};
  std::vector<float> wrapped(rate, 0.0f), cut(rate, 0.0f), long_buffer(2 * rate, 0.0f);
  tools::add_tone(&wrapped, rate, t, true);
  tools::add_tone(&cut, rate, t, false);
  tools::add_tone(&long_buffer, rate, t, false);
  for (int i = 0; i < rate; ++i) {
    ASSERT_FLOAT_EQ(wrapped[size_t(i)], long_buffer[size_t(i)] + long_buffer[size_t(i) + rate]) << i;
  }
  EXPECT_EQ(cut[size_t(rate / 10)], 0.0f);
  EXPECT_NE(wrapped[size_t(rate / 10)], 0.0f);
}

TEST(Synth, NoiseIsSeededAndNormaliseGivesSixteenBitSteps) {
  const int rate = 8000;
  tools::noise_burst n;
  n.held = 0.1;
  n.level = 0.4;
  n.env = {0.0, 0.0, 1.0, 0.0};
  std::vector<float> a(800, 0.0f), b(800, 0.0f), c(800, 0.0f);
  tools::add_noise(&a, rate, n);
  tools::add_noise(&b, rate, n);
  n.seed = 2;
  tools::add_noise(&c, rate, n);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_LE(tools::peak_level(a), 0.4 + 1e-6);
  EXPECT_GT(tools::rms_level(a), 0.1);  // white noise at 0.4: about 0.4 / sqrt(3)

  tools::normalise(&a, 0.5);
  EXPECT_DOUBLE_EQ(tools::peak_level(a), 0.5);
  for (float v : a) ASSERT_EQ(v * 32768.0f, std::nearbyint(v * 32768.0f));
  std::vector<float> quiet(10, 0.0f);
  tools::normalise(&quiet, 0.5);
  EXPECT_EQ(tools::peak_level(quiet), 0.0);
}

TEST(DemoSounds, EverySoundTheGameNamesWithTheMusicLoopingSeamlessly) {
  const std::vector<tools::demo_sound> sounds = tools::demo_sounds();
  const char* const names[] = {"menu.ogg",           "btn_clk.ogg",
                               "q_open_menu.ogg",    "q_find_main_object.ogg",
                               "q_right_object.ogg", "q_collect_main_object.ogg",
                               "q_click_object.ogg", "miss_one.ogg",
                               "p_take.ogg",         "p_drop.ogg",
                               "p_right.ogg",        "t_chelk.ogg",
                               "t_swap.ogg",         "t_water.ogg",
                               "m_miss.ogg",         "m_target.ogg",
                               "level_a.ogg",        "level_b.ogg",
                               "c_chelk.ogg",        "c_right.ogg",
                               "c_not_right.ogg",    "c_miss.ogg",
                               "r_rotate.ogg",
                               "r_right.ogg",        "r_explosion.ogg",
                               "rotate_wire.ogg",    "connect_energy.ogg",
                               "electric.ogg",       "k_change.ogg",
                               "k_right.ogg",        "j_jump.ogg",
                               "j_right.ogg",        "j_miss.ogg",
                               "s_bulk.ogg",
                               "katapulta_begin.ogg", "katapulta_launch.ogg",
                               "meshok_fire.ogg",    "meshok_paluba.ogg",
                               "g_move.ogg",         "g_catch.ogg"};
  const std::string music_names[] = {"menu.ogg", "level_a.ogg", "level_b.ogg"};
  ASSERT_EQ(sounds.size(), std::size(names));
  for (size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(sounds[i].file_name, names[i]);
    EXPECT_EQ(sounds[i].music, std::count(std::begin(music_names), std::end(music_names), names[i]) == 1);
    const std::vector<float> samples = sounds[i].make();
    const double seconds = double(samples.size()) / tools::k_demo_sound_rate;
    if (sounds[i].music) {
      EXPECT_TRUE(seconds >= 10.0 && seconds <= 20.0) << seconds;
    } else {
      EXPECT_LT(seconds, 1.0);
      // Effects end in silence: nothing is cut off at the last sample.
      EXPECT_LT(std::fabs(samples.back()), 1e-3);
    }
    EXPECT_GT(tools::peak_level(samples), 0.5);
    EXPECT_LE(tools::peak_level(samples), 0.8);
  }

  // The step from the last sample back to the first is no bigger than a
  // typical step inside the piece (the median), so the loop does not click; a
  // voice cut off at the end instead of wrapping leaves a jump several times that.
  for (const tools::demo_sound& sound : sounds) {
    if (!sound.music) continue;
    SCOPED_TRACE(sound.file_name);
    const std::vector<float> music = sound.make();
    std::vector<float> steps;
    for (size_t i = 1; i < music.size(); ++i) steps.push_back(std::fabs(music[i] - music[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    EXPECT_LE(std::fabs(music.front() - music.back()), steps[steps.size() / 2]);
    // Every voice starts from silence, so only tails wrapped from the end sound at sample 0.
    EXPECT_NE(music.front(), 0.0f);
  }
}

TEST(DemoSounds, GeneratedOggFilesDecodeToTheSynthesizedLengthAndLevel) {
  velmora_test::temp_dir dir;
  ASSERT_TRUE(tools::write_demo_sounds(dir.path().string()));
  for (const tools::demo_sound& sound : tools::demo_sounds()) {
    SCOPED_TRACE(sound.file_name);
    const std::vector<float> samples = sound.make();
    std::vector<float> stereo;
    int rate = 0;
    int channels = 0;
    ASSERT_TRUE(platform::audio_decode_file((dir.path() / sound.file_name).string().c_str(), &stereo, &rate,
                                            &channels));
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 1);
    ASSERT_EQ(stereo.size(), samples.size() * 2);
    std::vector<float> left(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
      left[i] = stereo[i * 2];
      ASSERT_EQ(stereo[i * 2], stereo[i * 2 + 1]) << i;
    }
    // A lossy codec at low quality: the level within 20 %, the peak not far off.
    const double rms = tools::rms_level(samples);
    EXPECT_NEAR(tools::rms_level(left), rms, 0.2 * rms);
    EXPECT_NEAR(tools::peak_level(left), tools::peak_level(samples), 0.25);
  }
}

TEST(DemoSounds, CommittedSoundsAreReproducedByteForByte) {
  velmora_test::temp_dir dir;
  ASSERT_TRUE(tools::write_demo_sounds(dir.path().string()));
  const std::filesystem::path committed = std::filesystem::path(VELMORA_SOURCE_DIR) / "demo" / "data" / "sound";
  for (const tools::demo_sound& sound : tools::demo_sounds()) {
    const std::string made = read_bytes(dir.path() / sound.file_name);
    ASSERT_FALSE(made.empty()) << sound.file_name;
    EXPECT_TRUE(made == read_bytes(committed / sound.file_name))
        << sound.file_name << " differs from demo/data/sound: run make_sounds";
  }
}

TEST(OggWriter, RefusesEmptyInputAndImpossibleSettings) {
  velmora_test::log_capture log;
  std::string out = "old";
  tools::ogg_options options;
  options.title = "nothing";
  EXPECT_FALSE(tools::encode_ogg_vorbis({}, options, &out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(log.contains("nothing"));
  options.sample_rate = 0;
  EXPECT_FALSE(tools::encode_ogg_vorbis(std::vector<float>(100, 0.0f), options, &out));
}

}  // namespace
