// Tests of the shooting gallery: a gallery built in code over a recording
// renderer, with 4 x 4 TGA sprites (a fully opaque background, a standing
// target whose left half is clear), a flyer of each kind on a two-track
// animation "fly" and a count text; sounds and hit effects recorded. Then the
// script module game_2 through the real interpreter, and the gallery's own
// module run from on_built.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "effects/particle_lib.h"
#include "effects/particle_system.h"
#include "engine_library/app.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_2/mini_game_2.h"
#include "mini_games/mini_game_2/obj_find.h"
#include "platform/system.h"
#include "testkit/recording_graph.h"
#include "tests/support/hostile_numbers.h"
#include "tests/support/log_capture.h"
#include "tests/support/python_env.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using e_gui::t_s_sprite;
using mini_game_2::s_mini_game_2;
using mini_game_2::s_obj_find;

// "fly" takes half a second (the play call's duration) and moves nothing, so
// a flyer stays where the test aims; "still" is a one-frame sequence.
constexpr char k_animations[] =
    "<animations cnt=\"1\">"
    "<sequence cnt=\"2\" name=\"fly\">"
    "<track cnt=\"2\"><f t=\"0\" /><f t=\"1\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" /><f t=\"1\" /></track>"
    "</sequence>"
    "</animations>";

constexpr const char* k_miss = "data\\sound\\m_miss.ogg";
constexpr const char* k_target = "data\\sound\\m_target.ogg";

std::string tga(bool left_half_clear) {
  tools::s_canvas image(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const uint8_t alpha = left_half_clear && x < 2 ? 0 : 0xFF;
      image.set(x, y, {0x80, 0x40, 0x20, alpha});
    }
  }
  return tools::encode_tga(image, {32, false, true});
}

// The gallery with its sounds and hit-effect centres recorded.
struct test_gallery : s_mini_game_2 {
  void play_effect(const char* sound_name) override { sounds.emplace_back(sound_name); }
  void start_hit_effects(const float c[2]) override {
    centres.push_back({c[0], c[1]});
    s_mini_game_2::start_hit_effects(c);
  }
  std::vector<std::string> sounds;
  std::vector<std::array<float, 2>> centres;
};

// The parent of the gallery: the events that travel upward.
struct level_scene : s_game_basis {
  void on_activated(int) override {}
  void on_child_event(int code, t_s_obj* sender) override { events.push_back({code, sender}); }
  int count(int code) const {
    int n = 0;
    for (const auto& e : events) n += e.first == code ? 1 : 0;
    return n;
  }
  std::vector<std::pair<int, t_s_obj*>> events;
};

s_corner_quad rect(float left, float top, float right, float bottom) {
  return s_corner_quad{left, bottom, left, top, right, bottom, right, top};
}

