// System services over SDL2 and POSIX: video start-up count, screen metrics,
// save folder, single-instance flock and its FIFO, quit and wake-up signals,
// message box. Owns the video reference count and the message-box hooks; no
// window state.
#include "platform/system.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/log.h"

namespace platform {
namespace {

std::mutex g_video_mutex;
int g_video_count = 0;

std::mutex g_screen_mutex;
int g_screen_override_w = 0;
int g_screen_override_h = 0;

std::mutex g_hook_mutex;
message_box_hook g_message_box_hook;
message_box_quit_hook g_message_box_quit_hook;

// The thread that runs scripts: written once before the flag is set.
pthread_t g_script_thread{};
std::atomic<bool> g_script_thread_known{false};

// Written by the signal handler: a lock-free atomic is all it may touch.
std::atomic<int> g_quit_signal{0};
std::atomic<int> g_quit_count{0};
std::atomic<bool> g_quit_signal_taken{false};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_quit_signal(int signal_number) {
  int expected = 0;
  g_quit_signal.compare_exchange_strong(expected, signal_number);
  g_quit_count.fetch_add(1);
}

// What remember_script_signals saw: the script thread's mask and the wake-up
// signal's action. Written once on the script thread before the flag is set.
sigset_t g_script_mask;
struct sigaction g_wake_action {};
std::atomic<bool> g_script_signals_known{false};
// Set once install_quit_signals has put our handler in place: only then is a
// different one a script's doing.
std::atomic<bool> g_quit_handlers_installed{false};
std::atomic<bool> g_file_size_signal_ignored{false};
std::atomic<bool> g_timer_signals_ignored{false};
// The CPU-time and timer signals (see ignore_timer_signals).
constexpr int k_timer_signals[] = {SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF};

bool same_action(const struct sigaction& a, const struct sigaction& b) {
  return a.sa_handler == b.sa_handler && (a.sa_flags & SA_RESTART) == (b.sa_flags & SA_RESTART);
}

bool same_mask(const sigset_t& a, const sigset_t& b) {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&a, signal_number) != sigismember(&b, signal_number)) return false;
  }
  return true;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Desktop size from SDL, or the 1024 x 768 fallback when SDL has no display.
void desktop_size(int* width, int* height) {
  {
    std::lock_guard<std::mutex> lock(g_screen_mutex);
    if (g_screen_override_w > 0 && g_screen_override_h > 0) {
      *width = g_screen_override_w;
      *height = g_screen_override_h;
      return;
    }
  }
  SDL_DisplayMode mode{};
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    *width = mode.w;
    *height = mode.h;
    return;
  }
  // Drivers without display modes (offscreen) still report their display bounds.
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    *width = bounds.w;
    *height = bounds.h;
    return;
  }
  static std::once_flag logged;
  std::call_once(logged, [] { platform::log_line("SYSTEM", "no desktop display mode; screen taken as 1024x768"); });
  *width = 1024;
  *height = 768;
}

// 64-bit FNV-1a: a stable, dependency-free name hash for the lock file.
uint64_t fnv1a(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// SDL's EGL drivers load Mesa's EGL vendor library for each display and unload
// it at quit; the allocations it keeps in its globals then look leaked to the
// sanitizer (one per window made). Keeping the library loaded for the life of
// the process costs nothing on the next start and keeps leak checks meaningful.
void pin_egl_vendor_library() {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "offscreen" && driver != "wayland" && driver != "kmsdrm") return;
  static std::once_flag pinned;
  std::call_once(pinned, [] {
    // Deliberately never closed: RTLD_NODELETE is the point.
    if (!::dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE)) {
      log_line("SYSTEM", "EGL vendor library not pinned: %s", ::dlerror());
    }
  });
}

// The EGL vendor library loads the driver module (".../dri/NAME_dri.so") when a
// window's display is made and unloads it when the display ends; Mesa's driver
// keeps a one-time set-up in its globals, which then looks leaked just as the
// vendor library's did. Each driver module loaded so far is pinned the same way.
int pin_driver_module(struct dl_phdr_info* info, size_t, void*) {
  const char* path = info->dlpi_name;
  if (!path || !std::strstr(path, "/dri/")) return 0;
  // RTLD_NOLOAD takes only a module already loaded; deliberately never closed.
  if (!::dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
    log_line("SYSTEM", "GL driver module %s not pinned: %s", path, ::dlerror());
  }
  return 0;
}

}  // namespace

