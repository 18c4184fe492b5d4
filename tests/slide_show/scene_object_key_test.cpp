// Keys: defaults, the blend of two keys (frames, colours truncated toward the
// from key), the easing curve, and the attribute value formats.
#include "slide_show/scene_object_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "slide_show/scene_values.h"
#include "tests/support/hostile_numbers.h"
#include "tests/support/log_capture.h"

namespace {

using e_slide_show::SceneObjectKey;

// Copy takes every field of the other key except its frame; set_defaults resets the fields but
// keeps the frame. Setting frame 2 before the copy, against the source's 7, shows the frame stays.
TEST(SceneObjectKey, DefaultsAndCopyKeepTheFrame) {
  SceneObjectKey key;
  // 4294967295 is the largest uint32_t, so a key whose frame was never read compares greater than
  // any frame a file can give.
  EXPECT_EQ(key.frame, 4294967295u) << "a key without frame sorts after every numbered one";
  EXPECT_EQ(key.scale_x, 1.0f);
  EXPECT_EQ(key.color[3], 255);
  EXPECT_EQ(key.interpolation, 1u);
  EXPECT_EQ(key.acc, 0.5f);

  SceneObjectKey other;
  other.frame = 7;
  other.position_x = 3;
  other.acc = 0.25f;
  other.color[0] = 9;
  key.frame = 2;
  EXPECT_TRUE(key.copy(&other));
  EXPECT_EQ(key.frame, 2u);
  EXPECT_EQ(key.position_x, 3.0f);
  EXPECT_EQ(key.acc, 0.25f);
  EXPECT_EQ(key.color[0], 9);
  // A null source returns false and changes nothing, so the values from the earlier copy are still
  // there.
  EXPECT_FALSE(key.copy(nullptr));
  EXPECT_EQ(key.position_x, 3.0f);

  key.set_defaults();
  EXPECT_EQ(key.frame, 2u) << "defaults leave the frame";
  EXPECT_EQ(key.position_x, 0.0f);
}

// Every case fits eased = t * (t + (1 - t) * 2 * acc): acc 0.5 gives a straight line, t 0 and t 1
// map to themselves for any acc, and acc below or above 0.5 bends the start slower or faster.
TEST(SceneObjectKey, EasingCurve) {
  struct ease_case {
    float acc, t, eased;
  };
  const ease_case cases[] = {
      {0.5f, 0.25f, 0.25f},    // 0.25 * (0.25 + 0.75 * 1): linear
      {0.0f, 0.25f, 0.0625f},  // 0.25 * 0.25: slow start
      {1.0f, 0.25f, 0.4375f},  // 0.25 * (0.25 + 0.75 * 2) = 0.25 * 1.75
      {0.0f, 1.0f, 1.0f},     {1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f},
  };
  for (const ease_case& c : cases) EXPECT_FLOAT_EQ(e_slide_show::ease_fraction(c.t, c.acc), c.eased) << c.acc;
}

TEST(SceneObjectKey, InterpolationOfFieldsFramesAndColours) {
  SceneObjectKey a, b, out;
  a.frame = 0;
  b.frame = 10;
  b.position_x = 100;
  b.position_y = 50;
  b.angle = 2;
  b.scale_x = 3;
  b.visible = false;
  b.inherit_color = true;
  // The result key gets an acc and interpolation unlike both inputs, so the checks can show
  // interpolate leaves those two fields of the target alone.
  out.acc = 0.9f;
  out.interpolation = 0;
  // The channels cover a rise, a fall, a small step and a one-unit step, so truncation toward the
  // from key shows on each: at 0.5, 255 to 0 gives 128, not 127.
  const uint8_t from[4] = {0, 255, 10, 200};
  const uint8_t to[4] = {255, 0, 20, 201};
  for (int i = 0; i < 4; ++i) {
    a.color[i] = from[i];
    b.color[i] = to[i];
  }
  out.interpolate(a, b, 0.25f);
  EXPECT_FLOAT_EQ(out.position_x, 25.0f);  // 0 + 100 * 0.25
  EXPECT_FLOAT_EQ(out.position_y, 12.5f);
  EXPECT_FLOAT_EQ(out.angle, 0.5f);
  EXPECT_FLOAT_EQ(out.scale_x, 1.5f);  // 1 + 2 * 0.25
  EXPECT_EQ(out.frame, 2u);            // 10 * 0.25 = 2.5, cut to 2
  EXPECT_TRUE(out.visible) << "visible and inherit colour come from the from key";
  EXPECT_FALSE(out.inherit_color);
  EXPECT_EQ(out.acc, 0.9f) << "mode and acc of the result stay";
  EXPECT_EQ(out.interpolation, 0u);

  out.interpolate(a, b, 0.5f);
  EXPECT_EQ(out.color[0], 127);  // 0 + 127.5 cut
  EXPECT_EQ(out.color[1], 128);  // 255 - 127.5 cut toward zero: 255 - 127
  EXPECT_EQ(out.color[2], 15);   // 10 + 5
  EXPECT_EQ(out.color[3], 200);  // 200 + 0.5 cut
}

TEST(SceneObjectKey, EasedColoursPastTheKeysStopAtTheByteRange) {
  // acc outside 0..1 eases past the segment's ends: at t 0.5, acc 2 gives
  // 0.5 * (0.5 + 0.5 * 4) = 1.25 and acc -1 gives 0.5 * (0.5 - 0.5 * 2) = -0.25.
  struct colour_case {
    uint8_t from, to;
    float acc;
    uint8_t expected;
  };
  const colour_case cases[] = {
      {0, 255, 2.0f, 255},   // 318.75 would wrap to 62
      {255, 0, 2.0f, 0},     // -63.75 would wrap to 193
      {0, 255, -1.0f, 0},    // -63.75
      {255, 0, -1.0f, 255},  // 318.75
      {0, 255, 1.0f, 191},   // inside: 0.5 * 1.5 = 0.75, 191.25 cut
      {100, 200, 2.0f, 225},  // past the to key but still a byte: kept
  };
  for (const colour_case& c : cases) {
    SceneObjectKey a, b, out;
    a.frame = 0;
    b.frame = 10;
    for (int i = 0; i < 4; ++i) {
      a.color[i] = c.from;
      b.color[i] = c.to;
    }
    // The fraction passed in is already eased, so interpolate sees 1.25 or -0.25; the expected
    // bytes show the result is held to 0..255 instead of wrapping.
    out.interpolate(a, b, e_slide_show::ease_fraction(0.5f, c.acc));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(out.color[i], c.expected) << int{c.from} << " to " << int{c.to} << " acc " << c.acc << " channel " << i;
    }
  }
}

