// The texture cache on the recording renderer: paging of image files by the
// device limit, atlas set choice, reference counts down to pages and images,
// the overlap rule, uploads (ARGB words, clipping, retries) and the emit paths.
#include "engine_library/render/texture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/image/image.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "testkit/recording_graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_engine::s_texture;
using e_engine::s_texture_cache;
using e_engine::s_texture_page;
using e_engine::s_vertex_rhw2;
using e_engine::s_vertex_xyz;
using velmora_test::recording_graph;

// Test images encode their coordinates: R = x, G = y (low bytes), B = the high
// nibbles of x and y, A = 0x80 | (x + y) & 0x7F.
uint8_t red(int x, int) { return static_cast<uint8_t>(x & 0xFF); }
uint8_t green(int, int y) { return static_cast<uint8_t>(y & 0xFF); }
// For coordinates below 4096 the two nibbles keep the blue byte distinct; for example x 1499 gives
// (1499 >> 8) & 0xF = 5 and y 599 gives 2, so blue is 5 | 2 << 4 = 0x25.
uint8_t blue(int x, int y) { return static_cast<uint8_t>(((x >> 8) & 0xF) | ((y >> 8) & 0xF) << 4); }
// Bit 7 is always set, so every pattern pixel has alpha of at least 0x80 and can never equal the
// zero word left in device pixels no upload touched; pixel (2, 1) gives 0x80 | 3 = 0x83.
uint8_t alpha(int x, int y) { return static_cast<uint8_t>(0x80 | ((x + y) & 0x7F)); }
// Packs the channels as A, R, G, B from the high byte down, the word layout the upload tests read
// back from device pages; pixel (2, 1) gives 0x83020100.
uint32_t argb(int x, int y) {
  return uint32_t(alpha(x, y)) << 24 | uint32_t(red(x, y)) << 16 | uint32_t(green(x, y)) << 8 | blue(x, y);
}

// A 32-bit TGA stored top to bottom (descriptor bit 5, 8 alpha bits).
std::string pattern_tga(int width, int height) {
  // The canvas takes channels as red, green, blue, alpha, so each written pixel matches argb() for
  // the same coordinates.
  tools::s_canvas pattern(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pattern.set(x, y, {red(x, y), green(x, y), blue(x, y), alpha(x, y)});
  }
  return tools::encode_tga(pattern, {32, false, true});
}

// Builds an 800 x 600 recording renderer whose device reports the same maximum width and height,
// the limit that paging and atlas set choice are tested against.
std::unique_ptr<recording_graph> make_graph(uint32_t limit) {
  recording_graph::device_settings device;
  device.max_texture_width = limit;
  device.max_texture_height = limit;
  // Held in a unique_ptr declared before each test's cache, so by scope rules the renderer is
  // destroyed after the cache and still exists when the cache gives back its device textures.
  return std::make_unique<recording_graph>(800, 600, device);
}

// Each test gets its own temporary directory; image() writes a pattern TGA there, file() writes
// given text, and atlas_xml() with tex() builds atlas descriptions, all returning paths the cache
// then loads.
class TextureCache : public ::testing::Test {
 protected:
  std::string image(const std::string& name, int width, int height) {
    return dir.write(name, pattern_tga(width, height));
  }
  std::string file(const std::string& name, const std::string& text) { return dir.write(name, text); }
  // One set of page_size pages; each page is (bmp, "<tex .../>" elements).
  static std::string atlas_xml(int page_size, const std::vector<std::pair<std::string, std::string>>& pages) {
    // Pages of the set are square, page_size on both sides, and the set's cnt is the number of
    // pages passed in.
    std::string xml = "<a cnt=\"1\"><atlas_set w=\"" + std::to_string(page_size) + "\" h=\"" +
                      std::to_string(page_size) + "\" cnt=\"" + std::to_string(pages.size()) + "\">";
    for (const auto& [bmp, pieces] : pages) {
      xml += "<atlas bmp=\"" + bmp + "\" cnt=\"8\">" + pieces + "</atlas>";
    }
    return xml + "</atlas_set></a>";
  }
  // img is the piece's rectangle in its source image and atl its rectangle on the page, each as
  // x1,y1,x2,y2; name is the key that find_texture and acquire_texture look up.
  static std::string tex(const char* img, const char* atl, const char* name) {
    return std::string("<tex img=\"") + img + "\" atl=\"" + atl + "\" name=\"" + name + "\"/>";
  }
  // Returns the recording renderer's CPU copy of the device texture behind the part's page, which
  // lets tests read uploaded pixels as words.
  const velmora_test::cpu_texture* device_texture(const recording_graph& graph, const e_engine::s_texture_part& part) {
    return graph.texture(part.page->device_texture);
  }

