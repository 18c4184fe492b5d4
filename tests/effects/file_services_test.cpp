// The INI getters and whole-file services over temporary files, and images by
// base name through a texture cache of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/image_services.h"
#include "effects/ini_services.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "platform/files.h"
#include "testkit/recording_graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/jpeg_writer.h"
#include "tools/lib/tga_writer.h"

namespace {

namespace fs = std::filesystem;

// Reads the file through read_whole_file and frees its buffer with std::free. The string is built
// with the returned length n, not up to a terminator, so bytes after a zero survive; the
// seven-byte "\x00\x01\xFFtail" comes back whole.
std::string read_back(const std::string& path) {
  unsigned char* bytes = nullptr;
  const size_t n = read_whole_file(path.c_str(), &bytes);
  std::string text(reinterpret_cast<const char*>(bytes), n);
  std::free(bytes);
  return text;
}

// [INI]

TEST(IniServices, ValuesByFileSectionAndKeyWithEmptyOrZeroOnFailure) {
  velmora_test::temp_dir dir;
  // The file uses CRLF line endings, so the exact match on "snow fall" means the getter drops the
  // trailing carriage return but keeps the inner space.
  const std::string path = dir.write("game.ini", "[main]\r\nname=snow fall\r\ncount=42\r\nspeed=2.5\r\n");
  const std::string missing = (dir.path() / "missing.ini").string();
  const char* f = path.c_str();
  EXPECT_STREQ(ini_get_string(f, "main", "name"), "snow fall");
  EXPECT_EQ(ini_get_int(f, "main", "count"), 42);
  EXPECT_FLOAT_EQ(ini_get_float(f, "main", "speed"), 2.5f);

  struct miss {
    const char* file;
    const char* section;
    const char* key;
  };
  // Three ways to fail: the file is missing, the section is missing, or the key is missing from a
  // section that exists.
  const miss misses[] = {{missing.c_str(), "main", "count"}, {f, "other", "count"}, {f, "main", "absent"}};
  for (const miss& m : misses) {
    SCOPED_TRACE(testing::Message() << m.file << " [" << m.section << "] " << m.key);
    // A success first, so a failure cannot pass by leaving the last value.
    ASSERT_EQ(ini_get_int(f, "main", "count"), 42);
    EXPECT_EQ(ini_get_int(m.file, m.section, m.key), 0);
    ASSERT_FLOAT_EQ(ini_get_float(f, "main", "speed"), 2.5f);
    EXPECT_EQ(ini_get_float(m.file, m.section, m.key), 0.0f);
    ASSERT_STREQ(ini_get_string(f, "main", "name"), "snow fall");
    const char* text = ini_get_string(m.file, m.section, m.key);
    // A failed string lookup must give an empty string, not a null pointer.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
  }
}

// 511 characters come back whole, but a 512-character value gives an empty string rather than a
// cut-off one. Every call also returns the same buffer.
TEST(IniServices, StringsShareOneBufferOf511Characters) {
  velmora_test::temp_dir dir;
  const std::string longest(511, 'a');
  const std::string too_long(512, 'b');
  const std::string path = dir.write("long.ini", "[s]\nfits=" + longest + "\nover=" + too_long + "\nshort=x\n");
  const char* first = ini_get_string(path.c_str(), "s", "fits");
  EXPECT_EQ(std::string(first), longest);
  EXPECT_STREQ(ini_get_string(path.c_str(), "s", "over"), "");
  // A later call overwrites the text an earlier one returned.
  const char* second = ini_get_string(path.c_str(), "s", "short");
  // Both calls return the same address, so keep a copy of the text before calling again.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "x");
}

// [whole files]

TEST(FileServices, WholeFileRoundTripAndMissingOrEmptyFiles) {
  velmora_test::temp_dir dir;
  const std::string path = (dir.path() / "data.bin").string();
  // The length is given explicitly, so the leading zero byte is not taken as the end of the
  // string.
  const std::string bytes("\x00\x01\xFFtail", 7);
  EXPECT_EQ(write_whole_file(path.c_str(), bytes.data(), bytes.size()), bytes.size());
  EXPECT_TRUE(file_exists(path.c_str()));
  EXPECT_EQ(read_back(path), bytes);

  const std::string empty = dir.write("empty.bin", "");
  for (const std::string& name : {empty, (dir.path() / "none.bin").string()}) {
    SCOPED_TRACE(name);
    // out starts as a non-null pointer to an unrelated object. A null result therefore proves the
    // call reset it, not that it was never touched.
    unsigned char* out = reinterpret_cast<unsigned char*>(&dir);  // must be reset
    EXPECT_EQ(read_whole_file(name.c_str(), &out), 0u);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_FALSE(file_exists((dir.path() / "none.bin").string().c_str()));
  velmora_test::log_capture log;
  // The parent folder does not exist. The write returns 0 and logs exactly one line, which names
  // the file.
  EXPECT_EQ(write_whole_file((dir.path() / "no_folder" / "x.bin").string().c_str(), "x", 1), 0u);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("x.bin"));
}

TEST(FileServices, FailedWriteReportsZeroAndKeepsTheOldFile) {
  velmora_test::temp_dir dir;
  const std::string path = dir.write("save.bin", "old contents");
  velmora_test::log_capture log;
  // The limit is reset on the very next line, before any assertion runs, so it cannot carry into
  // later tests.
  platform::set_atomic_write_limit(3);  // the disk fills after 3 bytes
  const size_t written = write_whole_file(path.c_str(), "new contents!", 13);
  platform::set_atomic_write_limit(-1);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(read_back(path), "old contents");
  // No temporary or partial file is left beside it.
  std::vector<std::string> names;
  // Every entry in the folder is collected. Only save.bin may remain.
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"save.bin"});
  EXPECT_TRUE(log.contains("save.bin"));
}

