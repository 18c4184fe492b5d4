// Logging hook over stderr, with a replaceable sink for tests.
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::mutex g_log_mutex;
log_sink g_sink;

}  // namespace

void log_line(const char* subsystem, const char* format, ...) {
  char stack_buffer[512];
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(stack_buffer, sizeof stack_buffer, format, args);
  va_end(args);
  std::string text;
  if (n < 0) {
    text = "(unformattable log text)";
  } else if (static_cast<size_t>(n) < sizeof stack_buffer) {
    text.assign(stack_buffer, static_cast<size_t>(n));
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, copy);
    text.assign(big.data(), static_cast<size_t>(n));
  }
  va_end(copy);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // One message is one line: embedded line breaks would split it.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::string line = std::string(subsystem ? subsystem : "LOG") + ": " + text;

  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_sink) {
    g_sink(line);
  } else {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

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