  velmora_test::temp_dir dir;
};

TEST_F(TextureCache, ImageFilesArePagedByTheDeviceLimit) {
  struct page_case {
    int width, height;
    uint32_t device_limit;
    const char* page_suffix;
    int page_width, page_height;
    std::vector<e_engine::s_atlas_rect> shares;  // the parts' source rectangles, by x1
  };
  // A cut image's pages are all limit-sized on the cut axis, the remainder page included: 1500
  // wide at limit 1024 gives two 1024 x 600 pages, the second holding columns 1024..1499, and
  // every page of a cut image is named after the file plus "xx".
  const page_case cases[] = {
      {300, 200, 2048, "", 300, 200, {{0, 0, 300, 200}}},
      // 1024 is not strictly below the limit: cut, into a single "xx" page.
      {1024, 100, 1024, "xx", 1024, 100, {{0, 0, 1024, 100}}},
      {1500, 600, 1024, "xx", 1024, 600, {{0, 0, 1024, 600}, {1024, 0, 1500, 600}}},
      {300, 600, 512, "xx", 300, 512, {{0, 0, 300, 512}, {0, 512, 300, 600}}},
  };
  for (const page_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // A fresh renderer per case, since each case needs its own device limit.
    auto graph = make_graph(c.device_limit);
    s_texture_cache cache;
    ASSERT_TRUE(cache.init());
    const std::string name = image("img" + std::to_string(c.width) + ".tga", c.width, c.height);
    s_texture* texture = cache.load_texture(name.c_str(), false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name, name);
    EXPECT_EQ(texture->width, c.width);
    EXPECT_EQ(texture->height, c.height);
    // One load gives one reference; the sheet defaults to a single cell.
    EXPECT_EQ(texture->ref_count, 1);
    EXPECT_EQ(texture->sheet_columns, 1);
    EXPECT_EQ(texture->sheet_rows, 1);
    // The store holds exactly one page per share, so the page count equals the number of parts.
    EXPECT_EQ(cache.store()->page_count(), c.shares.size());
    std::vector<e_engine::s_texture_part> parts = texture->parts;
    // Sorted by the source rectangle's top edge, then its left edge, so the comparison does not
    // depend on the order the cache stored the parts in; the shares table lists them in this
    // order.
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
      return std::make_pair(a.piece->source_rect.y1, a.piece->source_rect.x1) <
             std::make_pair(b.piece->source_rect.y1, b.piece->source_rect.x1);
    });
    ASSERT_EQ(parts.size(), c.shares.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].page->name, name + c.page_suffix);
      EXPECT_EQ(parts[i].page->width, c.page_width);
      EXPECT_EQ(parts[i].page->height, c.page_height);
      // Each page of a loaded image is used by this one texture only.
      EXPECT_EQ(parts[i].page->user_count, 1);
      const e_engine::s_atlas_rect& share = parts[i].piece->source_rect;
      EXPECT_EQ(share.x1, c.shares[i].x1);
      EXPECT_EQ(share.y1, c.shares[i].y1);
      EXPECT_EQ(share.x2, c.shares[i].x2);
      EXPECT_EQ(share.y2, c.shares[i].y2);
    }
  }
}

TEST_F(TextureCache, AtlasSetChoiceFollowsTheDeviceLimit) {
  // Sets of 512, 1024 and 2048 pages in file order; the piece "p" is 64, 128
  // and 256 pixels wide in them, so its width tells which set was used.
  const std::string bmp = image("page.tga", 16, 16);
  std::string xml = "<a cnt=\"3\">";
  const int sizes[] = {512, 1024, 2048};
  for (int size : sizes) {
    // The piece is an eighth of its set's page size, so pages of 512, 1024 and 2048 give pieces
    // 64, 128 and 256 wide.
    const std::string s = std::to_string(size / 8);
    xml += "<atlas_set w=\"" + std::to_string(size) + "\" h=\"" + std::to_string(size) +
           "\" cnt=\"1\"><atlas bmp=\"" + bmp + "\" cnt=\"1\"><tex img=\"0,0," + s + "," + s + "\" atl=\"0,0," + s +
           "," + s + "\" name=\"p\"/></atlas></atlas_set>";
  }
  const std::string description = file("sets.xml", xml + "</a>");
  const struct {
    uint32_t device_limit;
    int width;  // 0: nothing loads
  } cases[] = {{512, 64}, {1024, 128}, {2048, 128}, {300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device_limit);
    auto graph = make_graph(c.device_limit);
    s_texture_cache cache;
    ASSERT_TRUE(cache.init());
    velmora_test::log_capture log;
    EXPECT_EQ(cache.load_texture(description.c_str(), false), nullptr);  // no piece bears the file's name
    // The description load returns null yet leaves its pieces reachable by name, so "p" is fetched
    // by the piece name alone.
    s_texture* piece = cache.load_texture("p", false);
    if (c.width == 0) {
      EXPECT_EQ(piece, nullptr);
      EXPECT_TRUE(log.contains("TEXTURE: " + description + ": no atlas set fits"));
      continue;
    }
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->width, c.width);
    // The page is eight times the piece's width, matching the size/8 used to build the
    // description.
    EXPECT_EQ(piece->parts[0].page->width, c.width * 8);
  }
}

