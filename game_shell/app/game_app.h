// s_game_app: the one application object of the game. Adds to the engine's
// application what the game needs around its run: the hosted interpreter, the
// profile store (g_profile_store), the game's resources (cursors, sounds,
// fonts, animations, named particle effects) and the first screen; and
// run_game, the program entry's steps with their exit status. Owns the
// profile store and, when it started it, the interpreter.
#pragma once

#include <functional>
#include <string>

#include "engine_library/app.h"

class s_game_app final : public e_engine::t_s_app<e_engine::s_graph> {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;

  // The base's defaults (800 x 600, colour depth 16, 10 ms steps), the
  // interpreter with the level folder on its path, and the profile store with
  // its defaults in g_profile_store.
  s_game_app();
  // Shuts down what is still alive (the GUI tree goes first, with every script
  // reference its nodes hold), saves the profile to the path its load was
  // given, deletes the store, then finalises the interpreter when this app
  // started it: a process that cannot restart it (a test program) starts it
  // before the first app and keeps it.
  ~s_game_app();
  s_game_app(const s_game_app&) = delete;
  s_game_app& operator=(const s_game_app&) = delete;

  // Appends the native form of "data\menu\levels" to the interpreter's path;
  // true when that ran without a script error (the error is logged).
  bool extend_python_path();
  // The start-up steps in order; false (the reason logged) when the engine
  // does not start (second_instance tells a second start of the game apart)
  // or the screen animations do not load. Ends with the splash screen current.
  bool init_game();
  // The named particle effects, then the engine's members. Safe to call twice.
  void shutdown();
  // Fades the named sound out over seconds, without looping or restarting it.
  void fade_out_music(const char* name, float seconds);
  // The destructor then leaves the interpreter running: the process ends
  // right after (run_game with end_process), and finalising would run what
  // scripts left behind (exit handlers, finalisers, threads it waits for).
  void keep_interpreter() { m_owns_interpreter = false; }

 private:
  bool m_owns_interpreter = false;
};

// [language] The font folder language.ini selects: "loc\<language>\fonts\" when
// its section "main" holds a key "language" whose value is one plain folder
// name, else "data\fonts\" (a value that is not is logged and ignored).
std::string language_font_folder();

// [program entry] What the program's main does, as one call.
struct s_game_run {
  // The layers above the game shell (mini-games, arcade games) register their
  // GUI tags and game-object tags here, before anything is built.
  std::function<void()> register_layers;
  // Runs the message loop of a started game; empty: run_message_loop. The
  // program wraps it (a quit timer for smoke runs), tests replace it.
  std::function<void(s_game_app&)> run_loop;
  // The program's own run: the game runs on a thread whose stack holds the
  // scripts' deepest recursion (the recursion cap fits the first thread's
  // when that thread cannot be had), once the profile is saved the process
  // ends with the status (platform::end_process), so nothing a script
  // registered for the end or left running can hold the quit up, and a game
  // that a quit signal does not end within a moment is saved and ended by the
  // quit guard (platform::arm_quit_guard). Tests keep their process.
  bool end_process = false;
  // The script watchdog's call limit and give-up delay in ms; 0 keeps its own
  // (5 s each: what a player gets).
  int script_limit_ms = 0;
  int script_give_up_ms = 0;
};

// Opens the display (a start whose display cannot be opened ends there with
// status 1 and one line, before the instance lock or the save folder),
// registers the game shell's own tags, then the layers', creates the
// application (g_app while it lives), starts it and runs the loop, shuts it
// down and destroys it. 0 after a normal quit and for a second instance (which
// leaves the player's files alone); 1 when the start fails, the reason logged
// on stderr; k_out_of_memory_status when memory ran out beyond what the game's
// own boundaries refuse (one line, the profile saved, nothing else taken down);
// platform::k_display_lost_status when the display or the window was lost (the
// profile and the level saved, the process ended at once).
constexpr int k_out_of_memory_status = 4;
int run_game(const s_game_run& run = {});
