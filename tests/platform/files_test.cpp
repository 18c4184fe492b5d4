// Data paths, shared opens and the atomic whole-file write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Binary mode returns the bytes as stored. A missing file leaves the stream failed, so the result
// is empty.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(NativePath, TurnsBackslashesAndMatchesCaseComponentByComponent) {
  velmora_test::temp_dir dir;
  dir.write("Data/Menu/Main.xml", "x");
  const std::string root = dir.path().string();

  // Each backslash becomes '/', and each component takes its on-disk spelling when one matches
  // ignoring case. From the first component with no match, such as "new", the rest is kept as
  // written. ".." is kept, not resolved, and the component after it is matched again.
  struct {
    std::string in;
    std::string out;
  } cases[] = {
      {root + "\\Data\\Menu\\Main.xml", root + "/Data/Menu/Main.xml"},   // exact name
      {root + "\\data\\menu\\main.xml", root + "/Data/Menu/Main.xml"},   // every component differs
      {root + "/DATA/menu/MAIN.XML", root + "/Data/Menu/Main.xml"},
      {root + "\\data\\new\\file.txt", root + "/Data/new/file.txt"},     // kept as written from the first miss
      {root + "\\data\\menu\\..\\menu\\main.xml", root + "/Data/Menu/../Menu/Main.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::native_path(c.in), c.out) << c.in;
  EXPECT_EQ(platform::native_path(""), "");
}

TEST(NativePath, PrefersTheExactNameWhenSeveralDifferOnlyInCase) {
  velmora_test::temp_dir dir;
  dir.write("b/readme.txt", "lower");
  dir.write("b/README.txt", "upper");
  const std::string root = dir.path().string();
  // With both spellings on disk, the exact one wins over a case-insensitive match.
  EXPECT_EQ(platform::native_path(root + "\\b\\README.txt"), root + "/b/README.txt");
  EXPECT_EQ(platform::native_path(root + "\\b\\readme.txt"), root + "/b/readme.txt");
  // No exact match: the choice does not depend on directory order.
  EXPECT_EQ(platform::native_path(root + "\\b\\ReadMe.txt"), root + "/b/README.txt");
}

TEST(OpenShared, OpensFilesButNotFolders) {
  velmora_test::temp_dir dir;
  dir.write("data/a.txt", "abc");
  const std::string root = dir.path().string();
  // The file exists only as data/a.txt, so this open succeeds only because open_shared resolves
  // separators and case the same way.
  std::FILE* f = platform::open_shared((root + "\\DATA\\A.TXT").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The folder exists but must still give nullptr, as the missing file does.
  EXPECT_EQ(platform::open_shared((root + "\\data").c_str(), "rb"), nullptr);
  EXPECT_EQ(platform::open_shared((root + "\\missing.txt").c_str(), "rb"), nullptr);
  EXPECT_TRUE(platform::path_exists((root + "\\Data\\a.txt").c_str()));
  EXPECT_FALSE(platform::path_exists((root + "\\none").c_str()));
}

TEST(WriteFileAtomic, ReplacesTheWholeFileAndLeavesNoTemporary) {
  velmora_test::temp_dir dir;
  // The old contents are longer than the new ones, so an in-place overwrite would leave a tail
  // that the read below would catch.
  const std::string target = dir.write("profile.dat", "old contents that are longer");
  ASSERT_TRUE(platform::write_file_atomic(target.c_str(), "new", 3));
  EXPECT_EQ(read_all(target), "new");
  // A null buffer with length 0 is accepted and leaves an empty file.
  ASSERT_TRUE(platform::write_file_atomic(target.c_str(), nullptr, 0));
  EXPECT_EQ(read_all(target), "");
  // Only the target itself may remain in the folder, so no temporary is left beside it.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(WriteFileAtomic, FailureKeepsTheOldFileAndLogs) {
  velmora_test::temp_dir dir;
  const std::string target = dir.write("save/profile.dat", "precious");
  // A folder squatting on the temporary file's name makes its creation fail
  // (modes would not do: the tests may run as root).
  std::filesystem::create_directories(target + ".tmp." + std::to_string(::getpid()));
  // The capture starts before the call so that the failure's log line is recorded.
  velmora_test::log_capture log;
  EXPECT_FALSE(platform::write_file_atomic(target.c_str(), "x", 1));
  EXPECT_TRUE(log.contains("FILE: cannot create"));
  EXPECT_EQ(read_all(target), "precious");
  // A missing folder fails the same way and creates nothing.
  const std::string elsewhere = (dir.path() / "no_such_folder" / "profile.dat").string();
  EXPECT_FALSE(platform::write_file_atomic(elsewhere.c_str(), "x", 1));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no_such_folder"));
}

}  // namespace
