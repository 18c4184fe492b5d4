// The whole game on the demo content, as a player meets it: splash, loading,
// the name asked once, a user made from typed letters, story slides played or
// skipped, jigsaws solved by dragging or by the skip button, banners and the
// countdown, save and leave, a new start restoring the saved level, replay,
// the closing slide after the last level, and the exit question. Input goes
// through the window's message queue at logical points; time is the env's
// simulated clock. Asserts on the GUI tree, the profile store, profile.dat
// and the log (no script error, no demo file that fails to load).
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
#include "mini_games/mini_game_5/mini_game_5.h"
#include "platform/window.h"
#include "testkit/profile_bytes.h"
#include "tests/support/demo_data.h"
#include "tests/support/log_capture.h"
#include "tests/support/python_env.h"
#include "tests/support/test_env.h"

namespace {

using velmora_test::test_env;

constexpr uint32_t k_key_return = 13;
constexpr uint32_t k_key_escape = 27;

// The demo's save folder below XDG_DATA_HOME (company and product of its resource.xml).
std::filesystem::path demo_profile_path() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  return std::filesystem::path(data_home ? data_home : "") / "Velmora Studio" / "Velmora" / "profile.dat";
}

// Windowed, the engine's cursor, music 0.5, sound 0.7, no users.
std::string windowed_profile() {
  using namespace velmora_test;
  return profile(header(0, u"", 1, 1, 0.5f, 0.7f), "");
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct point {
  int x = 0;
  int y = 0;
};

point centre_of(const s_corner_quad& q) {
  return {static_cast<int>(std::lround((q.x0 + q.x1 + q.x2 + q.x3) / 4.0f)),
          static_cast<int>(std::lround((q.y0 + q.y1 + q.y2 + q.y3) / 4.0f))};
}

std::vector<mini_game_0::s_piece_0*> pieces_of(s_game_basis* scene) {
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

class game_flow : public ::testing::Test {
 protected:
  void SetUp() override {
    velmora_test::require_python();
    // The tags run_game registers before anything is built.
    register_particle_widgets();
    register_balloon_tags();
    register_game_shell_tags();
    mini_game_0::register_game_tags();
    mini_game_5::register_game_tags();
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
    if (without_splash) {
      for (const auto& entry : std::filesystem::directory_iterator(env->content_folder() / "data" / "splash")) {
        if (entry.path().extension() == ".jpg") std::filesystem::remove(entry.path());
      }
    }
    ASSERT_TRUE(game().init_game());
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

  // Render states as the pointer sees them: recomputed, as a drawn frame does.
  void refresh() {
    env->gui()->recompute = 1;
    game().draw_frame();
  }
  void mouse(uint32_t message, point at) {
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

  std::unique_ptr<test_env> env;
};

void expect_same_quad(const s_corner_quad& a, const s_corner_quad& b, const std::string& what) {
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
// not load: the four optional animations files are the only ones it leaves out.
bool no_error_lines(const velmora_test::log_capture& log) {
  static const char* const k_optional[] = {"anim_quest.xml", "anim_morhon.xml", "anim_hheads.xml", "anim_qmaks.xml"};
  static const char* const k_faults[] = {"SCRIPT:", "cannot", "not loaded", "damaged", "missing"};
  bool clean = true;
  for (const std::string& line : log.lines()) {
    const bool optional = std::any_of(std::begin(k_optional), std::end(k_optional),
                                      [&](const char* file) { return line.find(file) != std::string::npos; });
    const bool fault = std::any_of(std::begin(k_faults), std::end(k_faults),
                                   [&](const char* word) { return line.find(word) != std::string::npos; });
    if (fault && !optional) {
      ADD_FAILURE() << line;
      clean = false;
    }
  }
  return clean;
}

}  // namespace

// [SECTION] a Latin name, two levels by dragging, save and leave, a new start

TEST_F(game_flow, PlayerMadeByNamePlaysTwoLevelsSavesLeavesAndComesBack) {
  velmora_test::log_capture log;
  start_game(false);
  ASSERT_EQ(current_name(), "splash_menu0");
  auto* splash = dynamic_cast<cIntroSplash*>(current());
  ASSERT_NE(splash, nullptr);

  // Each picture fades in, shows and fades out in whole steps: 500 ms and
  // 2000 ms with the test past the time, 52 steps for the very first phase
  // (its clock starts at 0 before its first step), 201 and 51 for the others.
  std::vector<int> phase_steps;
  {
    int last = splash->state;
    int steps = 0;
    const void* image = splash->current_image;
    int pictures = 1;
    while (screen("splash_menu0") == splash && splash->current_image && steps < 2000) {
      env->step(1);
      ++steps;
      if (splash->state != last || splash->current_image != image) {
        phase_steps.push_back(steps);
        steps = 0;
        last = splash->state;
        if (splash->current_image != image && splash->current_image) ++pictures;
        image = splash->current_image;
      }
      if (!splash->current_image) break;
    }
    EXPECT_EQ(pictures, 2);
  }
  EXPECT_EQ(phase_steps, (std::vector<int>{52, 201, 51, 51, 201, 51}));

  // Loading hands over to the main menu, which asks for a name at once.
  bool loading_seen = false;
  ASSERT_TRUE(step_until(
      [&] {
        loading_seen = loading_seen || e_gui::t_s_obj::find_child(env->root(), "loading_menu") != nullptr;
        return current_name() == "name_menu";
      },
      300))
      << current_name();
  EXPECT_TRUE(loading_seen);
  EXPECT_EQ(e_gui::t_s_obj::find_child(env->root(), "splash_menu0"), nullptr);
  EXPECT_NE(screen("main_menu"), nullptr);
  EXPECT_EQ(user(), nullptr);
  env->step(40);
  type(u"Ann");
  key(k_key_return);
  ASSERT_NE(user(), nullptr);
  EXPECT_EQ(std::wstring(user()->name_view()), L"Ann");
  EXPECT_EQ(user()->level, 0);
  ASSERT_TRUE(wait_for_quiet_main_menu(200)) << current_name();
  // Asked once: the menu stays current.
  env->step(100);
  EXPECT_EQ(current_name(), "main_menu");
  EXPECT_EQ(screen("name_menu"), nullptr);

  // "Play": the first story slide plays to its end (7 s), then the level opens.
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  auto* slideshow = dynamic_cast<s_menu_slideshow*>(current());
  ASSERT_NE(slideshow, nullptr);
  EXPECT_NE(slideshow->widget.root().find_object("slide_1"), nullptr);
  env->step(500);
  EXPECT_EQ(g_level_screen, nullptr) << "the slide is still playing";
  s_menu_game_interface* level = wait_for_level(400);
  ASSERT_NE(level, nullptr) << current_name();
  EXPECT_EQ(level->level_scene->name, "level_1");
  EXPECT_EQ(level->balloon_shown, 1);
  EXPECT_EQ(level->goal_text, get_text("goal_1"));
  EXPECT_FALSE(level->goal_text.empty());
  // The owl tells it in its balloon, laid out in the balloon's width.
  ASSERT_NE(level->hero, nullptr);
  EXPECT_EQ(level->hero->text, level->goal_text);
  EXPECT_FALSE(level->hero->glyphs.empty());
  EXPECT_FLOAT_EQ(level->hero->balloon.width, level->hero->border_width);
  EXPECT_GT(level->hero->balloon.height, 0.0f);

  // The jigsaw by hand, after its fade-in: each piece to its target quad.
  env->step(200);
  std::vector<mini_game_0::s_piece_0*> pieces = pieces_of(level->level_scene);
  ASSERT_EQ(pieces.size(), 4u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(level->level_complete, 0);
    drag_home(pieces[i]);
    EXPECT_EQ(pieces[i]->loose, 0) << pieces[i]->name;
    expect_same_quad(pieces[i]->local_quad, pieces[i]->rect_must, pieces[i]->name);
  }
  EXPECT_EQ(level->level_scene->won, 1);
  EXPECT_EQ(level->level_complete, 1);
  EXPECT_EQ(user()->level, 1);
  EXPECT_EQ(level->balloon_shown, 0);
  // The banners come letter by letter; a click ends the countdown.
  env->step(100);
  EXPECT_GT(level->banners[0].letter_count(), 0u);
  EXPECT_EQ(current(), level);
  click_at({400, 300});

  // Slide 2, skipped, then level 2.
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  slideshow = dynamic_cast<s_menu_slideshow*>(current());
  ASSERT_NE(slideshow, nullptr);
  EXPECT_NE(slideshow->widget.root().find_object("slide_2"), nullptr);
  env->step(60);
  click("btn_over");
  level = wait_for_level(200);
  ASSERT_NE(level, nullptr) << current_name();
  EXPECT_EQ(level->level_scene->name, "level_2");

  // One piece home; the corner star shows and turns once the fade-in has
  // ended (2 s, then 0.6 s of its pop). The module hid it in on_create.
  e_gui::t_s_obj* star = e_gui::t_s_obj::find_child(level->level_scene, "corner_star");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->visible, 0);
  env->step(320);
  pieces = pieces_of(level->level_scene);
  ASSERT_EQ(pieces.size(), 6u);
  drag_home(pieces[0]);
  ASSERT_EQ(pieces[0]->loose, 0);
  ASSERT_NE(star->sequence, nullptr);
  EXPECT_EQ(star->sequence->name, "glow_evolution");
  EXPECT_EQ(star->state, e_engine::anim_state_playing);
  EXPECT_EQ(star->visible, 1);

  // Esc pauses; "btn_save_exit" keeps the level with the user and writes profile.dat.
  key(k_key_escape);
  ASSERT_TRUE(wait_for_screen("game_options_menu", 100)) << current_name();
  env->step(40);
  click("btn_save_exit");
  // The snapshot was taken when the click arrived; the step's update came after it.
  ASSERT_EQ(g_level_screen, level);
  refresh();
  const std::map<std::string, node_state> saved = scene_state(level->level_scene);
  ASSERT_TRUE(user()->has_saved_game());
  const std::string snapshot(reinterpret_cast<const char*>(user()->saved_game->buffer()), user()->saved_game_length);
  {
    using namespace velmora_test;
    const std::string expected =
        profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 1, snapshot));
    EXPECT_EQ(velmora_test::file_bytes(demo_profile_path()), expected);
    // The snapshot opens with the level scene's name.
    EXPECT_EQ(snapshot.substr(0, 11), i32(7) + "level_2");
  }
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
  EXPECT_EQ(g_level_screen, nullptr);

  // A new start (the splash pictures gone, for time): the user is back, and
  // level 2 comes back as it was left.
  start_game(true);
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
  ASSERT_NE(user(), nullptr);
  EXPECT_EQ(std::wstring(user()->name_view()), L"Ann");
  EXPECT_EQ(user()->level, 1);
  EXPECT_TRUE(user()->has_saved_game());
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  env->step(60);
  click("btn_over");
  // The level screen is built while the slide closes and is updated only
  // once it is current: from there, one update step, like the saved side.
  level = wait_for_level(200);
  ASSERT_NE(level, nullptr) << current_name();
  env->step(1);
  refresh();
  {
    const std::map<std::string, node_state> restored = scene_state(level->level_scene);
    ASSERT_EQ(restored.size(), saved.size());
    for (const auto& [name, was] : saved) {
      SCOPED_TRACE(name);
      ASSERT_EQ(restored.count(name), 1u);
      const node_state& now = restored.at(name);
      EXPECT_EQ(now.visible, was.visible);
      EXPECT_EQ(now.updating, was.updating);
      EXPECT_EQ(now.track, was.track);
      EXPECT_EQ(now.sequence, was.sequence);
      EXPECT_EQ(now.anim_state, was.anim_state);
      EXPECT_DOUBLE_EQ(now.time, was.time);
      // An animated node stands where its animation had it (the snapshot keeps its frame).
      if (was.sequence.empty()) continue;
      expect_same_quad(now.frame_quad, was.frame_quad, name);
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(now.frame_colour[k], was.frame_colour[k]);
    }
    EXPECT_EQ(saved.at("corner_star").sequence, "glow_evolution");
    EXPECT_EQ(saved.at("corner_star").visible, 1);
    EXPECT_GT(saved.at("corner_star").time, 0.0);
  }

  // "btn_replay" drops the saved game and builds the level from its file: a
  // piece placed since is loose again, and the star hidden as on_create left it.
  // (The scene takes input once its fade-in of 2 s has ended.)
  env->step(200);
  mini_game_0::s_piece_0* placed = pieces_of(level->level_scene)[2];
  drag_home(placed);
  ASSERT_EQ(placed->loose, 0);
  key(k_key_escape);
  ASSERT_TRUE(wait_for_screen("game_options_menu", 100)) << current_name();
  env->step(40);
  click("btn_replay");
  EXPECT_FALSE(user()->has_saved_game());
  level = wait_for_level(200, level);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->level_scene->name, "level_2");
  for (mini_game_0::s_piece_0* piece : pieces_of(level->level_scene)) EXPECT_EQ(piece->loose, 1) << piece->name;
  EXPECT_EQ(e_gui::t_s_obj::find_child(level->level_scene, "corner_star")->visible, 0);

  // A user past the last level: the closing slide, then the main menu with index 0.
  env->step(40);
  key(k_key_escape);
  ASSERT_TRUE(wait_for_screen("game_options_menu", 100)) << current_name();
  env->step(40);
  click("btn_save_exit");
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
  user()->level = s_user_record::k_last_level;
  user()->drop_saved_game();
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  slideshow = dynamic_cast<s_menu_slideshow*>(current());
  ASSERT_NE(slideshow, nullptr);
  EXPECT_NE(slideshow->widget.root().find_object("slide_21"), nullptr);
  ASSERT_TRUE(wait_for_quiet_main_menu(1000)) << current_name();
  EXPECT_EQ(g_level_screen, nullptr);
  EXPECT_EQ(user()->level, 0);

  // The exit question quits once its closing animation has run.
  click("btn_quit");
  ASSERT_TRUE(wait_for_screen("exit_menu", 100)) << current_name();
  env->step(40);
  click("btn_exit");
  EXPECT_EQ(game().quit, 0);
  // Still in the tree, closing.
  EXPECT_NE(e_gui::t_s_obj::find_child(env->root(), "exit_menu"), nullptr);
  int steps = 0;
  while (game().quit == 0 && steps < 200) {
    env->step(1);
    ++steps;
  }
  EXPECT_EQ(game().quit, 1);
  EXPECT_GE(steps, 20) << "the question closes over 0.3 s first";
  EXPECT_EQ(env->step(1), test_env::app_type::tick_quit);

  EXPECT_TRUE(no_error_lines(log));
}

