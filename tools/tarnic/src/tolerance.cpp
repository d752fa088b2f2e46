/*
 * Reads the tolerance flags and merges them with a scene file's own settings into the options for
 * comparing with a golden. A flag that is not given stays an empty optional, which lets the merge
 * tell "not given" from zero. Each setting is settled by itself: the flag first, then the file,
 * then zero. A pixel count and a ratio end up as one limit in pixels.
 */
#include "tolerance.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tarnic::tool {
namespace {

// A plain decimal from 0 to 1 ("0.001", "1"), read the same in every locale.
std::optional<double> parse_ratio(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // The whole text must be used up: in fixed format "1e-3" stops at the e and is refused.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  // Written as a negated range so that NaN, which from_chars can read and which fails every
  // comparison, is refused too.
  if (!(value >= 0 && value <= 1)) return std::nullopt;
  return value;
}

Status bad_value(std::string_view flag, std::string_view what, const std::string& text) {
  return Status::failure(std::string(flag) + " needs " + std::string(what) + ", not '" + text +
                         "'");
}

template <typename T>
T pick(const std::optional<T>& flag, const std::optional<T>& file, T otherwise) {
  // Tests whether the flag is present, not its value, so a flag of 0 still overrides the file.
  return flag ? *flag : file.value_or(otherwise);
}

}  // namespace

Status read_tolerance_flags(const ParsedArgs& parsed, SceneCheck& flags) {
  // Clears settings from an earlier use. After an error the flags read before the bad one remain
  // set, so the result counts only when the status is ok.
  flags = {};
  if (const auto text = parsed.value("--channel-tolerance")) {
    const auto number = parse_number(*text, 0, 255);
    if (!number) return bad_value("--channel-tolerance", "a number from 0 to 255", *text);
    flags.channel_tolerance = static_cast<std::int32_t>(*number);
  }
  if (const auto text = parsed.value("--allowed-pixels")) {
    const auto number = parse_number(*text, 0, std::numeric_limits<std::int64_t>::max());
    if (!number) return bad_value("--allowed-pixels", "a number of pixels from 0", *text);
    flags.allowed_pixels = static_cast<std::uint64_t>(*number);
  }
  if (const auto text = parsed.value("--allowed-ratio")) {
    const auto ratio = parse_ratio(*text);
    if (!ratio) return bad_value("--allowed-ratio", "a decimal from 0 to 1 such as 0.001", *text);
    flags.allowed_ratio = *ratio;
  }
  return {};
}

testing::GoldenOptions options_for(const testing::GoldenOptions& base, const SceneCheck& file,
                                   const SceneCheck& flags, std::int32_t width,
                                   std::int32_t height) {
  testing::GoldenOptions options = base;
  // This and the pixel limit replace whatever base holds; its other options pass through.
  options.channel_tolerance = pick(flags.channel_tolerance, file.channel_tolerance, 0);
  const std::optional<std::uint64_t> pixels =
      flags.allowed_pixels ? flags.allowed_pixels : file.allowed_pixels;
  const std::optional<double> ratio =
      flags.allowed_ratio ? flags.allowed_ratio : file.allowed_ratio;
  // The largest value stands for "no count given", so the minimum below then takes the ratio's
  // share.
  std::uint64_t allowed = pixels.value_or(std::numeric_limits<std::uint64_t>::max());
  if (ratio) {
    // Both sides are at most 16384, so the area and its share are exact in a double.
    const double area = static_cast<double>(std::max(width, 0)) *
                        static_cast<double>(std::max(height, 0));
    // The stricter limit wins, even when one comes from a flag and the other from the file. At 640
    // by 480 a ratio of 0.001 gives 307.2, rounded down to 307, which beats an allowed count of
    // 500.
    allowed = std::min(allowed, static_cast<std::uint64_t>(std::floor(*ratio * area)));
  }
  // With neither limit given the result is 0, not the placeholder maximum, so no differing pixel
  // is allowed.
  options.allowed_pixels = pixels || ratio ? allowed : 0;
  return options;
}

}  // namespace tarnic::tool
