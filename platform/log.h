// The engine's logging hook: printf-style texts, one line each on stderr,
// prefixed with the subsystem ("XML", "INI", "TEXTURE", ...), all through one
// budget (log_budget.h) whoever writes them. Tests can capture the lines
// through set_log_sink; nothing else writes to stderr.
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
// size costs the log a few KB. The line may be folded into the one before or
// left out by the budget (counted, and said so once a second).
constexpr size_t k_log_line_limit = 4096;
void log_line(const char* subsystem, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// The same, for a line a player or author must see (a save that failed, a
// refused start, why the game ends): the budget never drops it.
void log_always(const char* subsystem, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Lines this thread has written so far: a caller tells from it whether a
// call below it already said why it failed.
unsigned long long log_lines_written();

// Writes a fold count or a summary of left-out lines that is due (the game
// calls it every frame); log_flush writes every count still held (before the
// process ends).
void log_tick();
void log_flush();

// Replaces the sink (an empty function restores stderr). Returns the previous
// one. A sink sees every line as logged, before the budget: tests count lines.
log_sink set_log_sink(log_sink sink);

// Where the log writes without a sink: a descriptor (2 unless set), written
// with care: the broken-pipe signal never ends the process whatever its
// disposition, a failed write stops the writing there (a full disk or an
// I/O error is tried again 10 s later), and a reader that stops reading
// costs the game one wait of k_log_stall_wait_ms, then lines are lost
// (counted, and said so once the reader reads again) instead of waits.
constexpr int k_log_stall_wait_ms = 100;
void set_log_output(int fd);
// A fresh budget of these numbers for every line after (benchmarks; the
// game keeps the defaults of log_budget.h).
struct log_budget_numbers;
void set_log_budget_numbers(const log_budget_numbers& numbers);
// Lines lost so far because the output could not take them.
unsigned long long log_lines_lost();

// Ignores the broken-pipe signal for the whole process (the program's first
// act): a closed pipe on stdout or stderr is then a failed write for every
// writer, not only the log.
void ignore_broken_pipe();

// The program's descriptors 1 and 2 held by the log (the program only, at
// its start; tests keep theirs): every line any writer sends there, past
// the log's own functions (a C extension, faulthandler, os.write), becomes a
// "STDOUT:" or "STDERR:" line under the same budget, written to the real
// stderr. Sanitizer reports, and what the pipes hold at a fatal signal, go
// to the real descriptors at once. False (nothing changed) when the pipes or
// the reader's thread cannot be had.
bool hold_standard_streams();
// What the held streams still hold, through the budget (before the process ends).
void drain_standard_streams();

// Writes text to standard output as it stands (the game's own console report).
void write_stdout(const std::string& text);

}  // namespace platform
