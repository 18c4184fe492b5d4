// The game application's start-up: language.ini, the named effect library
// against the designers' table, the full-screen pause on a simulated clock,
// the two failures that end the start, a second instance, and the profile
// written back by the destructor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "effects/particle_lib.h"
#include "engine_library/cursor.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/maths/timer.h"
#include "engine_library/widgets/font.h"
#include "game_shell/app/game_app.h"
#include "game_shell/app/named_effects.h"
#include "game_shell/profile_store.h"
#include "game_shell/script/python_host.h"
#include "platform/system.h"
#include "tests/game_shell/app/game_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/gif_writer.h"

namespace {

using velmora_test::game_app_test;
using velmora_test::log_capture;

// [SECTION] language.ini

struct language_case {
  const char* ini;  // null: no language.ini
  // The folder language_font_folder should return for this case.
  const char* font_folder;
  // Whether a line naming language.ini should be logged; only refused values log one.
  bool logged;
};

TEST(game_app_language, only_one_plain_folder_name_selects_the_fonts) {
  static const language_case cases[] = {
      {nullptr, "data\\fonts\\", false},
      {"[main]\r\nlanguage=ru\r\n", "loc\\ru\\fonts\\", false},
      {"[main]\nlanguage=en_gb\n", "loc\\en_gb\\fonts\\", false},
      {"[other]\nlanguage=ru\n", "data\\fonts\\", false},
      {"[main]\nlang=ru\n", "data\\fonts\\", false},
      {"[main]\nlanguage=..\n", "data\\fonts\\", true},
      {"[main]\nlanguage=..\\..\\etc\n", "data\\fonts\\", true},
      {"[main]\nlanguage=ru/../../x\n", "data\\fonts\\", true},
      {"[main]\nlanguage=\n", "data\\fonts\\", true},
  };
  velmora_test::temp_dir folder;
  std::error_code ignored;
  // The current directory is saved here and restored at the end, because the cases make the
  // temporary folder current and place language.ini there.
  const auto previous = std::filesystem::current_path(ignored);
  std::filesystem::current_path(folder.path());
  for (const language_case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "(no file)");
    // The previous case's file is removed first; the ignored error code keeps the first case,
    // which has no file yet, from throwing.
    std::filesystem::remove(folder.path() / "language.ini", ignored);
    if (c.ini) folder.write("language.ini", c.ini);
    // The ini cache is cleared so that each case reads its own language.ini rather than an earlier
    // one.
    ini_clear_cache();
    // A fresh capture for each case, so a line from an earlier case is not counted.
    log_capture log;
    EXPECT_EQ(language_font_folder(), c.font_folder);
    EXPECT_EQ(log.contains("language.ini"), c.logged);
  }
  // Cleared again so later tests do not see the last case's file, then the directory is restored.
  ini_clear_cache();
  std::filesystem::current_path(previous, ignored);
}

// [SECTION] the named effects

