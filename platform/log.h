// The engine's logging hook: printf-style texts, one line each on stderr,
// prefixed with the subsystem ("XML", "INI", "TEXTURE", ...).
// Tests can capture the lines through set_log_sink; nothing else writes to stderr.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Receives one finished line (subsystem prefix included, no trailing newline).
using log_sink = std::function<void(const std::string& line)>;

// Formats and writes one line "SUBSYSTEM: text". A trailing newline in the
// format is dropped so callers may keep the engine's "...\n" formats. A text
// longer than k_log_line_limit bytes keeps its first bytes (whole UTF-8
// characters) and ends in " [... N bytes cut]": a script's message of any
// size costs the log a few KB.
constexpr size_t k_log_line_limit = 4096;
void log_line(const char* subsystem, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Lines this thread has written so far: a caller tells from it whether a
// call below it already said why it failed.
unsigned long long log_lines_written();

// Replaces the sink (an empty function restores stderr). Returns the previous one.
log_sink set_log_sink(log_sink sink);

// Writes text to standard output as it stands (the game's own console report).
void write_stdout(const std::string& text);

}  // namespace platform