TEST_F(TextureCache, ReferenceCountsReleaseTexturesPagesAndImages) {
  auto graph = make_graph(2048);
  {
    s_texture_cache cache;
    ASSERT_TRUE(cache.init());
    const std::string name = image("a.tga", 8, 8);
    s_texture* first = cache.load_texture(name.c_str(), false);
    ASSERT_NE(first, nullptr);
    // Loading a name already held returns the same texture and adds a reference instead of loading
    // again.
    EXPECT_EQ(cache.load_texture(name.c_str(), false), first);
    EXPECT_EQ(first->ref_count, 2);
    // Binding creates the device texture, which live_textures() then counts.
    graph->bind_texture(first);
    EXPECT_EQ(graph->live_textures(), 1u);
    // The first release only drops the count from 2 to 1; the texture is still found.
    cache.release_texture(name.c_str());
    EXPECT_EQ(cache.find_texture(name.c_str()), first);
    // The last release removes the texture, its page, the page's image and the device texture
    // together, as the next checks show.
    cache.release_texture(name.c_str());
    EXPECT_EQ(cache.find_texture(name.c_str()), nullptr);
    EXPECT_EQ(cache.store()->page_count(), 0u);
    EXPECT_EQ(cache.store()->image_count(), 0u);
    EXPECT_EQ(graph->live_textures(), 0u);
    cache.release_texture(name.c_str());  // unknown now: nothing happens

    // Two kept textures on one page: the page and its image live until both go.
    const std::string bmp = image("shared.tga", 16, 16);
    const std::string xml = file(
        "shared.xml", atlas_xml(16, {{bmp, tex("0,0,8,8", "0,0,8,8", "x") + tex("0,0,8,8", "8,0,16,8", "y")}}));
    // The description itself yields no texture; its pieces "x" and "y" become textures of their
    // own, each with one reference, and the page they share counts both as users.
    EXPECT_EQ(cache.load_texture(xml.c_str(), true), nullptr);
    ASSERT_NE(cache.find_texture("x"), nullptr);
    EXPECT_EQ(cache.find_texture("x")->ref_count, 1);
    EXPECT_EQ(cache.find_texture("x")->parts[0].page, cache.find_texture("y")->parts[0].page);
    EXPECT_EQ(cache.find_texture("x")->parts[0].page->user_count, 2);
    // acquire_texture adds a reference to a texture already held and returns null for an unknown
    // name without creating anything.
    EXPECT_EQ(cache.acquire_texture("y")->ref_count, 2);
    EXPECT_EQ(cache.acquire_texture("missing"), nullptr);
    // The shared page gets its device texture through "x", yet it must outlive "x" because "y"
    // still uses the page.
    graph->bind_texture(cache.find_texture("x"));
    // Releasing "x" removes that texture, but the page and its image stay while "y" uses them.
    cache.release_texture("x");
    EXPECT_EQ(cache.find_texture("x"), nullptr);
    EXPECT_EQ(cache.store()->page_count(), 1u);
    EXPECT_EQ(cache.store()->image_count(), 1u);
    cache.release_texture("y");
    EXPECT_EQ(cache.store()->page_count(), 1u);
    // "y" held two references after the acquire, so only this second release frees the page, its
    // image and the device texture made when "x" was bound.
    cache.release_texture("y");
    EXPECT_EQ(cache.store()->page_count(), 0u);
    EXPECT_EQ(cache.store()->image_count(), 0u);
    EXPECT_EQ(graph->live_textures(), 0u);

    // Left loaded: the cache's destructor releases it and its device texture.
    s_texture* left = cache.load_texture(name.c_str(), true);
    ASSERT_NE(left, nullptr);
    graph->bind_texture(left);
    EXPECT_EQ(graph->live_textures(), 1u);
  }
  // The cache was destroyed at the end of the block, before the renderer, and released the device
  // texture still held by the texture left loaded.
  EXPECT_EQ(graph->live_textures(), 0u);
}

