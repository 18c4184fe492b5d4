// s_file on real files in a temporary folder (open modes, size, load and its
// failures, data paths with "\" and other letter case), the atomic write, and
// the path helpers the loaders use.
#include "engine_library/formats/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Views the first n bytes of the loaded buffer as a string built with an explicit length, so bytes
// after an embedded NUL still count, e.g. "ab\0cd" compares as all 5 bytes; n must not exceed the
// loaded size.
std::string loaded(const s_file& f, size_t n) { return std::string(reinterpret_cast<const char*>(f.data()), n); }

// [s_file]

TEST(File, LoadKeepsNameSizeAndBytesWithTheFileClosed) {
  velmora_test::temp_dir dir;
  // The literal is given its length, 5, because a plain "ab\0cd" would stop at the NUL and the
  // test would never see a zero byte pass through load.
  const std::string path = dir.write("a.bin", std::string("ab\0cd", 5));
  s_file f;
  ASSERT_TRUE(f.load(path.c_str()));
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.name(), path);
  EXPECT_EQ(f.size(), 5u);
  ASSERT_NE(f.data(), nullptr);
  EXPECT_EQ(loaded(f, 5), std::string("ab\0cd", 5));
}

// Each failing target (an empty file, a missing one, a folder) is tried on an s_file that already
// holds a good load, so a failed load must also clear the data, size and name left by the earlier
// one.
TEST(File, LoadOfEmptyOrMissingFileKeepsNothing) {
  velmora_test::temp_dir dir;
  const std::string good = dir.write("good.txt", "abc");
  const std::string empty = dir.write("empty.txt", "");
  fs::create_directories(dir.path() / "folder");
  for (const std::string& name : {empty, (dir.path() / "missing.txt").string(), (dir.path() / "folder").string()}) {
    SCOPED_TRACE(name);
    s_file f;
    ASSERT_TRUE(f.load(good.c_str()));  // something to lose
    EXPECT_FALSE(f.load(name.c_str()));
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(f.data(), nullptr);
    EXPECT_EQ(f.size(), 0u);
    EXPECT_EQ(f.name(), "");
  }
}

// A failed open must also drop the name and size of the file that was open before it, and a mode
// with no bits set fails like a missing file.
TEST(File, OpenOfMissingFileLeavesItClosedAndNameless) {
  velmora_test::temp_dir dir;
  const std::string good = dir.write("good.txt", "abc");
  s_file f;
  ASSERT_TRUE(f.open(good.c_str(), s_file::mode_read));
  EXPECT_FALSE(f.open((dir.path() / "missing.txt").c_str(), s_file::mode_read));
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.name(), "");
  EXPECT_EQ(f.size(), 0u);
  EXPECT_FALSE(f.open(good.c_str(), 0));  // no mode bit
  EXPECT_FALSE(f.is_open());
}

