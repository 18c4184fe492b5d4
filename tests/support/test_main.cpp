// Test program entry: every test process gets its own empty data and runtime
// folders, so suites can run in parallel and never touch the player's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

// The hosted interpreter keeps its own allocations until the process ends (it
// cannot be restarted, so the tests never finalise it); LeakSanitizer is told
// to look only at ours. Without the sanitizer nothing calls this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3.11\n"; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  velmora_test::temp_dir home;
  std::filesystem::create_directories(home.path() / "data");
  std::filesystem::create_directories(home.path() / "runtime");
  setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home.path() / "runtime").c_str(), 1);
  // GL runs on the calling thread in tests: LeakSanitizer's exit scan can crash
  // on Mesa's GL front-end thread. The pictures are the same either way; the
  // benchmarks measure the threaded front end the game uses.
  setenv("mesa_glthread", "false", 0);
  return RUN_ALL_TESTS();
}
