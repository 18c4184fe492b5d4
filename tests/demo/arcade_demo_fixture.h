// A fixture for checks of the demo's arcade content: the working folder is the
// demo's game folder (data paths are relative to it), with textures in CPU
// memory and a recording renderer, and the INI cache emptied.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "effects/image_services.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "testkit/recording_graph.h"

namespace velmora_test {

class arcade_demo_folder : public testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(VELMORA_SOURCE_DIR) / "demo");
    ASSERT_TRUE(textures.init());
    g_port_textures = &textures;
    ini_clear_cache();
  }
  void TearDown() override {
    g_port_textures = nullptr;
    std::filesystem::current_path(previous);
  }

  std::filesystem::path previous;
  recording_graph graph;
  e_engine::s_texture_cache textures;
};

}  // namespace velmora_test