class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_folder = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    dir.write("opaque.tga", tga(false));
    dir.write("half.tga", tga(true));
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.anim_player = new s_anim_player();
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    ASSERT_TRUE(app.gui_manager->create_root());
    ASSERT_TRUE(app.anim_player->load_from_memory(k_animations, sizeof k_animations - 1, "gallery animations"));
    previous_hook = platform::set_message_box_hook(
        [this](const std::wstring& text, const std::wstring&) { boxes.push_back(text); });
    scene = new level_scene();
    scene->name = "level";
    s_gui_manager::attach_child(app.gui_manager->root, scene);
  }
  void TearDown() override {
    platform::set_message_box_hook(previous_hook);
    app.shutdown();
    e_engine::g_app = nullptr;
    std::filesystem::current_path(previous_folder);
  }

  // The gallery "name" with: back (whole screen), stand (100..140 x 100..140,
  // left half clear), bird0 (300..340), bird2 (500..540 x 100..140), count.
  void build(const char* name, bool with_count = true) {
    gallery = new test_gallery();
    gallery->name = name;
    s_gui_manager::attach_child(scene, gallery);
    back = sprite("back", "opaque.tga", rect(0, 0, 800, 600));
    stand = sprite("stand", "half.tga", rect(100, 100, 140, 140));
    bird0 = sprite("bird0", "opaque.tga", rect(300, 100, 340, 140));
    bird2 = sprite("bird2", "opaque.tga", rect(500, 100, 540, 140));
    if (with_count) {
      count = new e_gui::t_s_text();
      count->name = "count";
      s_gui_manager::attach_child(gallery, count);
    }
    gallery->on_built();
  }
  t_s_sprite* sprite(const char* name, const char* image, const s_corner_quad& quad) {
    auto* s = new t_s_sprite();
    s->name = name;
    s->local_quad = quad;
    s->texture = app.texture_cache->load_texture(image, false);
    s->owns_texture = 0;
    s_gui_manager::attach_child(gallery, s);
    s->on_built();
    s->update_render_state();
    return s;
  }
  void shoot(float x, float y, int button = e_gui::mouse_left) {
    float p[2] = {x, y};
    EXPECT_EQ(gallery->on_mouse_down(p, button), 1);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) app.gui_manager->update(10);
  }
  s_obj_find* record(t_s_sprite* s) { return gallery->target(s->name + mini_game_2::k_target_suffix); }
  static bool playing(const t_s_obj* node) { return node->state == e_engine::anim_state_playing; }

  velmora_test::recording_graph graph{800, 600};
  velmora_test::temp_dir dir;
  std::filesystem::path previous_folder;
  e_engine::t_s_app<e_engine::s_graph> app;
  platform::message_box_hook previous_hook;
  std::vector<std::wstring> boxes;
  level_scene* scene = nullptr;
  test_gallery* gallery = nullptr;
  t_s_sprite* back = nullptr;
  t_s_sprite* stand = nullptr;
  t_s_sprite* bird0 = nullptr;
  t_s_sprite* bird2 = nullptr;
  e_gui::t_s_text* count = nullptr;
};

// [SECTION] registering and launching

TEST_F(Gallery, TargetsKeepRegistrationOrderAndAnotherRegistrationTakesTheFirstPlace) {
  build("range");
  gallery->init_object("bird0", "fly", 2, 0.5f, 0);
  gallery->init_object("stand", "fly", 1, 0.5f, 1);
  gallery->init_object("nobody", "fly", 1, 0.5f, 0);  // no such sprite: nothing
  gallery->init_object("count", "fly", 1, 0.5f, 0);   // a text, not a sprite: nothing
  const s_obj_find* first = record(bird0);
  gallery->init_object("bird0", "fly", 1, 0.25f, 0);
  ASSERT_EQ(gallery->targets().size(), 2u);
  EXPECT_EQ(gallery->targets()[0], record(bird0));
  EXPECT_NE(record(bird0), first);
  EXPECT_FLOAT_EQ(record(bird0)->speed, 0.25f);
  EXPECT_EQ(gallery->targets()[1]->name, "stand_!2_object_find");
  // The replaced record stays a child; both are plain nodes.
  EXPECT_EQ(first->parent, gallery);
  EXPECT_EQ(first->type_code, e_gui::type_obj);
}

TEST_F(Gallery, KindTwoFliesAtOnceAndAgainAfterEachFlightWhileOthersWaitForTheLauncher) {
  build("range");
  gallery->cnt_collect(5);
  gallery->init_object("bird2", "fly", 2, 0.5f, 2);
  gallery->init_object("bird0", "fly", 2, 0.5f, 0);
  gallery->init_object("stand", "fly", 1, 0.5f, 1);
  EXPECT_TRUE(playing(bird2));
  // simult is 0: over a minute of steps no kind-0 flyer starts; kind 2 keeps
  // flying, flight after flight.
  for (int i = 0; i < 6000; ++i) {
    steps(1);
    ASSERT_FALSE(playing(bird0));
    ASSERT_TRUE(playing(bird2)) << i;
  }
  EXPECT_EQ(gallery->shown, 0);
  EXPECT_FALSE(gallery->launch(record(stand)));  // a standing target never flies
}

