// The image cache (entries by name, the two lists, failed names), animation
// descriptions read from INI sections with the default section, and the frame
// player's cursor arithmetic and geometry. Expected values are worked by hand.
#include "arcade/anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "arcade/image_cache.h"
#include "engine_library/render/texture.h"
#include "tests/arcade/preset_fixture.h"

namespace {

using velmora_test::preset_fixture;

// [image cache]

class ImageCache : public preset_fixture {};

TEST_F(ImageCache, OneEntryPerNameAndListCountingUsesWithFailedNamesKept) {
  const std::string rock = image("rock", 8, 8);
  images.default_flags = 0x10;
  images.stamp = 7;
  cImageEntry* first = images.cache_get(rock.c_str(), 0x01);
  images.stamp = 9;
  cImageEntry* again = images.cache_get(rock.c_str(), 0x02);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_EQ(first->uses, 2u);
  EXPECT_EQ(first->flags, 0x13u);
  EXPECT_EQ(first->stamp, 9u);
  ASSERT_NE(first->image, nullptr);
  EXPECT_EQ(first->image->ref_count, 1);  // one reference per entry, not per use

  // The second list is independent: a new entry, a second reference.
  cImageEntry* second = images.cache_get_second(rock.c_str(), 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->uses, 1u);
  EXPECT_EQ(second->image, first->image);
  EXPECT_EQ(first->image->ref_count, 2);

  // A name that failed is not tried again, even once its file exists.
  const std::string late = (dir.path() / "late").string();
  cImageEntry* missing = images.cache_get(late.c_str(), 0);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->image, nullptr);
  image("late", 4, 4);
  EXPECT_EQ(images.cache_get(late.c_str(), 0), missing);
  EXPECT_EQ(missing->image, nullptr);
  EXPECT_EQ(missing->uses, 2u);
  EXPECT_EQ(images.cache_get(nullptr, 0)->image, nullptr);  // never a null entry

  // Emptying gives every reference back: the texture leaves the texture cache.
  const std::string cached = first->image->name;
  images.cache_empty();
  EXPECT_EQ(images.first_count(), 0u);
  EXPECT_EQ(images.second_count(), 0u);
  EXPECT_EQ(textures.find_texture(cached.c_str()), nullptr);
}

TEST_F(ImageCache, NamesAgreeingInTheirFirst128CharactersShareAnEntry) {
  const std::string base(130, 'a');
  const std::string other = base.substr(0, 128) + "zz";
  EXPECT_EQ(images.cache_get(base.c_str(), 0), images.cache_get(other.c_str(), 0));
  EXPECT_EQ(images.cache_get(base.c_str(), 0)->name.size(), 128u);
}

// [descriptions]

class AnimDesc : public preset_fixture {};

TEST_F(AnimDesc, KeysFallBackToTheDefaultSectionAndFramesSetTheSheetRows) {
  const std::string walk = image("walk", 32, 64);
  const std::string file = ini("unit.ini",
                               "[default]\nframes=4\ntime=400\nbbx=3\nsprx=-9\n"
                               "[walk]\nname=" + walk + "\nbby=-7\nbbxs=20\nbbys=30\n"
                               "[run]\nname=" + walk + "\nframes=8\ntime=805\nreverse=1\nsprx=5\n"
                               "[none]\nframes=2\n");
  struct anim_case {
    const char* section;
    uint16_t frames, ticks;
    int16_t bbx, bby, sprx;
    int32_t reverse;
  };
  const anim_case cases[] = {
      {"walk", 4, 40, 3, -7, -9, 0},
      {"run", 8, 80, 3, 0, 5, 1},      // 805 ms: 80 steps (integer division)
  };
  for (const anim_case& c : cases) {
    SCOPED_TRACE(c.section);
    cAnimation d;
    ASSERT_TRUE(read_anim(d, &images, file.c_str(), c.section));
    ASSERT_NE(d.image, nullptr);
    EXPECT_EQ(d.frames, c.frames);
    EXPECT_EQ(d.time_ticks, c.ticks);
    EXPECT_EQ(d.bbx, c.bbx);
    EXPECT_EQ(d.bby, c.bby);
    EXPECT_EQ(d.sprx, c.sprx);
    EXPECT_EQ(d.reverse, c.reverse);
    EXPECT_EQ(d.image->sheet_rows, c.frames);
  }
  // Without a name nothing is read, whatever else the section holds.
  cAnimation kept;
  kept.frames = 77;
  EXPECT_FALSE(read_anim(kept, &images, file.c_str(), "none"));
  EXPECT_FALSE(read_anim(kept, &images, file.c_str(), "absent"));
  EXPECT_EQ(kept.frames, 77);
  EXPECT_EQ(kept.image, nullptr);
}

