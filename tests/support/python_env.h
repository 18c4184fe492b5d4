// A running interpreter for the tests of one program: started on first use and
// kept until the program ends (the interpreter cannot be restarted cleanly
// within one process, so no test stops it).
#pragma once

#include <gtest/gtest.h>

#include "game_shell/script/python_host.h"

namespace velmora_test {

inline void require_python() { ASSERT_TRUE(script_host::start()); }

}  // namespace velmora_test
