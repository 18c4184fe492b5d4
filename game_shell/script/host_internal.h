// What the interpreter host's own files share: the state the watchdog keeps
// about the running call, and the set-up and tear-down steps each file owns.
// Included only by the host's files in this folder (python_host.cpp,
// script_errors.cpp, error_repeats.cpp, watchdog.cpp, signal_guard.cpp,
// directory_guard.cpp, limit_guard.cpp, timer_guard.cpp, process_guard.cpp,
// script_environment.cpp, stuck_place.cpp);
// nothing outside them may rely on it.
#pragma once

#include "game_shell/script/python_host.h"

#include <atomic>
#include <string>

namespace script_host::internal {

// [errors] script_errors.cpp
// str(object) as UTF-8 (cut at 2 KB, saying how much), or a placeholder.
std::string to_text(PyObject* object);
// A traceback's entries as the traceback module writes them, running no Python.
std::string plain_traceback(PyObject* traceback);
// "<Type>: <message>" on one line ("<Type>" alone for an empty message).
std::string summary(PyObject* type, PyObject* value);
// One log line per line of text under the context, at most k_logged_error_lines.
void log_text_lines(const char* context, const std::string& text);
// The traceback module's formatters as the interpreter started with them.
void keep_traceback_formatters();
void drop_traceback_formatters();

// [repeats] error_repeats.cpp
// True when an error with this context, first line and place (may be empty)
// repeats one logged within the same outermost call or the last second: it
// is counted, and the caller logs nothing. False: the caller logs it whole.
bool counted_as_repeat(const std::string& context, const std::string& what, const std::string& place);
// After an outermost callback (its error logged): the counts whose second is
// over, one line each.
void log_repeat_counts();
// "<file>, line <n>, in <function>" of a traceback's innermost entry ("" for none).
std::string innermost_place(PyObject* traceback);
// A guard's line about what the call changed ("<call>: <text>"), counted like
// an error when the same call changes the same again: a script that does it
// in every callback gets its first line and then a count about once a second.
void log_put_back(const watched_call* call, const std::string& text) noexcept;

// [watchdog] watchdog.cpp
// The outermost call running now or, between calls, the last one (its error
// is logged after it has returned): what "within a call" means for repeats.
unsigned long long outermost_call_chain();
// While it lives, nested in a game function on the script thread: the host's
// own work for the scripts (a callback called back and its error's lines)
// is the script's time, not the game's.
class script_time {
 public:
  script_time();
  ~script_time();
  script_time(const script_time&) = delete;
  script_time& operator=(const script_time&) = delete;

 private:
  bool m_resumed = false;
};
enum interrupt_reason : int { interrupt_none = 0, interrupt_time = 1, interrupt_quit = 2 };
// The serial of the outermost call running now (0: none).
extern std::atomic<unsigned long long> g_running_call;
// The outermost call's own object (its name).
extern std::atomic<const watched_call*> g_running_watch;
// Script thread only: the nesting depth of calls.
extern int g_call_depth;
// The exception the watchdog raises: a BaseException, like KeyboardInterrupt.
extern PyObject* g_interrupt_type;
// What the last interruption said (script thread only).
extern int g_last_reason;
// The call whose interruption the unraisable hook already logged.
extern unsigned long long g_reported_in_call;
// The serial the latest ask was for, read by the wake-up signal's handler.
extern std::atomic<unsigned long long> g_asked_call;
// What the watchdog put back while the running call ran (platform's bits),
// for the line the script thread logs when the call returns.
extern std::atomic<unsigned> g_signal_changes;
// "interrupted after 5 s" or "interrupted: the game is quitting".
std::string interrupt_text(int reason);
// Raises the interruption when the call asked for is still the one running
// (script thread, inside the eval loop); -1 when it raised.
int interrupt_script(unsigned long long serial);
// Started with the interpreter (it runs every other file's set-up in order),
// stopped before it goes.
void start_watchdog();
void stop_watchdog();

// [signal guard] signal_guard.cpp
// The wake-up signal's handler in the interpreter, on the script thread.
bool install_wake_handler();
// The signal functions scripts reach mark the signal state touched.
void guard_signal_functions();
// After the outermost call: what it changed about signals goes back, one line.
void restore_signals(const watched_call* call);
void drop_signal_guard();

// [working directory] directory_guard.cpp
// os.chdir and os.fchdir remember the folder before a script's first change.
void guard_working_directory();
// After the outermost call: the folder goes back, with one line.
void restore_working_directory(const watched_call* call);

// [limits] limit_guard.cpp
// Reads the process's resource limits as the game runs under them; the
// resource module's setrlimit and prlimit no longer lower a hard limit.
void guard_process_limits();
// The watchdog's rounds: marks the limits for the next call's end to look at
// when one differs (a change the resource module did not see).
void notice_limit_changes();
// After the outermost call: the limits that differ go back, with one line.
void restore_limits(const watched_call* call);

// [timers] timer_guard.cpp
// Reads the game's own timers (normally none); the signal module's alarm and
// setitimer remember the timers before a script's first change.
void guard_timers();
// The watchdog's rounds: marks a timer running that no call of the signal
// module set (ctypes), when the game has none of its own.
void notice_timer_changes();
// After the outermost call: the timers it set are cancelled, with one line.
void restore_timers(const watched_call* call);

// [process settings] process_guard.cpp
// Reads the file-creation mask, the priority and the process group the game
// runs with; os.umask, nice, setpriority, setpgid, setpgrp and setsid mark
// them touched.
void guard_process_settings();
// The watchdog's rounds: marks the mask for the next call's end when it
// differs (a change os.umask did not see).
void notice_process_changes();
// After the outermost call: the mask, the priority and the group when
// touched go back, with one line each.
void restore_process_settings(const watched_call* call);

// [environment] script_environment.cpp
void cap_recursion_limit();
void install_unraisable_hook();
void watch_collections();
void log_script_output();
void drop_environment();

// [stuck place] stuck_place.cpp
// Records the script thread (call it there) and the interpreter's library folder.
void remember_script_frames();
// "<file>, line <n>, in <function>" where the script thread sits, read without the GIL.
std::string stuck_place();
// True for a file of the interpreter's own library (a call stuck there is
// named by the level's line that called into it too).
bool in_interpreter_library(const std::string& file);
// Which eval loop the script thread runs now (on that thread, with the GIL): a
// game function's own work runs in its caller's, script code it runs in a new one.
const void* script_eval_marker();
// True when the script thread runs another eval loop than the marker's (read
// without the GIL); always true where this build cannot tell.
bool script_code_runs_past(const void* marker);

}  // namespace script_host::internal