void pin_gl_driver_modules() {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "offscreen" && driver != "wayland" && driver != "kmsdrm") return;
  dl_iterate_phdr(pin_driver_module, nullptr);
}

// [SECTION] SDL video

namespace {

// Drivers that show nothing: SDL falls back to them when no display opens.
bool shows_nothing(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

// SDL_VIDEODRIVER (the variable, or the hint of that name) may name several
// drivers, comma-separated, in any case (as SDL reads it).
bool driver_asked_for(const std::string& driver) {
  const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!wanted) return false;
  const std::string list = wanted;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    if (comma - start == driver.size() && SDL_strncasecmp(list.c_str() + start, driver.c_str(), driver.size()) == 0) {
      return true;
    }
    start = comma + 1;
  }
  return false;
}

// Why the local X display ":N" (or "unix:N"), N its number, did not open, as
// its socket answers a connect.
std::string why_local_x_display(const std::string& number) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  const auto try_connect = [](const std::string& name, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (name.size() + offset >= sizeof address.sun_path) return ENAMETOOLONG;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : errno;
    ::close(fd);
    return result;
  };
  // Linux servers listen on an abstract name as well as on the file.
  if (try_connect(path, true) == 0 || try_connect(path, false) == 0) {
    return "the X server there refused the connection (not authorised?)";
  }
  const int error = try_connect(path, false);
  if (error == ENOENT) return "no X server runs there (no socket " + path + ")";
  if (error == ECONNREFUSED) return "the X server there is gone (its socket " + path + " refuses connections)";
  return "its socket " + path + " does not answer (" + std::strerror(error) + ")";
}

// The display SDL was to open, and why it did not open, as far as can be told.
std::string display_failure_line() {
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (x_display && *x_display) {
    const std::string name = x_display;
    const size_t colon = name.rfind(':');
    std::string why = "no X server answers there";
    if (colon != std::string::npos) {
      const std::string host = name.substr(0, colon);
      std::string number = name.substr(colon + 1);
      number = number.substr(0, number.find('.'));
      const bool digits = !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
      if (digits && (host.empty() || host == "unix")) why = why_local_x_display(number);
    }
    return "cannot open the display \"" + name + "\" (DISPLAY): " + why;
  }
  if (wayland && *wayland) {
    return std::string("cannot open the display \"") + wayland + "\" (WAYLAND_DISPLAY): no compositor answers there";
  }
  return "no display to open (DISPLAY and WAYLAND_DISPLAY are unset)";
}

}  // namespace

bool init_video() {
  std::lock_guard<std::mutex> lock(g_video_mutex);
  if (g_video_count > 0) {
    ++g_video_count;
    return true;
  }
  // Full-screen desktop windows would otherwise minimise when focus leaves them.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The first click on an inactive window is delivered, as Windows does.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Mesa's threaded GL front end takes the driver's vertex and triangle-setup
  // work off the main thread (on a software rasterizer that is most of a
  // frame's draw cost). Read when the first context is made; a value the user
  // set is kept, so mesa_glthread=false still turns it off.
  setenv("mesa_glthread", "true", 0);
  // SIGTERM and SIGINT are the game's own (see install_quit_signals): SDL's
  // handler would only queue a quit that a busy main thread never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  install_quit_signals();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (wanted && shows_nothing(wanted)) {
      log_always("SYSTEM", "SDL video start failed: %s", SDL_GetError());
    } else {
      log_always("SYSTEM", "%s; SDL video start failed: %s", display_failure_line().c_str(), SDL_GetError());
    }
    return false;
  }
  // SDL tries each driver in turn and ends on one that shows nothing: a
  // game nobody can see or close would run on, holding the single instance.
  // Only a driver asked for by name is taken as meant (the tests', smoke runs').
  const char* chosen = SDL_GetCurrentVideoDriver();
  if (chosen && shows_nothing(chosen) && !driver_asked_for(chosen)) {
    log_always("SYSTEM", "%s; the game ends (SDL_VIDEODRIVER=offscreen runs it without a window)",
               display_failure_line().c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  g_video_count = 1;
  pin_egl_vendor_library();
  return true;
}

void shutdown_video() {
  std::lock_guard<std::mutex> lock(g_video_mutex);
  if (g_video_count == 0) return;
  if (--g_video_count == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// [SECTION] quit signals

void install_quit_signals() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a signal must not turn a file write into a failure.
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT}) {
      if (sigaction(signal_number, &action, nullptr) != 0) {
        log_line("SYSTEM", "signal %d: handler not installed: %s", signal_number, std::strerror(errno));
      }
    }
    g_quit_handlers_installed.store(true);
  });
}