TEST_F(TextureCache, CreateAtlasMakesABlankImageOnceByName) {
  auto graph = make_graph(2048);
  s_texture_cache cache;
  ASSERT_TRUE(cache.init());
  // Makes a blank page of the given size under a new name.
  s_texture_page* page = cache.store()->create_atlas("blank", 40, 30);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->name, "blank");
  EXPECT_EQ(page->width, 40);
  EXPECT_EQ(page->height, 30);
  // A second page under the same name is refused, as is a zero width.
  EXPECT_EQ(cache.store()->create_atlas("blank", 40, 30), nullptr);
  EXPECT_EQ(cache.store()->create_atlas("zero", 0, 30), nullptr);
  // Registering the page makes a texture named after it and sized to it.
  ASSERT_TRUE(cache.add_page(page, true));
  s_texture* texture = cache.find_texture("blank");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 40);
  EXPECT_EQ(texture->height, 30);
}

TEST_F(TextureCache, AddPartRefusesOnlyStrictOverlaps) {
  // Overlap is tested on half-open rectangles: {10, 0, 20, 10} meets {0, 0, 10, 10} only along x =
  // 10 and shares no pixel, while {9, 9, 20, 20} shares pixel (9, 9).
  const struct {
    e_engine::s_atlas_rect second;
    bool added;
  } cases[] = {
      {{10, 0, 20, 10}, true},   // shares the right edge
      {{0, 10, 10, 20}, true},   // shares the bottom edge
      {{9, 9, 20, 20}, false},   // one pixel in common
      {{2, 2, 3, 3}, false},     // inside
      {{-5, -5, 1, 1}, false},
      {{20, 20, 30, 25}, true},  // apart: widens to 30 x 25
  };
  for (const auto& c : cases) {
    s_texture_page page;
    // Both pieces exist before any address is taken; resizing after add_part would leave the
    // stored part pointers dangling.
    page.pieces.resize(2);
    page.pieces[0].source_rect = {0, 0, 10, 10};
    page.pieces[1].source_rect = c.second;
    s_texture texture;
    // The first part always goes into an empty texture and sizes it 10 x 10.
    ASSERT_TRUE(s_texture_cache::add_part(&texture, {&page, &page.pieces[0]}));
    EXPECT_EQ(s_texture_cache::add_part(&texture, {&page, &page.pieces[1]}), c.added) << c.second.x1;
    EXPECT_EQ(texture.parts.size(), c.added ? 2u : 1u);
    // An accepted part widens the texture to the largest x2 and y2 over its parts, so the last
    // case gives 30 x 25; a refused part leaves the size as it was.
    EXPECT_EQ(texture.width, c.added ? std::max(10, c.second.x2) : 10);
    EXPECT_EQ(texture.height, c.added ? std::max(10, c.second.y2) : 10);
  }
}

TEST_F(TextureCache, OverlappingPiecesAreRefusedAndAPageWithoutUsersIsReleased) {
  auto graph = make_graph(2048);
  s_texture_cache cache;
  ASSERT_TRUE(cache.init());
  // Pages are added last to first: the second page's two touching pieces make
  // the texture, then the first page's only piece overlaps them.
  const std::string bmp_a = image("a.tga", 16, 16);
  const std::string bmp_b = image("b.tga", 32, 32);
  // Both pages define "o": on b.tga its two pieces meet along x = 10 without overlapping, while
  // a.tga's single piece covers page rectangle 0..10, the same pixels as b's first piece.
  const std::string xml = file("o.xml", atlas_xml(32, {{bmp_a, tex("5,5,15,15", "0,0,10,10", "o")},
                                                       {bmp_b, tex("0,0,10,10", "0,0,10,10", "o") +
                                                                   tex("10,0,20,10", "10,0,20,10", "o")}}));
  velmora_test::log_capture log;
  // Loading the description returns null; the combined texture is then fetched by the piece name.
  EXPECT_EQ(cache.load_texture(xml.c_str(), false), nullptr);
  s_texture* texture = cache.acquire_texture("o");
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->parts.size(), 2u);
  EXPECT_EQ(texture->width, 20);
  EXPECT_EQ(texture->height, 10);
  // a.tga's page lost its only piece to the refusal, so it was released with no users left.
  EXPECT_EQ(cache.store()->page_count(), 1u);
  EXPECT_EQ(cache.store()->find_page(bmp_a.c_str()), nullptr);
  EXPECT_EQ(cache.store()->image_count(), 1u);  // a.tga went with its page
  EXPECT_TRUE(log.contains("TEXTURE: " + bmp_a + ": piece 'o' overlaps"));
}

