// The program's standard output and error held by the log: descriptors 1 and
// 2 become pipes a thread of the log reads, and every line sent there by any
// writer (a C extension, faulthandler, a script's os.write, a library's
// fprintf) goes through the log's budget as "STDOUT:" or "STDERR:" lines to
// the real stderr. What must outlive a crash never waits on that thread:
// sanitizer reports go to the real stderr itself, and at a fatal signal, and
// before the process ends, what the pipes hold is written out at once.
// Owns the pipes, the real descriptors, the reader thread and the fatal
// signals' handlers (each passes the signal on to the handler before it).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/system.h"

// Present in sanitizer builds only (weak: null otherwise).
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace platform {
namespace {

// A pipe of this many bytes holds a burst of raw output while the reader is
// busy (the system's default is 64 KB; 1 MB is what it grants anyone).
constexpr int k_pipe_bytes = 1 << 20;
// A line without its newline yet goes out after this long with nothing more.
constexpr int k_partial_line_ms = 100;

struct held_stream {
  const char* subsystem;
  int descriptor;       // 1 or 2
  int real = -1;        // the descriptor it was, duplicated
  int read_end = -1;    // the pipe's end the reader reads (non-blocking)
  std::string partial;  // bytes since the last newline
};
std::array<held_stream, 2> g_streams = {{{"STDOUT", 1, -1, -1, {}}, {"STDERR", 2, -1, -1, {}}}};
bool g_holding = false;
// The reader and the drain at the end take turns with the partial lines.
std::mutex g_read_mutex;

constexpr int k_fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[NSIG];

void log_partial(held_stream& stream) {
  if (stream.partial.empty()) return;
  log_line(stream.subsystem, "%.*s", static_cast<int>(stream.partial.size()), stream.partial.data());
  stream.partial.clear();
}

// Whole lines to the log; a line that grows past the log's limit goes as it stands.
void take_bytes(held_stream& stream, const char* data, size_t size) {
  stream.partial.append(data, size);
  size_t begin = 0;
  for (size_t newline; (newline = stream.partial.find('\n', begin)) != std::string::npos; begin = newline + 1) {
    log_line(stream.subsystem, "%.*s", static_cast<int>(newline - begin), stream.partial.data() + begin);
  }
  stream.partial.erase(0, begin);
  if (stream.partial.size() >= k_log_line_limit) log_partial(stream);
}

// Everything the pipe holds now, to the log.
void read_all(held_stream& stream) {
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(stream.read_end, buffer, sizeof buffer);
    if (got > 0) {
      take_bytes(stream, buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return;
  }
}

void read_forever() {
  pollfd ready[2] = {{g_streams[0].read_end, POLLIN, 0}, {g_streams[1].read_end, POLLIN, 0}};
  for (;;) {
    bool waiting_partial;
    {
      std::lock_guard<std::mutex> lock(g_read_mutex);
      waiting_partial = !g_streams[0].partial.empty() || !g_streams[1].partial.empty();
    }
    const int polled = ::poll(ready, 2, waiting_partial ? k_partial_line_ms : -1);
    if (polled < 0 && errno != EINTR) return;
    std::lock_guard<std::mutex> lock(g_read_mutex);
    for (size_t i = 0; i < 2; ++i) {
      if (polled > 0 && ready[i].revents != 0) {
        read_all(g_streams[i]);
      } else if (polled == 0) {
        log_partial(g_streams[i]);
      }
    }
  }
}

// Async-signal-safe: what the pipes hold goes to the real descriptors as it
// stands (the reader may hold a partial line; it is lost with the process).
void write_out_raw() {
  char buffer[4096];
  for (const held_stream& stream : g_streams) {
    for (;;) {
      const ssize_t got = ::read(stream.read_end, buffer, sizeof buffer);
      if (got <= 0) break;
      ssize_t done = 0;
      while (done < got) {
        const ssize_t written = ::write(stream.real, buffer + done, static_cast<size_t>(got - done));
        if (written <= 0) break;
        done += written;
      }
    }
  }
}

// The crash's own report (faulthandler's, the interpreter's fatal error) may
// be in the pipes: it goes out, then the signal goes to the handler before
// this one. A fault the processor raised comes again when the handler
// returns; one that was sent (abort, kill) is raised again.
void on_fatal_signal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  write_out_raw();
  sigaction(signal_number, &g_previous[signal_number], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
  errno = saved_errno;
}

bool make_pipe(held_stream& stream) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ::fcntl(ends[1], F_SETPIPE_SZ, k_pipe_bytes);
  // Our own pipe: a writer that finds it full loses its bytes instead of
  // holding the game (the descriptor it replaces is the caller's to keep as it was).
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  stream.real = ::fcntl(stream.descriptor, F_DUPFD_CLOEXEC, 3);
  if (stream.real < 0 || ::dup2(ends[1], stream.descriptor) < 0) {
    if (stream.real >= 0) ::close(stream.real);
    ::close(ends[0]);
    ::close(ends[1]);
    stream.real = -1;
    return false;
  }
  ::close(ends[1]);
  stream.read_end = ends[0];
  return true;
}

void give_back(held_stream& stream) {
  ::dup2(stream.real, stream.descriptor);
  ::close(stream.real);
  ::close(stream.read_end);
  stream.real = stream.read_end = -1;
}

}  // namespace

bool hold_standard_streams() {
  if (g_holding) return true;
  std::fflush(stdout);
  std::fflush(stderr);
  if (!make_pipe(g_streams[0])) return false;
  if (!make_pipe(g_streams[1])) {
    give_back(g_streams[0]);
    return false;
  }
  set_log_output(g_streams[1].real);
  if (__sanitizer_set_report_fd) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(g_streams[1].real)));
  }
  std::thread reader;
  if (!make_thread(reader, read_forever)) {
    set_log_output(2);
    give_back(g_streams[1]);
    give_back(g_streams[0]);
    log_line("LOG", "no thread to read the standard streams: what bypasses the log goes to them unbudgeted");
    return false;
  }
  reader.detach();
  struct sigaction action {};
  action.sa_sigaction = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (const int signal_number : k_fatal_signals) sigaction(signal_number, &action, &g_previous[signal_number]);
  g_holding = true;
  return true;
}

void drain_standard_streams() {
  if (!g_holding) return;
  std::lock_guard<std::mutex> lock(g_read_mutex);
  for (held_stream& stream : g_streams) {
    read_all(stream);
    log_partial(stream);
  }
}

}  // namespace platform
