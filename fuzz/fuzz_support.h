// Helpers shared by the fuzz targets: the check that stops a run on a broken
// property, and the switch that silences the log for the whole run (a reader's
// lines are still formatted, so that code runs, but printing them would swamp
// the fuzzer's output).
#pragma once

#include <string>

#include "platform/log.h"

namespace velmora_fuzz {

// Traps rather than aborting or throwing, so libFuzzer reports the input.
inline void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Installs an empty log sink once per process; safe to call from every input.
inline void silence_logs() {
  static const bool quiet = [] {
    platform::set_log_sink([](const std::string&) {});
    return true;
  }();
  (void)quiet;
}

}  // namespace velmora_fuzz
