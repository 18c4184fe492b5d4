// Atlas descriptions: the img/atl number reader, the description reader's slot
// and count rules (including broken files), the page-size rule and set choice.
#include "engine_library/render/atlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/log_capture.h"

namespace {

using e_engine::s_atlas;

bool read_text(const std::string& xml, s_atlas* atlas) {
  return e_engine::read_atlas_description_from_memory(xml.data(), xml.size(), "test.xml", atlas);
}

struct number_case {
  const char* text;
  int stored;
  int32_t expected[4];  // 7 marks an entry that keeps its old value
};

TEST(AtlasNumbers, ReadsTheFourNumbersByTheCommaRule) {
  const number_case cases[] = {
      {"10, 20 , 30,40", 4, {10, 20, 30, 40}},
      {"1,2,3", 2, {1, 2, 7, 7}},  // the third number is never ended by a comma
      {"1,2,3,4,5", 3, {1, 2, 3, 7}},  // four commas: the fourth is never set
      {"0,0,64,32", 4, {0, 0, 64, 32}},
      {"-5,2.9,-2.9,1e3", 4, {-5, 2, -2, 13}},  // truncation toward zero; "e" is skipped
      {"x1=4;,y=5,a8b,9px", 4, {14, 5, 8, 9}},  // other characters are skipped
      {",,,", 4, {0, 0, 0, 0}},                 // empty numbers read as 0
      {"12", 0, {7, 7, 7, 7}},
      {"", 0, {7, 7, 7, 7}},
      {"99999999999,-99999999999,1.5.5,3-", 4, {INT32_MAX, INT32_MIN, 1, 3}},
  };
  for (const number_case& c : cases) {
    int32_t out[4] = {7, 7, 7, 7};
    EXPECT_EQ(e_engine::read_atlas_numbers(c.text, out), c.stored) << c.text;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.expected[i]) << c.text << " entry " << i;
  }
}

TEST(AtlasDescription, ReadsSetsPagesAndPieces) {
  const std::string xml =
      "<a cnt=\"2\">"
      "<atlas_set w=\"512\" h=\"256\" cnt=\"1\">"
      "<atlas bmp=\"data\\img\\page0.tga\" cnt=\"2\">"
      "<tex img=\"0,0,10,20\" atl=\"1,2,11,22\" name=\"door\"/>"
      "<tex img=\"10,0,30,20\" atl=\"11,2,31,22\" name=\"door\"/>"
      "</atlas>"
      "</atlas_set>"
      "<atlas_set w=\"1024\" h=\"1024\" cnt=\"0\"/>"
      "</a>";
  s_atlas atlas;
  ASSERT_TRUE(read_text(xml, &atlas));
  ASSERT_EQ(atlas.count(), 2u);
  EXPECT_EQ(atlas[0].page_width, 512);
  EXPECT_EQ(atlas[0].page_height, 256);
  ASSERT_EQ(atlas[0].count(), 1u);
  const e_engine::s_atlas_texture& page = atlas[0][0];
  EXPECT_EQ(page.page_name, "data\\img\\page0.tga");
  ASSERT_EQ(page.count(), 2u);
  EXPECT_EQ(page[1].name, "door");
  EXPECT_EQ(page[1].source.x1, 10);
  EXPECT_EQ(page[1].source.x2, 30);
  EXPECT_EQ(page[1].page.x1, 11);
  EXPECT_EQ(page[1].page.y2, 22);
  // cnt 0 leaves the set empty, but its size is still read.
  EXPECT_EQ(atlas[1].page_width, 1024);
  EXPECT_EQ(atlas[1].count(), 0u);
}