void ignore_file_size_signal() {
  if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
    log_line("SYSTEM", "signal %d: not ignored: %s", SIGXFSZ, std::strerror(errno));
    return;
  }
  g_file_size_signal_ignored.store(true);
}

// Ignored rather than handled: an ignored signal interrupts no system call on
// any thread, and a timer a script left running until its call ends costs
// nothing. A handler would also end every wait of the audio and cursor threads.
void ignore_timer_signals() {
  bool all = true;
  for (int signal_number : k_timer_signals) {
    if (::signal(signal_number, SIG_IGN) == SIG_ERR) {
      log_line("SYSTEM", "signal %d: not ignored: %s", signal_number, std::strerror(errno));
      all = false;
    }
  }
  if (all) g_timer_signals_ignored.store(true);
}

bool kept_ignored(int signal_number) {
  if (signal_number == SIGXFSZ) return g_file_size_signal_ignored.load();
  for (int timer_signal : k_timer_signals) {
    if (signal_number == timer_signal) return g_timer_signals_ignored.load();
  }
  return false;
}

int quit_signal() { return g_quit_signal.load(); }

int quit_signal_count() { return g_quit_count.load(); }

bool take_quit_signal() { return g_quit_signal.load() != 0 && !g_quit_signal_taken.exchange(true); }

void clear_quit_signal() {
  g_quit_signal.store(0);
  g_quit_count.store(0);
  g_quit_signal_taken.store(false);
}

// [SECTION] quit guard

namespace {

void end_box_processes();

// How the hook's run ends: it returned, the time is up, or a further signal.
struct quit_save_state {
  std::atomic<bool> done{false};
};

[[noreturn]] void end_held_game(const quit_guard_hook& hook, const quit_guard_reason& reason) {
  const int signals_then = quit_signal_count();
  auto state = std::make_shared<quit_save_state>();
  std::thread saver;
  const bool on_its_own = platform::make_thread(saver, [hook, reason, state] {
    hook(reason);
    state->done.store(true);
  });
  if (on_its_own) {
    saver.detach();
    const auto give_up_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_quit_save_ms);
    while (!state->done.load()) {
      if (quit_signal_count() > signals_then) {
        log_always("SYSTEM", "another quit signal while the game saves: it ends now");
        break;
      }
      if (std::chrono::steady_clock::now() >= give_up_at) {
        log_always("SYSTEM", "the save on the quit did not finish within %d ms: the game ends without it",
                   k_quit_save_ms);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } else {
    // No thread to save on: here, then, however long it takes.
    hook(reason);
  }
  // A message box left open would outlive the game.
  end_box_processes();
  end_process(0, false);
}

// Polls every 20 ms: well inside the grace, and nothing to do between signals.
void guard_quit(const quit_guard_hook& hook) {
  using steady = std::chrono::steady_clock;
  steady::time_point first{};
  bool seen = false;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (quit_signal() == 0) {
      seen = false;  // a test program cleared it
      continue;
    }
    const steady::time_point now = steady::now();
    if (!seen) first = now;
    seen = true;
    const int waited = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - first).count());
    if (quit_signal_count() >= 2) end_held_game(hook, {waited, true});
    if (waited >= k_quit_guard_ms) end_held_game(hook, {waited, false});
  }
}

}  // namespace

void arm_quit_guard(quit_guard_hook hook) {
  static std::once_flag armed;
  std::call_once(armed, [&hook] {
    install_quit_signals();
    std::thread guard;
    if (!make_thread(guard, [hook = std::move(hook)] { guard_quit(hook); })) {
      log_line("SYSTEM", "no thread for the quit guard: a game held after a quit signal stays up");
      return;
    }
    guard.detach();
  });
}

// [SECTION] display loss

