// A host's GoogleTest golden test as the README shows it: a relative golden path, which
// tarnic_add_golden_tests makes relative to this file's folder, wherever CTest runs it.
#include <gtest/gtest.h>

#include "tarnic/mp3.hpp"
#include "tarnic/testing/gtest.hpp"

namespace {

TEST(ConsumerGoldens, KnobMatchesItsGolden) {
  tarnic::Mp3SpeedKnob widget(10, 10, 120, 120);
  tarnic::Canvas canvas(140, 140, 0x111827);
  tarnic::PaintContext context;
  widget.paint(canvas, context);
  EXPECT_MATCHES_GOLDEN(canvas, "goldens/knob.png");
}

}  // namespace