TEST_F(AnimDesc, ValuesOutsideTheirFieldsSaturate) {
  const std::string file = ini("odd.ini", "[a]\nname=nothing_here\nframes=-3\ntime=99999999\nbbx=40000\nbby=-40000\n");
  cAnimation d;
  ASSERT_TRUE(read_anim(d, &images, file.c_str(), "a"));
  EXPECT_EQ(d.image, nullptr);
  EXPECT_EQ(d.frames, 0);
  EXPECT_EQ(d.time_ticks, 65535);
  EXPECT_EQ(d.bbx, 32767);
  EXPECT_EQ(d.bby, -32768);
}

// [player] Descriptions made in code; a non-null image makes them playable.

// The four outputs of player_geometry in one record.
struct geometry {
  s_point_f bbox_offset{}, bbox_size{}, sprite_offset{}, frame_size{};
};

void player_geometry(const cAnimPlayer& p, geometry& g, bool scale_box) {
  player_geometry(p, g.bbox_offset, g.bbox_size, g.sprite_offset, g.frame_size, scale_box);
}

class AnimPlayer : public preset_fixture {
 protected:
  cAnimation desc(uint16_t frames, uint16_t ticks, int w = 16, int h = 64) {
    cAnimation d;
    d.frames = frames;
    d.time_ticks = ticks;
    d.image = images.cache_get(image("sheet" + std::to_string(w) + "x" + std::to_string(h), w, h).c_str(), 0)->image;
    return d;
  }
};

TEST_F(AnimPlayer, EightFramesIn800msStep102AndALoopWrapsAfter81Steps) {
  const cAnimation d = desc(8, 80);
  cAnimPlayer p;
  player_init(p);
  player_set(p, &d, 0, true);
  EXPECT_EQ(p.end, 8192);
  EXPECT_EQ(p.step, 102);  // 8192 / 80
  player_start(p, true, false, 0);
  for (int i = 1; i <= 80; ++i) ASSERT_FALSE(player_advance(p)) << i;
  EXPECT_EQ(p.cursor, 8160);
  EXPECT_EQ(p.frame(), 7);
  EXPECT_TRUE(player_advance(p));  // 8262 > 8191
  EXPECT_EQ(p.cursor, 70);
  EXPECT_EQ(p.count, 1);
  EXPECT_TRUE(p.ended_now());
  EXPECT_FALSE(player_advance(p));
  EXPECT_FALSE(p.ended_now());
}

TEST_F(AnimPlayer, PlayedOnceItStaysOnItsLastFrameAndEndsOnEveryLaterStep) {
  const cAnimation d = desc(4, 2);  // step 2048
  cAnimPlayer p;
  player_set(p, &d, 0, true);
  player_start(p, false, false, 0);
  EXPECT_FALSE(player_advance(p));
  EXPECT_TRUE(player_advance(p));  // 4096 > 4095
  EXPECT_EQ(p.cursor, 4095);
  EXPECT_TRUE(player_advance(p));
  EXPECT_EQ(p.cursor, 4095);
  EXPECT_EQ(p.count, 2);

  // Backwards, once: from the top down to 0, then it stays.
  player_start(p, false, true, 0);
  EXPECT_EQ(p.cursor, 4095);  // frame 3
  EXPECT_EQ(p.frame(), 3);
  EXPECT_FALSE(player_advance(p));  // 2047
  EXPECT_TRUE(player_advance(p));   // -1 < 0
  EXPECT_EQ(p.cursor, 0);
}

TEST_F(AnimPlayer, StartAndSwitchPlaceTheCursor) {
  const cAnimation four = desc(4, 40);
  const cAnimation eight = desc(8, 80);
  cAnimation reversed = four;
  reversed.reverse = 0x100;  // only the low 8 bits count
  cAnimPlayer p;
  player_set(p, &four, 0, true);
  player_start(p, true, true, 0);
  EXPECT_EQ(p.cursor, 4095);
  EXPECT_EQ(p.mode, anim_mode::k_running | anim_mode::k_loop | anim_mode::k_backwards);
  player_start(p, false, false, 2);
  EXPECT_EQ(p.cursor, 2048);
  p.count = 5;
  // Without reset the cursor keeps its place: frame 2 of 4 becomes frame 4 of 8.
  player_set(p, &eight, 0, false);
  EXPECT_EQ(p.cursor, 4096);
  EXPECT_EQ(p.count, 5);
  player_set(p, &four, 0, true);
  EXPECT_EQ(p.count, 0);
  player_set(p, &reversed, 0, true);
  player_start(p, false, false, 0);
  EXPECT_EQ(p.cursor, 0);
  reversed.reverse = 1;
  player_start(p, false, false, 1);
  EXPECT_EQ(p.cursor, 4096 - 1024 - 1);
}