namespace {

std::mutex g_display_lost_mutex;
display_lost_hook g_display_lost_hook;
std::atomic<bool> g_display_lost{false};
pthread_t g_display_thread{};
std::atomic<bool> g_display_thread_known{false};
// The one thread that ends the game for a loss: a second one to arrive (the
// game's thread and a watcher at once) waits for the end.
std::mutex g_display_ending_mutex;
thread_local bool t_ending_for_lost_display = false;

bool on_display_thread() {
  return g_display_thread_known.load() && ::pthread_equal(::pthread_self(), g_display_thread) != 0;
}

}  // namespace

display_lost_hook set_display_lost_hook(display_lost_hook hook) {
  std::lock_guard<std::mutex> lock(g_display_lost_mutex);
  display_lost_hook previous = std::move(g_display_lost_hook);
  g_display_lost_hook = std::move(hook);
  return previous;
}

void note_display_thread() {
  g_display_thread = ::pthread_self();
  g_display_thread_known.store(true);
}

bool display_lost() { return g_display_lost.load(); }

namespace {

// The end itself: the hook, then the process. One thread gets here; a second
// to arrive waits for the end.
[[noreturn]] void end_now(bool game_thread) {
  // Held until the process ends: never unlocked.
  g_display_ending_mutex.lock();
  t_ending_for_lost_display = true;
  if (!game_thread) {
    log_line("SYSTEM", "the game's thread did not end the game in time after the loss: the profile is saved "
             "from another thread");
  }
  display_lost_hook hook;
  {
    std::lock_guard<std::mutex> lock(g_display_lost_mutex);
    hook = g_display_lost_hook;
  }
  if (hook) hook(game_thread);
  // A message box's process has lost its display too, or would outlive the game.
  end_box_processes();
  end_process(k_display_lost_status, false);
}

// Records the loss (one line); true when this call was the first.
bool record_loss(const char* what) {
  if (g_display_lost.exchange(true)) return false;
  char thread_name[32] = "";
  if (!on_display_thread()) {
    char name[16] = "";
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    std::snprintf(thread_name, sizeof thread_name, " (met on thread \"%s\")", name);
  }
  log_always("SYSTEM", "%s%s: the game saves and ends (status %d)", what ? what : "the display was lost", thread_name,
             k_display_lost_status);
  return true;
}

}  // namespace

void end_for_lost_display(const char* what) {
  // The hook met the loss again (it must not touch the display, but a
  // library under it might): the save is as far as it got.
  if (t_ending_for_lost_display) end_process(k_display_lost_status, false);
  record_loss(what);
  const bool game_thread = on_display_thread();
  if (!game_thread) {
    // The game's thread sees the loss at its next message, and may hold
    // what the save reads meanwhile: it is given the quit guard's time.
    std::this_thread::sleep_for(std::chrono::milliseconds(k_quit_guard_ms));
  }
  end_now(game_thread);
}

void lose_display(const char* what, bool may_return) {
  if (t_ending_for_lost_display) end_process(k_display_lost_status, false);
  if (on_display_thread() || !may_return) end_for_lost_display(what);
  // Another thread (the GL driver's own) met it and may go on: the game's
  // thread may be waiting for this one, and ends the game at its next
  // message. A watcher ends it if that does not come within the time a quit
  // gets to save (the game's thread may sit in a present's fence wait of up
  // to 1 s first).
  if (!record_loss(what)) return;
  std::thread watcher;
  if (!make_thread(watcher, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(k_quit_save_ms));
        end_now(false);
      })) {
    end_for_lost_display(what);
  }
  watcher.detach();
}

// [SECTION] script wake-up

int script_wake_signal() { return SIGUSR2; }

void remember_script_thread() {
  if (g_script_thread_known.load()) return;
  g_script_thread = ::pthread_self();
  g_script_thread_known.store(true);
}

bool wake_script_thread() {
  if (!g_script_thread_known.load()) return false;
  // Without a handler the signal's default action would end the process; a
  // handler a script put there (a traceback dumper) is not ours to call.
  struct sigaction current {};
  if (::sigaction(SIGUSR2, nullptr, &current) != 0 || current.sa_handler == SIG_DFL ||
      current.sa_handler == SIG_IGN) {
    return false;
  }
  if (g_script_signals_known.load() && current.sa_handler != g_wake_action.sa_handler) return false;
  return ::pthread_kill(g_script_thread, SIGUSR2) == 0;
}

