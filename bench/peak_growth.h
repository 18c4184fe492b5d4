// The peak resident memory one run of a piece of work adds, measured in a
// forked child so that nothing the benchmark program holds, before or after,
// counts: the child gives its free heap back (so the work cannot reuse pages
// the program had already touched), resets its high-water mark to its resident
// size, runs the work, and reports the high-water mark (VmHWM) less that size.
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace velmora_bench {

// kB from a "Name:   123 kB" line of /proc/self/status, 0 when absent.
inline long status_kb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
      kb = std::atol(line + n + 1);
      break;
    }
  }
  std::fclose(f);
  return kb;
}

// MB of peak growth, or -1 when the child could not be run.
inline double peak_growth_mb(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return -1.0;
  const pid_t child = fork();
  if (child < 0) return -1.0;
  if (child == 0) {
    close(fds[0]);
    malloc_trim(0);
    // "5": the peak resident size becomes the current one.
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    const long before = status_kb("VmRSS");
    work();
    const long grown = status_kb("VmHWM") - before;
    const ssize_t written = write(fds[1], &grown, sizeof grown);
    _exit(written == sizeof grown ? 0 : 1);
  }
  close(fds[1]);
  long grown = -1024;
  const ssize_t got = read(fds[0], &grown, sizeof grown);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != sizeof grown || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return double(grown) / 1024.0;
}

}  // namespace velmora_bench