// [attribute formats]

TEST(SceneObjectKey, AttributeFormats) {
  struct attribute_case {
    const char* name;
    const char* value;
    bool ok;
    float x, y;  // position after reading (starting from 1, 2)
  };
  // Semicolons, spaces and empty tokens all separate; a single number still writes x and fails,
  // and an empty value writes neither.
  const attribute_case pairs[] = {
      {"position", "10;20", true, 10, 20},       {"position", "10; 20", true, 10, 20},
      {"position", "10 20", true, 10, 20},       {"position", " ;10 ;; 20", true, 10, 20},
      {"position", "10", false, 10, 2},          {"position", "", false, 1, 2},
      {"position", "1.5;-2e1", true, 1.5f, -20},
  };
  for (const attribute_case& c : pairs) {
    SceneObjectKey key;
    key.position_x = 1;
    key.position_y = 2;
    // Starting from 1 and 2 makes a partial read visible: the fields it reached change, the rest
    // keep 1 or 2.
    EXPECT_EQ(key.read_attribute(c.name, c.value), c.ok) << c.value;
    EXPECT_EQ(key.position_x, c.x) << c.value;
    EXPECT_EQ(key.position_y, c.y) << c.value;
  }

  struct color_case {
    const char* value;
    bool ok;
    uint8_t rgba[4];
  };
  // Each channel keeps only the low byte (256 gives 0, 511 gives 255); too few values writes the
  // ones given, returns false and leaves the others at 255.
  const color_case colors[] = {
      {"255,128,0,64", true, {255, 128, 0, 64}},
      {"255, 128, 0, 64", true, {255, 128, 0, 64}},
      {"256,-1,511,1", true, {0, 255, 255, 1}},  // low bytes
      {"1,2", false, {1, 2, 255, 255}},
  };
  for (const color_case& c : colors) {
    SceneObjectKey key;
    EXPECT_EQ(key.read_attribute("color", c.value), c.ok) << c.value;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(key.color[i], c.rgba[i]) << c.value << " channel " << i;
  }

  SceneObjectKey key;
  // A negative frame wraps to the largest uint32_t, and digits followed by other text read as the
  // leading number.
  EXPECT_TRUE(key.read_attribute("frame", "-1"));
  EXPECT_EQ(key.frame, 4294967295u) << "a negative frame wraps";
  EXPECT_TRUE(key.read_attribute("frame", "12abc"));
  EXPECT_EQ(key.frame, 12u);
  EXPECT_TRUE(key.read_attribute("interp", "0"));
  EXPECT_EQ(key.interpolation, 0u);
  EXPECT_TRUE(key.read_attribute("inherit", "1"));
  EXPECT_TRUE(key.inherit_color);
  // Text that is not a number reads as 0 and still counts as a read, so visible turns false.
  EXPECT_TRUE(key.read_attribute("visible", "x"));
  EXPECT_FALSE(key.visible) << "text of another form reads 0";
  // An empty acc is refused and the default 0.5 stays.
  EXPECT_FALSE(key.read_attribute("acc", ""));
  EXPECT_EQ(key.acc, 0.5f);
  EXPECT_TRUE(key.read_attribute("angle", "1.25"));
  EXPECT_EQ(key.angle, 1.25f);
  EXPECT_FALSE(key.read_attribute("unknown", "1"));
}

// Each hostile text is refused on its own and inside a position, where the first token 7 is
// written before the bad second one is refused, leaving y at 4.
TEST(SceneObjectKey, NumbersThatAreNotFiniteAreRefusedAndKeepTheValue) {
  for (const char* text : velmora_test::k_hostile_numbers) {
    SCOPED_TRACE(text);
    velmora_test::log_capture log;
    SceneObjectKey key;
    key.angle = 1.5f;
    key.position_x = 3.0f;
    key.position_y = 4.0f;
    EXPECT_FALSE(key.read_attribute("angle", text));
    EXPECT_FALSE(key.read_attribute("position", ("7; " + std::string(text)).c_str()));
    EXPECT_FLOAT_EQ(key.angle, 1.5f);
    EXPECT_FLOAT_EQ(key.position_x, 7.0f);  // read before the refused one
    EXPECT_FLOAT_EQ(key.position_y, 4.0f);
    // Two refused reads leave exactly two log lines.
    EXPECT_EQ(log.lines().size(), 2u);
  }
}

}  // namespace