// The effects as tabled by their designers: # | name | image | flags | damping | force y | centre fraction | cycles.
constexpr const char* k_effect_rows = R"(
| 1 | "stream_small" | "data\arcade\fx\bubble_small.tga" | 0x11 | 1 | 0 | 0.5 | 1 |
| 2 | "stream_big" | "data\arcade\fx\bubble_big.tga" | 0x11 | 1 | 0 | 0.5 | 1 |
| 3 | "rocket_dust2" | "data\arcade\fx\bomb_dust.tga" | 0x1d | 1 | 0 | 0.5 | 1 |
| 4 | "rocket_fire1" | "data\arcade\fx\bomb_cloud.tga" | 0x1f | 1 | 0 | 0.2 | 1 |
| 5 | "rocket_spark2" | "data\arcade\fx\bomb_spark.tga" | 0x1f | 1 | 0 | 0.5 | 1 |
| 6 | "rocket_dust1" | "data\arcade\fx\flame_dust.tga" | 0x1d | 1 | 0 | 0.1 | 1 |
| 7 | "sand_splash1" | "data\arcade\fx\bomb_dust.tga" | 0x1d | 0.99 | 0.015 | 0.1 | 1 |
| 8 | "sand_splash3" | "data\arcade\fx\bomb_cloud.tga" | 0x1d | 0.99 | 0.015 | 0.1 | 1 |
| 9 | "sand_splash4" | "data\arcade\fx\bomb_cloud.tga" | 0x1d | 0.99 | 0.015 | 0.1 | 1 |
| 10 | "sand_splash2" | "data\arcade\fx\bomb_spark.tga" | 0x1d | 1 | 0.025 | 0.3 | 1 |
| 11 | "help_part0" | "data\img\fx\star.gif" | 0x1f | 1 | 0 | 0.5 | 1 |
| 12 | "item_complete0" | "data\img\fx\bonus_glow.gif" | 0x1f | 1 | 0 | 0.5 | 1 |
| 13 | "item_complete1" | "data\arcade\fx\bomb_dust.tga" | 0x1f | 1 | 0 | 0.5 | 1 |
| 14 | "item_complete2" | "data\img\fx\star.gif" | 0x1f | 1 | 0 | 0.5 | 3 |
| 15 | "item_complete3" | "data\img\fx\circle.gif" | 0x1f | 1 | 0 | 0.1 | 1 |
| 16 | "item_take0" | "data\arcade\fx\bomb_dust.tga" | 0x17 | 1 | 0 | 0.1 | 1 |
| 17 | "inlay0" | "data\arcade\fx\bomb_spark.tga" | 0x17 | 0.98 | 0 | 0.1 | 1 |
| 18 | "inlay1" | "data\img\fx\star.gif" | 0x1b | 0.98 | 0 | 0.1 | 1 |
| 19 | "inlay2" | "data\img\fx\glow_spot.gif" | 0x17 | 0.98 | 0 | 0.1 | 1 |
| 20 | "inlay_fire0" | "data\arcade\fx\bomb_spark.tga" | 0x17 | 1 | 0.1 | 0.1 | 1 |
| 21 | "inlay_fire1" | "data\img\fx\star.gif" | 0x1b | 1 | 0.1 | 0.1 | 1 |
| 22 | "inlay_fire2" | "data\arcade\fx\bomb_dust.tga" | 0x17 | 1 | 0 | 0.1 | 1 |
| 23 | "sparks0" | "data\arcade\fx\bomb_spark.tga" | 0x13 | 1 | 0.05 | 0.1 | 3 |
| 24 | "sparks1" | "data\img\fx\star.gif" | 0x1f | 1 | 0.05 | 0.1 | 3 |
| 25 | "sparks2" | "data\img\fx\glow_spot.gif" | 0x17 | 0.98 | 0 | 0.1 | 2 |
| 26 | "birds0" | "data\arcade\fx\bomb_spark.tga" | 0x13 | 1 | 0.1 | 0.1 | 1 |
| 27 | "birds1" | "data\arcade\fx\bomb_cloud.tga" | 0x1f | 1 | 0.1 | 0.1 | 1 |
| 28 | "birds2" | "data\img\fx\firework_spark.gif" | 0x17 | 0.98 | 0.1 | 0.1 | 1 |
| 29 | "birds3" | "data\img\fx\circle.gif" | 0x17 | 0.98 | 0 | 0.1 | 1 |
| 30 | "ant_spray0" | "data\arcade\fx\bomb_cloud.tga" | 0x1d | 1 | 0 | 0.3 | 1 |
| 31 | "ant_spray1" | "data\img\fx\glow_spot.gif" | 0x1f | 0.98 | 0 | 0.1 | 1 |
| 32 | "wrong_cross" | "data\img\fx\cross_small.jpg" | 0x15 | 1 | 0 | 0.5 | 1 |
| 33 | "fish_sparks" | "data\img\fx\star.gif" | 0x1f | 1 | 0 | 0.1 | 1 |
)";

