// System services the engine expects from the desktop: SDL video start-up
// (shared by the window and the device), screen metrics, the common data folder
// and folder creation, the single-instance lock, quit and wake-up signals and
// the message box.
// Owns no window and no GL state; the window and message queue live in window.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// SDL video.
// SDL video and events subsystems, reference counted: the first call initialises,
// the matching last shutdown_video quits. False (logged) when SDL cannot start,
// and when it fell back to a driver that shows nothing (offscreen, dummy)
// without SDL_VIDEODRIVER naming it: the display (DISPLAY, else
// WAYLAND_DISPLAY) could not be opened, and one line names it and why.
bool init_video();
void shutdown_video();
// Keeps the GL driver modules loaded so far for the life of the process (on the
// EGL drivers), so the sanitizer's leak check never sees their globals go; the
// window layer calls it after making a window.
void pin_gl_driver_modules();
// Name of the SDL video driver in use ("x11", "wayland", "offscreen", ...); empty before init.
std::string video_driver_name();
// True when no one could see a window: the offscreen or dummy driver, or no
// DISPLAY / WAYLAND_DISPLAY before SDL is started.
bool is_headless();

// Screen metrics.
// Desktop size in pixels (SM_CXSCREEN / SM_CYSCREEN): the override when set, else
// SDL's desktop display mode of the first display, else its display bounds
// (the offscreen driver has no modes), else 1024 x 768 (logged once).
int screen_width();
int screen_height();
// A width or height of 0 clears the override. While it is set, a full-screen
// window covers that desktop: its client area has the overridden size too.
void set_screen_size_override(int width, int height);
// The override's size; false while none is set.
bool screen_size_override(int* width, int* height);

// Save folder.
// $XDG_DATA_HOME when set to an absolute path, else $HOME/.local/share; empty
// when neither is usable. No trailing separator is added.
std::string common_data_folder();
// One plain folder name: non-empty, not "." or "..", no "/" or "\", no NUL or
// other control character (below 0x20, or 0x7F).
bool is_plain_path_component(std::string_view name);
// Creates every level of the path ("\" or "/" separated, through native_path),
// from the left. True when the whole path is a folder at the end; errors are
// reported as false (one log line), never thrown.
bool make_directories(const std::string& path);

// Single instance.
// An advisory lock (flock) on a file in $XDG_RUNTIME_DIR, else /tmp, named from
// the window class and title, and beside it the holder's channel: a FIFO that
// later starts write a byte into to ask it to come forward. Released with the
// object.
class single_instance_lock {
 public:
  single_instance_lock() = default;
  ~single_instance_lock();  // release()
  single_instance_lock(const single_instance_lock&) = delete;
  single_instance_lock& operator=(const single_instance_lock&) = delete;

  // False when another holder (process or lock object) has it. When the lock
  // file cannot be made at all, logs and returns true: a broken runtime folder
  // must not keep the game from starting. The holder replaces whatever lies at
  // the channel's path (a crashed holder's FIFO) with a FIFO of its own; without
  // one (logged) the game still starts, it only cannot be called forward.
  bool acquire(const std::string& class_name, const std::wstring& title);
  // Removes the channel, then unlocks.
  void release();
  bool held() const { return m_fd >= 0; }
  // True when another start asked since the last call (any number of asks
  // count once). Never blocks: the game polls it every tick.
  bool take_forward_request();

  // The lock file's and the channel's paths for this class and title: a
  // readable prefix of plain characters and a hash of the exact names, so no
  // class or title can reach outside the folder.
  static std::string lock_path(const std::string& class_name, const std::wstring& title);
  static std::string channel_path(const std::string& class_name, const std::wstring& title);

 private:
  void open_channel(const std::string& path);

  int m_fd = -1;
  int m_channel = -1;  // read end of the FIFO, non-blocking
  std::string m_channel_path;
};

// Asks the instance that holds the lock to come forward: one byte into its
// channel. Never blocks. False (one log line) when nothing listens there: no
// instance runs, or a crashed one left its FIFO behind, or the path holds
// something else than this user's FIFO.
bool bring_first_instance_forward(const std::string& class_name, const std::wstring& title);

