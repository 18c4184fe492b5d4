// Shared set-up of the preset, animation, drawing and decor tests: a recording
// renderer, a texture cache that load_image asks, a temporary folder for INI
// and TGA fixtures, and an image cache over them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "arcade/image_cache.h"
#include "effects/draw_services.h"
#include "effects/image_services.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/render/texture_cache.h"
#include "testkit/recording_graph.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace velmora_test {

class preset_fixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(textures.init());
    g_port_textures = &textures;
    ini_clear_cache();
  }
  void TearDown() override {
    images.cache_empty();
    g_port_textures = nullptr;
    g_port_renderer = nullptr;
    ini_clear_cache();
  }

  // A w x h grey TGA below the folder; returns its full path without extension.
  std::string image(const std::string& base, int w, int h) {
    dir.write(base + ".tga", tools::encode_tga(tools::s_canvas(w, h, {0x80, 0x80, 0x80, 0xFF}), {32, false, false}));
    return (dir.path() / base).string();
  }
  // An INI text below the folder; returns its full path.
  std::string ini(const std::string& name, const std::string& text) {
    ini_clear_cache();
    return dir.write(name, text);
  }

  recording_graph graph;  // g_graph while the texture cache makes pages
  temp_dir dir;
  e_engine::s_texture_cache textures;
  cImageCache images;  // emptied before the texture cache goes
};

}  // namespace velmora_test
