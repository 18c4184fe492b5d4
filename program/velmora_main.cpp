// velmora: the game program. Run from the folder that holds data/ (demo/ for the
// demo game): it registers the tags of every game above the game shell (the
// mini-games and the arcade), then runs the game: splash, loading, main menu,
// the story slides and the levels, until the player quits. Exit status 0 after a normal quit and
// for a second instance, 1 when the start fails (the reason is in the log on stderr), 3
// when a script call is given up, 4 when memory ran out past what the game refuses (saved first),
// 5 when the display or the window was lost under the game (saved first: platform's lose_display).
// VELMORA_QUIT_AFTER_MS, read only here, posts a quit after that many ms (smoke runs);
// VELMORA_SCRIPT_LIMIT_MS and VELMORA_SCRIPT_GIVE_UP_MS shorten the script
// watchdog's times (tests of runaway scripts). The game runs on a thread of its
// own whose stack holds the scripts' deepest recursion through C code, and the
// process ends right after the profile is saved (run_game's end_process).
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "engine_library/formats/number_text.h"
#include "game_shell/app/game_app.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/window.h"
#include "program/all_games.h"

namespace {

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

// The variable's value in ms, or 0 when it is unset, not a number or not positive.
int env_ms(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return 0;
  const int ms = text_to_int(text);
  return ms > 0 ? ms : 0;
}

}  // namespace

int main() {
  // Before the first line: a closed pipe on stdout or stderr (the reader of
  // `velmora 2>&1 | head` gone) fails a write, it never ends the game.
  platform::ignore_broken_pipe();
  // Whatever bypasses the log (a script's os.write, faulthandler, a C
  // extension's own output) goes through its budget too.
  platform::hold_standard_streams();
  // Without a display SDL may still fall back to a driver that shows nothing; a
  // game nobody can see or close would run for ever. An explicit driver choice
  // (SDL_VIDEODRIVER=offscreen for smoke runs) is taken as meant.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((!driver || !*driver) && platform::is_headless()) {
    platform::log_always("APP",
                         "no display to show the game on (set DISPLAY, or SDL_VIDEODRIVER=offscreen to run "
                         "without one)");
    return 1;
  }

  s_game_run run;
  run.script_limit_ms = env_ms("VELMORA_SCRIPT_LIMIT_MS");
  run.script_give_up_ms = env_ms("VELMORA_SCRIPT_GIVE_UP_MS");
  // The game objects of every game join the type factory before any scene is built.
  run.register_layers = [] { register_all_game_tags(); };
  run.run_loop = [](s_game_app& app) {
    std::unique_ptr<quit_timer> timer;
    if (const int ms = env_ms("VELMORA_QUIT_AFTER_MS")) timer = std::make_unique<quit_timer>(ms);
    app.run_message_loop();
  };
  run.end_process = true;
  return run_game(run);
}