TEST_F(Gallery, InFlightNeverExceedsSimultNorTheHitsStillMissing) {
  struct row {
    int collect;
    int simult;
    int hits_before;
    int64_t most;  // the largest shown seen
  };
  // One flyer can be up at a time (one target), unless no hit is missing.
  const row rows[] = {{5, 3, 0, 1}, {5, 1, 0, 1}, {1, 3, 0, 1}, {2, 3, 2, 0}, {-3, 3, 0, 0}, {INT_MIN, 3, 0, 0}};
  for (const row& r : rows) {
    build("range");
    gallery->cnt_collect(r.collect);
    gallery->cnt_simult(r.simult);
    gallery->init_object("bird0", "fly", 2, 0.5f, 0);
    for (int i = 0; i < r.hits_before; ++i) gallery->on_child_event(game_event_object_done, record(bird0));
    int64_t most = 0;
    int launches = 0;
    for (int i = 0; i < 6000; ++i) {
      const bool was = playing(bird0);
      steps(1);
      launches += !was && playing(bird0) ? 1 : 0;
      most = std::max(most, gallery->shown);
      ASSERT_EQ(gallery->shown, playing(bird0) ? 1 : 0) << r.collect;
    }
    EXPECT_EQ(most, r.most) << r.collect;
    if (r.most > 0) {
      EXPECT_GT(launches, 20) << r.collect;
    }
    app.gui_manager->delete_later(gallery);
    app.gui_manager->flush_deleted();
  }
}

TEST_F(Gallery, ALaunchWithoutItsAnimationFailsSoTheLauncherGoesOn) {
  build("range");
  gallery->cnt_collect(3);
  gallery->cnt_simult(1);
  gallery->init_object("bird0", "not_loaded", 2, 0.5f, 0);
  gallery->init_object("stand", "fly", 0, 0.5f, 3);  // tracks 0: flies track 0
  s_obj_find* unloaded = record(bird0);
  ASSERT_NE(unloaded, nullptr);
  bool stand_flew = false;
  for (int i = 0; i < 6000; ++i) {
    // Asked directly and through the launcher: the launch fails, and only a
    // flight that really plays is counted in flight.
    ASSERT_FALSE(gallery->launch(unloaded)) << "step " << i;
    steps(1);
    ASSERT_FALSE(playing(bird0));
    ASSERT_EQ(gallery->shown, playing(stand) ? 1 : 0) << "step " << i;
    if (playing(stand)) {
      stand_flew = true;
      EXPECT_EQ(stand->current_track, 0);
    }
  }
  EXPECT_TRUE(stand_flew);
}

// [SECTION] the shot

TEST_F(Gallery, HitsCountByKind) {
  struct row {
    const char* sprite;
    int kind;
    int shots;
    int64_t remaining_after;   // from 3
    int done_events;           // game_event_object_done seen by the parent
    bool hidden;
  };
  const row rows[] = {
      {"bird0", 0, 3, 0, 3, false},  // a kind-0 flyer can be hit again and again
      {"bird2", 2, 1, 1, 2, true},   // kind 2 counts two
      {"stand", 1, 1, 2, 1, true},   // kind 1 counts one and is gone
      {"bird0", 7, 1, 2, 1, true},   // any other kind: like kind 0, but hidden
  };
  for (const row& r : rows) {
    build("range");
    gallery->cnt_collect(3);
    t_s_sprite* s = dynamic_cast<t_s_sprite*>(t_s_obj::find_child(gallery, r.sprite));
    gallery->init_object(r.sprite, "fly", 2, 0.5f, r.kind);
    scene->events.clear();
    // The frame quad's centre, on the opaque right half of the standing target.
    const float x = r.kind == 1 ? 130.0f : (s->local_quad.x1 + s->local_quad.x2) * 0.5f;
    for (int i = 0; i < r.shots; ++i) shoot(x, 120.0f, i % 2 == 0 ? e_gui::mouse_left : e_gui::mouse_right);
    EXPECT_EQ(gallery->remaining, r.remaining_after) << r.sprite << r.kind;
    EXPECT_EQ(scene->count(game_event_object_done), r.done_events) << r.sprite << r.kind;
    EXPECT_EQ(s->visible == 0, r.hidden) << r.sprite << r.kind;
    EXPECT_EQ(gallery->sounds, std::vector<std::string>(static_cast<size_t>(r.shots), k_target)) << r.kind;
    EXPECT_EQ(scene->count(game_event_won), r.remaining_after == 0 ? 1 : 0) << r.kind;
    app.gui_manager->delete_later(gallery);
    app.gui_manager->flush_deleted();
  }
}