TEST(AtlasDescription, TheIthChildFillsSlotIOnlyWhenNamedAsExpected) {
  // Child 0 is not an atlas_set: slot 0 stays empty and child 1 fills slot 1.
  // The third child is past cnt and is not read.
  const std::string xml =
      "<a cnt=\"2\"><other w=\"64\" h=\"64\"/><atlas_set w=\"128\" h=\"64\" cnt=\"2\">"
      "<tex img=\"0,0,1,1\" /><atlas bmp=\"p.tga\" cnt=\"1\"><tex img=\"0,0,4,4\" atl=\"0,0,4,4\" name=\"t\"/></atlas>"
      "</atlas_set><atlas_set w=\"256\" h=\"256\"/></a>";
  s_atlas atlas;
  ASSERT_TRUE(read_text(xml, &atlas));
  ASSERT_EQ(atlas.count(), 2u);
  EXPECT_EQ(atlas[0].page_width, 0);
  EXPECT_EQ(atlas[0].count(), 0u);
  EXPECT_EQ(atlas[1].page_width, 128);
  ASSERT_EQ(atlas[1].count(), 2u);
  EXPECT_EQ(atlas[1][0].page_name, "");
  EXPECT_EQ(atlas[1][0].count(), 0u);
  EXPECT_EQ(atlas[1][1].page_name, "p.tga");
  ASSERT_EQ(atlas[1][1].count(), 1u);
  EXPECT_EQ(atlas[1][1][0].name, "t");
}

struct broken_case {
  const char* what;
  const char* xml;
  bool loads;
  const char* log;
  size_t sets;  // slots made: only for children that exist, whatever cnt says
};

TEST(AtlasDescription, BrokenDescriptionsFailOrAreCappedWithOneLogLine) {
  const broken_case cases[] = {
      {"no root a", "<atlas cnt=\"1\"><atlas_set w=\"64\" h=\"64\"/></atlas>", false, "no root <a>", 0},
      {"cnt 0", "<a cnt=\"0\"><atlas_set w=\"64\" h=\"64\"/></a>", false, "cnt 0", 0},
      {"no cnt", "<a><atlas_set w=\"64\" h=\"64\"/></a>", false, "cnt 0", 0},
      {"negative cnt", "<a cnt=\"-3\"><atlas_set w=\"64\" h=\"64\"/></a>", false, "negative", 0},
      {"huge cnt", "<a cnt=\"2000000000\"><atlas_set w=\"64\" h=\"64\" cnt=\"99999\"/></a>", true, "capped", 1},
      {"empty text", "", false, "XML: test.xml: the text is empty", 0},
  };
  for (const broken_case& c : cases) {
    velmora_test::log_capture log;
    s_atlas atlas;
    EXPECT_EQ(read_text(c.xml, &atlas), c.loads) << c.what;
    EXPECT_TRUE(log.contains(std::string("test.xml: "))) << c.what;
    EXPECT_TRUE(log.contains(c.log)) << c.what;
    EXPECT_EQ(atlas.count(), c.sets) << c.what;
  }
}

TEST(AtlasPageSize, LimitFollowsTheDeviceMaximum) {
  const struct {
    int device_max;
    int limit;
  } cases[] = {{0, 256}, {256, 256}, {511, 256}, {512, 512}, {1023, 512}, {1024, 1024}, {8192, 1024}};
  for (const auto& c : cases) EXPECT_EQ(e_engine::atlas_page_limit(c.device_max), c.limit) << c.device_max;
}

TEST(AtlasSetChoice, TakesTheLastSetThatFitsAndSkipsEmptySets) {
  // Sets in file order 512, 1024, 256x1024, 0x0 (an empty slot).
  s_atlas atlas;
  ASSERT_TRUE(atlas.alloc(4));
  atlas[0].page_width = atlas[0].page_height = 512;
  atlas[1].page_width = atlas[1].page_height = 1024;
  atlas[2].page_width = 256;
  atlas[2].page_height = 1024;
  const struct {
    int width_limit, height_limit;
    int expected;  // index, -1 for none
  } cases[] = {{1024, 1024, 2}, {512, 512, 0}, {1024, 512, 0}, {256, 1024, 2}, {256, 256, -1}};
  for (const auto& c : cases) {
    const e_engine::s_atlas_set* chosen = e_engine::choose_atlas_set(atlas, c.width_limit, c.height_limit);
    const e_engine::s_atlas_set* expected = c.expected < 0 ? nullptr : &atlas[static_cast<size_t>(c.expected)];
    EXPECT_EQ(chosen, expected) << c.width_limit << "x" << c.height_limit;
  }
}

}  // namespace
