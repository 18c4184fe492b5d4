// The whole game on the demo content, driven as a player drives it: a real
// s_game_app over a copy of demo/data in a test environment with the
// simulated clock, input through the window's message queue at logical
// points, and the helpers the whole-game tests share (clicks on controls,
// jigsaw drags, waiting for screens and levels, the log's fault lines).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arcade/register_arcade.h"
#include "effects/particle_widgets.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/gui/anim_track.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_manager.h"
#include "game_shell/app/game_app.h"
#include "game_shell/profile_store.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/hero.h"
#include "game_shell/screens/intro_splash.h"
#include "game_shell/screens/level_screen.h"
#include "game_shell/screens/menu_common.h"
#include "game_shell/screens/menu_slideshow.h"
#include "mini_games/mini_game_0/mini_game_0.h"
#include "mini_games/mini_game_0/piece_0.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_10/mini_game_10.h"
#include "mini_games/mini_game_11/mini_game_11.h"
#include "mini_games/mini_game_12/mini_game_12.h"
#include "mini_games/mini_game_2/mini_game_2.h"
#include "mini_games/mini_game_3/mini_game_3.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "mini_games/mini_game_5/mini_game_5.h"
#include "mini_games/mini_game_6/mini_game_6.h"
#include "mini_games/mini_game_7/mini_game_7.h"
#include "mini_games/mini_game_8/mini_game_8.h"
#include "mini_games/mini_game_9/mini_game_9.h"
#include "platform/window.h"
#include "program/all_games.h"
#include "testkit/profile_bytes.h"
#include "tests/support/demo_data.h"
#include "tests/support/log_capture.h"
#include "tests/support/python_env.h"
#include "tests/support/test_env.h"

namespace velmora_test {


inline constexpr uint32_t k_key_return = 13;
inline constexpr uint32_t k_key_escape = 27;
// Paced draws per second of a whole-game run (the game's own ceiling is 100).
inline constexpr int k_test_draw_rate = 25;

// The demo's save folder below XDG_DATA_HOME (company and product of its resource.xml).
inline std::filesystem::path demo_profile_path() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  return std::filesystem::path(data_home ? data_home : "") / "Velmora Studio" / "Velmora" / "profile.dat";
}

