// s_game_app: the interpreter and the profile store around the engine's life,
// the start-up steps of the game in their order, the shutdown and destruction
// order, language.ini, and run_game. Touches the engine only through its
// managers' public calls; the screens it opens own themselves once in the tree.
//
// Index: [SECTION] language, [SECTION] life, [SECTION] start-up,
// [SECTION] shutdown, [SECTION] program entry.
#include "game_shell/app/game_app.h"

#include "game_shell/script/python_host.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include "effects/particle_lib.h"
#include "effects/particle_widgets.h"
#include "engine_library/cursor.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/maths/timer.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/font.h"
#include "game_shell/app/named_effects.h"
#include "game_shell/profile_store.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/hero.h"
#include "game_shell/screens/intro_splash.h"
#include "game_shell/screens/level_screen.h"
#include "game_shell/screens/menu_common.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/system.h"

namespace {

constexpr const char* k_default_font_folder = "data\\fonts\\";
constexpr const char* k_music = "data\\sound\\menu.ogg";
constexpr const char* k_counter_font = "data\\fonts\\timesnewromancyr14.xml";
constexpr const char* k_menu_animations = "data\\animation\\anim_menu.xml";
// A switch to full screen takes the display a moment; the game waits this long
// before its clock starts counting.
constexpr int k_full_screen_pause_ms = 1500;
// The menu music rises from silence over this many seconds.
constexpr float k_music_fade_in_s = 5.0f;

constexpr const char* k_cursors[][2] = {
    {"arrow", "data\\img\\cursors\\cursor.jpg"},
    {"hand", "data\\img\\cursors\\cursor_hand.jpg"},
    {"eye", "data\\img\\cursors\\cursor_eye.jpg"},
    {"puzzle", "data\\img\\cursors\\cursor_puzzle.jpg"},
    {"spray", "data\\img\\cursors\\cursor_spray.jpg"},
};

constexpr const char* k_effect_sounds[] = {
    "data\\sound\\btn_clk.ogg",
    "data\\sound\\q_open_menu.ogg",
    "data\\sound\\q_find_main_object.ogg",
    "data\\sound\\q_right_object.ogg",
    "data\\sound\\q_collect_main_object.ogg",
    "data\\sound\\q_click_object.ogg",
    "data\\sound\\miss_one.ogg",
};

// Only the first must load; the others hold animations of single screens.
constexpr const char* k_other_animations[] = {
    "data\\animation\\anim_misc.xml",  "data\\animation\\anim_quest.xml", "data\\animation\\anim_morhon.xml",
    "data\\animation\\anim_hheads.xml", "data\\animation\\anim_qmaks.xml",
};

// Every save of the profile on the way out: the main thread's at the end, a
// message box's guard on a quit signal, the script watchdog giving up a call.
// The last two run on their own threads and then end the process, so one at
// a time, and none after the store is gone.
std::mutex g_final_save_mutex;

void save_profile_on_quit() {
  std::lock_guard<std::mutex> lock(g_final_save_mutex);
  if (g_profile_store) g_profile_store->save();
}

// The display or the window went under the game: what a quit keeps is kept
// from memory, with no GL or video call (the context lived on the lost
// connection). On the game's own thread the level is kept too, where "Save
// and leave" would keep it (its state is not being changed meanwhile); then
// the threads that would outlive the save stop, in order: the mixer, the
// cursor's polling. Scripts' threads end with the process, as after a quit.
void save_for_lost_display(bool on_game_thread) {
  {
    std::lock_guard<std::mutex> lock(g_final_save_mutex);
    if (g_profile_store) {
      s_menu_game_interface* level = g_level_screen;
      s_user_record* user = g_profile_store->current_user();
      if (on_game_thread && user && level && level->level_scene && level->level_complete == 0) user->save_game();
      g_profile_store->save();
    }
  }
  if (e_engine::g_app) {
    if (e_engine::g_app->sound_mgr) e_engine::g_app->sound_mgr->shutdown();
    if (e_engine::g_app->cursor_mgr) e_engine::g_app->cursor_mgr->stop_polling();
  }
}

// The quit guard's last words: the save, then what held the game (a script
// call is named with its file and line; naming it reads what the script
// thread holds, so it comes after the save).
void end_held_game(const platform::quit_guard_reason& why) {
  save_profile_on_quit();
  if (script_host::log_call_held_at_quit(why.waited_ms)) return;
  if (why.second_signal) {
    platform::log_always("APP", "a second quit signal %d ms after the first: the game saves and ends", why.waited_ms);
  } else {
    platform::log_always("APP", "the game did not end %d ms after the quit signal: it saves and ends", why.waited_ms);
  }
}

}  // namespace