namespace {

// The wake-up signal's action with SA_RESTART set or cleared, when its
// handler is still the one remember_script_signals saw.
void set_wake_restarting(bool restarting) {
  if (!g_script_signals_known.load()) return;
  struct sigaction current {};
  if (::sigaction(SIGUSR2, nullptr, &current) != 0 || current.sa_handler != g_wake_action.sa_handler) return;
  if (((current.sa_flags & SA_RESTART) != 0) == restarting) return;
  if (restarting) {
    current.sa_flags |= SA_RESTART;
  } else {
    current.sa_flags &= ~SA_RESTART;
  }
  ::sigaction(SIGUSR2, &current, nullptr);
}

}  // namespace

void interrupt_script_waits() { set_wake_restarting(false); }

void restart_script_waits() { set_wake_restarting((g_wake_action.sa_flags & SA_RESTART) != 0); }

void remember_script_signals() {
  if (g_script_signals_known.load()) return;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &g_script_mask);
  ::sigaction(SIGUSR2, nullptr, &g_wake_action);
  g_script_signals_known.store(true);
}

unsigned restore_script_signals(bool on_script_thread) {
  unsigned changes = 0;
  for (int signal_number : {SIGTERM, SIGINT}) {
    if (!g_quit_handlers_installed.load()) break;
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler != on_quit_signal) {
      struct sigaction action {};
      action.sa_handler = on_quit_signal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      ::sigaction(signal_number, &action, nullptr);
      changes |= changed_quit_handlers;
    }
  }
  if (g_file_size_signal_ignored.load()) {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      ::signal(SIGXFSZ, SIG_IGN);
      changes |= changed_file_size_action;
    }
  }
  if (g_timer_signals_ignored.load()) {
    for (int signal_number : k_timer_signals) {
      struct sigaction current {};
      if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
      // While a call runs a script's own handler stays: only the default
      // action would end the game.
      if (!on_script_thread && current.sa_handler != SIG_DFL) continue;
      ::signal(signal_number, SIG_IGN);
      changes |= changed_timer_actions;
    }
  }
  if (!on_script_thread || !g_script_signals_known.load()) return changes;
  // The action before the mask: a wake-up left pending under the mask is then
  // delivered to our handler, which finds no call to stop.
  struct sigaction current {};
  if (::sigaction(SIGUSR2, nullptr, &current) == 0 && !same_action(current, g_wake_action)) {
    ::sigaction(SIGUSR2, &g_wake_action, nullptr);
    changes |= changed_wake_action;
  }
  sigset_t mask;
  if (::pthread_sigmask(SIG_SETMASK, &g_script_mask, &mask) == 0 && !same_mask(mask, g_script_mask)) {
    changes |= changed_signal_mask;
  }
  return changes;
}

std::string script_signal_change_text(unsigned changes) {
  std::string text;
  const std::pair<unsigned, const char*> names[] = {
      {changed_signal_mask, "the thread's signal mask"},
      {changed_wake_action, "the wake-up signal's handler"},
      {changed_quit_handlers, "the quit signals' handlers"},
      {changed_file_size_action, "the file-size signal's action"},
      {changed_timer_actions, "the CPU-time and timer signals' actions"},
  };
  for (const auto& [bit, name] : names) {
    if ((changes & bit) == 0) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

void keep_system_calls_restarting(int signal_number) {
  struct sigaction current {};
  if (::sigaction(signal_number, nullptr, &current) != 0) return;
  if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN || (current.sa_flags & SA_RESTART) != 0) return;
  current.sa_flags |= SA_RESTART;
  if (::sigaction(signal_number, &current, nullptr) != 0) {
    log_line("SYSTEM", "signal %d: system calls not set to restart: %s", signal_number, std::strerror(errno));
  }
}

std::string video_driver_name() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

bool is_headless() {
  std::string driver = video_driver_name();
  if (driver.empty()) {
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (wanted) driver = wanted;
  }
  if (driver == "offscreen" || driver == "dummy") return true;
  if (!driver.empty() && driver != "x11" && driver != "wayland") return false;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (!display || !*display) && (!wayland || !*wayland);
}

// [SECTION] Screen metrics

int screen_width() {
  int w = 0, h = 0;
  desktop_size(&w, &h);
  return w;
}

int screen_height() {
  int w = 0, h = 0;
  desktop_size(&w, &h);
  return h;
}

void set_screen_size_override(int width, int height) {
  std::lock_guard<std::mutex> lock(g_screen_mutex);
  if (width <= 0 || height <= 0) width = height = 0;
  g_screen_override_w = width;
  g_screen_override_h = height;
}

bool screen_size_override(int* width, int* height) {
  std::lock_guard<std::mutex> lock(g_screen_mutex);
  if (g_screen_override_w <= 0 || g_screen_override_h <= 0) return false;
  if (width) *width = g_screen_override_w;
  if (height) *height = g_screen_override_h;
  return true;
}

// [SECTION] Save folder

std::string common_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid by the XDG rules and are ignored.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) {
    std::string path = home;
    if (path.back() != '/') path += '/';
    return path + ".local/share";
  }
  return {};
}

