// velmora: the game program. Run from the folder that holds data/ (demo/ for the
// demo game): it creates the application and the profile store, starts it on
// "data\resource", applies the profile, loads the cursors, sounds, fonts and
// screen animations, fades the menu music in, opens the first demo screen (the
// demo then goes on to the second, to the screen of every widget and to the
// story slides), runs the message loop, shuts down and saves profile.dat. Exit
// status 0 after a normal quit and for a second instance, 1 when the start or
// the screen animations fail (the reason is in the log on stderr).
// VELMORA_QUIT_AFTER_MS, read only here, posts a quit after that many ms (smoke runs).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "effects/particle_widgets.h"
#include "engine_library/app.h"
#include "engine_library/cursor.h"
#include "engine_library/formats/number_text.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_manager.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/checkbox.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/list.h"
#include "game_shell/profile_store.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/window.h"
#include "slide_show/anim_widget.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;

// Posts the quit message once the time is up, unless the game ended first.
class quit_timer {
 public:
  explicit quit_timer(int ms) {
    m_thread = std::thread([this, ms] {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (!m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopped; })) {
        platform::post_quit_message(0);
      }
    });
  }
  ~quit_timer() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopped = true;
    }
    m_done.notify_one();
    m_thread.join();
  }
  quit_timer(const quit_timer&) = delete;
  quit_timer& operator=(const quit_timer&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_stopped = false;
  std::thread m_thread;
};

// The demo screens of demo/data/menu, in the order they follow each other:
// the two animated screens switch on by themselves, the widget screen only
// through its OK button (a person is meant to try its controls).
constexpr const char* k_first_screen = "demo_menu_one";
constexpr const char* k_second_screen = "demo_menu_two";
constexpr const char* k_widget_screen = "demo_widgets";
constexpr const char* k_slide_screen = "demo_slides";
// The story slides data\slide\scene_N.xml, N from 1 to 21 (21 closes the game).
constexpr int k_first_slide = 1;
constexpr int k_last_slide = 21;
constexpr const char* k_music = "data\\sound\\menu.ogg";
constexpr const char* k_click_sound = "data\\sound\\btn_clk.ogg";
// How long an opened demo screen stays before it switches by itself, in ms of
// game time (which stands still while the window is not active).
constexpr int k_demo_hold_ms = 2000;

// The screen object for a demo screen's name (defined below the classes).
e_gui::t_s_menu* make_demo_screen(const std::string& screen_name);

// The screen after the named one.
std::string next_screen_of(const std::string& screen_name) {
  if (screen_name == k_first_screen) return k_second_screen;
  if (screen_name == k_second_screen) return k_widget_screen;
  if (screen_name == k_widget_screen) return k_slide_screen;
  return k_first_screen;
}

// A demo screen: once opened, Space or Enter, or the hold time running out,
// switches to the next screen with its create and delete animations.
class demo_screen : public e_gui::t_s_menu {
 public:
  // The panels are submenus, which start hidden: they slide in with the screen.
  void on_built() override {
    for (int i = 0; i < child_count; ++i) children[static_cast<size_t>(i)]->visible = 1;
    e_gui::t_s_menu::on_built();
  }

  void on_opened() override {
    m_opened = true;
    m_shown_ms = 0;
    platform::log_line("DEMO", "screen %s opened", name.c_str());
  }

  // Every click on a screen sounds.
  int on_mouse_down(float point[2], int button) override {
    if (application && application->sound_mgr) application->sound_mgr->play_sound(k_click_sound, false);
    return e_gui::t_s_menu::on_mouse_down(point, button);
  }

  int on_key_down(int key) override {
    if (key != platform::vk_space && key != platform::vk_return) return 0;
    switch_to_next();
    return 1;
  }

  void step(int dt_ms) override {
    e_gui::t_s_menu::step(dt_ms);
    if (!m_opened || m_switching || !m_switches_by_itself) return;
    m_shown_ms += dt_ms;
    if (m_shown_ms >= k_demo_hold_ms) switch_to_next();
  }

  void on_child_event(int code, e_gui::t_s_obj* sender) override {
    if (code == e_gui::gui_event_menu_activated) platform::log_line("DEMO", "screen %s is current", name.c_str());
    e_gui::t_s_menu::on_child_event(code, sender);
  }