// [SECTION] language

std::string language_font_folder() {
  char language[260];
  if (ini_read_string("language.ini", "main", "language", language) != ini_found) return k_default_font_folder;
  // The value becomes a folder below "loc\": anything but one plain name could
  // reach outside it.
  if (!platform::is_plain_path_component(language)) {
    platform::log_line("APP", "language.ini: language \"%s\" is not one folder name; the fonts stay in %s", language,
                       k_default_font_folder);
    return k_default_font_folder;
  }
  return std::string("loc\\") + language + "\\fonts\\";
}

// [SECTION] life

s_game_app::s_game_app() {
  m_owns_interpreter = !script_host::is_running();
  // Without an interpreter the levels run without their scripts (the host logged why).
  if (script_host::start()) extend_python_path();
  g_profile_store = new s_profile_store(this);
  // A quit signal while a message box holds the main thread: the box's guard
  // saves the profile (nothing when none was loaded yet) and ends the process.
  // A script call the watchdog gives up does the same; the save is C++ only.
  platform::set_message_box_quit_hook(save_profile_on_quit);
  script_host::set_give_up_hook(save_profile_on_quit);
  platform::set_display_lost_hook(save_for_lost_display);
}

s_game_app::~s_game_app() {
  platform::set_message_box_quit_hook({});
  platform::set_display_lost_hook({});
  // The tree first: its nodes hold the scripts' references and reach the
  // managers while they are deleted.
  shutdown();
  {
    std::lock_guard<std::mutex> lock(g_final_save_mutex);
    if (g_profile_store) {
      g_profile_store->save();
      delete g_profile_store;
      g_profile_store = nullptr;
    }
  }
  script_host::set_give_up_hook({});
  if (m_owns_interpreter) script_host::stop();
}

bool s_game_app::extend_python_path() { return script_host::append_path("data\\menu\\levels"); }

void s_game_app::fade_out_music(const char* name, float seconds) { menu_fade_out_music(this, name, seconds); }

// [SECTION] start-up

bool s_game_app::init_game() {
  colour_depth = 32;
  g_font_folder = language_font_folder();

  if (!start("data\\resource")) {
    // A second start of the game is no failure: it ends quietly. A game
    // description refused for what it says has named the file and the cause.
    const bool refused = gui_resource != nullptr && gui_resource->description_refused();
    if (!second_instance && !refused) platform::log_always("APP", "resource for menu not loaded");
    return false;
  }
  // Scene files name game objects the engine's table does not know.
  if (gui_resource) gui_resource->factory_hook = &create_game_object;

  // Without a save folder nothing is read, and nothing written at the end.
  if (g_profile_store) {
    if (!save_folder.empty()) g_profile_store->load((save_folder + "profile.dat").c_str());
    g_profile_store->apply();
  }

  if (g_profile_store && g_profile_store->header().windowed == 0) {
    sleep_ms(k_full_screen_pause_ms);
    // The pause is not game time: the stopwatch and the tick start from now,
    // so the first update step does not make it up.
    watch[0].restart();
    last_tick_time = platform::time_get_time();
    update_accumulator = 0;
    draw_accumulator = 0;
  }

  if (cursor_mgr) {
    for (const auto& cursor : k_cursors) cursor_mgr->add_cursor(cursor[0], cursor[1]);
    cursor_mgr->select_cursor("arrow");
    if (g_profile_store && g_profile_store->header().engine_cursor != 0) cursor_mgr->set_enabled(1);
  }

  if (sound_mgr) {
    sound_mgr->load_sound(k_music, 1);
    for (const char* effect : k_effect_sounds) sound_mgr->load_sound(effect, 0);
    sound_mgr->fade_sound(k_music, true, k_music_fade_in_s, false, 0, true);
  }

  if (font_cache) {
    font_cache->load_font("data\\fonts\\small.xml");
    font_cache->load_font(k_counter_font);
    // The counter texts take their own references; they draw only once their
    // show flags are set.
    if (font_cache->find_font(k_counter_font) && gui_manager) gui_manager->set_counter_font(k_counter_font);
  }

  if (!anim_player || !anim_player->load_file(k_menu_animations)) {
    platform::log_line("APP", "animation for menu not loaded");
    return false;
  }
  // An absent one is simply not part of this game; one that exists and fails
  // to load is reported by the player.
  for (const char* file : k_other_animations) {
    if (platform::path_exists(file)) anim_player->load_file(file);
  }

  add_named_particle_effects(texture_cache);

  // "-1" names no screen, so nothing is closed. A description without the
  // splash screen leaves no screen shown (the switch logged why).
  switch_menu("-1", "splash_menu0", new cIntroSplash(), true);
  return true;
}