// name | start | centre | finish, each scale, rotation, red, green, blue, alpha.
constexpr const char* k_state_rows = R"(
| stream_small | 1, 0, 255, 255, 255, 0 | 1, 0, 255, 255, 255, 255 | 1, 0, 255, 255, 255, 0 |
| stream_big | 1, 0, 255, 255, 255, 0 | 1, 0, 255, 255, 255, 255 | 1, 0, 255, 255, 255, 0 |
| rocket_dust2 | 0, 0, 255, 255, 255, 0 | 0.5, 0, 255, 255, 255, 255 | 1, 0, 255, 255, 255, 0 |
| rocket_fire1 | 0.5, 0, 255, 255, 255, 0 | 0.75, 0, 255, 128, 0, 255 | 1, 0, 255, 0, 0, 0 |
| rocket_spark2 | 0, 0, 255, 200, 0, 255 | 0.5, 0, 255, 200, 0, 255 | 1, 0, 255, 0, 0, 0 |
| rocket_dust1 | 0, 0, 255, 255, 255, 255 | 0.1, 2π, 255, 255, 255, 255 | 1, 4π, 255, 255, 255, 0 |
| sand_splash1 | 0.5, 0, 200, 190, 150, 0 | 1, 0.3π, 200, 190, 150, 255 | 1.5, π, 200, 190, 150, 0 |
| sand_splash3 | 0.5, 0, 200, 190, 150, 0 | 1, 0.3π, 200, 190, 150, 255 | 1.5, π, 200, 190, 150, 0 |
| sand_splash4 | 0.5, 0, 200, 190, 150, 0 | 1, -0.3π, 200, 190, 150, 255 | 1.5, -π, 200, 190, 150, 0 |
| sand_splash2 | 0.5, 0, 200, 190, 170, 0 | 0.3, 0, 200, 190, 170, 255 | 1, 0, 200, 190, 170, 0 |
| help_part0 | 1, 0, 64, 128, 255, 0 | 0.5, π/2, 122, 160, 255, 255 | 0.1, π, 180, 180, 255, 255 |
| item_complete0 | 0.5, 0, 255, 255, 255, 0 | 1.5, π/2, 255, 255, 255, 180 | 2.5, π, 255, 255, 255, 0 |
| item_complete1 | 1, 0, 255, 255, 255, 0 | 1.5, π/4, 255, 255, 255, 128 | 3, π/2, 255, 255, 255, 0 |
| item_complete2 | 0.7, 0, 255, 255, 255, 0 | 0.7, π/2, 255, 255, 255, 128 | 0.7, π, 255, 255, 255, 0 |
| item_complete3 | 0.5, 0, 255, 255, 255, 0 | 1, 0, 255, 255, 255, 64 | 2, 0, 255, 255, 255, 0 |
| item_take0 | 0.1, 0, 255, 255, 255, 0 | 1, 0, 255, 255, 255, 80 | 2, 0, 255, 255, 255, 0 |
| inlay0 | 0.1, 0, 220, 220, 255, 0 | 0.5, 0, 180, 200, 255, 255 | 1, 0, 100, 128, 255, 0 |
| inlay1 | 1, 0, 220, 220, 255, 0 | 1, π, 180, 200, 255, 255 | 1, 2π, 100, 128, 255, 0 |
| inlay2 | 0.1, 0, 220, 220, 255, 0 | 1, 0, 180, 200, 255, 255 | 2, 0, 100, 128, 255, 0 |
| inlay_fire0 | 0.1, 0, 220, 220, 255, 0 | 0.5, 0, 180, 200, 255, 255 | 1, 0, 255, 200, 32, 0 |
| inlay_fire1 | 1, 0, 220, 220, 255, 0 | 1, π, 180, 200, 255, 255 | 1, 2π, 255, 200, 32, 0 |
| inlay_fire2 | 0.1, 0, 220, 220, 255, 0 | 1, 0, 180, 200, 255, 255 | 2, 0, 255, 200, 32, 0 |
| sparks0 | 1, 0, 255, 255, 32, 0 | 1, 0, 180, 200, 255, 255 | 1, 0, 100, 128, 255, 0 |
| sparks1 | 0.1, 0, 255, 255, 32, 0 | 0.5, π, 180, 200, 255, 255 | 0.1, 2π, 100, 128, 255, 0 |
| sparks2 | 0.1, 0, 220, 220, 255, 0 | 2, 0, 180, 200, 255, 255 | 0.1, 0, 100, 128, 255, 0 |
| birds0 | 1, 0, 255, 255, 255, 0 | 1, 0, 255, 255, 255, 128 | 1, 0, 255, 255, 255, 0 |
| birds1 | 0.1, 0, 255, 255, 255, 0 | 0.5, π, 255, 255, 255, 128 | 0.1, 2π, 255, 255, 255, 0 |
| birds2 | 0.1, 0, 255, 255, 255, 0 | 0.5, 0, 255, 255, 255, 128 | 1, 0, 255, 255, 255, 0 |
| birds3 | 0.1, 0, 255, 255, 255, 0 | 1, 0, 255, 255, 255, 128 | 2, 0, 255, 255, 255, 0 |
| ant_spray0 | 0.5, 0, 255, 255, 0, 0 | 1, π/2, 255, 255, 255, 128 | 2, π, 128, 128, 128, 0 |
| ant_spray1 | 0.1, 0, 255, 255, 0, 0 | 1, π, 255, 255, 255, 255 | 2, 2π, 128, 128, 128, 0 |
| wrong_cross | 0.1, 0, 255, 255, 255, 0 | 1, 0, 255, 255, 255, 255 | 2, 0, 255, 255, 255, 0 |
| fish_sparks | 0.1, 0, 200, 200, 255, 0 | 1, π, 180, 200, 255, 255 | 0.1, 2π, 100, 128, 255, 0 |
)";

