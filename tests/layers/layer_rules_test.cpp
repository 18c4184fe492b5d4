/*
 * Checks the include rules through check_includes and is_source_file alone, feeding them made-up
 * paths and file texts instead of walking a real tree. A table of one-line files gives each
 * include an expected verdict. A second test feeds a text of several lines and checks that each
 * finding carries its 1-based line and a reason naming the library or layer. A third test checks
 * which file names the walker would read.
 */
#include "tests/layers/layer_rules.h"

#include <gtest/gtest.h>

namespace {

using velmora_layers::check_includes;

struct include_case {
  const char* path;
  const char* line;
  // True when check_includes returns at least one finding; the number of findings is not compared.
  bool refused;
};

// Each row is one file holding one include line; the verdicts follow the layer order
// platform <- engine_library <- effects <- slide_show <- game_shell <- (mini_games, arcade)
// <- program, and the engine areas formats <- maths <- image <- render <- gui <- widgets.
const include_case k_cases[] = {
    // down the layers: allowed
    {"effects/particle_system.cpp", "#include \"engine_library/render/graph.h\"", false},
    {"game_shell/profile_store.cpp", "#include \"platform/files.h\"", false},
    {"program/all_games.cpp", "#include \"mini_games/mini_game_3/mini_game_3.h\"", false},
    {"program/all_games.cpp", "#include \"arcade/register_arcade.h\"", false},
    {"program/velmora_main.cpp", "#include \"game_shell/app/game_app.h\"", false},
    {"slide_show/anim_widget.cpp", "#include \"effects/draw_services.h\"", false},
    // up the layers or sideways: refused
    {"engine_library/widgets/sprite.cpp", "#include \"game_shell/profile_store.h\"", true},
    {"platform/window.cpp", "#include \"engine_library/app.h\"", true},
    {"effects/draw_services.cpp", "  #  include \"slide_show/anim_widget.h\"", true},
    {"game_shell/app/game_app.cpp", "#include \"program/all_games.h\"", true},
    {"game_shell/app/game_app.cpp", "#include \"mini_games/mini_game_1/mini_game_1.h\"", true},
    {"game_shell/screens/level_screen.cpp", "#include \"arcade/register_arcade.h\"", true},
    {"mini_games/mini_game_1/mini_game_1.cpp", "#include \"program/all_games.h\"", true},
    {"mini_games/mini_game_1.cpp", "#include \"arcade/world.h\"", true},
    {"arcade/world.cpp", "#include \"mini_games/mini_game_1.h\"", true},
    {"engine_library/app.cpp", "#include \"tests/support/log_capture.h\"", true},
    {"effects/particle_lib.cpp", "#include \"bench/helpers.h\"", true},
    // areas kept apart inside the game shell: the scenes reach the level screen
    // only through the host it sets
    {"game_shell/scenes/game_basis.cpp", "#include \"game_shell/screens/level_screen.h\"", true},
    {"game_shell/scenes/type_factory.cpp", "#include \"game_shell/screens/menu_main.h\"", true},
    {"game_shell/screens/level_screen.cpp", "#include \"game_shell/scenes/level_host.h\"", false},
    {"game_shell/saved_game.cpp", "#include \"game_shell/scenes/level_host.h\"", false},
    // engine areas
    {"engine_library/widgets/sprite.cpp", "#include \"engine_library/render/texture.h\"", false},
    {"engine_library/widgets/sprite.cpp", "#include \"engine_library/app.h\"", false},
    {"engine_library/gui/menu.cpp", "#include \"engine_library/gui_resource.h\"", false},
    {"engine_library/app.cpp", "#include \"engine_library/widgets/font.h\"", false},
    {"engine_library/formats/xml_reader.cpp", "#include \"engine_library/maths/matrix.h\"", true},
    {"engine_library/gui/gui_obj.cpp", "#include \"engine_library/widgets/sprite.h\"", true},
    {"engine_library/render/graph.cpp", "#include \"engine_library/sound.h\"", true},
    // outside the layers: tests include everything, tools never include tests
    {"tests/engine_library/app_test.cpp", "#include \"tests/support/test_env.h\"", false},
    {"tests/e2e/screen_switch_test.cpp", "#include \"game_shell/profile_store.h\"", false},
    {"tools/lib/canvas.cpp", "#include \"tests/support/image_pixels.h\"", true},
    {"bench/particles.cpp", "#include \"tests/support/recording_graph.h\"", true},
    {"bench/game_shell.cpp", "#include \"program/all_games.h\"", false},
    // the helpers every test links stay below the game shell; those over the games
    // have a folder of their own
    {"testkit/recording_graph.h", "#include \"engine_library/render/graph.h\"", false},
    {"testkit/ogg_tone.cpp", "#include \"tools/lib/ogg_writer.h\"", false},
    {"testkit/level.h", "#include \"mini_games/mini_game_1/mini_game_1.h\"", true},
    {"testkit/world.h", "#include \"arcade/world.h\"", true},
    {"testkit/scene.h", "#include \"game_shell/scenes/game_basis.h\"", true},
    {"testkit/games.h", "#include \"program/all_games.h\"", true},
    {"game_testkit/hidden_object_level.h", "#include \"mini_games/mini_game_1/mini_game_1.h\"", false},
    {"game_testkit/hidden_object_level.h", "#include \"testkit/recording_graph.h\"", false},
    {"mini_games/mini_game_1/mini_game_1.cpp", "#include \"game_testkit/hidden_object_level.h\"", true},
    // wrapped libraries
    {"platform/window.cpp", "#include <SDL.h>", false},
    {"tests/platform/window_test.cpp", "#include <SDL.h>", false},
    {"bench/draw_throughput.cpp", "#include <SDL.h>", false},
    {"engine_library/app.cpp", "#include <SDL.h>", true},
    {"effects/draw_services.cpp", "#include <SDL2/SDL_rect.h>", true},
    {"engine_library/render/graph_dx7.cpp", "#include <GL/gl.h>", true},
    {"engine_library/app.cpp", "#include <X11/Xlib.h>", true},
    {"platform/x11_geometry.cpp", "#include <X11/Xlib.h>", false},
    {"engine_library/image/jpeg_decoder.cpp", "#include <jpeglib.h>", false},
    {"engine_library/image/gif_decoder.cpp", "#include <jpeglib.h>", true},
    {"tools/lib/ogg_writer.cpp", "#include <vorbis/vorbisenc.h>", false},
    {"engine_library/sound.cpp", "#include <vorbis/vorbisfile.h>", true},
    {"platform/code_page.cpp", "#include <iconv.h>", false},
    {"platform/files.cpp", "#include <iconv.h>", true},
    {"game_shell/script/python_host.cpp", "#include <Python.h>", false},
    {"game_shell/screens/level_screen.cpp", "#include <Python.h>", true},
    // not includes
    {"engine_library/app.cpp", "// #include \"game_shell/profile_store.h\" is not allowed", false},
    {"engine_library/app.cpp", "#define include \"game_shell/x.h\"", false},
    {"engine_library/app.cpp", "#include <vector>", false},
};

// All rows run inside one test, so the streamed path and line tell which row failed; a row that
// yields two findings still counts as refused.
TEST(LayerRules, EachIncludeGetsItsVerdict) {
  for (const include_case& c : k_cases) {
    // The include line is passed as the entire file text, with no trailing newline; check_includes
    // still reads it because it takes the end of the text as the end of the last line.
    const auto found = check_includes(c.path, c.line);
    EXPECT_EQ(!found.empty(), c.refused) << c.path << ": " << c.line;
  }
}

TEST(LayerRules, FindingsNameTheLineAndTheReason) {
  const auto found = check_includes("engine_library/gui/gui_obj.cpp",
                                    "// top\n\n#include \"engine_library/gui/gui_obj.h\"\r\n"
                                    "#include <SDL.h>\n#include \"mini_games/mini_game_2.h\"");
  // ASSERT rather than EXPECT, so the indexing below never runs past the vector; the findings come
  // in line order because check_includes scans the text from top to bottom.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].line, 4);
  // The reason for a wrapped library starts with the library's name, here "SDL header <SDL.h>
  // outside the files that wrap it".
  EXPECT_NE(found[0].reason.find("SDL"), std::string::npos);
  EXPECT_EQ(found[1].line, 5);
  // This reason names both folders, as in "engine_library includes the higher layer mini_games".
  EXPECT_NE(found[1].reason.find("mini_games"), std::string::npos);
}

// is_source_file matches by suffix alone, so README.md and CMakeLists.txt are skipped; the name
// must also be longer than the suffix, so a bare ".h" is not read.
TEST(LayerRules, ReadsOnlySourceFiles) {
  EXPECT_TRUE(velmora_layers::is_source_file("platform/window.cpp"));
  EXPECT_TRUE(velmora_layers::is_source_file("engine_library/render/graph.h"));
  EXPECT_FALSE(velmora_layers::is_source_file("engine_library/README.md"));
  EXPECT_FALSE(velmora_layers::is_source_file("tests/CMakeLists.txt"));
}

}  // namespace
