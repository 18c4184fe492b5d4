// The language variant of the slides' logo: language.ini in the working folder
// names the language, which must be one plain folder name to be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_library/formats/ini_reader.h"
#include "slide_show/scene_sprite.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using e_slide_show::slide_texture_path;

// Runs in a temporary working folder, where language.ini is looked for.
class LogoPath : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ini_clear_cache();
  }
  void TearDown() override {
    std::filesystem::current_path(saved);
    ini_clear_cache();
  }
  void language(const std::string& value) {
    dir.write("language.ini", "[main]\nlanguage=" + value + "\n");
    ini_clear_cache();
  }

  velmora_test::temp_dir dir;
  std::filesystem::path saved;
};

TEST_F(LogoPath, APlainLanguageNameRewritesTheLogoAndNothingElse) {
  const std::string logo = e_slide_show::SceneSprite::k_logo_path;
  language("ru");
  velmora_test::log_capture log;
  EXPECT_EQ(slide_texture_path(logo), "loc\\ru\\images\\logo.jpg");
  // Compared as written: another spelling of the same file is not the logo.
  EXPECT_EQ(slide_texture_path("data/slide/images/intro/logo.jpg"), "data/slide/images/intro/logo.jpg");
  EXPECT_EQ(slide_texture_path("Data\\slide\\images\\intro\\logo.jpg"), "Data\\slide\\images\\intro\\logo.jpg");
  EXPECT_EQ(slide_texture_path("data\\slide\\images\\sky.tga"), "data\\slide\\images\\sky.tga");
  EXPECT_TRUE(log.lines().empty());
  // A sprite stores (and loads) the rewritten path.
  e_slide_show::SceneSprite sprite;
  EXPECT_TRUE(sprite.read_attribute("texture", logo.c_str()));
  EXPECT_EQ(sprite.texture_path(), "loc\\ru\\images\\logo.jpg");
}

TEST_F(LogoPath, AValueThatIsNotOneFolderNameIsIgnoredWithOneLine) {
  const std::string logo = e_slide_show::SceneSprite::k_logo_path;
  for (const char* value : {"..", ".", "en/../..", "..\\data", "a/b", "/abs", ""}) {
    language(value);
    velmora_test::log_capture log;
    EXPECT_EQ(slide_texture_path(logo), logo) << value;
    EXPECT_EQ(log.lines().size(), 1u) << value;
  }
  // Names that merely contain dots are plain.
  language("..en");
  EXPECT_EQ(slide_texture_path(logo), "loc\\..en\\images\\logo.jpg");
}

TEST_F(LogoPath, WithoutLanguageIniTheLogoIsUsedAsWritten) {
  const std::string logo = e_slide_show::SceneSprite::k_logo_path;
  velmora_test::log_capture log;
  EXPECT_EQ(slide_texture_path(logo), logo);
  dir.write("language.ini", "[other]\nlanguage=en\n");
  ini_clear_cache();
  EXPECT_EQ(slide_texture_path(logo), logo);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