// Splits a table row on '|' and trims spaces and double quotes from both ends of each cell. For
// example, `| 1 | "stream_small" |` gives "", "1" and "stream_small", and the leading empty cell
// is then dropped. Nothing follows the last '|', so it adds no cell.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(row);
  while (std::getline(in, cell, '|')) {
    const size_t first = cell.find_first_not_of(" \"");
    const size_t last = cell.find_last_not_of(" \"");
    // A cell holding only spaces or quotes becomes an empty string.
    out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  // The row opens with '|': the first cell is empty.
  if (!out.empty()) out.erase(out.begin());
  return out;
}

// Only lines starting with '|' count as rows, so the empty first line of each raw string is
// skipped.
std::vector<std::vector<std::string>> table_rows(const char* text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '|') rows.push_back(cells(line));
  }
  return rows;
}

// "0", "0.3", "2π", "-0.3π", "π/2" and the like.
double number_or_pi(const std::string& text) {
  // Text without the pi marker is parsed as a plain number. Otherwise the text before the marker
  // is the factor (empty gives 1, "-" gives -1) and the text after it may be "/n", giving divisor
  // n. For example, "-0.3" before and nothing after give -0.3 times pi.
  static const std::string pi = "\xCF\x80";
  const size_t at = text.find(pi);
  if (at == std::string::npos) return std::stod(text);
  const std::string before = text.substr(0, at);
  const std::string after = text.substr(at + pi.size());
  const double factor = before.empty() ? 1.0 : before == "-" ? -1.0 : std::stod(before);
  // substr(1) skips the '/' in front of the divisor.
  const double divisor = after.empty() ? 1.0 : std::stod(after.substr(1));
  return factor * 3.14159265358979323846 / divisor;
}

// A state cell holds six comma-separated numbers in the order scale, rotation, red, green, blue,
// alpha. Rotation is compared within 1e-5 because the expected value is built from pi in double
// precision.
void expect_state(const s_particle_key_state& state, const std::string& cell) {
  std::vector<double> v;
  std::istringstream in(cell);
  std::string part;
  while (std::getline(in, part, ',')) v.push_back(number_or_pi(part.substr(part.find_first_not_of(' '))));
  ASSERT_EQ(v.size(), 6u) << cell;
  EXPECT_FLOAT_EQ(state.scale, static_cast<float>(v[0])) << cell;
  EXPECT_NEAR(state.rotation, v[1], 1e-5) << cell;
  EXPECT_FLOAT_EQ(state.red, static_cast<float>(v[2])) << cell;
  EXPECT_FLOAT_EQ(state.green, static_cast<float>(v[3])) << cell;
  EXPECT_FLOAT_EQ(state.blue, static_cast<float>(v[4])) << cell;
  EXPECT_FLOAT_EQ(state.alpha, static_cast<float>(v[5])) << cell;
}

