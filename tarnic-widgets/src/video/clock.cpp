/*
 * Formats a count of seconds as hours, minutes and seconds.
 */
#include <string>

#include "tarnic/video.hpp"

namespace tarnic {
namespace {

std::string at_least_two_digits(std::uint64_t v) {
  std::string digits = std::to_string(v);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return digits;
}

}  // namespace

// 754 gives 00:12:34; hours are not reduced, so 360000 gives 100:00:00.
std::string clock(std::uint64_t seconds) {
  return at_least_two_digits(seconds / 3600) + ":" + at_least_two_digits(seconds / 60 % 60) + ":" +
         at_least_two_digits(seconds % 60);
}

}  // namespace tarnic
