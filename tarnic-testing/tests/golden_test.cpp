// match_golden's outcomes, each with the files it writes and leaves alone: a match, a mismatch,
// a missing golden and the update mode, then sizes, damaged goldens, the tolerances at their
// edges and output folders that cannot be made.

#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "golden_support.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/image.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr Rgb kBackground = 0x204060;

// A 4 x 3 picture with a bar across its middle row.
Canvas rendering() {
  // The bar covers (1, 1) and (2, 1); row 0 stays plain background, which the tolerance tests
  // below rely on.
  Canvas canvas(4, 3, kBackground);
  canvas.set_color(0xE0C010);
  canvas.fill_rect(1, 1, 2, 1);
  return canvas;
}

// Copies the canvas row by row from the top, so that pixel (x, y) lies at x + y * width, and the
// result can be compared with a decoded file.
Image image_of(const Canvas& canvas) {
  Image image{static_cast<std::uint32_t>(canvas.width()),
              static_cast<std::uint32_t>(canvas.height()),
              {}};
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (const Rgb pixel : canvas.row(y)) image.pixels.push_back(pixel);
  }
  return image;
}

// A file that cannot be read is reported but does not stop the test; the caller's comparison then
// runs on whatever `image` holds.
Image read_picture(const fs::path& path) {
  Image image;
  EXPECT_TRUE(read_png(path.string(), image).ok()) << path;
  return image;
}

// Each test gets its own scratch folder and starts with the three variables unset, so settings in
// the developer's shell cannot change a result. The variables get their old values back when the
// fixture is destroyed.
class PictureGoldens : public ::testing::Test {
 protected:
  // The assertion leaves only this helper, so the test goes on after a failed write. Nothing here
  // makes the goldens folder: the tests count on write_png to do so.
  void write_golden(const Canvas& canvas, PngCompression compression = PngCompression::Best) {
    ASSERT_TRUE(write_png(golden_.string(), canvas, {compression}).ok());
  }
  GoldenResult match(const Canvas& canvas) { return match_golden(canvas, golden_, options_); }

  // The order of these members matters: dir_ is taken from scratch_, golden_ and out_ from dir_,
  // and options_ from out_, and members are initialised in the order they are declared.
  test::ScratchDir scratch_{"tarnic-golden"};
  const fs::path dir_ = scratch_.path();
  const fs::path golden_ = dir_ / "goldens" / "bar.png";
  // Not created here, so its mere existence shows that a match wrote something.
  const fs::path out_ = dir_ / "out";
  test::ScopedEnv update_{"TARNIC_UPDATE_GOLDENS", nullptr};
  test::ScopedEnv output_{"TARNIC_GOLDEN_OUTPUT", nullptr};
  test::ScopedEnv golden_dir_{"TARNIC_GOLDEN_DIR", nullptr};
  GoldenOptions options_{out_};
};

TEST_F(PictureGoldens, MatchComparesPixelsWhateverTheCompressionAndWritesNothing) {
  // Neither of these is the compression an update writes, so a match that compared or refreshed
  // the file's bytes would show up here.
  for (const PngCompression compression : {PngCompression::Stored, PngCompression::Fast}) {
    write_golden(rendering(), compression);
    const std::vector<std::uint8_t> bytes = test::read_bytes(golden_);
    const GoldenResult result = match(rendering());
    EXPECT_TRUE(result.matched) << result.message;
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.found, GoldenFound::Match);
    EXPECT_EQ(result.diff, ImageDiff{});
    // Equal bytes show that a passing match did not encode the golden again.
    EXPECT_EQ(test::read_bytes(golden_), bytes);
  }
  EXPECT_FALSE(fs::exists(out_));
}