// A 2 x 2 indexed GIF in two palette colours, laid out as a checker; just enough for the one image
// file the effect test provides.
std::string star_gif() {
  tools::s_indexed_image image;
  image.width = 2;
  image.height = 2;
  image.indices = {0, 1, 1, 0};
  image.palette = {{255, 255, 255, 255}, {0, 0, 0, 255}};
  return tools::encode_gif(image);
}

TEST_F(game_app_test, the_effect_library_holds_the_33_tabled_effects) {
  log_capture quiet;
  // A profile that gives a windowed start, the same bytes the windowed start test uses.
  velmora_test::write_profile(velmora_test::profile_bytes(1, 0));
  make_env();
  // One image present: the effects drawn with it share it, the others have none.
  env->write("data/img/fx/star.gif", star_gif());
  ASSERT_TRUE(game().init_game());

  const auto effects = table_rows(k_effect_rows);
  const auto states = table_rows(k_state_rows);
  // Both tables must have all 33 rows, because the loop below pairs the two tables by index.
  ASSERT_EQ(effects.size(), 33u);
  ASSERT_EQ(states.size(), 33u);
  // The library and the named-effect count both hold exactly 33, so the start adds no effects
  // beyond the table.
  EXPECT_EQ(g_particle_lib.size(), 33u);
  EXPECT_EQ(named_effect_count(), 33u);
  const s_particle_effect* star = nullptr;
  for (size_t i = 0; i < effects.size(); ++i) {
    const auto& row = effects[i];
    ASSERT_EQ(row.size(), 8u);
    SCOPED_TRACE(row[1]);
    const s_particle_effect* effect = find_particle_effect(row[1].c_str());
    ASSERT_NE(effect, nullptr);
    // The flags column is written in hex, so it is parsed in base 16.
    EXPECT_EQ(effect->flags, std::stoi(row[3], nullptr, 16));
    EXPECT_FLOAT_EQ(effect->damping, std::stof(row[4]));
    // Force x, pivot, floor, sine period and sine amplitude are not in the tables; every effect is
    // expected to have them at zero.
    EXPECT_EQ(effect->force[0], 0.0f);
    EXPECT_FLOAT_EQ(effect->force[1], std::stof(row[5]));
    EXPECT_FLOAT_EQ(effect->centre_fraction, std::stof(row[6]));
    EXPECT_EQ(effect->cycles, std::stoi(row[7]));
    EXPECT_EQ(effect->pivot[0], 0.0f);
    EXPECT_EQ(effect->pivot[1], 0.0f);
    EXPECT_EQ(effect->floor_y, 0.0f);
    EXPECT_EQ(effect->sine_period, 0);
    EXPECT_EQ(effect->sine_amplitude, 0.0f);
    // Only rows naming star.gif, the one file written, expect an image. Each of them must hold the
    // same image pointer as the previous star row.
    if (row[2] == "data\\img\\fx\\star.gif") {
      EXPECT_NE(effect->image, nullptr);
      if (star) {
        EXPECT_EQ(effect->image, star->image);
      }
      star = effect;
    } else {
      EXPECT_EQ(effect->image, nullptr);
    }
    const auto& state_row = states[i];
    // States are matched to effects by row index, so both tables must list the names in the same
    // order.
    ASSERT_EQ(state_row[0], row[1]) << "the two tables list the effects in the same order";
    expect_state(effect->start, state_row[1]);
    expect_state(effect->centre, state_row[2]);
    expect_state(effect->finish, state_row[3]);
  }
  ASSERT_NE(star, nullptr);

  // Shutting down empties the library.
  game().shutdown();
  // Shutting the game down empties the global effect library.
  EXPECT_EQ(g_particle_lib.size(), 0u);
}

// [SECTION] start-up