TEST_F(Gallery, AKindTwoHitOnTheLastOneNeededWinsOnceAndTheCounterReadsOneMore) {
  build("range");
  gallery->cnt_collect(1);
  gallery->init_object("bird2", "fly", 2, 0.5f, 2);
  ASSERT_TRUE(playing(bird2));
  shoot(520, 120);
  EXPECT_EQ(gallery->won, 1);
  EXPECT_EQ(scene->count(game_event_won), 1);
  EXPECT_EQ(gallery->remaining, -1);
  EXPECT_EQ(mini_game_2::counter_string(gallery->total - gallery->remaining, gallery->total), L"2/1");
  // The stopped flight ended with the hit; the sprite is out of play.
  EXPECT_EQ(bird2->updating, 0);
  // Input after the win is handled as before: the background misses.
  shoot(520, 120);
  EXPECT_EQ(gallery->sounds, (std::vector<std::string>{k_target, k_miss}));
  EXPECT_EQ(scene->count(game_event_won), 1);
}

TEST_F(Gallery, ShotsFallThroughHiddenTargetsAndMissOnlyOnSprites) {
  struct row {
    float x, y;
    const char* sound;  // null: no sound
  };
  build("range");
  gallery->cnt_collect(5);
  gallery->init_object("stand", "fly", 1, 0.5f, 1);
  shoot(130, 120);  // the standing target: hit and hidden
  ASSERT_EQ(stand->visible, 0);
  gallery->sounds.clear();
  const row rows[] = {
      {130, 120, k_miss},  // the hidden target passes the shot to the background
      {10, 10, k_miss},    // the background is no target
  };
  for (const row& r : rows) {
    gallery->sounds.clear();
    shoot(r.x, r.y);
    EXPECT_EQ(gallery->sounds, std::vector<std::string>{r.sound}) << r.x;
  }
  // With the background hidden, empty space takes no shot and plays nothing.
  back->visible = 0;
  gallery->sounds.clear();
  shoot(10, 10);
  EXPECT_TRUE(gallery->sounds.empty());
  EXPECT_EQ(gallery->remaining, 4);
}

TEST_F(Gallery, AStoppedOneByOneSheetIsTestedTexelByTexelElseByItsQuad) {
  build("range");
  back->visible = 0;
  gallery->init_object("stand", "fly", 1, 0.5f, 0);
  struct row {
    float x;
    bool pixel_mode;
    bool hit;
  };
  // The standing sprite's left half is clear (texels 0 and 1 of 4).
  const row rows[] = {{110, true, false}, {130, true, true}, {110, false, true}, {150, false, false}};
  for (const row& r : rows) {
    stand->columns = r.pixel_mode ? 1 : 2;
    EXPECT_EQ(mini_game_2::takes_shot(stand, r.x, 120), r.hit) << r.x << r.pixel_mode;
  }
  // While it flies the quad holds, even over its clear half.
  stand->columns = 1;
  ASSERT_TRUE(gallery->launch(record(stand)));
  EXPECT_TRUE(mini_game_2::takes_shot(stand, 110, 120));
  // A mirrored frame quad (right and left corners swapped) still takes shots inside it.
  s_corner_quad& q = stand->current_frame.quad;
  q = s_corner_quad{140, 140, 140, 100, 100, 140, 100, 100};
  EXPECT_TRUE(mini_game_2::takes_shot(stand, 120, 120));
  EXPECT_FALSE(mini_game_2::takes_shot(stand, 150, 120));
  // Not updating: no shot.
  stand->updating = 0;
  EXPECT_FALSE(mini_game_2::takes_shot(stand, 120, 120));
}