// The quick look a check starts with: true only for the very pixels, false for everything else,
// and never a file written.
TEST_F(PictureGoldens, HoldsSamePixelsOnlyForAGoldenOfExactlyThePixels) {
  // The bar is painted in the same colour with its top byte set: the stored values differ, but the
  // 24 colour bits are equal.
  Canvas top_byte_set = rendering();
  top_byte_set.set_color(0xFF000000 | 0xE0C010);
  top_byte_set.fill_rect(1, 1, 2, 1);
  // Only (2, 1) changes, and only its blue channel, from 0x10 to 0x11: the smallest difference
  // there can be.
  Canvas one_pixel_off = rendering();
  one_pixel_off.set_color(0xE0C011);
  one_pixel_off.fill_rect(2, 1, 1, 1);
  const struct {
    const char* name;
    Canvas canvas;
    bool golden_written;
    bool holds;
  } cases[] = {
      {"the same pixels", rendering(), true, true},
      {"the same colours under a top byte", top_byte_set, true, true},
      {"one channel of one pixel off", one_pixel_off, true, false},
      {"another size", Canvas(4, 4, kBackground), true, false},
      {"no golden", rendering(), false, false},
  };
  for (const auto& check : cases) {
    SCOPED_TRACE(check.name);
    // The whole folder goes, so that the case without a golden does not find the file of the case
    // before it.
    fs::remove_all(dir_ / "goldens");
    if (check.golden_written) write_golden(rendering());
    EXPECT_EQ(holds_same_pixels(check.canvas, golden_), check.holds);
    // The check must neither create a missing golden nor remove one that is there.
    EXPECT_EQ(fs::exists(golden_), check.golden_written);
    EXPECT_FALSE(fs::exists(out_));
  }
  // The last case left no goldens folder, and an ofstream does not make one.
  fs::create_directories(golden_.parent_path());
  std::ofstream(golden_, std::ios::binary) << "not a picture";
  EXPECT_FALSE(holds_same_pixels(rendering(), golden_));
}

TEST_F(PictureGoldens, MismatchReportsTheChangesAndWritesThreePictures) {
  write_golden(rendering());
  const std::vector<std::uint8_t> golden_bytes = test::read_bytes(golden_);
  Canvas changed = rendering();
  changed.set_color(0xE0C030);  // blue 0x10 -> 0x30 at (1, 1); the background at (3, 0)
  changed.fill_rect(1, 1, 1, 1);
  changed.set_color(0x204061);
  changed.fill_rect(3, 0, 1, 1);

  const GoldenResult result = match(changed);
  EXPECT_FALSE(result.matched);
  EXPECT_THAT(result.message, HasSubstr("golden picture " + golden_.string()));
  EXPECT_THAT(result.message, HasSubstr("in 2 pixels"));
  // The changed pixels are (1, 1) and (3, 0). The box runs from the least column and row to one
  // past the greatest: columns 1 to 3 give [1, 4), rows 0 to 1 give [0, 2).
  EXPECT_THAT(result.message, HasSubstr("columns [1, 4) and rows [0, 2)"));
  // 0x30 - 0x10 is 32 at (1, 1), against 1 at (3, 0); the larger one is reported.
  EXPECT_THAT(result.message, HasSubstr("largest channel difference 32"));
  EXPECT_EQ(result.found, GoldenFound::Different);
  // In order: 2 pixels, left 1, top 0, right 4, bottom 2, largest difference 32, and sizes that
  // agree.
  EXPECT_EQ(result.diff, (ImageDiff{2, 1, 0, 4, 2, 32, false}));
  for (const char* name : {"bar.actual.png", "bar.diff.png", "bar.side-by-side.png"}) {
    EXPECT_THAT(result.message, HasSubstr("wrote " + (out_ / name).string()));
  }
  EXPECT_THAT(test::files_below(out_),
              ElementsAre("bar.actual.png", "bar.diff.png", "bar.side-by-side.png"));
  const Image expected = image_of(rendering());
  const Image actual = image_of(changed);
  // The files are checked against the library's own picture functions, so this test pins which
  // picture goes to which file, not how a diff or its labels look.
  EXPECT_EQ(read_picture(out_ / "bar.actual.png"), actual);
  EXPECT_EQ(read_picture(out_ / "bar.diff.png"), diff_picture(expected, actual));
  EXPECT_EQ(read_picture(out_ / "bar.side-by-side.png"), labelled_side_by_side(expected, actual));
  EXPECT_EQ(test::read_bytes(golden_), golden_bytes);
}