// [images]

class ImageServices : public testing::Test {
 protected:
  // load_image works through the global g_port_textures, so it is pointed at this fixture's cache.
  // TearDown clears it because the cache is destroyed along with the fixture.
  void SetUp() override {
    ASSERT_TRUE(cache.init());
    g_port_textures = &cache;
  }
  void TearDown() override { g_port_textures = nullptr; }

  std::string tga(const std::string& name) {
    // A 4 x 4 opaque grey TGA at 24 bits.
    return dir.write(name, tools::encode_tga(tools::s_canvas(4, 4, {0x7F, 0x7F, 0x7F, 0xFF}), {24, false, false}));
  }
  std::string jpg(const std::string& name) {
    // An 8 x 8 three-channel JPEG, 192 samples of 0x40. Its width of 8 tells it apart from the
    // 4-wide TGA.
    const std::vector<uint8_t> pixels(8 * 8 * 3, 0x40);
    return dir.write(name, tools::encode_jpeg_samples(8, 8, 3, pixels));
  }
  // Ends in "/" so a base name can be appended directly.
  std::string base() const { return dir.path().string() + "/"; }

  // Members are built in declaration order and destroyed in reverse. The graph therefore exists
  // before the cache and outlives it.
  velmora_test::recording_graph graph;  // g_graph while the cache builds pages
  velmora_test::temp_dir dir;
  e_engine::s_texture_cache cache;
};

TEST(ImageNames, StripExtensionCutsAtTheLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"img\\fx\\snow.tga", "img\\fx\\snow"},
      {"img\\fx\\snow", "img\\fx\\snow"},
      {"a.b.c", "a.b"},
      {"data.v2\\img\\snow", "data"},  // a folder's dot counts: everything after it goes
      {"", ""},
  };
  // The cut is at the last dot anywhere in the path: "a.b.c" gives "a.b", and an extensionless
  // name passes through unchanged.
  for (const auto& [text, want] : cases) EXPECT_EQ(strip_extension(text), want) << text;
}

TEST_F(ImageServices, LoadTriesLowerCaseTgaThenJpgWhateverTheExtension) {
  tga("spark.tga");
  jpg("smoke.jpg");
  velmora_test::log_capture log;
  // The extension and case of the request are ignored. "Spark.PNG" finds spark.tga, and the width
  // of 4 confirms the TGA loaded.
  e_engine::s_texture* spark = load_image((base() + "Spark.PNG").c_str());
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->width, 4);
  EXPECT_EQ(log.lines().size(), 0u);

  // "SMOKE" has no .tga beside it, so the lower-case .jpg is used.
  e_engine::s_texture* smoke = load_image_secondary((base() + "SMOKE").c_str());
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->width, 8);
  // Only a .jpg exists: it is loaded without a line about the missing .tga.
  EXPECT_EQ(log.lines().size(), 0u);
  // With neither, the log says what was looked for.
  EXPECT_EQ(load_image((base() + "absent.jpg").c_str()), nullptr);
  // When both lookups fail, the log names the .tga that was tried, even though the request said
  // .jpg.
  EXPECT_TRUE(log.contains("absent.tga"));

  EXPECT_EQ(load_image((base() + "nothing.tga").c_str()), nullptr);
  // A null name gives null, and is_image_loaded treats null as not loaded.
  EXPECT_EQ(load_image(nullptr), nullptr);
  EXPECT_FALSE(is_image_loaded(nullptr));
  EXPECT_TRUE(is_image_loaded(spark));
}

TEST_F(ImageServices, EachLoadTakesAReferenceAndReleaseDropsOne) {
  tga("ring.tga");
  const std::string name = base() + "ring.tga";
  // Loading the same name twice returns one shared texture with a reference count of 2.
  e_engine::s_texture* first = load_image(name.c_str());
  e_engine::s_texture* again = load_image(name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_EQ(first->ref_count, 2);
  // The name is copied first, because the last release may destroy the texture that holds it.
  const std::string cached = first->name;
  release_image(first);
  ASSERT_NE(cache.find_texture(cached.c_str()), nullptr);
  EXPECT_EQ(first->ref_count, 1);
  release_image(first);
  // When the count reaches zero, the texture leaves the cache.
  EXPECT_EQ(cache.find_texture(cached.c_str()), nullptr);
  // Releasing null must be harmless.
  release_image(nullptr);
}

}  // namespace