TEST_F(Gallery, HitEffectsStartAtTheFrameQuadCentreOnlyOnTheirScenes) {
  ASSERT_NE(add_particle_effect("birds0"), nullptr);
  ASSERT_NE(add_particle_effect("birds3"), nullptr);
  struct row {
    const char* scene;
    int emitters;  // birds1 and birds2 are not added: they show nothing
  };
  for (const row& r : {row{"loc_3_2", 2}, row{"range", 0}}) {
    build(r.scene);
    gallery->cnt_collect(3);
    gallery->init_object("bird0", "fly", 1, 0.5f, 0);
    shoot(310, 130);
    ASSERT_EQ(gallery->centres.size(), 1u);
    EXPECT_FLOAT_EQ(gallery->centres[0][0], 320.0f);
    EXPECT_FLOAT_EQ(gallery->centres[0][1], 120.0f);
    int running = 0;
    for (int i = 0; i < gallery->particles->emitter_count(); ++i) {
      const s_emitter_record* e = gallery->particles->emitter(i);
      if (e->active()) {
        ++running;
        EXPECT_FLOAT_EQ(e->colour_spread[0], -0.7f);
      }
    }
    EXPECT_EQ(running, r.emitters) << r.scene;
    app.gui_manager->delete_later(gallery);
    app.gui_manager->flush_deleted();
  }
  clear_particle_effects();
}

// [SECTION] mends

TEST_F(Gallery, ExtremeCountsNeitherOverflowNorWriteTooMuchText) {
  build("range");
  gallery->init_object("bird0", "fly", 1, 0.5f, 0);
  gallery->cnt_collect(INT_MIN);
  shoot(320, 120);
  EXPECT_EQ(gallery->remaining, static_cast<int64_t>(INT_MIN) - 1);
  EXPECT_EQ(gallery->won, 0);
  // Cut to 15 characters.
  EXPECT_EQ(mini_game_2::counter_string(1, INT_MIN), L"1/-2147483648");
  EXPECT_EQ(mini_game_2::counter_string(INT64_MIN, INT64_MIN), L"-92233720368547");
  EXPECT_EQ(mini_game_2::counter_string(2, 5), L"2/5");
}

TEST_F(Gallery, AFullGalleryRegistersNoTargetAndKeepsNoOrphan) {
  build("range");
  while (gallery->child_count < t_s_obj::k_max_children) {
    auto* filler = new t_s_obj();
    ASSERT_TRUE(s_gui_manager::attach_child(gallery, filler));
  }
  for (int i = 0; i < 3; ++i) gallery->init_object("bird0", "fly", 1, 0.5f, 2);
  EXPECT_TRUE(gallery->targets().empty());
  EXPECT_EQ(gallery->child_count, t_s_obj::k_max_children);
  EXPECT_FALSE(playing(bird0));
}

TEST_F(Gallery, TheGlobalIsClearedOnlyByTheGalleryItNames) {
  build("range");
  test_gallery* first = gallery;
  build("second");
  ASSERT_EQ(mini_game_2::g_current_game, gallery);
  app.gui_manager->delete_later(first);
  app.gui_manager->flush_deleted();
  EXPECT_EQ(mini_game_2::g_current_game, gallery);
  app.gui_manager->delete_later(gallery);
  app.gui_manager->flush_deleted();
  EXPECT_EQ(mini_game_2::g_current_game, nullptr);
}

TEST_F(Gallery, AMissingCounterAsksForAMessageBoxAndTheGameStillWins) {
  build("range", false);
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"Cannot initiate text object count: 'count'"});
  gallery->cnt_collect(1);
  gallery->init_object("bird0", "fly", 1, 0.5f, 0);
  shoot(320, 120);
  EXPECT_EQ(gallery->won, 1);
}

// [SECTION] game_2 and the gallery's own module

class Game2 : public Gallery {
 protected:
  void SetUp() override {
    velmora_test::require_python();
    Gallery::SetUp();
    ASSERT_TRUE(script_host::run_statement(
        ("import sys, importlib\nsys.path.insert(0, r'" + dir.path().string() + "')\nimportlib.invalidate_caches()")
            .c_str()));
  }
  void TearDown() override {
    script_host::run_statement(("import sys\nsys.path.remove(r'" + dir.path().string() + "')").c_str());
    Gallery::TearDown();
    ASSERT_FALSE(PyErr_Occurred());
  }
  bool run(const std::string& code) { return script_host::run_statement(code.c_str()); }
};