// Quit signals.
// SIGTERM and SIGINT end the game as a normal quit does. From the first
// init_video on, our own handler (SDL's is turned off) records the signal; the
// message queue then yields wm_quit with exit code 0, and threads that watch
// long calls (the script watchdog) read quit_signal() to cut them short. Later
// signals are counted, never left to the default action (it would skip the
// save): the script watchdog ends a game that a script holds, saving first.
void install_quit_signals();
// A write past the file-size limit (RLIMIT_FSIZE, which a script may set)
// fails with EFBIG, as any failed write is handled, instead of SIGXFSZ ending
// the process in the middle of a save: the program ignores the signal from
// its start, and what a script changed about it is put back with the quit
// signals' handlers (restore_script_signals).
void ignore_file_size_signal();
// The CPU-time and timer signals end the process by default: SIGXCPU, sent
// each second past a soft CPU-time limit (RLIMIT_CPU, which a script may
// lower), and SIGALRM, SIGVTALRM and SIGPROF of an alarm or interval timer a
// script set. The program ignores them from its start, as it does the
// file-size signal; a default action a script asks for meanwhile is put back
// to "ignored" by the watchdog's rounds, and the whole action after the call
// (restore_script_signals). Past a soft CPU-time limit the call simply goes
// on (and may be stopped by the watchdog): the limit is the script's doing
// and goes back when the call returns, so the game has no reason to end.
void ignore_timer_signals();
// True for the signals the program keeps ignored (after the calls above):
// the file-size signal and the four CPU-time and timer signals.
bool kept_ignored(int signal_number);
// The number of the recorded signal, 0 when none arrived. Safe from any thread.
int quit_signal();
// How many quit signals arrived since the last clear_quit_signal.
int quit_signal_count();
// True once for each recorded signal: the message queue's question.
bool take_quit_signal();
// Forgets a recorded signal (a test program that raised one and goes on).
void clear_quit_signal();

// Quit guard: the program's, never a test's (tests raise quit signals and go
// on). From arm_quit_guard on (which installs the quit signals' handlers), a
// thread of its own watches them: a game that has not ended k_quit_guard_ms
// after the first (its main thread is held in the engine, a driver, a message
// box or a script call), or at once on a second, runs the hook (the game saves
// and names what held it) and ends with status 0. The hook gets
// k_quit_save_ms; a further quit signal meanwhile ends the game at once.
struct quit_guard_reason {
  int waited_ms = 0;           // since the first signal
  bool second_signal = false;  // a second signal, not the wait, set it off
};
using quit_guard_hook = std::function<void(const quit_guard_reason&)>;
constexpr int k_quit_guard_ms = 1000;
constexpr int k_quit_save_ms = 2000;
void arm_quit_guard(quit_guard_hook hook);

// Script wake-up. Scripts run on one thread; a call that blocks in a wait
// (time.sleep, select) hears nothing but a signal. remember_script_thread()
// records the calling thread; wake_script_thread() sends it
// script_wake_signal() (SIGUSR2), from any thread. The handler is whoever set
// one (the interpreter's); keep_system_calls_restarting() adds SA_RESTART to
// it, so that the signal only ends waits (which never restart) and no read or
// write of the game on that thread fails with EINTR.
// wake_script_thread() sends nothing while the wake-up signal's action is not
// the one remember_script_signals() saw (a script replaced it).
int script_wake_signal();
void remember_script_thread();
bool wake_script_thread();
void keep_system_calls_restarting(int signal_number);
// While a call is being stopped, the wake-up signal ends every wait, also
// those the system would restart (a read of a pipe, a lock, input):
// interrupt_script_waits() takes SA_RESTART off its action, and
// restart_script_waits() puts it back once the call is over (the game's own
// reads and writes restart again). Both leave a handler that is not the one
// remember_script_signals() saw alone.
void interrupt_script_waits();
void restart_script_waits();

// What a script may change about signals, put back after its call. Call
// remember_script_signals() on the script thread once the wake-up handler is
// set: it records that thread's mask and the wake-up signal's action.
// restore_script_signals puts back what differs and says what (the bits
// below; 0: nothing): the quit signals' handlers (ours), the file-size
// signal's action once ignore_file_size_signal ran, the timer signals' once
// ignore_timer_signals ran (only a default action while a call runs: a
// script's own handler works for its call), and with on_script_thread also
// the wake-up signal's action and the thread's mask.
// Safe from any thread (only the script thread passes true).
enum script_signal_change : unsigned {
  changed_signal_mask = 1,
  changed_wake_action = 2,
  changed_quit_handlers = 4,
  changed_file_size_action = 8,
  changed_timer_actions = 16,
};
void remember_script_signals();
unsigned restore_script_signals(bool on_script_thread);
// "the signal mask, the wake-up signal's handler" for the bits set.
std::string script_signal_change_text(unsigned changes);

