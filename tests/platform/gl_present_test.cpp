// The device's present size on a window whose full-screen request nothing
// carried out: SDL's offscreen driver then reports the desktop's size for the
// window while its EGL surface keeps the size it was made with, as an X window
// does without a window manager. And the frames a present leaves unfinished.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/gl_device.h"
#include "platform/window.h"

namespace {

TEST(GlPresent, DrawsIntoTheDrawableTheWindowReallyHas) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::os_window window;
  ASSERT_TRUE(window.create("velmora_test", L"present test", 64, 48));
  std::unique_ptr<platform::gl_device> device = platform::gl_device::create(window, 64, 48);
  ASSERT_NE(device, nullptr) << "no headless OpenGL 3.3 context";
  int width = 0, height = 0;
  ASSERT_TRUE(device->drawable_size(&width, &height));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);

  ASSERT_TRUE(window.set_fullscreen_placement());
  if (window.client_width() == 64) GTEST_SKIP() << "the driver resized the window: nothing to tell apart";
  ASSERT_TRUE(device->drawable_size(&width, &height));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  ASSERT_TRUE(device->begin_frame());
  EXPECT_TRUE(device->present(0, 0, window.client_width(), window.client_height(), window.client_width(),
                              window.client_height()));
  device.reset();
  window.destroy();
}

// An off-screen swap never waits, so without pacing a fast loop queues frame
// after frame in the driver (which keeps memory for every one it queued).
// Each present fences its frame and never leaves more than two unfinished; the
// frames drawn meanwhile are not lost: the last one is what the target holds.
// A present's number tells when its picture has reached the window.
TEST(GlPresent, LeavesAtMostTwoFramesUnfinished) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::os_window window;
  ASSERT_TRUE(window.create("velmora_test", L"pacing test", 64, 48));
  std::unique_ptr<platform::gl_device> device = platform::gl_device::create(window, 64, 48);
  ASSERT_NE(device, nullptr) << "no headless OpenGL 3.3 context";
  EXPECT_EQ(device->frames_in_flight(), 0);
  // A quad over the whole target in pre-transformed pixels (32-byte vertices:
  // x, y, z, rhw, ARGB, specular, u, v), its colour changed every frame.
  auto quad = [](uint32_t argb) {
    std::vector<uint8_t> bytes(4 * 32);
    const float corners[4][2] = {{0, 48}, {0, 0}, {64, 48}, {64, 0}};
    for (int i = 0; i < 4; ++i) {
      const float position[4] = {corners[i][0], corners[i][1], 0.0f, 1.0f};
      std::memcpy(bytes.data() + i * 32, position, sizeof position);
      std::memcpy(bytes.data() + i * 32 + 16, &argb, 4);
    }
    return bytes;
  };
  uint32_t last = 0;
  uint32_t last_swap = 0;  // the tick clock just before the last present
  for (int frame = 0; frame < 6; ++frame) {
    last_swap = platform::time_get_time();
    ASSERT_TRUE(device->begin_frame());
    last = 0xFF000000u | static_cast<uint32_t>(40 * (frame + 1)) << 16;
    const std::vector<uint8_t> vertices = quad(last);
    ASSERT_EQ(device->draw(platform::gl_layout::port, platform::gl_primitive::strip, nullptr, vertices.data(), 4), 0);
    ASSERT_TRUE(device->present(0, 0, 64, 48, 64, 48));
    EXPECT_EQ(device->frames_in_flight(), std::min(frame + 1, platform::k_frames_in_flight)) << "frame " << frame;
  }
  // Presents are numbered from 1; once the driver has done its work every one
  // of them is in the window, and a number not presented yet is not.
  EXPECT_EQ(device->presents(), 6u);
  device->finish();
  EXPECT_TRUE(device->present_finished(6));
  EXPECT_TRUE(device->present_finished(1));
  EXPECT_FALSE(device->present_finished(7));
  EXPECT_EQ(device->frames_in_flight(), 0);
  // The device tells when a finished picture got there: after its swap, by now.
  uint32_t shown = 0;
  ASSERT_TRUE(device->present_shown_at(6, &shown));
  EXPECT_GE(static_cast<int32_t>(shown - last_swap), 0);
  EXPECT_GE(static_cast<int32_t>(platform::time_get_time() - shown), 0);
  EXPECT_FALSE(device->present_shown_at(7, &shown));
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(device->read_target(rgba));
  ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
  EXPECT_EQ(rgba[(24 * 64 + 32) * 4], (last >> 16) & 0xFF);
  EXPECT_EQ(rgba[(24 * 64 + 32) * 4 + 1], 0);
  device.reset();
  window.destroy();
}

}  // namespace
