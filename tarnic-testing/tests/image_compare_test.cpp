// compare_images, diff_picture and side_by_side on pictures of a few pixels, where every field
// and every pixel of the answer can be written out.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tarnic/testing.hpp"

namespace tarnic {

// Checks the comparison of two pictures and the pictures drawn from it, mostly against results
// written out in full. The comparison runs as a table of cases, each holding two pictures and the
// expected difference. The drawing tests build on one another: the diff picture comes first, then
// the three panels that contain it, then the labelled form, whose panels are checked against the
// unlabelled one. The printing overloads make failed comparisons readable, and they stand in the
// namespaces of their types because GoogleTest finds them by argument-dependent lookup.
void PrintTo(const Image& image, std::ostream* os) {
  *os << image.width << "x" << image.height << " {";
  // std::hex stays set on a stream, so std::dec undoes it for whatever is printed next.
  for (const Rgb pixel : image.pixels) *os << " 0x" << std::hex << pixel << std::dec;
  *os << " }";
}

namespace testing {

// The box is half-open: a single change at column 1, row 1 prints as [1, 2) x [1, 2).
void PrintTo(const ImageDiff& diff, std::ostream* os) {
  *os << "{differing " << diff.differing << ", box [" << diff.left << ", " << diff.right
      << ") x [" << diff.top << ", " << diff.bottom << "), delta " << diff.max_channel_delta
      << (diff.size_differs ? ", sizes differ}" : "}");
}

namespace {

constexpr Rgb M = 0xFF00FF;  // a changed pixel
constexpr Rgb W = 0xFFFFFF;  // the separator of side_by_side

struct CompareCase {
  // Also becomes the end of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  Image expected;
  Image actual;
  ImageDiff diff;
};

void PrintTo(const CompareCase& compare, std::ostream* os) { *os << compare.name; }

class CompareImages : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareImages, CountsBoxesAndMeasuresTheChanges) {
  EXPECT_EQ(compare_images(GetParam().expected, GetParam().actual), GetParam().diff);
}

// The expected values run: count, left, top, right, bottom, largest channel change, sizes differ.
// For 2x2 against 3x1, columns 0 and 1 of the top row are shared and equal. Column 2 above and the
// two pixels below belong to one picture each, giving 3, while the corner at column 2, row 1 is in
// neither and is not counted. The channel change stays 0 there, as it is measured on shared pixels
// only.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CompareImages,
    ::testing::Values(
        CompareCase{"equal", {2, 2, {1, 2, 3, 4}}, {2, 2, {1, 2, 3, 4}}, {}},
        CompareCase{"top_byte_ignored", {1, 1, {0x00123456}}, {1, 1, {0xFF123456}}, {}},
        CompareCase{"one_pixel", {3, 2, {0, 0, 0, 0, 0, 0}}, {3, 2, {0, 0, 0, 0, 0x000500, 0}},
                    {1, 1, 1, 2, 2, 5, false}},
        CompareCase{"box_spans_far_pixels_and_delta_is_the_largest_channel",
                    {3, 2, {0xFF0000, 0, 0, 0, 0, 0x000010}},
                    {3, 2, {0x010000, 0, 0, 0, 0, 0x0000F0}},
                    {2, 0, 0, 3, 2, 254, false}},
        CompareCase{"a_unit_change_in_any_channel_counts",
                    {2, 1, {0x102030, 0x102030}}, {2, 1, {0x112030, 0x102031}},
                    {2, 0, 0, 2, 1, 1, false}},
        // 2x2 against 3x1: the row below and the column to the right are one picture's only.
        CompareCase{"sizes_differ", {2, 2, {7, 7, 7, 7}}, {3, 1, {7, 7, 7}},
                    {3, 0, 0, 3, 2, 0, true}},
        CompareCase{"wider_only", {1, 1, {5}}, {3, 1, {5, 5, 5}}, {2, 1, 0, 3, 1, 0, true}},
        CompareCase{"pixels_not_filling_the_size_count_as_no_picture",
                    {2, 2, {1, 2, 3}}, {2, 2, {1, 2, 3, 4}}, {4, 0, 0, 2, 2, 0, true}},
        CompareCase{"both_empty", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiffPicture, DimsTheExpectedAndMarksChangesInMagenta) {
  const Image expected{2, 2, {0x808080, 0xFF123456, 0xFFFFFF, 0x000000}};
  const Image actual{2, 2, {0x808080, 0x00123456, 0xFFFFFE, 0x000000}};
  // Unchanged pixels keep a quarter of each channel, rounded down: 0x80 gives 0x20, and 0x12,
  // 0x34, 0x56 give 0x04, 0x0D, 0x15. The differing top bytes of the second pixel do not make it a
  // change.
  EXPECT_EQ(diff_picture(expected, actual), (Image{2, 2, {0x202020, 0x040D15, M, 0x000000}}));
}

TEST(DiffPicture, CoversBothSizesAndMarksWhatOnlyOneHas) {
  const Image tall{1, 2, {0x404040, 0x404040}};
  const Image wide{2, 1, {0x404040, 0x404040}};
  // The union is 2x2: the top left is shared and dimmed, the next two pixels belong to one picture
  // each, and the last belongs to neither and stays black.
  EXPECT_EQ(diff_picture(tall, wide), (Image{2, 2, {0x101010, M, M, 0x000000}}));
}

TEST(SideBySide, PutsExpectedDiffAndActualBetweenWhiteColumns) {
  const Image expected{2, 1, {0x808080, 0x111111}};
  const Image actual{2, 1, {0x808080, 0x222222}};
  EXPECT_EQ(side_by_side(expected, actual),
            (Image{8, 1, {0x808080, 0x111111, W, 0x202020, M, W, 0x808080, 0x222222}}));
}

TEST(SideBySide, PadsPicturesOfDifferentSizesWithBlack) {
  const Image expected{1, 1, {0x808080}};
  const Image actual{1, 2, {0x808080, 0x333333}};
  EXPECT_EQ(side_by_side(expected, actual),
            (Image{5, 2, {0x808080, W, 0x202020, W, 0x808080,  //
                          0x000000, W, M, W, 0x333333}}));
}

constexpr Rgb kStrip = 0x202020;  // the label strip of labelled_side_by_side
constexpr Rgb kFrame = 0xFFFF00;  // its frame around the changed box
constexpr std::uint32_t kStripRows = 11;

Rgb at(const Image& image, std::uint32_t x, std::uint32_t y) {
  // Widened before the multiplication, so that the index is not computed in 32 bits. There is no
  // range check; x and y must lie inside the picture.
  return image.pixels[std::size_t{y} * image.width + x];
}

// The labelled picture's pixels below the strips, with the frame's pixels taken as `frame_as`.
Image panels_of(const Image& labelled, Rgb frame_as) {
  // The height must be at least the strip's, or the unsigned subtraction wraps.
  Image panels{labelled.width, labelled.height - kStripRows, {}};
  for (std::uint32_t y = kStripRows; y < labelled.height; ++y) {
    for (std::uint32_t x = 0; x < labelled.width; ++x) {
      const Rgb pixel = at(labelled, x, y);
      // Replaces every pixel of the frame's colour, so the pictures under test must not contain
      // that colour themselves.
      panels.pixels.push_back(pixel == kFrame ? frame_as : pixel);
    }
  }
  return panels;
}

TEST(LabelledSideBySide, KeepsASmallPictureWholeUnderLabelsAndFramesTheChange) {
  Image expected{40, 12, std::vector<Rgb>(480, 0x404040)};
  Image actual = expected;
  actual.pixels[5 * 40 + 20] = 0x405040;
  const Image labelled = labelled_side_by_side(expected, actual);
  // Three panels of 40 columns and two separators of one.
  ASSERT_EQ(labelled.width, 122u);
  ASSERT_EQ(labelled.height, 12 + kStripRows);
  // The frame lies on the dimmed expected pixels of the diff panel, two pixels off the change.
  EXPECT_EQ(panels_of(labelled, 0x101010), side_by_side(expected, actual));
  // The diff panel starts at column 41, after the first panel and its separator. The change is at
  // column 20, row 5, so with two clear pixels between, the frame's corners are at 17, 2 and 23,
  // 8.
  EXPECT_EQ(at(labelled, 41 + 17, kStripRows + 2), kFrame);
  EXPECT_EQ(at(labelled, 41 + 23, kStripRows + 8), kFrame);
  EXPECT_EQ(at(labelled, 41 + 18, kStripRows + 3), 0x101010);
  for (std::uint32_t panel = 0; panel < 3; ++panel) {
    // Counts the white pixels of one panel's label. The separator columns are left out of the
    // range, since they could be white too.
    std::size_t ink = 0;
    for (std::uint32_t y = 0; y < kStripRows; ++y) {
      for (std::uint32_t x = panel * 41; x < panel * 41 + 40; ++x) {
        ink += at(labelled, x, y) == W;
        EXPECT_TRUE(at(labelled, x, y) == W || at(labelled, x, y) == kStrip) << x << ' ' << y;
      }
    }
    EXPECT_GT(ink, 20u) << "panel " << panel;
  }
}

TEST(LabelledSideBySide, ShowsOnlyTheChangeAndItsMarginOfALargePicture) {
  Image expected{1536, 960, {}};
  // The product wraps modulo 2^32, which is well defined for unsigned values. Neighbouring pixels
  // differ, so a panel cut out one pixel off would not match.
  for (std::uint32_t k = 0; k < 1536u * 960u; ++k) expected.pixels.push_back(k * 2654435761u);
  Image actual = expected;
  // Flipping the top bit of red changes each of these pixels for certain, whatever its value.
  for (const std::uint32_t x : {1000u, 1001u, 1002u}) actual.pixels[500 * 1536 + x] ^= 0x800000;
  const Image labelled = labelled_side_by_side(expected, actual);
  // Columns [968, 1035) and rows [468, 533) widened to 128 each: [938, 1066) x [437, 565).
  ASSERT_EQ(labelled.width, 128u * 3 + 2);
  ASSERT_EQ(labelled.height, 128 + kStripRows);
  // Two opposite corners of the window and one changed pixel. The actual panel starts at column
  // 258, after two panels of 128 and two separators, and the mask drops the top byte the panels do
  // not keep.
  for (const auto& [x, y] : {std::pair{938u, 437u}, {1065u, 564u}, {1001u, 500u}}) {
    EXPECT_EQ(at(labelled, x - 938, y - 437 + kStripRows), at(expected, x, y) & 0xFFFFFF);
    EXPECT_EQ(at(labelled, 258 + x - 938, y - 437 + kStripRows), at(actual, x, y) & 0xFFFFFF);
  }
  EXPECT_EQ(at(labelled, 129 + 1001 - 938, 500 - 437 + kStripRows), M);
  // The leftmost change is at column 1000, and the frame runs three columns to its left.
  EXPECT_EQ(at(labelled, 129 + 1000 - 938 - 3, 500 - 437 + kStripRows), kFrame);
}

TEST(LabelledSideBySide, IsTheSameBytesForTheSamePicturesAndEmptyForNone) {
  const Image expected{600, 2, std::vector<Rgb>(1200, 0x123456)};
  const Image actual{600, 3, std::vector<Rgb>(1800, 0x123456)};
  EXPECT_EQ(labelled_side_by_side(expected, actual), labelled_side_by_side(expected, actual));
  EXPECT_EQ(labelled_side_by_side({}, {}), Image{});
  // Three pixels do not fill 2x2, so this counts as no picture, just like the empty one beside it.
  EXPECT_EQ(labelled_side_by_side(Image{2, 2, {1, 2, 3}}, Image{}), Image{});
}

// A 32768 x 1 against a 1 x 16384 picture: few pixels, but a union of 2^29, past the limit.
TEST(DiffPictures, AreEmptyPastTheDecoderLimitWhileTheComparisonStillCounts) {
  const Image wide{32768, 1, std::vector<Rgb>(32768, 0x101010)};
  const Image tall{1, 16384, std::vector<Rgb>(16384, 0x101010)};
  EXPECT_EQ(diff_picture(wide, tall), Image{});
  EXPECT_EQ(side_by_side(wide, tall), Image{});
  EXPECT_EQ(labelled_side_by_side(wide, tall), Image{});
  // The pictures share only the top left pixel, which is equal, so the count is the rest of each:
  // 32767 + 16383 = 49150.
  EXPECT_EQ(compare_images(wide, tall), (ImageDiff{32767 + 16383, 0, 0, 32768, 16384, 0, true}));
}

TEST(DiffPictures, AreEmptyForNoPicture) {
  EXPECT_EQ(diff_picture({}, {}), Image{});
  EXPECT_EQ(side_by_side({}, {}), Image{});
  // With one real picture the union is not empty, and its only pixel is marked as changed.
  EXPECT_EQ(diff_picture({}, Image{1, 1, {0x123456}}), (Image{1, 1, {M}}));
}

}  // namespace
}  // namespace testing
}  // namespace tarnic