TEST_F(TextureCache, UploadWritesArgbWordsOfThePiecesShare) {
  auto graph = make_graph(1024);
  s_texture_cache cache;
  ASSERT_TRUE(cache.init());

  const std::string small = image("small.tga", 3, 2);
  // A 3 x 2 image is far under the limit of 1024, so it stays a single page.
  s_texture* texture = cache.load_texture(small.c_str(), false);
  ASSERT_NE(texture, nullptr);
  // Binding creates the device texture and uploads the page into it.
  graph->bind_texture(texture);
  const velmora_test::cpu_texture* page = device_texture(*graph, texture->parts[0]);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(texture->parts[0].page->uploaded, 1);
  EXPECT_EQ(texture->parts[0].page->format, 1);
  EXPECT_EQ(page->format, e_engine::k_format_a8r8g8b8);
  // Pixel (0, 0) of the pattern has red, green and blue 0 and alpha 0x80 | 0.
  EXPECT_EQ(page->at(0, 0), 0x80000000u);
  EXPECT_EQ(page->at(2, 1), 0x83020100u);  // R 2, G 1, B 0, A 0x80 | 3

  // The second page of a cut image holds columns 1024..1499; the rest stays untouched.
  const std::string wide = image("wide.tga", 1500, 600);
  texture = cache.load_texture(wide.c_str(), false);
  ASSERT_NE(texture, nullptr);
  graph->bind_texture(texture);
  for (const auto& part : texture->parts) {
    const velmora_test::cpu_texture* pixels = device_texture(*graph, part);
    ASSERT_NE(pixels, nullptr);
    // Page pixel (px, py) holds image pixel (x0 + px, py), where x0 is the part's left edge in the
    // image.
    const int x0 = part.piece->source_rect.x1;
    EXPECT_EQ(pixels->at(0, 0), argb(x0, 0));
    EXPECT_EQ(pixels->at(300, 599), argb(x0 + 300, 599));
    if (x0 == 1024) {
      // At x0 1024 the red byte is 1024 & 0xFF = 0, blue takes (1024 >> 8) & 0xF = 4 and alpha is
      // 0x80 | 0, giving 0x80000004.
      EXPECT_EQ(pixels->at(0, 0), 0x80000004u);
      // Column 475 is the image's last column, 1024 + 475 = 1499.
      EXPECT_EQ(pixels->at(475, 599), argb(1499, 599));
      // Column 476 lies past the image on the 1024-wide page and stays zero, alpha included.
      EXPECT_EQ(pixels->at(476, 0), 0u);
    } else {
      EXPECT_EQ(pixels->at(1023, 10), argb(1023, 10));
    }
  }

  // A piece hanging over its page's edge: only the part on the page is copied.
  const std::string bmp = image("edge.tga", 16, 16);
  // The piece's page rectangle 8..24 extends past the 16-pixel page, so only 8..15 on each axis
  // lies on the page.
  const std::string xml = file("edge.xml", atlas_xml(16, {{bmp, tex("0,0,16,16", "8,8,24,24", "edge")}}));
  cache.load_texture(xml.c_str(), false);
  texture = cache.acquire_texture("edge");
  ASSERT_NE(texture, nullptr);
  graph->bind_texture(texture);
  EXPECT_EQ(texture->parts[0].page->uploaded, 1);
  const velmora_test::cpu_texture* edge = device_texture(*graph, texture->parts[0]);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->at(8, 8), argb(8, 8));  // the page is the image: copied from the page rectangle
  EXPECT_EQ(edge->at(15, 15), argb(15, 15));
  // Pixels outside the piece's page rectangle are never written.
  EXPECT_EQ(edge->at(7, 7), 0u);
}

