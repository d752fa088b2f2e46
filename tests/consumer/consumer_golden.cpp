// A host's visual regression test: a golden that matches, one that does not and one that is
// missing, each giving the outcome it must. Usage: consumer-golden DIR (an empty folder).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tarnic/mp3.hpp"
#include "tarnic/testing.hpp"

namespace {

// Every picture in this test comes from here with the same size, position and background, so two
// renderings differ only through the speed.
tarnic::Canvas knob(double speed) {
  tarnic::Mp3SpeedKnob widget(10, 10, 120, 120);
  widget.speed = speed;
  tarnic::Canvas canvas(140, 140, 0x111827);
  tarnic::PaintContext context;
  widget.paint(canvas, context);
  return canvas;
}

// Hands the condition back so that calls chain with &&, and prints the golden result's own message
// only when the condition fails.
bool expect(bool holds, const char* what, const tarnic::testing::GoldenResult& result) {
  if (!holds) std::fprintf(stderr, "%s: %s\n", what, result.message.c_str());
  return holds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path dir = argv[1];
  tarnic::testing::GoldenOptions options;
  options.output_dir = dir / "out";
  const std::filesystem::path golden = dir / "knob.png";
  const tarnic::PngOptions best{tarnic::PngCompression::Best};
  // The golden is written first from the speed 1.0 picture, since the first two matches below
  // compare against this file; a failed write ends the run before them.
  if (!tarnic::write_png(golden.string(), knob(1.0), best).ok()) return 1;

  const auto same = tarnic::testing::match_golden(knob(1.0), golden, options);
  const auto changed = tarnic::testing::match_golden(knob(1.5), golden, options);
  const auto missing = tarnic::testing::match_golden(knob(1.0), dir / "none.png", options);
  // The && chain stops at the first expectation that fails, so at most one message is printed. The
  // last one also checks that matching against a missing golden did not create it.
  const bool ok = expect(same.matched, "the same rendering", same) &&
                  expect(!changed.matched && std::filesystem::exists(dir / "out/knob.diff.png"),
                         "a changed rendering", changed) &&
                  expect(!missing.matched && !std::filesystem::exists(dir / "none.png"),
                         "a missing golden", missing);
  if (ok) std::printf("golden: match, mismatch and missing as expected\n");
  return ok ? 0 : 1;
}