TEST_F(Game2, FunctionsKeepTheirDocumentationAndRejectWrongTuples) {
  build("range");
  ASSERT_TRUE(run(
      "import game_2\n"
      "docs = [\n"
      "  ('init_object', 'py_add_object_to_find()\\nstop animation for object.'),\n"
      "  ('cnt_collect', 'py_remove_object_down()\\nstop animation for object.'),\n"
      "  ('cnt_simult', 'py_remove_object_down()\\nstop animation for object.'),\n"
      "]\n"
      "for name, doc in docs:\n"
      "    assert getattr(game_2, name).__doc__ == doc, name\n"
      "assert game_2.__doc__ is None\n"
      "assert sorted(n for n in dir(game_2) if not n.startswith('_')) == ['cnt_collect', 'cnt_simult', 'init_object']\n"
      "bad = [\n"
      "  ('init_object', ('bird0', 'fly', 1, 0.5)), ('init_object', ('bird0', 'fly', '1', 0.5, 0)),\n"
      "  ('init_object', (None, 'fly', 1, 0.5, 0)), ('init_object', ('bird0', 'fly', 1, 'x', 0)),\n"
      "  ('cnt_collect', ()), ('cnt_collect', ('3',)), ('cnt_collect', (1, 2)), ('cnt_collect', (2**40,)),\n"
      "  ('cnt_simult', (1.5,)), ('cnt_simult', ()),\n"
      "] + [('init_object', ('bird0', 'fly', 1, v, 0)) for v in " + velmora_test::hostile_numbers_python() + "]\n"
      "for name, args in bad:\n"
      "    try:\n"
      "        getattr(game_2, name)(*args)\n"
      "    except (TypeError, OverflowError, ValueError):\n"
      "        pass\n"
      "    else:\n"
      "        raise AssertionError(name + repr(args))\n"
      "import game_2 as again\n"
      "assert again is game_2\n"));
  EXPECT_TRUE(gallery->targets().empty());
  EXPECT_EQ(gallery->total, 0);
  EXPECT_EQ(gallery->simult, 0);
}

TEST_F(Game2, WithoutAGalleryEveryFunctionReturnsNone) {
  build("range");
  mini_game_2::g_current_game = nullptr;
  ASSERT_TRUE(run(
      "import game_2\n"
      "assert [game_2.init_object('bird0', 'fly', 1, 0.5, 0), game_2.cnt_collect(3), game_2.cnt_simult(2)] == "
      "[None] * 3\n"));
  mini_game_2::g_current_game = gallery;
  EXPECT_TRUE(gallery->targets().empty());
  EXPECT_EQ(gallery->total, 0);
}

TEST_F(Game2, TheGallerysModuleRegistersItsTargetsFromOnCreate) {
  dir.write("range_module.py",
            "import game_2\n"
            "def on_create():\n"
            "    game_2.init_object('bird2', 'fly', 2, 0.5, 2)\n"
            "    game_2.init_object('stand', 'fly', 1, 0.5, 1)\n"
            "    game_2.cnt_collect(3)\n"
            "    game_2.cnt_simult(2)\n");
  build("range_module");
  ASSERT_EQ(gallery->targets().size(), 2u);
  EXPECT_EQ(gallery->total, 3);
  EXPECT_EQ(gallery->simult, 2);
  EXPECT_TRUE(playing(bird2));
  shoot(130, 120);
  shoot(520, 120);
  EXPECT_EQ(gallery->won, 1);
  EXPECT_EQ(mini_game_2::counter_string(gallery->total - gallery->remaining, gallery->total), L"3/3");
}

TEST_F(Game2, AModuleThatFailsToImportLeavesTheGalleryWithoutTargets) {
  velmora_test::log_capture log;
  dir.write("broken_range.py", "import game_2\ngame_2.init_object('bird0', 'fly', 1, 0.5, 2)\nraise ValueError('x')\n");
  build("broken_range");
  EXPECT_FALSE(PyErr_Occurred());
  EXPECT_TRUE(log.contains("broken_range: import failed"));
  // The import ran while the gallery was current: what it registered stays;
  // nothing else is called.
  EXPECT_LE(gallery->targets().size(), 1u);
  build("no_such_range_module");
  EXPECT_TRUE(gallery->targets().empty());
}

}  // namespace
