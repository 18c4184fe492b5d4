// The headless test environment: driver selection before SDL starts, the
// content folder as current folder, and the pumping that stands in for the
// message loop so that time moves only when the test steps it.
#include "tests/support/test_env.h"

#include <cstdlib>
#include <system_error>

#include "engine_library/render/graph.h"
#include "engine_library/render/graph_dx7.h"
#include "platform/code_page.h"
#include "platform/system.h"
#include "platform/window.h"
#include "testkit/utf16_bytes.h"

namespace velmora_test {

namespace {

// SDL reads its driver choice when video starts, so this runs before anything
// else of the env: the offscreen driver renders through EGL without a display.
void choose_headless_drivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace

std::string test_env::default_resource_xml() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<game w=\"800\" h=\"600\" name=\"Test\" company=\"Test Company\" product=\"Test Product\">\n"
         "</game>\n";
}

std::string test_env::texts_with_title(std::u16string_view title) {
  std::u16string units = u"game_title\t";
  units += title;
  units += u"\r\n";
  return utf16le(units);
}

// The application has no virtual destructor on purpose (app.h); what is deleted
// here is made just above as exactly that type, which clang cannot see.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdelete-non-abstract-non-virtual-dtor"
#endif
test_env::test_env(const std::string& resource_xml)
    : test_env(resource_xml, [] { return app_ptr(new app_type(), [](app_type* app) { delete app; }); }) {}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

test_env::test_env(const std::string& resource_xml, const app_factory& make_app) {
  choose_headless_drivers();
  if (!resource_xml.empty()) m_content.write("data/resource.xml", resource_xml);
  std::error_code ignored;
  m_previous_folder = std::filesystem::current_path(ignored);
  std::filesystem::current_path(m_content.path());
  platform::set_active_override(true);
  platform::set_message_box_hook([this](const std::wstring& text, const std::wstring& caption) {
    m_message_boxes.push_back(platform::utf16_to_utf8(caption) + ": " + platform::utf16_to_utf8(text));
  });
  platform::clear_message_queue();
  m_app = make_app();
  m_app->windowed = 1;
  m_app->colour_depth = 32;
  e_engine::g_app = m_app.get();
}

test_env::~test_env() {
  m_app->shutdown();
  if (e_engine::g_app == m_app.get()) e_engine::g_app = nullptr;
  m_app.reset();
  platform::clear_message_queue();
  platform::set_message_box_hook({});
  platform::set_active_override(std::nullopt);
  std::error_code ignored;
  std::filesystem::current_path(m_previous_folder, ignored);
}

bool test_env::start() { return m_app->start("data\\resource"); }

e_gui::t_s_obj* test_env::root() const { return m_app->gui_manager ? m_app->gui_manager->root : nullptr; }

int test_env::step(int n) {
  int result = app_type::tick_continue;
  for (int i = 0; i < n; ++i) {
    m_clock.advance(10);
    platform::window_message message;
    while (platform::peek_message(&message, true)) {
      if (message.message == platform::wm_quit) {
        m_quit_seen = true;
        return -1;
      }
      platform::translate_message(message);
      platform::dispatch_message(message);
    }
    result = m_app->tick();
  }
  return result;
}

void test_env::post(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  platform::post_message(m_app->window_handle(), message, wparam, lparam);
}

void test_env::mouse_at_window(uint32_t message, int x, int y) {
  post(message, 0, platform::make_point_lparam(x, y));
}

void test_env::mouse_at_logical(uint32_t message, int x, int y) { mouse_at_window(message, window_x(x), window_y(y)); }

// The smallest window pixel p with width * (p - origin) / extent reaching the
// logical value: origin + ceil(logical * extent / width) for points at or past
// 0 (truncation toward zero maps it back exactly).
int test_env::window_x(int logical_x) const {
  const e_engine::s_graph* graph = g_graph;
  if (!graph || graph->viewport_width <= 0 || m_app->width <= 0) return logical_x;
  const int64_t scaled = int64_t{logical_x} * graph->viewport_width;
  const int64_t up = scaled >= 0 ? (scaled + m_app->width - 1) / m_app->width : scaled / m_app->width;
  return graph->viewport_x + static_cast<int>(up);
}

int test_env::window_y(int logical_y) const {
  const e_engine::s_graph* graph = g_graph;
  if (!graph || graph->viewport_height <= 0 || m_app->height <= 0) return logical_y;
  const int64_t scaled = int64_t{logical_y} * graph->viewport_height;
  const int64_t up = scaled >= 0 ? (scaled + m_app->height - 1) / m_app->height : scaled / m_app->height;
  return graph->viewport_y + static_cast<int>(up);
}

std::vector<uint8_t> test_env::capture_frame() {
  std::vector<uint8_t> rgba;
  if (e_engine::s_graph_dx7* renderer = m_app->renderer()) {
    if (!renderer->capture_frame(rgba)) rgba.clear();
  }
  return rgba;
}

}  // namespace velmora_test
