// Fixtures of the game application's tests: a content folder with a game
// description whose three first screens have menu files, the screen
// animations, a profile.dat in the save folder, and a test_env hosting an
// s_game_app. The interpreter is started before the first app so that no app
// finalises it (it cannot be restarted within the test program).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine_library/formats/ini_reader.h"
#include "game_shell/app/game_app.h"
#include "testkit/profile_bytes.h"
#include "tests/support/python_env.h"
#include "tests/support/test_env.h"

namespace velmora_test {

inline std::string game_resource_xml() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<game w=\"800\" h=\"600\" name=\"Test\" company=\"Test Company\" product=\"Test Product\">\n"
         "<list_menu cnt=\"3\">\n"
         "<menu path=\"data\\menu\\splash_menu0\">splash_menu0</menu>\n"
         "<menu path=\"data\\menu\\loading_menu\">loading_menu</menu>\n"
         "<menu path=\"data\\menu\\main_menu\">main_menu</menu>\n"
         "</list_menu>\n"
         "</game>\n";
}

// One sequence of one track with one key: enough for the start to accept the file.
inline std::string menu_animations_xml() {
  return "<animations cnt=\"1\"><sequence name=\"menu_show\" cnt=\"1\"><track cnt=\"1\"><f t=\"0\"/></track>"
         "</sequence></animations>";
}

inline test_env::app_ptr make_game_app() {
  return test_env::app_ptr(new s_game_app(), [](test_env::app_type* app) { delete static_cast<s_game_app*>(app); });
}

// Where the game's profile.dat lives for the description above.
inline std::filesystem::path profile_path() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  return std::filesystem::path(data_home ? data_home : "") / "Test Company" / "Test Product" / "profile.dat";
}

// A profile with no users: windowed (1 or 0), engine cursor, volumes 0.5 and 0.7.
inline std::string profile_bytes(int windowed, int engine_cursor) {
  return profile(header(0, u"", windowed, engine_cursor, 0.5f, 0.7f), "");
}

inline void write_profile(const std::string& bytes) {
  std::filesystem::create_directories(profile_path().parent_path());
  std::ofstream(profile_path(), std::ios::binary) << bytes;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game's content without any art: menus, the screen animations.
inline void write_game_content(test_env& env) {
  for (const char* screen : {"splash_menu0", "loading_menu", "main_menu"}) {
    env.write(std::string("data/menu/") + screen + ".xml", "<menu></menu>");
  }
  env.write("data/animation/anim_menu.xml", menu_animations_xml());
}

class game_app_test : public ::testing::Test {
 protected:
  void SetUp() override {
    require_python();
    ini_clear_cache();
    std::error_code ignored;
    std::filesystem::remove(profile_path(), ignored);
    std::filesystem::remove(profile_path().string() + ".damaged", ignored);
  }
  void TearDown() override { ini_clear_cache(); }

  // The env with a fresh s_game_app over the game's content.
  void make_env() {
    env = std::make_unique<test_env>(game_resource_xml(), make_game_app);
    write_game_content(*env);
  }
  s_game_app& game() { return static_cast<s_game_app&>(env->app()); }

  std::unique_ptr<test_env> env;
};

}  // namespace velmora_test
