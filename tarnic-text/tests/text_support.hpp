#pragma once

// The default typeface for the text tests, which skip with a note where the font is missing, the
// three scenes painted through a TextPainter, and shaped glyphs printed readably.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/text.hpp"
#include "tarnic/video.hpp"

namespace tarnic::detail {

inline void PrintTo(const ShapedGlyph& glyph, std::ostream* os) {
  *os << "glyph " << glyph.index << " of byte " << glyph.cluster << " at (" << glyph.x << ", "
      << glyph.y << ")/64";
}

}  // namespace tarnic::detail

namespace tarnic::test {

/// The default typeface at the default size, or nothing where DejaVu Sans is not installed.
inline std::optional<Typeface> default_typeface() {
  Typeface typeface;
  if (!Typeface::load_default(kDefaultPixelSize, typeface).ok()) return std::nullopt;
  return typeface;
}

// Skips the running test, saying why, where the default font is missing.
#define TARNIC_TYPEFACE_OR_SKIP(name)                                                \
  const std::optional<::tarnic::Typeface> name##_loaded = ::tarnic::test::default_typeface(); \
  if (!name##_loaded) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)"; \
  const ::tarnic::Typeface& name = *name##_loaded

struct SceneCase {
  const char* name;
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

inline void PrintTo(const SceneCase& scene, std::ostream* os) { *os << scene.name; }

inline const SceneCase kScenes[] = {
    {"mp3", build_mp3_scene, 1024, 640},
    {"video", build_video_scene, 1024, 640},
    {"combined", build_combined_scene, 1536, 960},
};

/// The picture orbisnap would save for the scene, with its texts drawn in `typeface`.
inline Canvas render_with_text(const SceneCase& scene, const Typeface& typeface) {
  Canvas canvas(scene.width, scene.height, kSceneBackground);
  TextPainter painter(canvas, typeface);
  paint_scene(scene.build(), painter);
  return canvas;
}

}  // namespace tarnic::test
