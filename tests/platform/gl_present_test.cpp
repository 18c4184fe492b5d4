// The device's present size on a window whose full-screen request nothing
// carried out: SDL's offscreen driver then reports the desktop's size for the
// window while its EGL surface keeps the size it was made with, as an X window
// does without a window manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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

}  // namespace