 protected:
  // Once per screen, and only after it opened: the next screen takes over.
  void switch_to_next() {
    if (!m_opened || m_switching || !application) return;
    m_switching = true;
    const std::string next = next_screen_of(name);
    application->switch_menu(name.c_str(), next.c_str(), make_demo_screen(next), false);
  }

  bool m_opened = false;
  bool m_switching = false;
  bool m_switches_by_itself = true;
  int m_shown_ms = 0;
};

// The screen with every widget: fills its list, reports what the controls do
// and hands keys and characters to the focused control (the name box). Only
// its OK button switches on.
class widget_screen : public demo_screen {
 public:
  widget_screen() { m_switches_by_itself = false; }

  void on_built() override {
    static constexpr const char* k_rows[] = {"btn_play", "btn_options", "btn_profile", "btn_credits", "btn_exit"};
    auto* list = static_cast<e_gui::t_s_list*>(find_child_of_type(this, "list_rows", e_gui::type_list));
    if (list) {
      for (const char* key : k_rows) list->add_row(get_text(key));
      list->select_row(0);
    }
    e_gui::t_s_menu::on_built();
  }

  int on_key_down(int key) override { return focused_child ? focused_child->on_key_down(key) : 0; }
  int on_char(int ch) override { return focused_child ? focused_child->on_char(ch) : 0; }

  void on_child_event(int code, e_gui::t_s_obj* sender) override {
    const char* from = sender ? sender->name.c_str() : "";
    if (code == e_gui::gui_event_click && sender && sender->name == "btn_ok") {
      platform::log_line("DEMO", "%s clicked", from);
      switch_to_next();
      return;
    }
    if (code == e_gui::gui_event_checkbox_toggled) {
      platform::log_line("DEMO", "%s is now %d", from, static_cast<e_gui::t_s_checkbox*>(sender)->checked);
    } else if (code == e_gui::gui_event_list_row_clicked) {
      platform::log_line("DEMO", "%s row chosen", from);
    }
    demo_screen::on_child_event(code, sender);
  }
};

// The story slides one after another, hosted as the game's slide-show screen
// hosts them: the screen forwards its 10 ms steps and its drawing to the
// player, lends the root its own colour (so the screen's fades reach every
// inheriting object) and goes on when the root's animation has ended. A slide
// that does not load is skipped (the loader logged why).
class slide_screen : public demo_screen {
 public:
  slide_screen() { m_switches_by_itself = false; }

  void on_opened() override {
    demo_screen::on_opened();
    m_slide = k_first_slide - 1;
    next_slide();
  }

  int on_key_down(int key) override {
    if (key == platform::vk_escape) {
      m_slide = k_last_slide;
      switch_to_next();
      return 1;
    }
    if (key != platform::vk_space && key != platform::vk_return) return 0;
    next_slide();
    return 1;
  }

  void step(int dt_ms) override {
    demo_screen::step(dt_ms);
    if (!m_opened || m_switching) return;
    if (m_widget.is_root_stopped()) {
      next_slide();
      if (m_switching) return;
    }
    m_widget.root().set_host_color(colour);
    m_widget.root().set_dirty();
    m_widget.update(dt_ms);
  }

  void draw() override {
    demo_screen::draw();
    if (m_opened) m_widget.draw();
  }

 private:
  // Loads and plays the slide after the current one; past the last, the
  // screen switches on.
  void next_slide() {
    while (++m_slide <= k_last_slide) {
      const std::string path = "data\\slide\\scene_" + std::to_string(m_slide) + ".xml";
      if (m_widget.load_scene(path.c_str())) {
        platform::log_line("DEMO", "slide %d plays", m_slide);
        m_widget.root().play(true);
        return;
      }
    }
    switch_to_next();
  }

  e_slide_show::c_anim_widget m_widget;
  int m_slide = 0;
};

e_gui::t_s_menu* make_demo_screen(const std::string& screen_name) {
  if (screen_name == k_widget_screen) return new widget_screen();
  if (screen_name == k_slide_screen) return new slide_screen();
  return new demo_screen();
}

