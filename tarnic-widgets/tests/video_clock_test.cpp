/*
 * Checks that `tarnic::clock` splits a count of seconds into hours, minutes and seconds, mostly at
 * the values where a field rolls over.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tarnic/video.hpp"

namespace {

TEST(VideoClock, PadsEachFieldToTwoDigitsAndLetsTheHoursGrow) {
  struct Case {
    std::uint64_t seconds;
    const char* text;
  };
  // The largest value is 5124095576030431 * 3600 + 15, hence no minutes and 15 seconds.
  const Case cases[] = {
      {0, "00:00:00"},
      {59, "00:00:59"},
      {60, "00:01:00"},
      {754, "00:12:34"},
      {3599, "00:59:59"},
      {3600, "01:00:00"},
      {86399, "23:59:59"},
      {359999, "99:59:59"},
      {360000, "100:00:00"},
      {std::numeric_limits<std::uint64_t>::max(), "5124095576030431:00:15"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tarnic::clock(c.seconds), c.text) << c.seconds;
  }
}

}  // namespace