// [SECTION] shutdown

void s_game_app::shutdown() {
  // The tree goes before the effect records its particle systems point at.
  if (gui_manager) gui_manager->delete_all();
  clear_particle_effects();
  app_type::shutdown();
}

// [SECTION] program entry

namespace {

// The game's own boundaries refuse what memory cannot be had (a texture, an
// image, what a script asks for) and go on; what reaches the loop's top
// cannot go on. Kept from the start for that moment: under an address-space
// limit (a script may have set one it cannot take back) the memory it frees
// is what the save is made with. A block this size is a mapping of its own
// (see fix_allocator_thresholds), untouched until then.
constexpr size_t k_save_reserve_bytes = size_t{4} << 20;
void* g_save_reserve = nullptr;

int run_started_game(const s_game_run& run);

int end_for_want_of_memory(bool end_process) {
  std::free(g_save_reserve);
  g_save_reserve = nullptr;
  platform::log_always("APP", "out of memory: the game saves the profile and ends (status %d)", k_out_of_memory_status);
  try {
    save_profile_on_quit();
  } catch (const std::bad_alloc&) {
    platform::log_always("APP", "out of memory: the profile could not be saved; the file from before stays");
  }
  // What is left of the game is not taken down: that would need memory too.
  if (end_process) platform::end_process(k_out_of_memory_status, false);
  return k_out_of_memory_status;
}

int run_game_here(const s_game_run& run) {
  // The display first: a start that cannot show its window ends here with
  // the line that says why, before the instance lock or the save folder is
  // touched (a game held up without a window would keep the next start out).
  if (!platform::init_video()) {
    if (run.end_process) platform::end_process(1, true);
    return 1;
  }
  const int status = run_started_game(run);
  platform::shutdown_video();
  if (run.end_process) platform::end_process(status, true);
  return status;
}

int run_started_game(const s_game_run& run) {
  if (!g_save_reserve) g_save_reserve = std::malloc(k_save_reserve_bytes);
  std::unique_ptr<s_game_app> app;
  int status = 0;
  try {
    // Every tag any menu or scene file may name is known before the first is built.
    register_particle_widgets();
    register_balloon_tags();
    register_game_shell_tags();
    if (run.register_layers) run.register_layers();
    if (run.script_limit_ms > 0) script_host::set_call_limit_ms(run.script_limit_ms);
    if (run.script_give_up_ms > 0) script_host::set_give_up_ms(run.script_give_up_ms);

    app = std::make_unique<s_game_app>();
    e_engine::g_app = app.get();
    if (app->init_game()) {
      if (run.run_loop) {
        run.run_loop(*app);
      } else {
        app->run_message_loop();
      }
    } else if (!app->second_instance) {
      platform::log_always("APP", "the game could not start (the lines above give the reason)");
      status = 1;
    }
  } catch (const std::bad_alloc&) {
    // Before the app goes: its store holds the profile.
    status = end_for_want_of_memory(run.end_process);
  }
  if (app) {
    app->shutdown();
    if (run.end_process) app->keep_interpreter();
    app.reset();
  }
  e_engine::g_app = nullptr;
  // Leak checking as at a normal exit (run_game_here): nothing is left to
  // free but the interpreter's own memory.
  return status;
}

}  // namespace

int run_game(const s_game_run& run) {
  // Levels and child games load and free many large images: with fixed
  // thresholds their memory goes back to the system after each.
  platform::fix_allocator_thresholds();
  platform::ignore_file_size_signal();
  // An alarm, an interval timer or a CPU-time limit a script set must not end
  // the game: their signals are ignored from here on.
  platform::ignore_timer_signals();
  if (!run.end_process) return run_game_here(run);
  // A quit signal ends the game within a moment whatever holds it, from the
  // first line of the start on.
  platform::arm_quit_guard(end_held_game);
  // Scripts recurse through C code down to the capped recursion limit, far
  // deeper than a first thread's 8 MB hold: the game gets a thread of its own.
  return platform::run_with_stack(script_host::k_script_stack_bytes, [&run](size_t stack_bytes) {
    // The first thread's stack, when no other could be had, holds fewer levels.
    script_host::fit_to_stack(stack_bytes);
    return run_game_here(run);
  });
}