// Windowed, the engine's cursor, music 0.5, sound 0.7, no users.
inline std::string windowed_profile() {
  using namespace velmora_test;
  return profile(header(0, u"", 1, 1, 0.5f, 0.7f), "");
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct point {
  int x = 0;
  int y = 0;
};

inline point centre_of(const s_corner_quad& q) {
  return {static_cast<int>(std::lround((q.x0 + q.x1 + q.x2 + q.x3) / 4.0f)),
          static_cast<int>(std::lround((q.y0 + q.y1 + q.y2 + q.y3) / 4.0f))};
}

inline std::vector<mini_game_0::s_piece_0*> pieces_of(s_game_basis* scene) {
  std::vector<mini_game_0::s_piece_0*> pieces;
  if (!scene) return pieces;
  for (int i = 0; i < scene->child_count; ++i) {
    if (auto* piece = mini_game_0::as_piece(scene->children[static_cast<size_t>(i)])) pieces.push_back(piece);
  }
  return pieces;
}

// What a snapshot holds of one node: its flags, track, animation and the
// animation's current frame (where an animated node stands). A jigsaw piece's
// own quad is no part of it: a piece has no animation.
struct node_state {
  int visible = 0;
  int updating = 0;
  int track = 0;
  std::string sequence;
  int anim_state = 0;
  double time = 0.0;
  s_corner_quad frame_quad{};
  float frame_colour[4] = {};
};

class game_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    velmora_test::require_python();
    // The tags run_game registers before anything is built.
    register_particle_widgets();
    register_balloon_tags();
    register_game_shell_tags();
    register_all_game_tags();
    ini_clear_cache();
    g_fast_help = false;
    std::error_code ignored;
    std::filesystem::remove_all(demo_profile_path().parent_path(), ignored);
    std::filesystem::create_directories(demo_profile_path().parent_path());
    write_bytes(demo_profile_path(), windowed_profile());
  }
  void TearDown() override {
    env.reset();
    ini_clear_cache();
    g_fast_help = false;
  }

  // A program start over the demo content; without_splash removes the splash
  // pictures (the sequence then hands over to loading at once).
  void start_game(bool without_splash) {
    env.reset();
    ini_clear_cache();
    env = std::make_unique<test_env>(velmora_test::file_bytes(velmora_test::k_demo_data / "resource.xml"),
                                     [] {
                                       return test_env::app_ptr(new s_game_app(), [](test_env::app_type* app) {
                                         delete static_cast<s_game_app*>(app);
                                       });
                                     });
    velmora_test::write_demo_data(*env);
    if (extra_content) extra_content(*env);
    if (without_splash) {
      for (const auto& entry : std::filesystem::directory_iterator(env->content_folder() / "data" / "splash")) {
        if (entry.path().extension() == ".jpg") std::filesystem::remove(entry.path());
      }
    }
    ASSERT_TRUE(game().init_game());
    // Paced draws cost the most under the sanitizers, and the loop raises
    // their rate to one a step on the simulated clock. A quarter of that is
    // plenty for a player's view; tests that look at a frame draw it themselves.
    game().max_draw_rate = k_test_draw_rate;
  }

  s_game_app& game() { return static_cast<s_game_app&>(env->app()); }
  e_gui::t_s_obj* current() const { return env->gui() ? env->gui()->current_screen() : nullptr; }
  std::string current_name() const { return current() ? current()->name : std::string("(none)"); }
  e_gui::t_s_obj* screen(const char* name) const { return menu_find_live_screen(env->root(), name); }
  s_user_record* user() const { return g_profile_store ? g_profile_store->current_user() : nullptr; }

  // Steps until the condition holds; false when it did not within limit steps.
  bool step_until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (env->step(1) == -1) return done();
    }
    return done();
  }
  bool wait_for_screen(const char* name, int limit) {
    return step_until([&] { return current_name() == name; }, limit);
  }
  // Esc opens the pause menu and its "Save and leave" is clicked; the caller
  // checks with ASSERT_NO_FATAL_FAILURE.
  void click_save_and_leave() {
    key(k_key_escape);
    ASSERT_TRUE(wait_for_screen("game_options_menu", 100)) << current_name();
    env->step(40);
    click("btn_save_exit");
  }

  // Render states as the pointer sees them: recomputed, as a drawn frame does.
  void refresh() {
    env->gui()->recompute = 1;
    game().draw_frame();
  }
  // A press waits, as a player does, until the view it lands on has been seen
  // long enough to take it (the game drops presses on a view just shown).
  void mouse(uint32_t message, point at) {
    if (message == platform::wm_lbuttondown || message == platform::wm_rbuttondown) {
      EXPECT_TRUE(step_until([&] { return game().view_settled(); }, 100)) << "the view never settles";
    }
    env->mouse_at_logical(message, at.x, at.y);
    env->step(1);
  }
  void click_at(point at) {
    refresh();
    mouse(platform::wm_mousemove, at);
    mouse(platform::wm_lbuttondown, at);
    mouse(platform::wm_lbuttonup, at);
  }
  // Clicks the middle of a control of the current screen, where it stands on screen.
  void click(const char* control) {
    e_gui::t_s_obj* on = current();
    ASSERT_NE(on, nullptr) << control;
    refresh();
    e_gui::t_s_obj* node = e_gui::t_s_obj::find_child(on, control);
    ASSERT_NE(node, nullptr) << control << " on " << on->name;
    click_at(centre_of(node->current_frame.quad));
  }
  // A point where the game picks this piece (its opaque texels, not under
  // another loose piece), found on a grid over its quad on screen.
  point grab_point(mini_game_0::s_piece_0* piece) {
    const s_corner_quad& q = piece->current_frame.quad;
    const point centre = centre_of(q);
    mini_game_0::s_mini_game_0* jigsaw = mini_game_0::g_current_game;
    if (!jigsaw || jigsaw->piece_at(static_cast<float>(centre.x), static_cast<float>(centre.y)) == piece) return centre;
    const float left = std::min({q.x0, q.x1, q.x2, q.x3});
    const float right = std::max({q.x0, q.x1, q.x2, q.x3});
    const float top = std::min({q.y0, q.y1, q.y2, q.y3});
    const float bottom = std::max({q.y0, q.y1, q.y2, q.y3});
    for (float y = top + 4.0f; y < bottom; y += 8.0f) {
      for (float x = left + 4.0f; x < right; x += 8.0f) {
        if (x >= 0.0f && y >= 0.0f && jigsaw->piece_at(x, y) == piece) return {static_cast<int>(x), static_cast<int>(y)};
      }
    }
    ADD_FAILURE() << piece->name << " cannot be picked anywhere";
    return centre;
  }
  // The piece from where it lies to its target, in moves of at most 40 pixels.
  void drag_home(mini_game_0::s_piece_0* piece) {
    refresh();
    const point from = grab_point(piece);
    const point local_from = centre_of(piece->local_quad);
    const point local_to = centre_of(piece->rect_must);
    const point to{from.x + local_to.x - local_from.x, from.y + local_to.y - local_from.y};
    mouse(platform::wm_mousemove, from);
    mouse(platform::wm_lbuttondown, from);
    const int moves = std::max(1, static_cast<int>(std::hypot(to.x - from.x, to.y - from.y) / 40.0));
    for (int k = 1; k <= moves; ++k) {
      mouse(platform::wm_mousemove, {from.x + (to.x - from.x) * k / moves, from.y + (to.y - from.y) * k / moves});
    }
    mouse(platform::wm_lbuttonup, to);
  }
  void type(const std::u16string& units) {
    for (char16_t u : units) {
      env->post(platform::wm_char, u, 0);
      env->step(1);
    }
  }
  void key(uint32_t code) {
    env->key(platform::wm_keydown, code);
    env->step(1);
    env->key(platform::wm_keyup, code);
    env->step(1);
  }

  // The level screen (another than previous) once it is current and its scene was built.
  s_menu_game_interface* wait_for_level(int limit, const s_menu_game_interface* previous = nullptr) {
    const bool entered = step_until(
        [&] {
          return g_level_screen && g_level_screen != previous && g_level_screen->level_scene &&
                 current() == g_level_screen;
        },
        limit);
    return entered ? g_level_screen : nullptr;
  }

  // The main menu is current with no screen over it and nothing fading.
  bool wait_for_quiet_main_menu(int limit) {
    return step_until(
        [&] {
          auto* menu = dynamic_cast<e_gui::t_s_menu*>(current());
          return menu && menu->name == "main_menu" && menu->state != e_engine::anim_state_playing;
        },
        limit);
  }

  // From the main menu through the slide (skipped) into the user's level,
  // which must be level number, after its fade-in.
  s_menu_game_interface* enter_level(int number) {
    EXPECT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
    click("btn_play");
    EXPECT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
    env->step(60);
    click("btn_over");
    s_menu_game_interface* level = wait_for_level(200);
    if (!level) return nullptr;
    EXPECT_EQ(level->level_scene->name, "level_" + std::to_string(number));
    env->step(150);
    return level;
  }

  // The first node of that name below the level scene, depth first.
  static e_gui::t_s_obj* find_below(e_gui::t_s_obj* node, const std::string& name) {
    if (!node) return nullptr;
    for (int i = 0; i < node->child_count; ++i) {
      e_gui::t_s_obj* child = node->children[static_cast<size_t>(i)];
      if (!child) continue;
      if (child->name == name) return child;
      if (e_gui::t_s_obj* found = find_below(child, name)) return found;
    }
    return nullptr;
  }
  e_gui::t_s_obj* node(const std::string& name) {
    e_gui::t_s_obj* found = find_below(g_level_screen ? g_level_screen->level_scene : nullptr, name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Where the node is drawn now, in logical pixels.
  point where(const std::string& name) {
    refresh();
    e_gui::t_s_obj* n = node(name);
    return n ? centre_of(n->current_frame.quad) : point{};
  }

  // The frame as drawn now, as a PPM picture in the folder VELMORA_E2E_SHOTS
  // names (nothing when it names none): screenshots to look at.
  void shoot(const char* name) {
    refresh();
    const char* folder = std::getenv("VELMORA_E2E_SHOTS");
    if (!folder || !*folder) return;
    const std::vector<uint8_t> frame = env->capture_frame();
    ASSERT_EQ(frame.size(), size_t{800} * 600 * 4);
    std::string bytes = "P6\n800 600\n255\n";
    for (size_t i = 0; i < frame.size(); i += 4) bytes.append(reinterpret_cast<const char*>(&frame[i]), 3);
    write_bytes(std::filesystem::path(folder) / (std::string(name) + ".ppm"), bytes);
  }

  // The level scene's children by name: a dragged piece comes to the front,
  // and a restored tree keeps its file's order (children are matched by name).
  std::map<std::string, node_state> scene_state(s_game_basis* scene) {
    std::map<std::string, node_state> states;
    for (int i = 0; i < scene->child_count; ++i) {
      e_gui::t_s_obj* node = scene->children[static_cast<size_t>(i)];
      node_state s;
      s.visible = node->visible;
      s.updating = node->updating;
      s.track = node->current_track;
      s.sequence = node->sequence ? node->sequence->name : "";
      s.anim_state = node->state;
      s.time = node->time;
      s.frame_quad = node->current_frame.quad;
      for (int k = 0; k < 4; ++k) s.frame_colour[k] = node->current_frame.colour[k];
      states[node->name] = s;
    }
    return states;
  }

  // The next start plays in Russian: a language.ini naming it, and the demo's
  // loc/ folder (its text table and fonts) beside data/.
  void play_russian() {
    extra_content = [](test_env& game) {
      game.write("language.ini", "[main]\nlanguage=russian\n");
      const std::filesystem::path loc = k_demo_data.parent_path() / "loc";
      for (const auto& entry : std::filesystem::recursive_directory_iterator(loc)) {
        if (!entry.is_regular_file()) continue;
        game.write("loc/" + std::filesystem::relative(entry.path(), loc).generic_string(), file_bytes(entry.path()));
      }
    };
  }

  std::unique_ptr<test_env> env;
  // Writes more files into the test game before it starts (a language.ini, say).
  std::function<void(test_env&)> extra_content;
};

inline void expect_same_quad(const s_corner_quad& a, const s_corner_quad& b, const std::string& what) {
  EXPECT_FLOAT_EQ(a.x0, b.x0) << what;
  EXPECT_FLOAT_EQ(a.y0, b.y0) << what;
  EXPECT_FLOAT_EQ(a.x1, b.x1) << what;
  EXPECT_FLOAT_EQ(a.y1, b.y1) << what;
  EXPECT_FLOAT_EQ(a.x2, b.x2) << what;
  EXPECT_FLOAT_EQ(a.y2, b.y2) << what;
  EXPECT_FLOAT_EQ(a.x3, b.x3) << what;
  EXPECT_FLOAT_EQ(a.y3, b.y3) << what;
}

// No script error from the demo's modules, and no file of the demo that does
// not load (the optional animations files it leaves out are passed over
// without a word).
inline bool no_error_lines(const velmora_test::log_capture& log) {
  static const char* const k_faults[] = {"SCRIPT:", "cannot", "not loaded", "damaged", "missing"};
  bool clean = true;
  for (const std::string& line : log.lines()) {
    const bool fault = std::any_of(std::begin(k_faults), std::end(k_faults),
                                   [&](const char* word) { return line.find(word) != std::string::npos; });
    if (fault) {
      ADD_FAILURE() << line;
      clean = false;
    }
  }
  return clean;
}


}  // namespace velmora_test
