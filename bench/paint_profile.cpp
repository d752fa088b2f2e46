// Paints a scene onto its canvas many times and nothing else, for profilers:
//   valgrind --tool=callgrind build/tarnic-paint-profile combined 20
//   perf record build/tarnic-paint-profile combined 5000
// Usage: tarnic-paint-profile [mp3|video|combined] [passes]

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

int main(int argc, char** argv) {
  using namespace tarnic;
  const std::string_view name = argc > 1 ? argv[1] : "combined";
  const int passes = argc > 2 ? std::atoi(argv[2]) : 1000;
  bench::SceneShape shape{build_combined_scene, bench::kCombinedWidth, bench::kCombinedHeight};
  if (name == "mp3") shape = {build_mp3_scene, 1024, 640};
  if (name == "video") shape = {build_video_scene, 1024, 640};
  const Scene scene = shape.build();
  Canvas canvas = bench::render_scene(scene, shape.width, shape.height);
  for (int pass = 1; pass < passes; ++pass) bench::paint_scene(scene, canvas);
  std::printf("%d passes of %zu widgets, pixel (0, 0) = 0x%06x\n", passes, scene.size(),
              canvas.pixel(0, 0));
  return 0;
}