TEST_F(TextureCache, FailedUploadsAreRetriedAtTheNextBind) {
  const struct {
    const char* what;
    void (*fail)(recording_graph&);
    void (*restore)(recording_graph&);
    bool created;  // whether the failed bind left a device texture
    const char* log;
  } cases[] = {
      {"create fails", [](recording_graph& g) { g.fail_next_creates = 1; }, [](recording_graph&) {}, false,
       "cannot create the device texture"},
      {"lock fails", [](recording_graph& g) { g.fail_next_locks = 1; }, [](recording_graph&) {}, true,
       "cannot lock the device texture"},
      {"device not ready", [](recording_graph& g) { g.device_ready = 0; },
       [](recording_graph& g) { g.device_ready = 1; }, false, nullptr},
  };
  // One image file serves all three cases; each case loads it into a cache of its own.
  const std::string name = image("retry.tga", 4, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto graph = make_graph(2048);
    s_texture_cache cache;
    ASSERT_TRUE(cache.init());
    s_texture* texture = cache.load_texture(name.c_str(), false);
    ASSERT_NE(texture, nullptr);
    s_texture_page* page = texture->parts[0].page;
    velmora_test::log_capture log;
    // The failure is set up after the load and before the first bind, the moment the upload
    // happens.
    c.fail(*graph);
    graph->bind_texture(texture);
    // The page is left marked as not uploaded, so the next bind tries again.
    EXPECT_EQ(page->uploaded, 0);
    EXPECT_EQ(page->device_texture != nullptr, c.created);
    if (c.log != nullptr) {
      EXPECT_TRUE(log.contains("TEXTURE: " + name + ": " + c.log));
    } else {
      EXPECT_EQ(graph->creates, 0);
    }
    // Only the not-ready case needs its state put back; the other failures apply to the next call
    // only.
    c.restore(*graph);
    graph->bind_texture(texture);
    EXPECT_EQ(page->uploaded, 1);
    const velmora_test::cpu_texture* pixels = graph->texture(page->device_texture);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->at(3, 3), argb(3, 3));
    // In the lock case the retry reuses the texture made by the failed bind instead of creating
    // another, so one creation is counted in every case.
    EXPECT_EQ(graph->creates, 1);
    // The failure is logged at most once and the successful retry adds no line.
    EXPECT_LE(log.lines().size(), 1u);
  }
}

// Position follows the coordinates, x = 100 u and y = -100 v, so a clipped or remapped vertex
// shows where along the quad it was interpolated.
s_vertex_xyz xyz(float u, float v) { return {u * 100.0f, -v * 100.0f, 1.0f, 0xFFFFFFFFu, u, v}; }

TEST_F(TextureCache, SinglePartEmitsMapIntoThePageAndBatchTriangles) {
  auto graph = make_graph(2048);
  s_texture_cache cache;
  ASSERT_TRUE(cache.init());
  // A 16 x 16 piece at (16, 0) on a 64 x 64 page: u' = 0.25 + u / 4, v' = v / 4.
  const std::string bmp = image("sheet.tga", 64, 64);
  // "dot" lies on the same page at (0, 32), so binding "cell" also gives "dot" a device texture
  // for the two-texture emit below.
  const std::string xml = file("sheet.xml", atlas_xml(64, {{bmp, tex("0,0,16,16", "16,0,32,16", "cell") +
                                                                     tex("0,0,8,8", "0,32,8,40", "dot")}}));
  cache.load_texture(xml.c_str(), false);
  s_texture* cell = cache.acquire_texture("cell");
  s_texture* dot = cache.acquire_texture("dot");
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(dot, nullptr);
  graph->bind_texture(cell);
  const e_engine::texture_handle handle = cell->parts[0].page->device_texture;
  ASSERT_NE(handle, nullptr);
  // Clearing drops the upload's records, leaving only the draws the emits make.
  graph->clear_records();

  // The second quad starts at u 0.5, which maps to 0.25 + 0.5 / 4 = 0.375; v 1 maps to 1 / 4 =
  // 0.25.
  const s_vertex_xyz quads[8] = {xyz(0, 1), xyz(0, 0), xyz(1, 1), xyz(1, 0),
                                 xyz(0.5f, 1), xyz(0.5f, 0), xyz(1, 1), xyz(1, 0)};
  // Each group of four vertices becomes its own strip on the cell's page texture.
  cell->emit_quads(graph.get(), quads, 8);
  ASSERT_EQ(graph->draws.size(), 2u);
  const float expected_u[8] = {0.25f, 0.25f, 0.5f, 0.5f, 0.375f, 0.375f, 0.5f, 0.5f};
  const float expected_v[8] = {0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f};
  for (int i = 0; i < 8; ++i) {
    const auto& draw = graph->draws[static_cast<size_t>(i / 4)];
    EXPECT_EQ(draw.kind, recording_graph::primitive::strip);
    EXPECT_EQ(draw.texture, handle);
    ASSERT_EQ(draw.count(), 4);
    EXPECT_FLOAT_EQ(draw.xyz[static_cast<size_t>(i % 4)].u, expected_u[i]);
    EXPECT_FLOAT_EQ(draw.xyz[static_cast<size_t>(i % 4)].v, expected_v[i]);
    // With a single part only u and v are remapped; positions pass through unchanged.
    EXPECT_FLOAT_EQ(draw.xyz[static_cast<size_t>(i % 4)].x, quads[i].x);
  }

  // 101 triangles: one full batch of 300 vertices, then the last 3.
  graph->clear_records();
  // 303 vertices make 101 triangles; xyz(1, 1) maps to u 0.25 + 1 / 4 = 0.5 on the page.
  std::vector<s_vertex_xyz> triangles(303, xyz(1, 1));
  cell->emit_triangles(graph.get(), triangles.data(), 303);
  ASSERT_EQ(graph->draws.size(), 2u);
  EXPECT_EQ(graph->draws[0].kind, recording_graph::primitive::list);
  EXPECT_EQ(graph->draws[0].count(), 300);
  EXPECT_EQ(graph->draws[1].count(), 3);
  EXPECT_FLOAT_EQ(graph->draws[1].xyz[2].u, 0.5f);

  // Two textures: the second one's page goes on stage 1 first; u2, v2 stay as given.
  graph->clear_records();
  const s_vertex_rhw2 pair[3] = {{0, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0.3f, 0.7f},
                                 {10, 0, 1, 1, 0xFFFFFFFFu, 0, 1, 0, 0.6f, 0.7f},
                                 {0, 10, 1, 1, 0xFFFFFFFFu, 0, 0, 1, 0.3f, 0.9f}};
  // Vertex 1 has u 1, mapped to 0.5, and vertex 2 has v 1, mapped to 0.25; u2 and v2 are not
  // remapped even though "dot" covers only part of its page.
  cell->emit_triangles_two_textures(graph.get(), pair, 3, dot, 2);
  ASSERT_EQ(graph->stage_calls.size(), 1u);
  EXPECT_EQ(graph->stage_calls[0].texture, dot->parts[0].page->device_texture);
  EXPECT_EQ(graph->stage_calls[0].mode, 2);
  ASSERT_EQ(graph->draws.size(), 1u);
  EXPECT_EQ(graph->draws[0].kind, recording_graph::primitive::list);
  ASSERT_EQ(graph->draws[0].count(), 3);
  EXPECT_FLOAT_EQ(graph->draws[0].rhw2[1].u, 0.5f);
  EXPECT_FLOAT_EQ(graph->draws[0].rhw2[2].v, 0.25f);
  EXPECT_FLOAT_EQ(graph->draws[0].rhw2[1].u2, 0.6f);
  EXPECT_FLOAT_EQ(graph->draws[0].rhw2[2].v2, 0.9f);
}