TEST_F(AnimPlayer, AZeroFrameDescriptionOrADurationUnderOneStepNeverMovesTheCursor) {
  const cAnimation empty = desc(0, 40);
  const cAnimation four = desc(4, 40);
  const cAnimation quick = desc(4, 0);  // "time" below 10 ms
  cAnimPlayer p;
  player_set(p, &empty, 0, true);
  p.cursor = 3000;
  // From 0 frames there is no proportion to keep: the cursor goes to 0.
  player_set(p, &four, 0, false);
  EXPECT_EQ(p.cursor, 0);
  EXPECT_EQ(p.step, 102);  // 4096 / 40

  struct speed_case {
    const cAnimation* d;
    float speed;
    int32_t step;
  };
  const speed_case cases[] = {
      {&quick, 1.0f, 0},
      {&four, 0.0f, 0},
      {&four, -2.0f, 0},
      {&four, std::numeric_limits<float>::quiet_NaN(), 0},
      {&four, std::numeric_limits<float>::infinity(), 0},
      {&four, 1e30f, 0},
      {&four, 0.5f, 204},  // 4096 / 20
      {&four, 0.012f, 0},      // 40 * 0.012 = 0.48 rounds to 0 steps
      {&four, 0.0125f, 4096},  // 0.5 rounds to 1 step
  };
  for (const speed_case& c : cases) {
    SCOPED_TRACE(c.speed);
    p.speed = c.speed;
    player_set(p, c.d, 0, true);
    EXPECT_EQ(p.step, c.step);
  }
}

TEST_F(AnimPlayer, WithoutAnImageOrUnstartedTheAdvanceReportsAnEndAndStaysPut) {
  cAnimation blank;
  blank.frames = 4;
  blank.time_ticks = 4;
  cAnimPlayer p;
  EXPECT_TRUE(player_advance(p));  // no description
  player_set(p, &blank, 0, true);
  player_start(p, true, false, 1);
  EXPECT_TRUE(player_advance(p));
  EXPECT_EQ(p.cursor, 1024);
  EXPECT_EQ(p.count, 0);
  geometry g;
  g.bbox_size.x = 99;
  player_geometry(p, g, true);
  EXPECT_EQ(g.bbox_size.x, 99);  // outputs untouched without an image
}

TEST_F(AnimPlayer, GeometryMirrorsTheSpriteAboutTheBoundingBoxAndScales) {
  cAnimation d = desc(4, 40, 32, 128);  // frames 32 x 32
  d.image->sheet_rows = 4;
  d.bbx = 4;
  d.bbxs = 20;
  d.sprx = -2;
  d.flip_dx = 1;
  d.bby = -30;
  d.bbys = 30;
  d.spry = -32;
  d.flip_dy = 0;
  cAnimPlayer p;
  player_set(p, &d, 0, true);
  geometry g;
  player_geometry(p, g, true);
  EXPECT_EQ(g.sprite_offset.x, -2);
  EXPECT_EQ(g.frame_size.x, 32);
  EXPECT_EQ(g.frame_size.y, 32);
  // The sprite overhung the box by 6 on the right (-2 + 32 - 24): mirrored it
  // overhangs by 6 on the left, plus the correction: 4 - 6 + 1.
  p.mode = anim_mode::k_mirror_x | anim_mode::k_mirror_y;
  player_geometry(p, g, true);
  EXPECT_EQ(g.sprite_offset.x, -1);
  EXPECT_EQ(g.sprite_offset.y, -30 - (-32 + 32 - 0));  // -30
  p.scale_x = 2;
  p.scale_y = 0.5f;
  player_geometry(p, g, false);
  EXPECT_EQ(g.sprite_offset.x, -2);
  EXPECT_EQ(g.frame_size.x, 64);
  EXPECT_EQ(g.frame_size.y, 16);
  EXPECT_EQ(g.bbox_size.x, 20);  // the box keeps its size without scale_box
  player_geometry(p, g, true);
  EXPECT_EQ(g.bbox_size.x, 40);
  EXPECT_EQ(g.bbox_offset.y, -15);
}

}  // namespace