bool is_plain_path_component(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

bool make_directories(const std::string& path) {
  if (path.empty()) return false;
  const std::string native = native_path(path);
  // Every prefix before a separator, then the whole path; existing levels are fine.
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i < native.size() && native[i] != '/') continue;
    const std::string level = native.substr(0, i);
    if (::mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) {
      log_line("SYSTEM", "cannot create folder %s: %s", level.c_str(), std::strerror(errno));
      return false;
    }
  }
  if (!is_folder(native)) {
    log_line("SYSTEM", "not a folder: %s", native.c_str());
    return false;
  }
  return true;
}

// [SECTION] Single instance

single_instance_lock::~single_instance_lock() { release(); }

namespace {

// The runtime folder and the name shared by the lock file and the channel.
std::string instance_file_stem(const std::string& class_name, const std::wstring& title) {
  const std::string title_utf8 = utf16_to_utf8(title);
  std::string folder = "/tmp";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && is_folder(runtime)) folder = runtime;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();

  // A readable prefix of plain ASCII characters, then a hash of the exact
  // class and title, so distinct titles never share a lock.
  std::string prefix;
  for (char c : class_name + "-" + title_utf8) {
    if (prefix.size() >= 32) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_';
    if (plain) prefix += c;
    else if (c == ' ') prefix += '_';
  }
  const std::string key = class_name + '\n' + title_utf8;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
  return folder + "/velmora-" + prefix + "-" + hash;
}

// Only this user's FIFO may carry requests: in /tmp anyone could leave
// something else under the name.
bool is_own_fifo(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

std::string single_instance_lock::lock_path(const std::string& class_name, const std::wstring& title) {
  return instance_file_stem(class_name, title) + ".lock";
}

std::string single_instance_lock::channel_path(const std::string& class_name, const std::wstring& title) {
  return instance_file_stem(class_name, title) + ".fifo";
}

bool single_instance_lock::acquire(const std::string& class_name, const std::wstring& title) {
  if (m_fd >= 0) return true;
  const std::string path = lock_path(class_name, title);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    log_line("SYSTEM", "cannot open instance lock %s: %s; starting anyway", path.c_str(), std::strerror(errno));
    return true;
  }
  // flock locks belong to the open file description, so a second lock object in
  // the same process is refused just as another process is.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      log_line("SYSTEM", "another instance is running (%s)", path.c_str());
      return false;
    }
    log_line("SYSTEM", "cannot lock %s: %s; starting anyway", path.c_str(), std::strerror(error));
    return true;
  }
  // The holder's process id, for whoever inspects the file.
  char pid[32];
  const int length = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(::getpid()));
  if (::ftruncate(fd, 0) == 0 && ::write(fd, pid, static_cast<size_t>(length)) < 0) {
    log_line("SYSTEM", "cannot write %s: %s", path.c_str(), std::strerror(errno));
  }
  m_fd = fd;
  open_channel(channel_path(class_name, title));
  return true;
}

void single_instance_lock::open_channel(const std::string& path) {
  // Holding the lock, nobody else listens at this path: what lies there is a
  // crashed holder's leftover (or a stranger's file), and a fresh FIFO
  // replaces it. A file that cannot be removed (another user's in /tmp)
  // makes mkfifo fail, and the game runs without a channel.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    log_line("SYSTEM", "cannot remove the old instance channel %s: %s", path.c_str(), std::strerror(errno));
    return;
  }
  if (::mkfifo(path.c_str(), 0600) != 0) {
    log_line("SYSTEM", "cannot make the instance channel %s: %s", path.c_str(), std::strerror(errno));
    return;
  }
  // Non-blocking, so neither this open (no writer yet) nor any read waits.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 || !is_own_fifo(fd)) {
    log_line("SYSTEM", "cannot open the instance channel %s: %s", path.c_str(),
             fd < 0 ? std::strerror(errno) : "not this user's FIFO");
    if (fd >= 0) ::close(fd);
    return;
  }
  m_channel = fd;
  m_channel_path = path;
}