TEST_F(TextureCache, SeveralPartsEmitOneRemappedFanPerPart) {
  auto graph = make_graph(1024);
  s_texture_cache cache;
  ASSERT_TRUE(cache.init());
  const std::string wide = image("fan.tga", 1500, 600);
  s_texture* texture = cache.load_texture(wide.c_str(), false);
  ASSERT_NE(texture, nullptr);
  // 1500 wide at limit 1024 gives two parts, split at column 1024.
  ASSERT_EQ(texture->parts.size(), 2u);
  graph->bind_texture(texture);
  e_engine::texture_handle left_page = nullptr;
  e_engine::texture_handle right_page = nullptr;
  for (const auto& part : texture->parts) {
    (part.piece->source_rect.x1 == 0 ? left_page : right_page) = part.page->device_texture;
  }
  ASSERT_NE(left_page, nullptr);
  ASSERT_NE(right_page, nullptr);
  // The bind's upload records are dropped, so only fans from the emit remain.
  graph->clear_records();

  // The whole image over one quad. The split is at u = k = 1024 / 1500; on the
  // right page u' = (u - k) * 1500 / 1024, so u = 1 lands on r = 476 / 1024.
  const s_vertex_xyz quad[4] = {xyz(0, 1), xyz(0, 0), xyz(1, 1), xyz(1, 0)};
  texture->emit_quads(graph.get(), quad, 4);
  const float k = 1024.0f / 1500.0f;
  const float r = 476.0f / 1024.0f;
  using point = std::pair<float, float>;
  // Triangles (0, 1, 2) and (1, 3, 2), each clipped to the left then the right part.
  const std::vector<std::vector<point>> expected_left = {{{0, 1}, {0, 0}, {1, k}, {1, 1}},
                                                         {{0, 0}, {1, 0}, {1, k}}};
  const std::vector<std::vector<point>> expected_right = {{{0, k}, {r, 1}, {0, 1}},
                                                          {{0, 0}, {r, 0}, {r, 1}, {0, k}}};
  std::vector<std::vector<point>> left, right;
  for (const auto& draw : graph->draws) {
    // Each clipped piece of a triangle is drawn as a fan on the page texture of its part.
    ASSERT_EQ(draw.kind, recording_graph::primitive::fan);
    std::vector<point> fan;
    for (const s_vertex_xyz& v : draw.xyz) {
      fan.push_back({v.u, v.v});
      // Positions were interpolated with the coordinates: x = 100 u over the image.
      const float u_image = draw.texture == left_page ? v.u * 1024.0f / 1500.0f : k + v.u * 1024.0f / 1500.0f;
      EXPECT_NEAR(v.x, 100.0f * u_image, 1e-3f);
      EXPECT_NEAR(v.y, -100.0f * v.v, 1e-3f);
    }
    (draw.texture == left_page ? left : right).push_back(fan);
  }
  // Order-free comparison within 1e-4; each expected point removes one match from a copy of the
  // drawn points, so a repeated point must also be drawn twice.
  auto same_points = [](std::vector<point> a, std::vector<point> b) {
    if (a.size() != b.size()) return false;
    for (const point& p : b) {
      auto it = std::find_if(a.begin(), a.end(), [&](const point& q) {
        return std::fabs(p.first - q.first) < 1e-4f && std::fabs(p.second - q.second) < 1e-4f;
      });
      if (it == a.end()) return false;
      a.erase(it);
    }
    return true;
  };
  ASSERT_EQ(left.size(), 2u);
  ASSERT_EQ(right.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(same_points(left[i], expected_left[i])) << "left fan " << i;
    EXPECT_TRUE(same_points(right[i], expected_right[i])) << "right fan " << i;
  }
  // Triangle-major order: each triangle is drawn on every part before the next one.
  EXPECT_EQ(graph->draws.size(), 4u);
}

