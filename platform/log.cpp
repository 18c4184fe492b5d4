// Logging hook over stderr, with a replaceable sink for tests.
#include "platform/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

namespace platform {
namespace {

std::mutex g_log_mutex;
log_sink g_sink;
thread_local unsigned long long t_lines_written = 0;

// The formatted text as one line, to the sink or stderr.
void emit_line(const char* subsystem, const char* buffer, int n) {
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
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

}  // namespace

void log_line(const char* subsystem, const char* format, ...) {
  ++t_lines_written;
  // Formatted at most once past the limit: a huge argument is never copied
  // whole. One byte past the limit is kept, to tell where a character begins.
  char buffer[k_log_line_limit + 2];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // Out of memory the line still goes out, as formatted (cut at the limit):
  // it is often the last one.
  try {
    emit_line(subsystem, buffer, n);
  } catch (const std::bad_alloc&) {
    const size_t size = n < 0 ? 0 : std::min(static_cast<size_t>(n), k_log_line_limit);
    std::lock_guard<std::mutex> lock(g_log_mutex);
    std::fprintf(stderr, "%s: %.*s\n", subsystem ? subsystem : "LOG", static_cast<int>(size), buffer);
  }
}

unsigned long long log_lines_written() { return t_lines_written; }

log_sink set_log_sink(log_sink sink) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  log_sink previous = std::move(g_sink);
  g_sink = std::move(sink);
  return previous;
}

void write_stdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