bool single_instance_lock::take_forward_request() {
  if (m_channel < 0) return false;
  bool asked = false;
  char bytes[64];
  for (;;) {
    const ssize_t n = ::read(m_channel, bytes, sizeof bytes);
    if (n > 0) {
      asked = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // 0: no writer has it open; EAGAIN: a writer has, with nothing more sent.
    return asked;
  }
}

void single_instance_lock::release() {
  if (m_channel >= 0) {
    // Removed while the lock is still held, so a newcomer's own FIFO is never
    // the one that goes.
    ::close(m_channel);
    ::unlink(m_channel_path.c_str());
    m_channel = -1;
    m_channel_path.clear();
  }
  if (m_fd < 0) return;
  // The lock file stays: unlinking it would let a newcomer lock a fresh inode
  // while a slower one still waits on the old.
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}

bool bring_first_instance_forward(const std::string& class_name, const std::wstring& title) {
  const std::string path = single_instance_lock::channel_path(class_name, title);
  // O_NONBLOCK: opening a FIFO that nobody reads fails at once (ENXIO)
  // instead of waiting for a reader that a crashed holder will never be.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    log_line("SYSTEM", "no running instance listens on %s: %s", path.c_str(),
             errno == ENXIO ? "its channel was left behind" : std::strerror(errno));
    return false;
  }
  if (!is_own_fifo(fd)) {
    ::close(fd);
    log_line("SYSTEM", "%s is not this user's instance channel; nothing sent", path.c_str());
    return false;
  }
  const char ask = 'F';
  ssize_t n = -1;
  do {
    n = ::write(fd, &ask, 1);
  } while (n < 0 && errno == EINTR);
  // A full pipe (EAGAIN) already holds unanswered asks: this one is among them.
  const bool sent = n == 1 || (n < 0 && errno == EAGAIN);
  if (!sent) log_line("SYSTEM", "cannot write to the instance channel %s: %s", path.c_str(), std::strerror(errno));
  ::close(fd);
  return sent;
}

// [SECTION] Message box

namespace {

// SDL's X11 box runs in a process forked from the main thread (so that its
// locale cannot touch ours); left alone it would outlive the game, its window
// still up and the single-instance lock it inherited still held.
// The box is forked from whichever thread runs the game (the program's game
// thread, not the first one): every thread's children are looked at.
void end_box_processes() {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream children(task.path() / "children");
    pid_t child = 0;
    while (children >> child) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
}

// A quit signal arrived while a box is open: the game's last words, then the
// end of the process. Runs on the box's guard thread; the main thread is
// inside the box (or waiting for this thread), so nothing else touches what
// the hook saves.
[[noreturn]] void quit_from_box(int signal_number) {
  message_box_quit_hook hook;
  {
    std::lock_guard<std::mutex> lock(g_hook_mutex);
    hook = g_message_box_quit_hook;
  }
  log_always("SYSTEM", "signal %d while a message box is open: the game quits", signal_number);
  if (hook) hook();
  end_box_processes();
  // The box's own event loop cannot be left from here; exit handlers would
  // tear down what the main thread still stands in.
  std::_Exit(0);
}

// SDL's box runs its own event loop and returns only when it is closed. A
// guard thread polls the quit signal meanwhile (every 20 ms: well inside the
// two seconds a quit may take); the box's end tells it to go.
void show_box_heeding_quit(const std::string& caption, const std::string& text) {
  struct guard_state {
    std::mutex mutex;
    std::condition_variable closed_signal;
    bool closed = false;
  } state;
  std::thread guard([&state] {
    std::unique_lock<std::mutex> lock(state.mutex);
    while (!state.closed) {
      if (const int signal_number = quit_signal(); signal_number != 0) quit_from_box(signal_number);
      state.closed_signal.wait_for(lock, std::chrono::milliseconds(20));
    }
  });
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) != 0) {
    log_line("SYSTEM", "SDL_ShowSimpleMessageBox failed: %s", SDL_GetError());
  }
  {
    // Held by the guard while it quits: then this thread waits here for the end.
    std::lock_guard<std::mutex> lock(state.mutex);
    state.closed = true;
  }
  state.closed_signal.notify_one();
  guard.join();
}

}  // namespace