// With nothing to compare against, the rendering is the one picture written; the diff and the
// side-by-side need a golden.
TEST_F(PictureGoldens, MissingGoldenFailsSaysHowToCreateItAndCreatesNoGolden) {
  const GoldenResult result = match(rendering());
  EXPECT_FALSE(result.matched);
  EXPECT_THAT(result.message, HasSubstr(golden_.string() + " does not exist"));
  EXPECT_THAT(result.message, HasSubstr("TARNIC_UPDATE_GOLDENS=1"));
  EXPECT_THAT(result.message, HasSubstr("wrote " + (out_ / "bar.actual.png").string()));
  EXPECT_EQ(result.found, GoldenFound::Missing);
  EXPECT_FALSE(fs::exists(golden_));
  EXPECT_THAT(test::files_below(out_), ElementsAre("bar.actual.png"));
  EXPECT_EQ(read_picture(out_ / "bar.actual.png"), image_of(rendering()));
}

// What lies at the golden before an update run.
enum class Before { Missing, Different, Damaged };

// `message` is the text before the golden's path; the test appends the path, which is known only
// once the scratch folder exists.
struct UpdateCase {
  const char* name;
  Before before;
  const char* message;
  GoldenFound found;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const UpdateCase& update, std::ostream* os) { *os << update.name; }

// Adds the parameter to the fixture above, so the update cases run with the same folders,
// variables and helpers.
class PictureUpdates : public PictureGoldens, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(PictureUpdates, WriteTheRenderingAsABestPictureAndPass) {
  // A black picture of the same size, so that the difference lies in the pixels alone. The missing
  // case needs no preparation.
  if (GetParam().before == Before::Different) write_golden(Canvas(4, 3, 0));
  if (GetParam().before == Before::Damaged) {
    write_golden(rendering());
    // The picture itself is whole and holds the right pixels; the bytes after its end are enough
    // to make it count as damaged.
    std::ofstream(golden_, std::ios::binary | std::ios::app) << "trailing bytes";
  }
  // Set after the golden is prepared; match reads the variable when it runs.
  update_.set("1");
  const GoldenResult result = match(rendering());
  EXPECT_TRUE(result.matched);
  EXPECT_EQ(result.message, GetParam().message + golden_.string());
  // The result tells what was there before the write, not the match that the write brought about.
  EXPECT_EQ(result.found, GetParam().found);
  // Compares bytes, not pixels, so a golden written with another compression would fail.
  EXPECT_EQ(test::read_bytes(golden_), encode_png(rendering(), {PngCompression::Best}));
  // An update that succeeds is a pass, and so leaves no pictures in the output folder.
  EXPECT_FALSE(fs::exists(out_));
}