TEST_F(game_app_test, a_windowed_start_does_not_pause_and_opens_the_splash) {
  log_capture quiet;
  velmora_test::write_profile(velmora_test::profile_bytes(1, 0));
  make_env();
  env->write("language.ini", "[main]\nlanguage=ru\n");
  // The platform clock is read before the start. It being unchanged afterwards shows that a
  // windowed start adds no pause; the full-screen test sees it advance by 1500.
  const uint32_t before = platform::time_get_time();
  ASSERT_TRUE(game().init_game());
  EXPECT_EQ(platform::time_get_time(), before);
  EXPECT_EQ(game().windowed, 1);
  EXPECT_EQ(game().colour_depth, 32);
  // The language.ini written above sets the global font folder during the start; the test resets
  // it at its end.
  EXPECT_EQ(g_font_folder, "loc\\ru\\fonts\\");
  // Engine-cursor flag 0: the cursors are there, the engine cursor stays off.
  ASSERT_NE(game().cursor_mgr, nullptr);
  EXPECT_EQ(game().cursor_mgr->is_enabled(), 0);
  ASSERT_NE(env->gui()->current_screen(), nullptr);
  EXPECT_EQ(env->gui()->current_screen()->name, "splash_menu0");

  // Without splash images the splash hands over to the loading screen, which
  // hands over to the main menu.
  for (int i = 0; i < 10 && env->gui()->current_screen() &&
                  env->gui()->current_screen()->name != "main_menu"; ++i) {
    // At most ten steps, so a screen chain that never reaches main_menu fails the check below
    // instead of looping forever.
    env->step();
  }
  ASSERT_NE(env->gui()->current_screen(), nullptr);
  EXPECT_EQ(env->gui()->current_screen()->name, "main_menu");
  // Restores the global font folder the start changed, so later tests see the default.
  g_font_folder = "data\\fonts\\";
}

TEST_F(game_app_test, an_absent_optional_animations_file_is_passed_over_and_a_broken_one_reported) {
  velmora_test::write_profile(velmora_test::profile_bytes(1, 0));
  make_env();
  // anim_misc, anim_hheads, anim_qmaks absent; anim_quest sound; anim_morhon broken.
  env->write("data/animation/anim_quest.xml",
             "<animations cnt=\"1\"><sequence name=\"quest_anim\" cnt=\"1\"><track cnt=\"1\"><f t=\"0\"/></track>"
             "</sequence></animations>");
  env->write("data/animation/anim_morhon.xml", "<menu />");
  log_capture log;
  // Only anim_quest and the broken anim_morhon exist; the other optional animation files are
  // absent.
  ASSERT_TRUE(game().init_game());
  std::vector<std::string> about_animations;
  // Keeps the lines that name the animation folder, in either separator style.
  for (const std::string& line : log.lines()) {
    if (line.find("data\\animation\\") != std::string::npos || line.find("data/animation/") != std::string::npos)
      about_animations.push_back(line);
  }
  // Exactly one such line, about anim_morhon's wrong root element. The absent files and the sound
  // anim_quest log nothing.
  EXPECT_EQ(about_animations,
            std::vector<std::string>{"ANIM: data\\animation\\anim_morhon.xml: the root element is not <animations>"});
}

TEST_F(game_app_test, a_full_screen_start_pauses_without_making_up_the_time) {
  log_capture quiet;
  // This profile gives a full-screen start.
  velmora_test::write_profile(velmora_test::profile_bytes(0, 1));
  make_env();
  const uint32_t before = platform::time_get_time();
  ASSERT_TRUE(game().init_game());
  // The start advances the simulated clock by exactly 1500 for the pause.
  EXPECT_EQ(platform::time_get_time(), before + 1500);
  EXPECT_EQ(game().windowed, 0);
  // The stopwatch starts after the pause.
  EXPECT_EQ(s_stopwatch::control(&game().watch[0], s_stopwatch::cmd_elapsed), 0);
  int steps = 0;
  // The hook counts update steps. Each env step gives exactly one, so the time spent in the pause
  // is never made up with extra steps.
  game().on_update_step = [&steps](int) { ++steps; };
  env->step();
  EXPECT_EQ(steps, 1);
  env->step(3);
  EXPECT_EQ(steps, 4);
}

TEST_F(game_app_test, the_destructor_writes_the_profile_back) {
  log_capture quiet;
  velmora_test::write_profile(velmora_test::profile_bytes(1, 0));
  make_env();
  ASSERT_TRUE(game().init_game());
  ASSERT_NE(g_profile_store, nullptr);
  // A changed volume, so the bytes written back can be told apart from the bytes that were read.
  g_profile_store->set_music_volume(0.25f);
  // Resetting env destroys the game. The destructor clears g_profile_store and writes the profile,
  // with 0.25 as the music volume in the expected header.
  env.reset();
  EXPECT_EQ(g_profile_store, nullptr);
  EXPECT_EQ(velmora_test::read_file(velmora_test::profile_path()),
            velmora_test::profile(velmora_test::header(0, u"", 1, 0, 0.25f, 0.7f), ""));
}

