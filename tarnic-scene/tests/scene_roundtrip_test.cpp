// The built-in scenes written as scene files and read back: the same pixels as orbisnap's, and
// the same text when written again.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/pixels.hpp"
#include "support/scene.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

// Takes each built-in scene through write_scene and parse_scene and holds the outcome against two
// references: the canvas painted from what its build function returns, and the text first written.
// A table row pairs a scene's name with that function and the expected canvas size, and drives
// both parameterised tests. The remaining tests cover the optional check members, where unset must
// stay distinct from set, and the lookup of scenes by name.
struct Builtin {
  std::string_view name;
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

constexpr Builtin kBuiltins[] = {
    {"mp3", &build_mp3_scene, 1024, 640},
    {"video", &build_video_scene, 1024, 640},
    {"combined", &build_combined_scene, 1536, 960},
};

class BuiltinScene : public testing::TestWithParam<Builtin> {};

TEST_P(BuiltinScene, WrittenAndReadBackPaintsOrbisnapsPixels) {
  const Builtin& builtin = GetParam();
  // The optional is dereferenced unchecked, so each table row needs a name that builtin_scene
  // knows.
  const std::string text = write_scene(*builtin_scene(builtin.name));
  SceneFile read;
  const Status status = parse_scene(text, std::string(builtin.name) + ".json", read);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(read.name, builtin.name);
  const Canvas expected = test::render_scene(builtin.build(), builtin.width, builtin.height);
  // Painting consumes the read scene, so its name is compared before this line.
  const Canvas actual = render_scene(std::move(read));
  ASSERT_EQ(actual.width(), builtin.width);
  ASSERT_EQ(actual.height(), builtin.height);
  EXPECT_EQ(test::packed_pixels(actual), test::packed_pixels(expected));
}

TEST_P(BuiltinScene, WritingTheReadSceneAgainGivesTheSameText) {
  const std::string text = write_scene(*builtin_scene(GetParam().name));
  SceneFile read;
  ASSERT_TRUE(parse_scene(text, "scene.json", read).ok());
  EXPECT_EQ(write_scene(read), text);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BuiltinScene, testing::ValuesIn(kBuiltins),
                         [](const auto& info) { return std::string(info.param.name); });

// Members left out stay unset, so that the command line can decide them, and read back as such.
TEST(SceneCheck, ReadsAndWritesBackOnlyTheMembersGiven) {
  // An empty check object reads the same as none at all. 18446744073709551615 is 2^64 - 1, the
  // largest 64-bit count, which a double would round to 2^64.
  const struct {
    std::string_view json;
    SceneCheck check;
  } cases[] = {
      {"", {}},
      {R"("check": {},)", {}},
      {R"("check": {"allowed_ratio": 0.25},)", {std::nullopt, std::nullopt, 0.25}},
      {R"("check": {"channel_tolerance": 255, "allowed_pixels": 18446744073709551615,)"
       R"( "allowed_ratio": 1},)",
       {255, 18446744073709551615u, 1.0}},
  };
  for (const auto& entry : cases) {
    // Each fragment brings its own trailing comma, so the empty one still leaves valid JSON.
    const std::string text = R"({"width": 4, "height": 4, )" + std::string(entry.json) +
                             R"( "widgets": []})";
    SceneFile scene;
    ASSERT_TRUE(parse_scene(text, "t.json", scene).ok()) << text;
    EXPECT_EQ(scene.check, entry.check) << text;
    SceneFile again;
    ASSERT_TRUE(parse_scene(write_scene(scene), "t.json", again).ok()) << write_scene(scene);
    EXPECT_EQ(again.check, entry.check) << write_scene(scene);
  }
}

TEST(BuiltinScenes, AreNamedAndUnknownNamesGiveNone) {
  for (const std::string_view name : builtin_scene_names()) {
    EXPECT_TRUE(builtin_scene(name).has_value()) << name;
  }
  // Lookup minds letter case: "mp3" is a built-in name, "MP3" is not.
  EXPECT_FALSE(builtin_scene("MP3").has_value());
  EXPECT_FALSE(builtin_scene("").has_value());
}

}  // namespace
}  // namespace tarnic
