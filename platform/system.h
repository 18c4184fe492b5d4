// System services the engine expects from the desktop: SDL video start-up
// (shared by the window and the device), screen metrics, the common data folder
// and folder creation, the single-instance lock and the message box.
// Owns no window and no GL state; the window and message queue live in window.h.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// SDL video.
// SDL video and events subsystems, reference counted: the first call initialises,
// the matching last shutdown_video quits. False (logged) when SDL cannot start.
bool init_video();
void shutdown_video();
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
// A width or height of 0 clears the override.
void set_screen_size_override(int width, int height);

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
// the window class and title. Released with the object.
class single_instance_lock {
 public:
  single_instance_lock() = default;
  ~single_instance_lock();  // release()
  single_instance_lock(const single_instance_lock&) = delete;
  single_instance_lock& operator=(const single_instance_lock&) = delete;

  // False when another holder (process or lock object) has it. When the lock
  // file cannot be made at all, logs and returns true: a broken runtime folder
  // must not keep the game from starting.
  bool acquire(const std::string& class_name, const std::wstring& title);
  void release();
  bool held() const { return m_fd >= 0; }

  // The lock file's path for this class and title.
  static std::string lock_path(const std::string& class_name, const std::wstring& title);

 private:
  int m_fd = -1;
};

// Asks the instance that holds the lock to come forward. There is no channel to
// it on this platform: logs one line and does nothing.
void bring_first_instance_forward(const std::string& class_name, const std::wstring& title);

// Message box.
using message_box_hook = std::function<void(const std::wstring& text, const std::wstring& caption)>;
// Always logs "MSGBOX: caption: text"; then the hook when one is installed, else
// SDL_ShowSimpleMessageBox unless is_headless(). Never blocks a test.
void message_box(const std::wstring& text, const std::wstring& caption);
// An empty function removes the hook. Returns the previous one.
message_box_hook set_message_box_hook(message_box_hook hook);

}  // namespace platform