// Records, when the tree deletes it, what was still alive.
struct probe_node : e_gui::t_s_obj {
  // Static flags, because they are set in the destructor and read after the app that owns the
  // probe is gone.
  static inline bool store_alive = false;
  static inline bool interpreter_alive = false;
  static inline bool deleted = false;
  ~probe_node() override {
    deleted = true;
    store_alive = g_profile_store != nullptr;
    interpreter_alive = script_host::is_running();
  }
};

TEST_F(game_app_test, the_destructor_deletes_the_tree_before_the_store) {
  log_capture quiet;
  velmora_test::write_profile(velmora_test::profile_bytes(1, 0));
  // This env only provides the folder and the hooks; the game is made here
  // and destroyed without a shutdown call.
  velmora_test::test_env folder(velmora_test::game_resource_xml());
  velmora_test::write_game_content(folder);
  probe_node::deleted = false;
  {
    // The app lives in an inner scope, so its destructor runs at the closing brace with no
    // shutdown call before it.
    s_game_app app;
    // g_app is set by hand because this app is not the env's; the test then checks that the
    // destructor cleared it.
    e_engine::g_app = &app;
    ASSERT_TRUE(app.init_game());
    // The probe hangs under the GUI root, so it is deleted along with the tree.
    ASSERT_TRUE(s_gui_manager::attach_child(app.gui_manager->root, new probe_node()));
  }
  EXPECT_TRUE(probe_node::deleted);
  // When the probe is deleted, the store still exists and the script host still runs, so the tree
  // goes before either of them.
  EXPECT_TRUE(probe_node::store_alive);
  EXPECT_TRUE(probe_node::interpreter_alive);
  EXPECT_EQ(g_profile_store, nullptr);
  EXPECT_EQ(e_engine::g_app, nullptr);
}

// [SECTION] program entry

class run_game_test : public game_app_test {
 protected:
  // The env's own app never starts: run_game makes the game's.
  void SetUp() override {
    game_app_test::SetUp();
    // A second env that only provides the folder and the written game content; run_game makes its
    // own app.
    plain = std::make_unique<velmora_test::test_env>(velmora_test::game_resource_xml());
    velmora_test::write_game_content(*plain);
  }
  void TearDown() override {
    plain.reset();
    game_app_test::TearDown();
  }

  // run_game calls register_layers and run_loop. These hooks count the calls and record the screen
  // that is current when the loop is entered.
  s_game_run counting_run() {
    s_game_run run;
    run.register_layers = [this] { ++registered; };
    run.run_loop = [this](s_game_app& app) {
      ++loops;
      // A failed ASSERT here returns only from the lambda, while the test goes on to its later
      // checks.
      ASSERT_NE(app.gui_manager->current_screen(), nullptr);
      current_at_loop = app.gui_manager->current_screen()->name;
    };
    return run;
  }

  std::unique_ptr<velmora_test::test_env> plain;
  int registered = 0;
  int loops = 0;
  std::string current_at_loop;
};

TEST_F(run_game_test, a_normal_run_exits_0) {
  log_capture quiet;
  velmora_test::write_profile(velmora_test::profile_bytes(1, 0));
  EXPECT_EQ(run_game(counting_run()), 0);
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(loops, 1);
  // The loop hook does not step, so the screen current at loop entry is still the first splash
  // screen.
  EXPECT_EQ(current_at_loop, "splash_menu0");
  // run_game leaves no global app behind.
  EXPECT_EQ(e_engine::g_app, nullptr);
}

