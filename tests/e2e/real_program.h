// Helpers for the tests that run the built program under Xvfb: an Xvfb of
// its own, clicks through the X test extension, and waiting on a condition
// in real time (these tests, and only these, wait on the wall clock).
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace velmora_test {

using clock_type = std::chrono::steady_clock;

inline constexpr const char* k_xvfb = "/usr/bin/Xvfb";

// The few Xlib and XTest calls the clicks need, loaded at run time (the test
// program links no X library of its own).
class x_input {
 public:
  bool open(const std::string& display) {
    m_x11 = dlopen("libX11.so.6", RTLD_NOW);
    m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!m_x11 || !m_xtst) return false;
    open_display = reinterpret_cast<void* (*)(const char*)>(dlsym(m_x11, "XOpenDisplay"));
    close_display = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XCloseDisplay"));
    flush = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XFlush"));
    motion = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(m_xtst, "XTestFakeMotionEvent"));
    button = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(m_xtst, "XTestFakeButtonEvent"));
    if (!open_display || !close_display || !flush || !motion || !button) return false;
    m_display = open_display(display.c_str());
    return m_display != nullptr;
  }
  ~x_input() { close(); }
  // Before the server goes: Xlib ends the process on a connection it loses.
  void close() {
    if (m_display) close_display(m_display);
    m_display = nullptr;
    if (m_xtst) dlclose(m_xtst);
    if (m_x11) dlclose(m_x11);
    m_xtst = m_x11 = nullptr;
  }
  // A left click at screen pixel (x, y): the window fills the 800 x 600 screen.
  void click(int x, int y) {
    motion(m_display, -1, x, y, 0);
    flush(m_display);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    button(m_display, 1, 1, 0);
    flush(m_display);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    button(m_display, 1, 0, 0);
    flush(m_display);
  }

 private:
  void* m_x11 = nullptr;
  void* m_xtst = nullptr;
  void* m_display = nullptr;
  void* (*open_display)(const char*) = nullptr;
  int (*close_display)(void*) = nullptr;
  int (*flush)(void*) = nullptr;
  int (*motion)(void*, int, int, int, unsigned long) = nullptr;
  int (*button)(void*, unsigned, int, unsigned long) = nullptr;
};

inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = clock_type::now() + limit;
  while (clock_type::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// Xvfb on a display it picks itself (-displayfd), one 800 x 600 screen; the
// display's name (":N"), empty when it did not start. *pid is the server's
// process (or -1), for the caller to end.
inline std::string start_xvfb(pid_t* pid) {
  *pid = -1;
  int fds[2];
  if (pipe(fds) != 0) return {};
  *pid = fork();
  if (*pid == 0) {
    close(fds[0]);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    const std::string fd_text = std::to_string(fds[1]);
    execl(k_xvfb, "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? std::string() : ":" + number;
}

}  // namespace velmora_test
