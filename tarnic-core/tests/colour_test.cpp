/*
 * Checks the theme colour arithmetic from the bottom up: rounding one channel, mixing two colours,
 * then luminance, contrast and the searches for readable colours that rest on them. The cases are
 * tables of inputs with exact expected results, and the float results are compared without
 * tolerance, so a change in precision or in the order of operations can fail them. Channels are
 * 32-bit integers that may lie outside 0 to 255, and the extreme ones test saturation. The last
 * test runs whole palettes through the derivation and compares the 17 resulting colours by
 * position.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "sample_palettes.hpp"
#include "tarnic/tokens.hpp"
#include "tarnic/internal/tokens.hpp"

namespace tarnic {
namespace {

constexpr std::int32_t max_i32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t min_i32 = std::numeric_limits<std::int32_t>::min();
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();

constexpr ThemeColor black{0, 0, 0};
constexpr ThemeColor white{255, 255, 255};

// Equal channels make expected values easy to work out by hand, and one case then tests all three
// channels alike.
constexpr ThemeColor grey(std::int32_t v) { return {v, v, v}; }

TEST(ColourTest, RoundChannelTakesHalvesAwayFromZeroAndSaturates) {
  struct Case {
    float value;
    std::int32_t expected;
  };
  // Adding 0.5 and truncating would fail for 0.49999997F: in single precision that sum rounds to
  // 1. NaN has no nearest integer and is defined as 0, while infinities saturate like other values
  // out of range.
  const Case cases[] = {
      {0.5F, 1},
      {-0.5F, -1},
      {1.5F, 2},
      {2.5F, 3},
      {-2.5F, -3},
      {0.49999997F, 0},  // the float just below one half must not round up
      {127.4F, 127},
      {2147483520.0F, 2147483520},  // the largest float below 2^31 still fits
      {2147483648.0F, max_i32},
      {1e20F, max_i32},
      {inf_f, max_i32},
      {-2147483648.0F, min_i32},
      {-1e20F, min_i32},
      {-inf_f, min_i32},
      {nan_f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::round_channel(c.value), c.expected) << "value " << c.value;
  }
}

TEST(ColourTest, MixLimitsTheAmountAndRoundsEachChannel) {
  struct Case {
    ThemeColor a;
    ThemeColor b;
    float t;
    ThemeColor expected;
  };
  // The quarter step works out as 10 + 190 * 0.25 = 57.5, which gives 58, and 20 + 80 * 0.25 = 40.
  // The exact middle of the two extreme greys is -0.5, which would round to -1; the expected 0
  // follows from single precision, where the difference 2^32 - 1 becomes 2^32.
  const Case cases[] = {
      {black, white, 0.5F, grey(128)},  // 127.5 goes away from zero
      {white, black, 0.5F, grey(128)},
      {black, white, 2.0F, white},
      {black, white, -1.0F, black},
      {{10, 20, 30}, {200, 100, 0}, 0.0F, {10, 20, 30}},
      {{10, 20, 30}, {200, 100, 0}, 1.0F, {200, 100, 0}},
      {{10, 20, 30}, {200, 100, 0}, 0.25F, {58, 40, 23}},  // 22.5 rounds to 23
      {{10, 20, 30}, {10, 200, 100}, nan_f, black},  // even an unchanged channel becomes 0
      // Extreme channels: the difference needs 33 bits and the result saturates.
      {grey(min_i32), grey(max_i32), 0.0F, grey(min_i32)},
      {grey(min_i32), grey(max_i32), 0.5F, black},
      {grey(min_i32), grey(max_i32), 1.0F, grey(max_i32)},
      {grey(max_i32), grey(min_i32), 1.0F, grey(min_i32)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mix(c.a, c.b, c.t), c.expected) << "t " << c.t << " a.r " << c.a.r;
  }
}

TEST(ColourTest, LightenAndDarkenMoveTowardWhiteAndBlack) {
  struct Case {
    bool lighter;
    ThemeColor c;
    float t;
    ThemeColor expected;
  };
  // Amounts are limited to 0 to 1, so 3 acts as 1 and -1 changes nothing. Lightening 100 by 0.35
  // gives 100 + 155 * 0.35 = 154.25, hence 154; lightening 128 by one half gives 191.5, hence 192.
  const Case cases[] = {
      {true, grey(100), 0.35F, grey(154)},
      {false, grey(100), 0.04F, grey(96)},
      {true, grey(100), 3.0F, white},
      {false, grey(100), 3.0F, black},
      {true, grey(100), -1.0F, grey(100)},
      {false, grey(100), -1.0F, grey(100)},
      {true, {0, 128, 255}, 0.5F, {128, 192, 255}},
      {false, {0, 128, 255}, 0.5F, {0, 64, 128}},
      // 255 - c needs 33 bits; in single precision 2^31 + 255 rounds to 2^31 + 256.
      {true, grey(min_i32), 1.0F, grey(256)},
      {false, grey(min_i32), 0.5F, grey(-1073741824)},
      {false, grey(min_i32), 1.0F, black},
  };
  for (const Case& c : cases) {
    const ThemeColor moved = c.lighter ? lighten(c.c, c.t) : darken(c.c, c.t);
    EXPECT_EQ(moved, c.expected) << (c.lighter ? "lighten " : "darken ") << c.c.r << " by " << c.t;
  }
}

TEST(ColourTest, LuminanceSpansZeroToOneAndClampsChannels) {
  EXPECT_EQ(relative_luminance(black), 0.0F);
  EXPECT_EQ(relative_luminance(white), 1.0F);
  // Out-of-range channels count as the nearest end, so -40 acts as 0 and 300 as 255.
  EXPECT_EQ(relative_luminance({-40, 300, 128}), relative_luminance({0, 255, 128}));
  EXPECT_EQ(relative_luminance(grey(min_i32)), 0.0F);
  EXPECT_EQ(relative_luminance(grey(max_i32)), 1.0F);
  // Exact single-precision results; the same steps in double precision differ in the last bits.
  struct Case {
    ThemeColor c;
    float expected;
  };
  // Hexadecimal literals state the float bits exactly, with no decimal rounding in between.
  const Case cases[] = {
      {grey(9), 0x1.660e16p-9F},  // below the linear threshold
      {grey(16), 0x1.53937p-8F},
      {grey(117), 0x1.6c50c2p-3F},
      {{56, 189, 248}, 0x1.c2b224p-2F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relative_luminance(c.c), c.expected) << "r " << c.c.r;
  }
  // Green weighs most, blue least.
  EXPECT_GT(relative_luminance({0, 255, 0}), relative_luminance({255, 0, 0}));
  EXPECT_GT(relative_luminance({255, 0, 0}), relative_luminance({0, 0, 255}));
}

TEST(ColourTest, ContrastRatioIsSymmetricBetweenOneAndTwentyOne) {
  const float one = 1.0F;
  const float offset = 0.05F;
  // The expected ratio is computed with the same float steps instead of being written as 21, since
  // 0.05 has no exact binary form and the quotient need not be exactly 21.
  const float black_on_white = (one + offset) / (0.0F + offset);
  EXPECT_EQ(contrast_ratio(black, white), black_on_white);
  EXPECT_EQ(contrast_ratio(white, black), black_on_white);
  for (const ThemeColor c : {black, white, grey(117), ThemeColor{56, 189, 248}}) {
    EXPECT_EQ(contrast_ratio(c, c), 1.0F) << "r " << c.r;
  }
  // The lighter colour has to be found by luminance, not by argument position, for both orders to
  // give the same quotient.
  EXPECT_EQ(contrast_ratio({37, 99, 235}, grey(200)), contrast_ratio(grey(200), {37, 99, 235}));
}

TEST(ColourTest, EnsureContrastKeepsReadableColoursAndStepsTheOthers) {
  struct Case {
    const char* name;
    ThemeColor fg;
    std::vector<ThemeColor> backgrounds;
    bool prefer_light;
    ThemeColor expected;
  };
  // The search moves in steps of one hundredth. From white toward black, step 54 gives 255 * 0.46
  // = 117.3, hence 117; from grey 128, step 8 gives 117.76, hence 118. When no step suits all the
  // backgrounds, the answer is the end of the search, white or black. A colour that is already
  // readable returns unchanged whatever the preferred direction.
  const Case cases[] = {
      {"white on white toward black stops at step 54", white, {white}, false, grey(117)},
      {"white on white toward white fails every step", white, {white}, true, white},
      {"no backgrounds keep the colour", grey(128), {}, true, grey(128)},
      {"a readable colour stays even when light is preferred", black, {white}, true, black},
      {"a mid grey can suit white and black at once", grey(128), {white, black}, false, grey(118)},
      {"every background must be readable", grey(128), {white, grey(60)}, false, black},
      {"a later background can force the search", grey(255), {black, white}, false, grey(117)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ensure_contrast(c.fg, c.backgrounds, c.prefer_light), c.expected) << c.name;
  }
  // Step 53 gives grey 120, which is not yet readable on white.
  EXPECT_EQ(darken(white, 0.53F), grey(120));
  EXPECT_LT(contrast_ratio(grey(120), white), 4.5F);
}

TEST(ColourTest, BestOnPicksTheMoreContrastingOfBlackAndWhite) {
  struct Case {
    ThemeColor background;
    ThemeColor expected;
  };
  // For {56, 189, 248} the luminance is about 0.44, so black reaches about 0.49 / 0.05 = 9.8 and
  // white only 1.05 / 0.49 = 2.1.
  const Case cases[] = {
      {white, black},
      {black, white},
      {{56, 189, 248}, black},
      {{37, 99, 235}, white},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(best_on(c.background), c.expected) << "background r " << c.background.r;
  }
}

TEST(ColourTest, ReadableColoursAreCheckedAgainstTheSixSurfaces) {
  struct Case {
    const char* name;
    Palette palette;
    // Order matters, since entries are compared by index. The first element in each list below
    // names its type because a bare inner brace there would be read as opening the whole array.
    std::array<ThemeColor, 17> expected;
  };
  const Case cases[] = {
      {"dark palette lightens weak foregrounds",
       test::dark_palette,
       {ThemeColor{17, 24, 39},
        {31, 41, 55},
        {17, 24, 39},
        {17, 24, 39},
        {226, 232, 240},
        {159, 169, 183},
        {71, 85, 105},
        {56, 189, 248},
        {56, 189, 248},
        {0, 0, 0},
        {56, 189, 248},
        {0, 0, 0},
        {51, 65, 85},
        {226, 232, 240},
        {248, 250, 252},
        {169, 169, 169},
        {167, 170, 175}}},
      {"light palette darkens weak foregrounds and gives up on a dark second background",
       test::light_palette,
       {ThemeColor{248, 250, 252},
        {226, 232, 240},
        {248, 250, 252},
        {248, 250, 252},
        {98, 98, 98},
        {120, 40, 200},
        {203, 213, 225},
        {37, 99, 235},
        {33, 89, 212},
        {255, 255, 255},
        {37, 99, 235},
        {255, 255, 255},
        {30, 41, 59},
        {0, 0, 0},
        {97, 97, 97},
        {15, 23, 42},
        {98, 98, 98}}},
  };
  for (const Case& c : cases) {
    const std::array<ThemeColor, 17> readable = derive_readable_colors(c.palette);
    for (std::size_t i = 0; i < readable.size(); ++i) {
      EXPECT_EQ(readable[i], c.expected[i]) << c.name << ", entry " << i;
    }
  }
}

}  // namespace
}  // namespace tarnic