// Memory that runs out beyond what the game's own boundaries refuse: one
// line, the profile written, the status that says why, and no abort.
TEST_F(run_game_test, running_out_of_memory_in_the_loop_saves_and_exits_non_zero) {
  velmora_test::write_profile(velmora_test::profile_bytes(1, 0));
  s_game_run run = counting_run();
  // The loop deletes the profile and then throws. The profile existing afterwards shows run_game
  // wrote it after catching the bad_alloc.
  run.run_loop = [](s_game_app&) {
    std::filesystem::remove(velmora_test::profile_path());
    throw std::bad_alloc();
  };
  log_capture log;
  // The status is non-zero, and the logged line gives 4 as its value.
  EXPECT_EQ(run_game(run), k_out_of_memory_status);
  EXPECT_NE(k_out_of_memory_status, 0);
  EXPECT_TRUE(log.contains("APP: out of memory: the game saves the profile and ends (status 4)"));
  EXPECT_TRUE(std::filesystem::exists(velmora_test::profile_path()));
  EXPECT_EQ(e_engine::g_app, nullptr);
}

TEST_F(run_game_test, failed_starts_exit_non_zero_with_the_reason_and_no_loop) {
  struct failure {
    const char* remove;  // below the content folder
    const char* reason;
    const char* frame = nullptr;  // the game description's "w" instead of 800
  };
  static const failure cases[] = {
      {"data/animation/anim_menu.xml", "animation for menu not loaded"},
      {"data/resource.xml", "resource for menu not loaded"},
      // The description's own line is the reason, and no other line blames the file.
      {nullptr, "resource.xml: w=\"-800\"", "-800"},
  };
  for (const failure& c : cases) {
    SCOPED_TRACE(c.remove ? c.remove : c.frame);
    // Profile and content are rewritten for each case, so a file removed by the previous case is
    // back in place.
    velmora_test::write_profile(velmora_test::profile_bytes(1, 0));
    velmora_test::write_game_content(*plain);
    std::string resource = velmora_test::game_resource_xml();
    // Replaces the 7 characters w="800" with w="-800"; this applies only to the frame case.
    if (c.frame) resource.replace(resource.find("w=\"800\""), 7, std::string("w=\"") + c.frame + "\"");
    plain->write("data/resource.xml", resource);
    // The path to remove is taken relative to the env's content folder.
    if (c.remove) std::filesystem::remove(plain->content_folder() / c.remove);
    loops = 0;
    log_capture log;
    // Each failed start returns 1, never enters the loop, and logs both its reason and "could not
    // start".
    EXPECT_EQ(run_game(counting_run()), 1);
    EXPECT_EQ(loops, 0);
    EXPECT_TRUE(log.contains(c.reason));
    EXPECT_TRUE(log.contains("could not start"));
    // For the bad width, exactly one line mentions resource.xml, the description's own reason, and
    // the menu-resource failure is not logged.
    if (c.frame) {
      EXPECT_FALSE(log.contains("resource for menu not loaded"));
      EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                              [](const std::string& line) { return line.find("resource.xml") != std::string::npos; }),
                1);
    }
  }
}

TEST_F(run_game_test, a_second_instance_exits_0_and_leaves_the_profile_alone) {
  // The first instance: the lock the game takes, under its window class and
  // its (here empty) title.
  platform::single_instance_lock first;
  // Holds the same lock the game takes, under its window class and an empty title, so run_game
  // finds an instance already running.
  ASSERT_TRUE(first.acquire(e_engine::t_s_window_os<s_game_app::app_type>::k_window_class, L""));
  // A profile with extra bytes at the end, so any rewrite would change the file's contents.
  const std::string bytes = velmora_test::profile_bytes(1, 1) + "tail";
  velmora_test::write_profile(bytes);
  // The write time is recorded too; unchanged bytes and an unchanged time together show that
  // nothing was written.
  const auto written = std::filesystem::last_write_time(velmora_test::profile_path());
  log_capture log;
  EXPECT_EQ(run_game(counting_run()), 0);
  // The second instance returns 0 without entering the loop and without logging a failed start.
  EXPECT_EQ(loops, 0);
  EXPECT_FALSE(log.contains("could not start"));
  EXPECT_EQ(velmora_test::read_file(velmora_test::profile_path()), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(velmora_test::profile_path()), written);
  // No .damaged file appears next to the profile.
  EXPECT_FALSE(std::filesystem::exists(velmora_test::profile_path().string() + ".damaged"));
}

}  // namespace
