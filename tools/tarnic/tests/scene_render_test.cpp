// The renderers of render and check: a font that cannot be loaded is named and changes nothing,
// and a canvas check reuses, whatever an earlier scene left on it, paints as a new one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "scene_render.hpp"
#include "tarnic/scene.hpp"

namespace tarnic::tool {
namespace {

using ::testing::HasSubstr;

std::vector<Rgb> pixels_of(const Canvas& canvas) {
  return {canvas.pixels().begin(), canvas.pixels().end()};
}

TEST(SceneRender, FontThatCannotBeLoadedIsNamedAndLeavesTheRendererAsItWas) {
  SceneRenderer renderer = canvas_renderer();
  const Status loaded = text_renderer(renderer, "/nowhere/font.ttf");
  ASSERT_FALSE(loaded.ok());
#ifdef TARNIC_TOOL_TEXT
  EXPECT_THAT(loaded.error(), HasSubstr("/nowhere/font.ttf"));
#else
  EXPECT_THAT(loaded.error(), HasSubstr("--text needs tarnic-text"));
#endif
  Canvas canvas(1024, 640);
  renderer(*builtin_scene("mp3"), canvas);
  EXPECT_EQ(pixels_of(canvas), pixels_of(render_scene(*builtin_scene("mp3"))));
}

#ifdef TARNIC_TOOL_TEXT
// What an earlier use may have left on a canvas of the mp3 scene's size.
struct Leftover {
  const char* name;
  std::function<void(Canvas&)> leave;
};

void PrintTo(const Leftover& leftover, std::ostream* os) { *os << leftover.name; }

class TextOnAReusedCanvas : public ::testing::TestWithParam<Leftover> {};

TEST_P(TextOnAReusedCanvas, PaintsAsOnANewCanvas) {
  SceneRenderer renderer;
  if (const Status loaded = text_renderer(renderer); !loaded.ok()) {
    GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core): " << loaded.error();
  }
  const SceneFile scene = *builtin_scene("mp3");
  Canvas fresh(scene.width, scene.height, scene.background);
  renderer(*builtin_scene("mp3"), fresh);
  Canvas reused(scene.width, scene.height);
  GetParam().leave(reused);
  renderer(*builtin_scene("mp3"), reused);
  EXPECT_EQ(pixels_of(reused), pixels_of(fresh));
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, TextOnAReusedCanvas,
    ::testing::Values(
        Leftover{"another_picture",
                 [](Canvas& canvas) { render_scene(*builtin_scene("video"), canvas); }},
        Leftover{"a_clip", [](Canvas& canvas) { canvas.set_clip(0, 0, 10, 10); }}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace tarnic::tool