TEST_F(TextureCache, BrokenInputFailsOrSkipsWithALogLine) {
  auto graph = make_graph(2048);
  const std::string bmp = image("ok.tga", 16, 16);
  // Of the four pieces only "good" is whole: "off_page" sits past the 16-pixel page, "empty" has
  // zero width in its image and the last piece has no name.
  const std::string pieces = file(
      "pieces.xml",
      atlas_xml(16, {{bmp, tex("0,0,8,8", "0,0,8,8", "good") + tex("0,0,8,8", "20,20,28,28", "off_page") +
                               tex("0,0,0,8", "8,0,8,8", "empty") + tex("0,0,8,8", "8,8,16,16", "")}}));
  // The page names no image file.
  const std::string no_image = file("no_image.xml", atlas_xml(16, {{"", tex("0,0,8,8", "0,0,8,8", "ghost")}}));
  // The root element is not the one atlas descriptions use.
  const std::string no_root = file("no_root.xml", "<b cnt=\"1\"/>");
  // A .tga name holding text that is not an image, so the image decoder rejects it.
  const std::string not_image = file("bad.tga", "not an image at all");
  // A path in the directory that is never written.
  const std::string missing = (dir.path() / "missing.tga").string();
  const struct {
    std::string load;
    const char* texture;  // looked up after the load; null: none expected
    const char* log;
  } cases[] = {
      {pieces, "good", ": piece 'off_page' lies outside its page or its image, skipped"},
      {pieces, "good", ": piece 'empty' has an empty rectangle, skipped"},
      {pieces, "good", ": a piece on page"},
      {no_image, nullptr, ": piece 'ghost' has no image"},
      {no_root, nullptr, ": not an atlas description"},
      // The decoder says why, and that line is the image's only one.
      {not_image, nullptr, ": shorter than a TGA footer"},
      {missing, nullptr, ": the image file is missing"},
      {(dir.path() / "missing.xml").string(), nullptr, ": cannot read the file (missing or empty)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    s_texture_cache cache;
    ASSERT_TRUE(cache.init());
    velmora_test::log_capture log;
    s_texture* loaded = cache.load_texture(c.load.c_str(), false);
    // A load that yields no texture leaves no texture, page or image behind in the cache.
    if (c.texture == nullptr) {
      EXPECT_EQ(loaded, nullptr);
      EXPECT_EQ(cache.texture_count(), 0u);
      EXPECT_EQ(cache.store()->page_count(), 0u);
      EXPECT_EQ(cache.store()->image_count(), 0u);
    } else {
      EXPECT_NE(cache.find_texture(c.texture), nullptr);
      // Of the four pieces only "good" becomes a texture; the others are skipped with a log line
      // each.
      EXPECT_EQ(cache.texture_count(), 1u);
    }
    // The XML reader names a description it cannot read; the cache its other faults.
    EXPECT_TRUE(log.contains(c.load + c.log));
  }
}

}  // namespace