// The names end up in the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Goldens, PictureUpdates,
    ::testing::Values(UpdateCase{"missing", Before::Missing, "wrote the missing golden picture ",
                                 GoldenFound::Missing},
                      UpdateCase{"different", Before::Different,
                                 "replaced the different golden picture ",
                                 GoldenFound::Different},
                      UpdateCase{"damaged", Before::Damaged,
                                 "replaced the damaged golden picture ", GoldenFound::Damaged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureGoldens, UpdateLeavesAMatchingGoldenAsItIs) {
  // Stored on purpose: a needless rewrite would use Best and change the bytes, although the pixels
  // would be the same.
  write_golden(rendering(), PngCompression::Stored);
  const std::vector<std::uint8_t> bytes = test::read_bytes(golden_);
  update_.set("1");
  const GoldenResult result = match(rendering());
  EXPECT_TRUE(result.matched);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(test::read_bytes(golden_), bytes);
}

TEST(UpdateModeWords, NameTheModesInEitherCaseAndNothingElse) {
  struct Case {
    const char* word;
    std::optional<UpdateMode> mode;
  };
  // A word must match whole and without trimming: "1 " and " all" fail for their spaces, "missin"
  // and "alls" for a letter too few or too many. The empty word names no mode here, yet an empty
  // variable counts as unset, as the next test shows.
  for (const Case& c :
       {Case{"none", UpdateMode::None}, Case{"missing", UpdateMode::Missing},
        Case{"all", UpdateMode::All}, Case{"ALL", UpdateMode::All}, Case{"1", UpdateMode::All},
        Case{"true", UpdateMode::All}, Case{"Yes", UpdateMode::All}, Case{"on", UpdateMode::All},
        Case{"0", UpdateMode::None}, Case{"false", UpdateMode::None},
        Case{"no", UpdateMode::None}, Case{"OFF", UpdateMode::None}, Case{"", std::nullopt},
        Case{"1 ", std::nullopt}, Case{" all", std::nullopt}, Case{"2", std::nullopt},
        Case{"missin", std::nullopt}, Case{"alls", std::nullopt}}) {
    EXPECT_EQ(parse_update_mode(c.word), c.mode) << '"' << c.word << '"';
  }
}

// What each mode does with each state of the golden, from the options or from the environment.
TEST_F(PictureGoldens, EachModeWritesOnlyTheGoldensItNames) {
  // A null `environment` leaves the variable unset, and an empty `mode` leaves the choice to the
  // variable.
  struct Case {
    const char* environment;
    std::optional<UpdateMode> mode;
    GoldenFound found;
    bool writes;
  };
  // No case has a golden that already matches, so `writes` also says whether the match passes. The
  // last case sets both sources: the option None wins over the variable's "all".
  for (const Case& c : {Case{"missing", std::nullopt, GoldenFound::Missing, true},
                        Case{"missing", std::nullopt, GoldenFound::Different, false},
                        Case{"missing", std::nullopt, GoldenFound::Damaged, false},
                        Case{"all", std::nullopt, GoldenFound::Different, true},
                        Case{"true", std::nullopt, GoldenFound::Damaged, true},
                        Case{"none", std::nullopt, GoldenFound::Missing, false},
                        Case{"", std::nullopt, GoldenFound::Missing, false},
                        Case{nullptr, UpdateMode::Missing, GoldenFound::Missing, true},
                        Case{nullptr, UpdateMode::Missing, GoldenFound::Different, false},
                        Case{nullptr, UpdateMode::All, GoldenFound::Different, true},
                        Case{"all", UpdateMode::None, GoldenFound::Missing, false}}) {
    // Clears the golden and the output of the round before, so that each case starts from an empty
    // place.
    fs::remove_all(dir_);
    if (c.found == GoldenFound::Different) write_golden(Canvas(4, 3, 0x000000));
    if (c.found == GoldenFound::Damaged) {
      fs::create_directories(golden_.parent_path());
      std::ofstream(golden_, std::ios::binary) << "not a picture";
    }
    update_.set(c.environment);
    options_.update_mode = c.mode;
    // Names the case in a failure: the variable, the mode's number or -1 for none, and the
    // golden's state.
    const std::string label = std::string(c.environment ? c.environment : "unset") + " " +
                              std::to_string(c.mode ? int(*c.mode) : -1) + " " +
                              std::to_string(int(c.found));
    const GoldenResult result = match(rendering());
    EXPECT_EQ(result.matched, c.writes) << label << ": " << result.message;
    EXPECT_EQ(result.found, c.found) << label;
    Image written;
    // A golden that is still missing or damaged does not decode, so it counts as not rewritten
    // without a look at the half-filled picture.
    const bool rewritten = read_png(golden_.string(), written).ok() &&
                           written == image_of(rendering());
    EXPECT_EQ(rewritten, c.writes) << label;
  }
}

TEST_F(PictureGoldens, AValueTheVariableDoesNotTakeFailsNamingItAndWritesNothing) {
  // This golden holds the very pixels rendered, so the failures below can come only from the
  // variable's value.
  write_golden(rendering());
  const std::vector<std::uint8_t> bytes = test::read_bytes(golden_);
  for (const char* value : {"2", "1 ", "update"}) {
    update_.set(value);
    const GoldenResult result = match(rendering());
    EXPECT_FALSE(result.matched) << value;
    // The golden was not looked at: a bad value ends the match before that.
    EXPECT_EQ(result.found, GoldenFound::Nothing) << value;
    EXPECT_THAT(result.message,
                HasSubstr("TARNIC_UPDATE_GOLDENS is \"" + std::string(value) + "\""));
    EXPECT_THAT(result.message, HasSubstr(std::string(kUpdateModeWords)));
    EXPECT_EQ(test::read_bytes(golden_), bytes);
    EXPECT_FALSE(fs::exists(out_)) << value;
  }
}

TEST_F(PictureGoldens, TheOptionsWinOverTheEnvironmentAndTheModeOverTheOldFlag) {
  // Three sources in falling rank: `mode`, then the older flag `update`, then the variable. An
  // empty optional passes the choice on to the next.
  struct Case {
    const char* environment;
    std::optional<bool> update;
    std::optional<UpdateMode> mode;
    bool writes;
  };
  // The flag true stands for writing and false for not writing, whatever the variable says; the
  // last two cases set the mode against the flag, and the mode wins.
  for (const Case& c : {Case{nullptr, true, std::nullopt, true},
                        Case{"0", true, std::nullopt, true},
                        Case{"1", false, std::nullopt, false},
                        Case{"bad", false, std::nullopt, false},
                        Case{"1", std::nullopt, std::nullopt, true},
                        Case{nullptr, std::nullopt, std::nullopt, false},
                        Case{nullptr, true, UpdateMode::None, false},
                        Case{nullptr, false, UpdateMode::All, true}}) {
    // Each round starts with a missing golden, the state that both UpdateMode::Missing and
    // UpdateMode::All write. Removing a file that is not there is no error.
    fs::remove(golden_);
    update_.set(c.environment);
    options_.update = c.update;
    options_.update_mode = c.mode;
    const std::string label = std::string(c.environment ? c.environment : "unset") + " " +
                              (c.update ? (*c.update ? "true" : "false") : "empty") + " " +
                              std::to_string(c.mode ? int(*c.mode) : -1);
    const GoldenResult result = match(rendering());
    EXPECT_EQ(result.matched, c.writes) << label << ": " << result.message;
    EXPECT_EQ(fs::exists(golden_), c.writes) << label;
  }
}

TEST(GoldenPaths, TakeARelativePathFromTheOptionsFolderElseTheVariablesMadeAbsolute) {
  // set() is const, so this one object takes each case's value and still restores the first one at
  // the end.
  const test::ScopedEnv variable{"TARNIC_GOLDEN_DIR", nullptr};
  const fs::path here = fs::current_path();
  struct Case {
    const char* golden;
    const char* option;
    const char* environment;
    fs::path expected;
  };
  // Without a folder, or with an empty variable, the path stays relative as given. An absolute
  // golden ignores both folders, and a relative folder is taken from the current directory: "rel"
  // gives here / "rel" / "a.png".
  for (const Case& c :
       {Case{"g/a.png", "", nullptr, "g/a.png"}, Case{"g/a.png", "", "", "g/a.png"},
        Case{"g/a.png", "/src/t", nullptr, "/src/t/g/a.png"},
        Case{"g/a.png", "", "/src/e", "/src/e/g/a.png"},
        Case{"g/a.png", "/src/t", "/src/e", "/src/t/g/a.png"},
        Case{"/abs/a.png", "/src/t", "/src/e", "/abs/a.png"},
        Case{"a.png", "rel", nullptr, here / "rel" / "a.png"},
        Case{"a.png", "", "rel", here / "rel" / "a.png"}}) {
    variable.set(c.environment);
    GoldenOptions options;
    options.golden_dir = c.option;
    EXPECT_EQ(golden_path(c.golden, options), c.expected)
        << c.golden << " " << c.option << " " << (c.environment ? c.environment : "unset");
  }
}

TEST_F(PictureGoldens, ARelativeGoldenLivesInTheGoldenFolderAndMessagesNameItWhole) {
  // With no output folder given, the pictures go beside the golden, which shows where the relative
  // path was resolved to.
  options_.output_dir.clear();
  const fs::path in_folder = dir_ / "goldens" / "bar.png";
  for (const bool from_options : {true, false}) {
    fs::remove_all(dir_);
    options_.golden_dir = from_options ? dir_ : fs::path();
    // In the first round the variable points elsewhere, so finding the files below dir_ proves
    // that the option wins; in the second the variable alone names dir_.
    golden_dir_.set(from_options ? "/elsewhere" : dir_.c_str());
    const GoldenResult missing = match_golden(rendering(), "goldens/bar.png", options_);
    EXPECT_FALSE(missing.matched);
    EXPECT_THAT(missing.message, HasSubstr("golden picture " + in_folder.string() +
                                           " does not exist"));
    EXPECT_THAT(test::files_below(dir_), ElementsAre("goldens/golden-output/bar.actual.png"));

    // The same call now creates the golden in the folder where the first one looked for it.
    update_.set("missing");
    const GoldenResult written = match_golden(rendering(), "goldens/bar.png", options_);
    // Unset again, or the next round's first match would write the golden instead of failing.
    update_.set(nullptr);
    EXPECT_TRUE(written.matched) << written.message;
    EXPECT_EQ(written.message, "wrote the missing golden picture " + in_folder.string());
    EXPECT_EQ(read_picture(in_folder), image_of(rendering()));
  }
}

TEST_F(PictureGoldens, UpdateThatCannotWriteFailsWithTheWritersError) {
  // A plain file stands where the golden's parent folder would have to be, so the folder cannot be
  // made and the write must fail.
  std::ofstream(dir_ / "file") << "not a folder";
  const fs::path golden = dir_ / "file" / "bar.png";
  update_.set("1");
  const GoldenResult result = match_golden(rendering(), golden, options_);
  EXPECT_FALSE(result.matched);
  EXPECT_THAT(result.message, HasSubstr("cannot update the golden picture"));
  EXPECT_THAT(result.message, HasSubstr(golden.string()));
}

TEST_F(PictureGoldens, SizeMismatchGivesBothSizesAndStillWritesTheRendering) {
  write_golden(Canvas(4, 3, kBackground));
  // Far more than the 12 and 10 pixels of the two pictures, so an allowance of pixels cannot
  // excuse a difference in size.
  options_.allowed_pixels = 1000;
  const GoldenResult result = match(Canvas(5, 2, kBackground));
  EXPECT_FALSE(result.matched);
  EXPECT_THAT(result.message, HasSubstr(golden_.string() + " is 4x3 pixels, the rendering 5x2"));
  EXPECT_EQ(result.found, GoldenFound::Different);
  EXPECT_TRUE(result.diff.size_differs);
  // The diff and the side-by-side are written even though the two sizes do not agree.
  EXPECT_THAT(test::files_below(out_),
              ElementsAre("bar.actual.png", "bar.diff.png", "bar.side-by-side.png"));
  EXPECT_EQ(read_picture(out_ / "bar.actual.png"), image_of(Canvas(5, 2, kBackground)));
}

TEST_F(PictureGoldens, DamagedGoldenNamesTheFileAndTheDecodersError) {
  fs::create_directories(golden_.parent_path());
  // Both an unknown format and an empty file must count as damaged; an empty file is not a missing
  // one.
  const std::vector<std::string> contents = {"not a picture", ""};
  for (const std::string& content : contents) {
    std::ofstream(golden_, std::ios::binary) << content;
    Image ignored;
    // The expected error is taken from the decoder itself, so a change to its wording does not
    // break this test.
    const Status decoded = read_png(golden_.string(), ignored);
    ASSERT_FALSE(decoded.ok());
    const GoldenResult result = match(rendering());
    EXPECT_FALSE(result.matched);
    EXPECT_THAT(result.message,
                HasSubstr("golden picture " + golden_.string() + " is damaged: " +
                          decoded.error()));
    EXPECT_EQ(result.found, GoldenFound::Damaged);
    EXPECT_THAT(test::files_below(out_), ElementsAre("bar.actual.png"));
  }
}

TEST_F(PictureGoldens, FolderAtTheGoldensPlaceIsAFailureNotACrash) {
  // Something exists at the path, so the golden is damaged rather than missing.
  fs::create_directories(golden_);
  const GoldenResult result = match(rendering());
  EXPECT_FALSE(result.matched);
  EXPECT_THAT(result.message, HasSubstr(golden_.string() + " is damaged"));
}

// A golden that is not a regular file, or is longer than any picture, is damaged without being
// read: a device never ends, a FIFO without a writer never opens.
TEST_F(PictureGoldens, DevicesFifosAndOverlongFilesAreDamagedWithoutBeingRead) {
  fs::create_directories(golden_.parent_path());
  // Each entry pairs the reason expected in the message with the step that puts such a golden in
  // place.
  std::vector<std::pair<std::string, std::function<void()>>> goldens = {
      {"longer than", [&] {
         std::ofstream(golden_, std::ios::binary) << "x";
         // One byte past the limit, the shortest length that must be refused.
         fs::resize_file(golden_, kLongestPngFile + 1);  // sparse: no pages written
       }}};
#ifndef _WIN32
  goldens.emplace_back("not a regular file", [&] { fs::create_symlink("/dev/zero", golden_); });
  // An assertion in a lambda leaves only the lambda, so if mkfifo fails the loop still goes on to
  // the checks.
  goldens.emplace_back("not a regular file",
                       [&] { ASSERT_EQ(::mkfifo(golden_.c_str(), 0600), 0); });
#endif
  for (const auto& [why, make] : goldens) {
    SCOPED_TRACE(why);
    // For the symlink this removes the link itself, not the device it points to.
    fs::remove(golden_);
    make();
    // The quick check needs the same guard as the full match: opening the FIFO to read would block
    // this test for good.
    EXPECT_FALSE(holds_same_pixels(rendering(), golden_));
    const GoldenResult result = match(rendering());
    EXPECT_EQ(result.found, GoldenFound::Damaged);
    EXPECT_THAT(result.message, HasSubstr(golden_.string() + ": " + why));
  }
}

struct ToleranceCase {
  const char* name;
  std::int32_t channel_tolerance;
  std::uint64_t allowed_pixels;
  std::int32_t delta;    // added to the green channel of each changed pixel
  std::int32_t changed;  // pixels of the top row changed
  bool matched;
};

void PrintTo(const ToleranceCase& tolerance, std::ostream* os) { *os << tolerance.name; }

class Tolerances : public PictureGoldens, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(Tolerances, HoldUpToTheirValuesAndFailOneBeyond) {
  const ToleranceCase& tolerance = GetParam();
  write_golden(rendering());
  Canvas changed = rendering();
  // Shifting by 8 adds to green alone: a delta of 9 turns 0x204060 into 0x204960, and no delta
  // used here carries into red.
  changed.set_color(kBackground + (static_cast<Rgb>(tolerance.delta) << 8));
  // Row 0 is four pixels of plain background, so `changed` may be at most 4 and each changed pixel
  // differs by exactly `delta`.
  changed.fill_rect(0, 0, tolerance.changed, 1);
  options_.channel_tolerance = tolerance.channel_tolerance;
  options_.allowed_pixels = tolerance.allowed_pixels;
  const GoldenResult result = match(changed);
  EXPECT_EQ(result.matched, tolerance.matched) << result.message;
  // Tolerated differences leave no trace: the output folder appears only when the match fails.
  EXPECT_EQ(fs::exists(out_), !tolerance.matched);
}

// The two limits work in turn: a pixel counts when its difference is over channel_tolerance, and
// the match fails when more than allowed_pixels count. With 8 and 3, four pixels off by 9 all
// count, and 4 > 3 fails; with a tolerance of 9 none of them counts. A negative tolerance acts as
// 0.
INSTANTIATE_TEST_SUITE_P(
    Edges, Tolerances,
    ::testing::Values(ToleranceCase{"exact_by_default", 0, 0, 1, 1, false},
                      ToleranceCase{"delta_equal_to_tolerance", 3, 0, 3, 4, true},
                      ToleranceCase{"delta_one_over_tolerance", 3, 0, 4, 1, false},
                      ToleranceCase{"negative_tolerance_is_exact", -5, 0, 1, 1, false},
                      ToleranceCase{"negative_tolerance_matches_equal_pixels", -5, 0, 0, 4, true},
                      ToleranceCase{"pixels_equal_to_allowed", 0, 2, 9, 2, true},
                      ToleranceCase{"pixels_one_over_allowed", 0, 2, 9, 3, false},
                      ToleranceCase{"pixels_over_tolerance_count_against_allowed", 8, 3, 9, 4,
                                    false},
                      ToleranceCase{"tolerated_pixels_are_not_counted", 9, 0, 9, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureGoldens, OutputFolderThatCannotBeMadeIsNamedInTheFailure) {
  write_golden(Canvas(4, 3, 0));
  std::ofstream(dir_ / "file") << "not a folder";
  options_.output_dir = dir_ / "file" / "out";
  // The first round has a golden that differs, the second has none, so both kinds of failure meet
  // the folder that cannot be made.
  for (const bool missing : {false, true}) {
    if (missing) fs::remove(golden_);
    const GoldenResult result = match(rendering());
    EXPECT_FALSE(result.matched);
    EXPECT_THAT(result.message,
                HasSubstr("cannot create the output folder " + options_.output_dir.string()));
    // The message must not claim a file that was not written.
    EXPECT_THAT(result.message, ::testing::Not(HasSubstr("wrote")));
  }
}

TEST_F(PictureGoldens, OutputGoesToTheOptionsThenTheEnvironmentThenBesideTheGolden) {
  const fs::path from_environment = dir_ / "env-out";
  // Both the option and the variable are set for the first match, so output in out_ shows that the
  // option wins. No golden is ever written here, so every match fails and produces output.
  output_.set(from_environment.c_str());
  EXPECT_FALSE(match(rendering()).matched);
  EXPECT_THAT(test::files_below(out_), ElementsAre("bar.actual.png"));

  // Clearing the option lets the variable decide.
  options_.output_dir.clear();
  EXPECT_FALSE(match(rendering()).matched);
  EXPECT_THAT(test::files_below(from_environment), ElementsAre("bar.actual.png"));

  // With neither set, the output goes to a golden-output folder next to the golden.
  output_.set(nullptr);
  EXPECT_FALSE(match(rendering()).matched);
  EXPECT_THAT(test::files_below(golden_.parent_path()),
              ElementsAre("golden-output/bar.actual.png"));
}

}  // namespace
}  // namespace tarnic::testing