// Display loss. The window layer watches its display's connection; when the
// connection or the window is lost under the game it calls lose_display from
// the thread that met the loss. On the thread that made the window (the
// game's) the hook runs at once (told true: the game's own state may be read,
// nothing of it is being changed) and the process ends with
// k_display_lost_status. On any other thread the loss is recorded and the
// game's thread ends the game at its next look at the message queue
// (end_for_lost_display); meanwhile that other thread returns when
// may_return (the library can go on over a dead connection; a watcher then
// waits k_quit_save_ms), else it waits k_quit_guard_ms itself (the game's
// thread may be waiting for it); when the game's thread has not ended the
// game by then, the hook runs there (told false). No GL or SDL video call may follow a loss
// (the context lives on the dead connection): the hook saves from memory and
// stops the game's threads. One line says what was lost.
constexpr int k_display_lost_status = 5;
using display_lost_hook = std::function<void(bool on_game_thread)>;
// An empty function removes the hook. Returns the previous one.
display_lost_hook set_display_lost_hook(display_lost_hook hook);
// The thread that makes the window records itself (the window layer does).
void note_display_thread();
bool display_lost();
void lose_display(const char* what, bool may_return);
[[noreturn]] void end_for_lost_display(const char* what);

// Threads and the end of the process.
// Runs body on a new thread whose stack has stack_bytes (reserved, touched
// only as used) and returns its result; body runs on the calling thread when
// no such thread can be made (logged). Body is told the stack it got.
int run_with_stack(size_t stack_bytes, const std::function<int(size_t stack_bytes)>& body);
// The size of the calling thread's stack (a first thread's: what its limit
// lets it grow to); 0 when the system does not say.
size_t current_thread_stack_bytes();
// Starts body on a new thread; false (nothing started) when the system has
// no thread to give. Callers log what they go without.
bool make_thread(std::thread& thread, std::function<void()> body);
// Tests: while set, run_with_stack and make_thread find no thread to be had.
void set_threads_refused(bool refused);
// Ends the process at once with the status: the standard streams are flushed,
// then no exit handler and no static destructor runs (what scripts left
// behind cannot hold the end up). With check_leaks, a sanitizer build runs
// its leak check first, as a normal exit would.
[[noreturn]] void end_process(int status, bool check_leaks);

// Memory. Gives the heap's free pages back to the system (glibc's malloc_trim),
// for the moments when much has just been freed (a level closing): the
// allocator keeps freed memory for reuse otherwise. Returns how many times it
// has run in this process.
unsigned release_free_memory();
// Fixes the allocator's thresholds (glibc's mallopt) before the game starts:
// blocks of 256 KB and more get mappings of their own, which go back to the
// system when freed, and a heap's free top beyond 1 MB is given back at once.
// Left alone, glibc raises both after every large block freed (up to 32 and
// 64 MB), and the top of a thread's heap, where the game runs, is given back
// by nothing else (release_free_memory trims only the first thread's top).
void fix_allocator_thresholds();

// Message box.
using message_box_hook = std::function<void(const std::wstring& text, const std::wstring& caption)>;
// Always logs "MSGBOX: caption: text"; then the hook when one is installed, else
// SDL_ShowSimpleMessageBox unless is_headless(). Never blocks a test.
void message_box(const std::wstring& text, const std::wstring& caption);
// An empty function removes the hook. Returns the previous one.
message_box_hook set_message_box_hook(message_box_hook hook);
// While a real box is open the main thread waits inside it, deaf to the
// message queue: a quit signal then runs the quit hook on a helper thread
// (the game saves its profile there), and the process ends with status 0, as
// after a normal quit. If the player closes the box meanwhile, the main thread
// waits for that end. Returns the previous hook; an empty one removes it.
using message_box_quit_hook = std::function<void()>;
message_box_quit_hook set_message_box_quit_hook(message_box_quit_hook hook);

}  // namespace platform
