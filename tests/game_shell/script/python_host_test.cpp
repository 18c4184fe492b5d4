/*
 * Tests the embedded interpreter host through its public calls: run_statement, register_module,
 * call and append_path. Each test first makes sure Python is running with
 * velmora_test::require_python. It then checks the interpreter's flags, the lines captured by
 * log_capture, and that no Python error is left pending. A script fault, SystemExit included,
 * comes back as false or null with a log line, and the process goes on.
 */
#include "game_shell/script/python_host.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/log_capture.h"
#include "tests/support/python_env.h"
#include "tests/support/temp_dir.h"

namespace {

// Returns None and counts nothing; the registered module only needs one callable that can be
// imported and called.
PyObject* count_call(PyObject*, PyObject*) { Py_RETURN_NONE; }

// The method table ends in an all-null entry, the sentinel the Python C API looks for.
PyMethodDef k_methods[] = {{"count_call", count_call, METH_NOARGS, "counts"}, {nullptr, nullptr, 0, nullptr}};

TEST(python_host, isolated_interpreter_writes_no_bytecode_and_has_no_user_site) {
  velmora_test::require_python();
  ASSERT_TRUE(script_host::run_statement(
      "import sys\n"
      "assert sys.dont_write_bytecode\n"
      "assert sys.flags.no_user_site and sys.flags.isolated\n"
      "assert sys.flags.utf8_mode\n"));
}

TEST(python_host, registering_again_gives_the_same_module) {
  velmora_test::require_python();
  // Registering the same name twice must give back the very same module object, which the pointer
  // comparison below checks.
  PyObject* first = script_host::register_module("host_test_module", k_methods);
  PyObject* second = script_host::register_module("host_test_module", k_methods);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(script_host::run_statement("import host_test_module\nhost_test_module.count_call()\n"));
}

TEST(python_host, errors_and_system_exit_are_logged_never_fatal) {
  velmora_test::require_python();
  velmora_test::log_capture log;
  // An uncaught exception makes run_statement return false, and its traceback text goes to the
  // log.
  EXPECT_FALSE(script_host::run_statement("raise ValueError('bad value')"));
  EXPECT_TRUE(log.contains("ValueError: bad value"));
  // sys.exit(3) is caught and logged as "SystemExit ignored"; the test process keeps running.
  EXPECT_FALSE(script_host::run_statement("import sys\nsys.exit(3)"));
  EXPECT_TRUE(log.contains("SystemExit ignored"));
  EXPECT_FALSE(PyErr_Occurred());
  // The interpreter still runs statements afterwards.
  EXPECT_TRUE(script_host::run_statement("x = 1 + 1"));
}

TEST(python_host, a_raising_callback_is_logged_with_its_module_and_name) {
  velmora_test::require_python();
  ASSERT_TRUE(script_host::run_statement("def host_test_raiser():\n    raise KeyError('k')\n"));
  PyObject* main_dict = PyModule_GetDict(PyImport_AddModule("__main__"));
  // PyDict_GetItemString gives a borrowed reference, so raiser is not released here.
  PyObject* raiser = PyDict_GetItemString(main_dict, "host_test_raiser");
  ASSERT_NE(raiser, nullptr);
  velmora_test::log_capture log;
  // A raising callable makes call return null; the log line is tagged "SCRIPT: level_7.on_event:",
  // built from the two labels passed in, not from the function's own name.
  EXPECT_EQ(script_host::call(raiser, nullptr, "level_7", "on_event"), nullptr);
  EXPECT_TRUE(log.contains("SCRIPT: level_7.on_event:"));
  EXPECT_TRUE(log.contains("KeyError"));
  EXPECT_FALSE(PyErr_Occurred());
}

TEST(python_host, a_data_path_is_appended_in_native_form) {
  velmora_test::require_python();
  velmora_test::temp_dir dir;
  const std::filesystem::path folder = dir.path() / "levels";
  std::filesystem::create_directories(folder);
  {
    FILE* file = fopen((folder / "host_path_probe.py").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("VALUE = 'found'\n", file);
    fclose(file);
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  // "levels" is a relative path resolved against the working directory, so the working directory
  // is moved to the temp dir first and restored after the import.
  std::filesystem::current_path(dir.path());
  EXPECT_TRUE(script_host::append_path("levels"));
  EXPECT_TRUE(script_host::run_statement("import host_path_probe\nassert host_path_probe.VALUE == 'found'\n"));
  std::filesystem::current_path(previous);
  // No __pycache__ folder beside the probe shows that the import wrote no bytecode.
  EXPECT_FALSE(std::filesystem::exists(folder / "__pycache__"));
}

}  // namespace