void message_box(const std::wstring& text, const std::wstring& caption) {
  const std::string text_utf8 = utf16_to_utf8(text);
  const std::string caption_utf8 = utf16_to_utf8(caption);
  log_always("MSGBOX", "%s: %s", caption_utf8.c_str(), text_utf8.c_str());
  message_box_hook hook;
  {
    std::lock_guard<std::mutex> lock(g_hook_mutex);
    hook = g_message_box_hook;
  }
  if (hook) {
    hook(text, caption);
    return;
  }
  if (is_headless()) return;
  show_box_heeding_quit(caption_utf8, text_utf8);
}

message_box_quit_hook set_message_box_quit_hook(message_box_quit_hook hook) {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  message_box_quit_hook previous = std::move(g_message_box_quit_hook);
  g_message_box_quit_hook = std::move(hook);
  return previous;
}

message_box_hook set_message_box_hook(message_box_hook hook) {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  message_box_hook previous = std::move(g_message_box_hook);
  g_message_box_hook = std::move(hook);
  return previous;
}

// [SECTION] threads and the end of the process

namespace {

std::atomic<bool> g_threads_refused{false};

struct thread_body {
  const std::function<int(size_t)>* body;
  size_t stack_bytes = 0;
  int result = 0;
};

extern "C" void* run_thread_body(void* data) {
  auto* state = static_cast<thread_body*>(data);
  state->result = (*state->body)(state->stack_bytes);
  return nullptr;
}

}  // namespace

int run_with_stack(size_t stack_bytes, const std::function<int(size_t)>& body) {
  pthread_attr_t attributes;
  thread_body state{&body, stack_bytes};
  pthread_t thread{};
  bool made = false;
  if (!g_threads_refused.load() && ::pthread_attr_init(&attributes) == 0) {
    made = ::pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
           ::pthread_create(&thread, &attributes, run_thread_body, &state) == 0;
    ::pthread_attr_destroy(&attributes);
  }
  if (!made) {
    const size_t first_thread = current_thread_stack_bytes();
    log_line("SYSTEM", "no thread with a stack of %zu MB: the game runs on the first thread, whose stack has %zu MB",
             stack_bytes >> 20, first_thread >> 20);
    return body(first_thread);
  }
  ::pthread_join(thread, nullptr);
  return state.result;
}

size_t current_thread_stack_bytes() {
  pthread_attr_t attributes;
  if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  if (::pthread_attr_getstack(&attributes, &base, &size) != 0) size = 0;
  ::pthread_attr_destroy(&attributes);
  return size;
}

bool make_thread(std::thread& thread, std::function<void()> body) {
  if (g_threads_refused.load()) return false;
  try {
    thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void set_threads_refused(bool refused) { g_threads_refused.store(refused); }

}  // namespace platform

// Present in sanitizer builds only (weak: null otherwise).
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace platform {

void end_process(int status, bool check_leaks) {
  drain_standard_streams();
  log_flush();
  std::fflush(stdout);
  std::fflush(stderr);
  if (check_leaks && __lsan_do_leak_check) __lsan_do_leak_check();
  ::_exit(status);
}

// [memory]

unsigned release_free_memory() {
  static std::atomic<unsigned> s_runs{0};
  malloc_trim(0);
  return ++s_runs;
}

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_OWN_ALLOCATOR 0
#endif
#endif
#ifndef VELMORA_OWN_ALLOCATOR
#define VELMORA_OWN_ALLOCATOR 1
#endif

void fix_allocator_thresholds() {
#if !VELMORA_OWN_ALLOCATOR
  // The sanitizer's allocator has its own policy and refuses mallopt.
  return;
#else
  // Setting either turns glibc's moving thresholds off for the process.
  constexpr int k_own_mapping_bytes = 256 * 1024;
  constexpr int k_kept_top_bytes = 1024 * 1024;
  if (mallopt(M_MMAP_THRESHOLD, k_own_mapping_bytes) != 1 || mallopt(M_TRIM_THRESHOLD, k_kept_top_bytes) != 1) {
    log_line("SYSTEM", "the allocator's thresholds could not be set; it keeps its own");
  }
#endif
}

}  // namespace platform