// The profile (read from the save folder; without one nothing is read or
// written), then the game's cursors, sounds and fonts in the order the game
// loads them. Missing cursors, sounds and fonts are skipped (each loader logs).
void load_profile_and_resources(app_type* app, s_profile_store* profile) {
  if (!app->save_folder.empty()) profile->load((app->save_folder + "profile.dat").c_str());
  profile->apply();

  static constexpr const char* k_cursors[][2] = {
      {"arrow", "data\\img\\cursors\\cursor.jpg"},
      {"hand", "data\\img\\cursors\\cursor_hand.jpg"},
      {"eye", "data\\img\\cursors\\cursor_eye.jpg"},
      {"puzzle", "data\\img\\cursors\\cursor_puzzle.jpg"},
      {"spray", "data\\img\\cursors\\cursor_spray.jpg"},
  };
  if (app->cursor_mgr) {
    for (const auto& cursor : k_cursors) app->cursor_mgr->add_cursor(cursor[0], cursor[1]);
    app->cursor_mgr->select_cursor("arrow");
    if (profile->header().engine_cursor != 0) app->cursor_mgr->set_enabled(1);
  }

  static constexpr const char* k_effects[] = {
      k_click_sound,
      "data\\sound\\q_open_menu.ogg",
      "data\\sound\\q_find_main_object.ogg",
      "data\\sound\\q_right_object.ogg",
      "data\\sound\\q_collect_main_object.ogg",
      "data\\sound\\q_click_object.ogg",
      "data\\sound\\miss_one.ogg",
  };
  if (app->sound_mgr) {
    app->sound_mgr->load_sound(k_music, 1);
    for (const char* effect : k_effects) app->sound_mgr->load_sound(effect, 0);
    // The menu music rises from silence over 5 s.
    app->sound_mgr->fade_sound(k_music, true, 5.0f, false, 0, true);
  }

  if (app->font_cache) {
    app->font_cache->load_font("data\\fonts\\small.xml");
    app->font_cache->load_font("data\\fonts\\timesnewromancyr14.xml");
    // The GUI manager's counter texts take it too; they draw only once their show flags are set.
    if (app->gui_manager) app->gui_manager->set_counter_font("data\\fonts\\timesnewromancyr14.xml");
  }
}

// The screen animations must load; then the first demo screen opens. False
// (the reason logged) when the animations are missing.
bool open_demo(app_type* app) {
  if (!app->anim_player || !app->anim_player->load_file("data\\animation\\anim_menu.xml")) {
    platform::log_line("APP", "animation for menu not loaded");
    return false;
  }
  // The game goes on without a screen when the first one cannot be built (the
  // switch logged why).
  app->switch_menu("-1", k_first_screen, make_demo_screen(k_first_screen), false);
  return true;
}

// The variable's value in ms, or 0 when it is unset, not a number or not positive.
int quit_after_ms() {
  const char* text = std::getenv("VELMORA_QUIT_AFTER_MS");
  if (!text || !*text) return 0;
  const int ms = text_to_int(text);
  return ms > 0 ? ms : 0;
}

}  // namespace

int main() {
  // Without a display SDL may still fall back to a driver that shows nothing; a
  // game nobody can see or close would run for ever. An explicit driver choice
  // (SDL_VIDEODRIVER=offscreen for smoke runs) is taken as meant.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((!driver || !*driver) && platform::is_headless()) {
    platform::log_line("APP", "no display to show the game on (set DISPLAY, or SDL_VIDEODRIVER=offscreen to run "
                       "without one)");
    return 1;
  }

  // The application object has no virtual destructor (the game class derives from
  // it later); it lives in main's frame for the whole run.
  // The particle widgets' tags join the engine's tag table before any menu is built.
  register_particle_widgets();

  app_type application;
  app_type* app = &application;
  e_engine::g_app = app;
  // The game asks for a 32-bit full-screen mode.
  app->colour_depth = 32;
  // The store exists before the start (Alt+Enter reaches it) and saves after the
  // shutdown, to the path its load was given.
  auto profile = std::make_unique<s_profile_store>(app);
  g_profile_store = profile.get();

  int status = 0;
  if (!app->start("data\\resource")) {
    if (!app->second_instance) {
      platform::log_line("APP", "the game could not start (the lines above give the reason)");
      status = 1;
    }
  } else {
    load_profile_and_resources(app, profile.get());
    if (!open_demo(app)) status = 1;
  }
  if (status == 0 && app->paint_enabled) {
    std::unique_ptr<quit_timer> timer;
    if (const int ms = quit_after_ms()) timer = std::make_unique<quit_timer>(ms);
    app->run_message_loop();
  }
  app->shutdown();
  profile->save();
  profile.reset();
  e_engine::g_app = nullptr;
  return status;
}
