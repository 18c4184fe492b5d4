// test_env: one headless application for whole-engine tests: SDL's offscreen
// video and dummy audio drivers, a content folder of its own (the current folder
// while the env lives), the simulated clock, the window always active, steps of
// 10 ms, input posted through the real message queue, and frame read-back.
// Owns the application, the clock and the folder; it never edits engine state
// beyond the fields a test asks it to set before start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace velmora_test {

class test_env {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;
  // The application an env hosts, destroyed through its own type (the base has
  // no virtual destructor: a game application passes a deleter of its class).
  using app_ptr = std::unique_ptr<app_type, void (*)(app_type*)>;
  using app_factory = std::function<app_ptr()>;

  // An 800 x 600 description with the company and product below, no screens.
  static std::string default_resource_xml();
  // UTF-16LE texts.txt bytes (U+FEFF first) holding "game_title" TAB title.
  static std::string texts_with_title(std::u16string_view title);

  // Writes data\resource.xml (when resource_xml is not empty) into a new content
  // folder and makes that folder the current one. The app is windowed with a
  // 32-bit full-screen depth, as the game sets it; change fields before start.
  explicit test_env(const std::string& resource_xml = default_resource_xml());
  // The same with the application make_app returns (made once the content
  // folder is current, before the fields above are set).
  test_env(const std::string& resource_xml, const app_factory& make_app);
  // Shuts the app down, then returns to the previous current folder.
  ~test_env();
  test_env(const test_env&) = delete;
  test_env& operator=(const test_env&) = delete;

  // Writes a file below the content folder (a relative path with "/").
  void write(const std::string& relative, std::string_view bytes) const { m_content.write(relative, bytes); }
  const std::filesystem::path& content_folder() const { return m_content.path(); }

  // app().start("data\\resource"); g_app is set while the env lives.
  bool start();
  app_type& app() { return *m_app; }
  fake_clock& clock() { return m_clock; }
  // The GUI manager and its root once start made them, else null.
  s_gui_manager* gui() const { return m_app->gui_manager; }
  e_gui::t_s_obj* root() const;

  // n times: the clock moves 10 ms, queued messages are dispatched (a quit is
  // remembered in quit_seen() and stops the stepping), and the app ticks. The
  // last tick's result, or -1 when a quit message stopped the stepping.
  int step(int n = 1);
  bool quit_seen() const { return m_quit_seen; }

  // Input. Window pixels go as they are; logical points are turned into the
  // window pixel that maps back onto them through the renderer's viewport.
  void post(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
  void mouse_at_window(uint32_t message, int x, int y);
  void mouse_at_logical(uint32_t message, int x, int y);
  void key(uint32_t message, uint32_t code) { post(message, code, 0); }
  int window_x(int logical_x) const;
  int window_y(int logical_y) const;

  // The render target as RGBA bytes, rows from the top; empty without a renderer.
  std::vector<uint8_t> capture_frame();

  // Message boxes shown so far ("caption: text", UTF-8); none ever blocks.
  const std::vector<std::string>& message_boxes() const { return m_message_boxes; }

 private:
  temp_dir m_content;
  std::filesystem::path m_previous_folder;
  fake_clock m_clock;
  app_ptr m_app{nullptr, nullptr};
  std::vector<std::string> m_message_boxes;
  bool m_quit_seen = false;
};

}  // namespace velmora_test
