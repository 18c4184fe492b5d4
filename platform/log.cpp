// Logging hook: every line through the one budget to a descriptor written
// with care (stderr unless set), with a replaceable sink for tests that sees
// the lines before the budget. Owns the budget, the output's state and the
// log's lock; never ends or holds up the process for the log's sake.
#include "platform/log.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>

#include "platform/log_budget.h"

namespace platform {
namespace {

// A disk that filled up or failed may take lines again later; a closed pipe
// or a descriptor that is gone never does.
constexpr uint64_t k_retry_after_ms = 10000;
// A pipe takes a write of this many bytes whole once poll says it has room.
constexpr size_t k_piece_bytes = 4096;

uint64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// A write whose broken-pipe signal, if it raises one, is taken back before it
// is delivered: the signal is blocked in this thread around the write and a
// pending one it made is consumed. Works whatever the signal's disposition.
ssize_t write_without_broken_pipe(int fd, const char* data, size_t size) {
  sigset_t broken_pipe;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &broken_pipe, &previous);
  ssize_t written;
  do {
    written = ::write(fd, data, size);
  } while (written < 0 && errno == EINTR);
  const int error = errno;
  if (written < 0 && error == EPIPE && !was_pending) {
    const timespec zero{};
    while (sigtimedwait(&broken_pipe, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

// The descriptor the log writes to and what became of it.
struct log_output {
  int fd = 2;
  bool gone = false;      // a closed pipe, a bad descriptor: never again
  uint64_t retry_at = 0;  // a full disk, an I/O error: not before then
  bool stalled = false;   // the reader stopped: no more waits until it reads
  bool mid_line = false;  // a stall cut a line: a newline goes first
  unsigned long long lost = 0;
  unsigned long long lost_told = 0;

  // False when the text was not written whole (the rest is lost).
  bool write_text(const std::string& text, uint64_t now_ms) {
    if (gone || (retry_at != 0 && now_ms < retry_at)) return false;
    retry_at = 0;
    size_t done = 0;
    while (done < text.size()) {
      pollfd ready{fd, POLLOUT, 0};
      int polled;
      do {
        polled = ::poll(&ready, 1, stalled ? 0 : k_log_stall_wait_ms);
      } while (polled < 0 && errno == EINTR);
      if (polled == 0) {
        stalled = true;
        mid_line = mid_line || done > 0;
        return false;
      }
      stalled = false;
      const size_t piece = std::min(k_piece_bytes, text.size() - done);
      const ssize_t written = write_without_broken_pipe(fd, text.data() + done, piece);
      if (written > 0) {
        done += static_cast<size_t>(written);
        continue;
      }
      if (written < 0 && errno == EAGAIN) {
        stalled = true;
      } else if (written < 0 && (errno == EPIPE || errno == EBADF || errno == EINVAL)) {
        gone = true;
      } else {
        retry_at = now_ms + k_retry_after_ms;
      }
      mid_line = mid_line || done > 0;
      return false;
    }
    return true;
  }

  void write_line(const std::string& line, uint64_t now_ms) {
    if (gone || (retry_at != 0 && now_ms < retry_at)) {
      ++lost;
      return;
    }
    std::string text;
    if (mid_line) text += '\n';
    if (lost > lost_told) {
      text += "LOG: " + std::to_string(lost - lost_told) + " lines lost: the log's output did not take them\n";
    }
    text += line;
    text += '\n';
    if (write_text(text, now_ms)) {
      mid_line = false;
      lost_told = lost;
    } else {
      ++lost;
    }
  }
};

std::mutex g_log_mutex;
log_sink g_sink;
thread_local unsigned long long t_lines_written = 0;
log_output g_output;
uint64_t g_now_ms = 0;  // the time of the line being offered, for the writer

// Never destroyed: a line logged from another object's destructor at exit
// still finds it.
log_budget* g_budget = nullptr;
log_budget& budget() {
  if (!g_budget) g_budget = new log_budget([](const std::string& line) { g_output.write_line(line, g_now_ms); });
  return *g_budget;
}

// The formatted text as one line, to the sink or the budget.
void emit_line(log_class kind, const char* subsystem, const char* buffer, int n) {
  std::string text;
  size_t cut = 0;
  if (n < 0) {
    text = "(unformattable log text)";
  } else if (static_cast<size_t>(n) <= k_log_line_limit) {
    text.assign(buffer, static_cast<size_t>(n));
  } else {
    size_t kept = k_log_line_limit;
    // Back to the start of a UTF-8 character.
    while (kept > 0 && (static_cast<unsigned char>(buffer[kept]) & 0xC0) == 0x80) --kept;
    text.assign(buffer, kept);
    cut = static_cast<size_t>(n) - kept;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // One message is one line: embedded line breaks would split it.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (cut > 0) text += " [... " + std::to_string(cut) + " bytes cut]";
  std::string line = std::string(subsystem ? subsystem : "LOG") + ": " + text;

  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_sink) {
    g_sink(line);
  } else {
    g_now_ms = monotonic_ms();
    budget().offer(line, kind, g_now_ms);
  }
}

void log_formatted(log_class kind, const char* subsystem, const char* format, va_list args) {
  ++t_lines_written;
  // Formatted at most once past the limit: a huge argument is never copied
  // whole. One byte past the limit is kept, to tell where a character begins.
  char buffer[k_log_line_limit + 2];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  // Out of memory the line still goes out, as formatted (cut at the limit),
  // past the budget: it is often the last one.
  try {
    emit_line(kind, subsystem, buffer, n);
  } catch (const std::bad_alloc&) {
    const size_t size = n < 0 ? 0 : std::min(static_cast<size_t>(n), k_log_line_limit);
    const char* prefix = subsystem ? subsystem : "LOG";
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (g_output.gone) return;
    write_without_broken_pipe(g_output.fd, prefix, std::char_traits<char>::length(prefix));
    write_without_broken_pipe(g_output.fd, ": ", 2);
    write_without_broken_pipe(g_output.fd, buffer, size);
    write_without_broken_pipe(g_output.fd, "\n", 1);
  }
}

}  // namespace

void log_line(const char* subsystem, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_formatted(log_class::ordinary, subsystem, format, args);
  va_end(args);
}

void log_always(const char* subsystem, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_formatted(log_class::always, subsystem, format, args);
  va_end(args);
}

void log_tick() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_sink) return;
  g_now_ms = monotonic_ms();
  budget().tick(g_now_ms);
}

void log_flush() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_sink) return;
  g_now_ms = monotonic_ms();
  budget().flush(g_now_ms);
}

unsigned long long log_lines_written() { return t_lines_written; }

log_sink set_log_sink(log_sink sink) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  log_sink previous = std::move(g_sink);
  g_sink = std::move(sink);
  return previous;
}

void set_log_output(int fd) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_output = log_output{};
  g_output.fd = fd;
}

void set_log_budget_numbers(const log_budget_numbers& numbers) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  log_budget* previous = g_budget;
  g_budget = new log_budget([](const std::string& line) { g_output.write_line(line, g_now_ms); }, numbers);
  delete previous;
}

unsigned long long log_lines_lost() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  return g_output.lost;
}

void ignore_broken_pipe() { ::signal(SIGPIPE, SIG_IGN); }

void write_stdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