TEST(File, SizeResetsTheReadPosition) {
  velmora_test::temp_dir dir;
  const std::string path = dir.write("six.txt", "abcdef");
  s_file f;
  ASSERT_TRUE(f.open(path.c_str(), s_file::mode_read));
  char buf[8] = {};
  EXPECT_EQ(f.read(buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "abc");
  // Asking for the size puts the read position back at the start, so the next read yields "ab"
  // again rather than "de".
  EXPECT_EQ(f.size(), 6u);
  EXPECT_EQ(f.read(buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "ab");
  // Skipping from offset 2 to 4 leaves only "ef", so the 8-byte read after it comes back 2 bytes
  // short.
  EXPECT_TRUE(f.skip(2));
  EXPECT_EQ(f.read(buf, 8), 2u);  // short at the end of the file
  EXPECT_EQ(std::string(buf, 2), "ef");
  f.close();
  EXPECT_EQ(f.size(), 6u);  // kept after closing
  EXPECT_EQ(f.name(), path);
  // After close, the size and name stay but skip and read both fail.
  EXPECT_FALSE(f.skip(1));
  EXPECT_EQ(f.read(buf, 1), 0u);
}

// Write mode truncates ("old contents" becomes just "hello"), while update mode keeps the bytes
// and overwrites in place: skip 2, then "XY" turns "hello" into "heXYo".
TEST(File, WriteAndUpdateModes) {
  velmora_test::temp_dir dir;
  const std::string path = dir.write("w.txt", "old contents");
  s_file f;
  ASSERT_TRUE(f.open(path.c_str(), s_file::mode_write));
  EXPECT_EQ(f.write("hello", 5), 5u);
  f.close();
  EXPECT_EQ(contents(path), "hello");

  ASSERT_TRUE(f.open(path.c_str(), s_file::mode_update));
  EXPECT_TRUE(f.skip(2));
  EXPECT_EQ(f.write("XY", 2), 2u);
  f.close();
  EXPECT_EQ(contents(path), "heXYo");

  // The lowest set bit wins: write before update, so the file is truncated.
  ASSERT_TRUE(f.open(path.c_str(), s_file::mode_write | s_file::mode_update));
  // Closing without writing anything shows the truncation: the file is left empty.
  f.close();
  EXPECT_EQ(contents(path), "");
}

// Load, then open on the same object: the open drops the loaded buffer, and free_data afterwards
// clears the name yet keeps the handle, which still reads from the start.
TEST(File, FreeDataLeavesAnOpenFileOpen) {
  velmora_test::temp_dir dir;
  const std::string path = dir.write("f.txt", "xyz");
  s_file f;
  ASSERT_TRUE(f.load(path.c_str()));
  ASSERT_TRUE(f.open(path.c_str(), s_file::mode_read));
  EXPECT_EQ(f.data(), nullptr);  // open frees the old buffer
  f.free_data();
  EXPECT_TRUE(f.is_open());
  EXPECT_EQ(f.name(), "");
  char c = 0;
  EXPECT_EQ(f.read(&c, 1), 1u);
  EXPECT_EQ(c, 'x');
}

// On disk the file is lower case with "/" separators, and it is asked for with "\" and other
// letter case; both load and is_file_readable must find it.
TEST(File, DataPathWithBackslashesAndOtherCaseOpens) {
  velmora_test::temp_dir dir;
  dir.write("data/fonts/main.xml", "<a/>");
  const std::string data_path = dir.path().string() + "\\Data\\FONTS\\Main.XML";
  s_file f;
  ASSERT_TRUE(f.load(data_path.c_str()));
  EXPECT_EQ(loaded(f, f.size()), "<a/>");
  EXPECT_TRUE(is_file_readable(data_path.c_str()));
}

// An empty file still counts as readable; a missing path and a folder do not.
TEST(File, IsFileReadable) {
  velmora_test::temp_dir dir;
  const std::string path = dir.write("r.txt", "");
  EXPECT_TRUE(is_file_readable(path.c_str()));
  EXPECT_FALSE(is_file_readable((dir.path() / "missing").c_str()));
  EXPECT_FALSE(is_file_readable(dir.path().c_str()));
}

// [atomic write]

TEST(FileAtomicWrite, ReplacesTheWholeFile) {
  // A 3-byte write over a longer file must leave no tail of the old text, and the folder holding a
  // single entry shows no temporary file was left behind.
  velmora_test::temp_dir dir;
  const std::string path = dir.write("profile.dat", "a much longer old profile");
  ASSERT_TRUE(write_file_atomically(path.c_str(), "new", 3));
  EXPECT_EQ(contents(path), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Two failed writes: one into a folder that does not exist, which must not be created, and one
// aimed at a path that is a folder; the old file stays as it was, and each failure logs a line.
TEST(FileAtomicWrite, FailureLeavesWhatWasThere) {
  velmora_test::temp_dir dir;
  const std::string kept = dir.write("save/profile.dat", "old");
  velmora_test::log_capture log;

  const std::string missing_folder = (dir.path() / "nowhere" / "profile.dat").string();
  EXPECT_FALSE(write_file_atomically(missing_folder.c_str(), "new", 3));
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));

  // A folder standing where the file should go cannot be replaced by it.
  const std::string folder_target = (dir.path() / "save").string();
  EXPECT_FALSE(write_file_atomically(folder_target.c_str(), "new", 3));
  EXPECT_EQ(contents(kept), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no leftovers
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "save"), fs::directory_iterator()), 1);

  // One line per failed call: the first names profile.dat, the second the folder path.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.contains("profile.dat"));
  EXPECT_TRUE(log.contains(folder_target));
}

// [path helpers]

struct path_case {
  const char* name;
  const char* extension;
  const char* base_name;
};

// With no dot anywhere, both helpers give back the whole name, folders included. Otherwise the
// extension is everything after the last dot, even a dot in a folder part ("..\\data\\font" gives
// "\\data\\font"). The base name is the part after the later of "\" and "/", cut at the last dot
// when that dot comes after it.
const path_case k_paths[] = {
    {"data\\image.tga", "tga", "image"},
    {"readme", "readme", "readme"},
    {"data\\fonts\\main.xml", "xml", "main"},
    {"data/fonts/main.xml", "xml", "main"},
    {"main.xml", "xml", "main"},
    {"data\\main", "data\\main", "data\\main"},
    {"..\\data\\font", "\\data\\font", "font"},
    {"data\\sub/x.y.ogg", "ogg", "x.y"},  // the later of the two separators counts
    {"data/sub\\x.ogg", "ogg", "x"},
    {"", "", ""},
};

TEST(FilePaths, ExtensionAndBaseName) {
  for (const path_case& c : k_paths) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(get_file_extension(c.name), c.extension);
    EXPECT_EQ(get_file_base_name(c.name), c.base_name);
  }
}

}  // namespace