// [SECTION] a Cyrillic name asked by "Play", the slide skipped, the skip button

TEST_F(game_flow, NameGivenOnPlayThenSlideAndJigsawAreSkipped) {
  velmora_test::log_capture log;
  start_game(true);
  ASSERT_TRUE(wait_for_screen("name_menu", 300)) << current_name();
  env->step(40);
  // An empty name closes the question without a user, and the menu does not ask again.
  key(k_key_return);
  ASSERT_TRUE(wait_for_quiet_main_menu(200)) << current_name();
  env->step(100);
  EXPECT_EQ(current_name(), "main_menu");
  EXPECT_EQ(user(), nullptr);

  // "Play" without a user asks for the name, then goes straight to the slide.
  click("btn_play");
  ASSERT_TRUE(wait_for_screen("name_menu", 100)) << current_name();
  env->step(40);
  type(u"\u0412\u0435\u0440\u0430");
  key(k_key_return);
  ASSERT_NE(user(), nullptr);
  EXPECT_EQ(std::wstring(user()->name_view()), L"\u0412\u0435\u0440\u0430");
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  env->step(60);
  click("btn_over");
  s_menu_game_interface* level = wait_for_level(100);
  ASSERT_NE(level, nullptr) << current_name();
  EXPECT_EQ(level->level_scene->name, "level_1");

  // The skip button recharges over the level's skip_time (28 s) before it works.
  ASSERT_NE(level->btn_skip, nullptr);
  const float skip_time = level->skip_time;
  EXPECT_FLOAT_EQ(skip_time, 28.0f);
  env->step(200);
  click("btn_skip");
  EXPECT_EQ(level->level_complete, 0) << "pressed before its recharge";
  EXPECT_TRUE(step_until([&] { return !level->skip_charge.is_running(); }, 2800));
  EXPECT_TRUE(level->skip_borders[0] && level->skip_borders[0]->visible);
  env->step(60);
  click("btn_skip");
  EXPECT_EQ(level->level_scene->won, 1);
  EXPECT_EQ(level->level_complete, 1);
  EXPECT_EQ(user()->level, 1);
  for (mini_game_0::s_piece_0* piece : pieces_of(level->level_scene)) EXPECT_EQ(piece->loose, 1);

  // The banners stand over the solved level until a click ends the countdown.
  env->step(200);
  EXPECT_GT(level->banners[1].letter_count(), 0u);
  EXPECT_TRUE(level->end_charge.is_running());
  EXPECT_EQ(current(), level);
  click_at({100, 100});
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 200)) << current_name();
  EXPECT_NE(dynamic_cast<s_menu_slideshow*>(current())->widget.root().find_object("slide_2"), nullptr);

  // The profile written at the end holds the Cyrillic name as UTF-16.
  env.reset();
  {
    using namespace velmora_test;
    const std::string bytes = file_bytes(demo_profile_path());
    EXPECT_EQ(bytes.substr(0, 4 + 40), i32(1) + name20(u"\u0412\u0435\u0440\u0430"));
    EXPECT_EQ(bytes.substr(s_profile_store::k_body_offset, 48), record(u"\u0412\u0435\u0440\u0430", 1, ""));
  }
  EXPECT_TRUE(no_error_lines(log));
}
