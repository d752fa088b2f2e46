// The built tarnic program run as a user runs it: bad command lines and inputs that must write
// nothing, the pictures and traces of the built-in scenes against orbisnap's and orbitrace's,
// each outcome of check with the files it writes, sharding, and diff.

#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers through these macros and Clang through __has_feature. The feature
// test sits in a nested #if because a preprocessor without __has_feature could not parse the call
// on the same line.
#define TARNIC_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARNIC_SANITIZED 1
#endif
#endif
#ifndef _WIN32
#include <sys/resource.h>
#endif
#if !defined(_WIN32) && !defined(TARNIC_SANITIZED)
// Tells the memory test whether it can lower the address space of the program it starts; without
// it that test is skipped.
#define TARNIC_CAN_LIMIT_MEMORY 1
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The sandbox orbisnap's tests run their program in: a fresh folder and the captured output.
#include "../../../tarnic-widgets/tests/program_run.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/image.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::Outcome;

// Each name serves as an operand of tarnic and, with two hyphens in front, as a flag of orbisnap
// and orbitrace, so all three programs must know every entry.
constexpr std::array<const char*, 3> kBuiltins{"mp3", "video", "combined"};

// Environment variables a run sets (a value) or clears (nullptr); every run clears the ones that
// steer goldens and shards unless it sets them.
using Environment = std::vector<std::pair<const char*, const char*>>;

// The fixture of the tests below. Each test gets a sandbox of its own, runs programs in its work
// folder and reads the results back. Arguments are given relative to that folder, while the test
// itself reaches the same files through at().
class Tool : public ::testing::Test {
 protected:
  // The callback prepares the environment the program starts with. It clears before it sets, so
  // that a variable named in `environment` survives, and a developer's or test runner's own
  // settings cannot change an outcome.
  Outcome run(std::vector<std::string> args, const Environment& environment = {}) const {
    return sandbox_.run(TARNIC_TOOL, std::move(args), [&environment] {
      for (const char* name : {"TARNIC_UPDATE_GOLDENS", "TARNIC_GOLDEN_OUTPUT", "TARNIC_GOLDEN_DIR",
                               "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                               "GTEST_SHARD_STATUS_FILE"}) {
        ::unsetenv(name);
      }
      for (const auto& [name, value] : environment) ::setenv(name, value, 1);
    });
  }

  // An absolute argument replaces the work folder, as the path operator / does, so pass relative
  // paths only.
  fs::path at(const fs::path& relative) const { return work_ / relative; }

  // Creates the parent folders, replaces an existing file, and writes in binary so that the bytes
  // are exactly those of the text.
  void write_text(const fs::path& relative, std::string_view text) const {
    fs::create_directories(at(relative).parent_path());
    std::ofstream(at(relative), std::ios::binary) << text;
  }

  // The ASSERT needs a function returning void, and it leaves only this helper: the calling test
  // carries on after a failed write.
  void write_picture(const fs::path& relative, const Canvas& canvas,
                     PngCompression compression = PngCompression::Best) const {
    ASSERT_TRUE(write_png(at(relative).string(), canvas, {compression}).ok()) << relative;
  }

  // A failed read fails the test but does not stop it; the caller then compares whatever read_png
  // left in the image.
  Image picture(const fs::path& relative) const {
    Image image;
    const Status read = read_png(at(relative).string(), image);
    EXPECT_TRUE(read.ok()) << read.error();
    return image;
  }

  // The names of the files in a folder of the work folder; none when it does not exist.
  std::set<std::string> files_in(const fs::path& relative) const {
    std::set<std::string> names;
    // With an error_code the iterator of a folder that does not exist equals the end iterator,
    // where the other constructor would throw. Folders inside the folder are listed too, by name,
    // and are not entered.
    std::error_code no_folder;
    for (const auto& entry : fs::directory_iterator(at(relative), no_folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Every file below the work folder with its bytes, to show that a run changed nothing.
  std::map<std::string, std::vector<std::uint8_t>> contents() const {
    // Keyed by path with the full bytes as value, so one comparison of two such maps finds files
    // added, removed and changed.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const std::string& file : sandbox_.written_files()) {
      files[file] = test::read_bytes(at(file));
    }
    return files;
  }

  // The built-in scene as orbisnap paints it.
  Image orbisnap_picture(const std::string& scene) const {
    // The prefix keeps orbisnap's picture from overwriting tarnic's SCENE.png, which several tests
    // read after this call.
    const std::string file = "orbisnap-" + scene + ".png";
    const Outcome snap = sandbox_.run(TARNIC_ORBISNAP, {file, "--" + scene});
    EXPECT_EQ(snap.status, 0) << snap.err;
    Image image = picture(file);
    // Removed at once, so that the helper leaves no trace in tests that list the files a run has
    // written.
    fs::remove(at(file));
    return image;
  }

  // Must stay declared before work_, which is initialised from it; members are initialised in the
  // order of their declaration.
  test::Sandbox sandbox_;
  const fs::path work_ = sandbox_.work();
};

// --- bad input -----------------------------------------------------------------------------

struct BadInput {
  // Becomes part of the test's name through the generator below, so it may hold only letters,
  // digits and underscores and must be unique in the table.
  const char* name;
  std::vector<std::string> args;
  // Holds plain pointers, so the texts must outlive the case; the table uses string literals.
  Environment environment;
  const char* message;  // a regular expression the standard error must contain
};

// GoogleTest finds this function by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const BadInput& input, std::ostream* os) { *os << input.name; }

// Runs one command line per case against the same small set of files, so a case can name any of
// them and still show that none was touched.
class BadInputs : public Tool, public ::testing::WithParamInterface<BadInput> {
 protected:
  // What every case finds: a picture to be replaced, goldens, a damaged picture, scene files.
  void SetUp() override {
    write_picture("a.png", Canvas(4, 3, 0x102030));
    // Gives the check cases an existing golden folder, so that they fail for the flag under test
    // and not for a missing folder.
    write_picture("g/mp3.png", Canvas(4, 3, 0x102030));
    write_text("broken.png", "not a picture");
    // Breaks off in the middle of the object, so the parser has a line and a column to report.
    write_text("bad.json", "{\"width\": 10,");
    // The misspelt type stands on the second line of the file, which is the line the expected
    // message names.
    write_text("typo.json", R"({"width": 64, "height": 32, "widgets": [
  {"type": "Mp3EqSlidr", "x": 0, "y": 0, "w": 20, "h": 30}]})");
    // Shares its name with the built-in mp3 once folder and extension are dropped, for the case of
    // two scenes with one golden.
    write_text("x/mp3.json", "{}");
    write_text("s.json", R"({"width": 8, "height": 8, "widgets": []})");
    // A second name for the same file. Comparing paths as text would miss that writing a.png
    // destroys the input same-as-a.png; only the identity of the file shows it.
    fs::create_hard_link(at("a.png"), at("same-as-a.png"));
  }
};

TEST_P(BadInputs, FailWithStatusTwoANamedMessageAndNothingWritten) {
  // Taken after SetUp and before the run, so the final comparison covers the inputs, the goldens
  // and any new output alike.
  const auto before = contents();
  const Outcome outcome = run(GetParam().args, GetParam().environment);
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_THAT(outcome.err, ContainsRegex(GetParam().message));
  // Messages belong on standard error only; a script that reads the output of a failed command
  // must get nothing.
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(contents(), before);
}

// The messages are regular expressions, so literal question marks are escaped. A leading ^ matches
// only the very start of the output: errors in a scene file begin with the file's name, not with
// the command's.
INSTANTIATE_TEST_SUITE_P(
    Tool, BadInputs,
    ::testing::Values(
        BadInput{"no_command", {}, {}, "missing COMMAND"},
        BadInput{"unknown_command", {"frobnicate"}, {}, "unknown command 'frobnicate'"},
        BadInput{"misspelt_command", {"rendr", "mp3"}, {}, "did you mean \"render\"\\?"},
        BadInput{"option_before_command", {"--bogus"}, {}, "unknown option --bogus"},
        BadInput{"help_of_unknown", {"help", "nothing"}, {}, "unknown command 'nothing'"},
        BadInput{"unknown_option", {"render", "mp3", "-o", "a.png", "--fats"}, {},
                 "tarnic render: unknown option --fats; did you mean \"--fast\"\\?"},
        BadInput{"missing_scene", {"render", "-o", "a.png"}, {}, "render: missing SCENE"},
        BadInput{"two_scenes", {"render", "mp3", "video"}, {}, "'video' is one too many"},
        BadInput{"missing_value", {"render", "mp3", "-o"}, {}, "option -o needs a value"},
        BadInput{"two_compressions", {"render", "mp3", "--stored", "--best", "-o", "a.png"}, {},
                 "--stored and --best exclude each other"},
        BadInput{"flag_with_value", {"render", "mp3", "--best=yes"}, {}, "--best takes no value"},
        BadInput{"missing_file", {"render", "nofile.json", "-o", "a.png"}, {}, "^nofile.json:"},
        BadInput{"not_json", {"render", "bad.json", "-o", "a.png"}, {},
                 "^bad.json:[0-9]+:[0-9]+: "},
        BadInput{"unknown_type", {"render", "typo.json", "-o", "a.png"}, {},
                 "^typo.json:2:[0-9]+: .*did you mean \"Mp3EqSlider\"\\?"},
        BadInput{"trace_of_bad_file", {"trace", "bad.json"}, {}, "^bad.json:[0-9]+:[0-9]+: "},
        BadInput{"scene_without_name", {"scene"}, {}, "scene: missing SCENE"},
        BadInput{"diff_of_one", {"diff", "a.png"}, {}, "needs two pictures"},
        BadInput{"diff_of_three", {"diff", "a.png", "a.png", "a.png"}, {}, "one too many"},
        BadInput{"diff_of_missing", {"diff", "none.png", "a.png", "-o", "d.png"}, {},
                 "cannot read picture none.png"},
        BadInput{"diff_of_damaged", {"diff", "a.png", "broken.png", "-o", "d.png"}, {},
                 "cannot read picture broken.png: "},
        BadInput{"check_without_golden", {"check", "mp3"}, {}, "missing --golden DIR"},
        BadInput{"check_without_scene", {"check", "--golden", "g"}, {}, "missing SCENE"},
        BadInput{"missing_golden_dir", {"check", "mp3", "--golden", "nowhere"}, {},
                 "the golden folder nowhere does not exist"},
        BadInput{"golden_dir_a_file", {"check", "mp3", "--golden", "a.png", "--update"}, {},
                 "the golden folder a.png is not a folder"},
        BadInput{"bad_jobs", {"check", "mp3", "-g", "g", "-j", "x"}, {},
                 "-j needs a number of threads from 0 to 1024, not 'x'"},
        BadInput{"negative_jobs", {"check", "mp3", "-g", "g", "-j", "-1"}, {}, "not '-1'"},
        BadInput{"too_many_jobs", {"check", "mp3", "-g", "g", "--jobs=5000"}, {}, "not '5000'"},
        BadInput{"shard_past_count", {"check", "mp3", "-g", "g", "--shard", "3/2"}, {},
                 "--shard 3/2: the index must be at most 2"},
        BadInput{"update_unknown_word", {"check", "mp3", "-g", "g", "--update=sometimes"}, {},
                 "--update takes none, missing or all .*, not 'sometimes'"},
        BadInput{"update_variable_unknown_word", {"check", "mp3", "-g", "g"},
                 {{"TARNIC_UPDATE_GOLDENS", "please"}},
                 "TARNIC_UPDATE_GOLDENS takes none, missing or all .*, not 'please'"},
        BadInput{"channel_tolerance_too_large",
                 {"check", "mp3", "-g", "g", "--channel-tolerance", "256"}, {},
                 "--channel-tolerance needs a number from 0 to 255, not '256'"},
        BadInput{"allowed_pixels_negative", {"check", "mp3", "-g", "g", "--allowed-pixels=-1"},
                 {}, "--allowed-pixels needs a number of pixels from 0, not '-1'"},
        BadInput{"allowed_ratio_above_one", {"check", "mp3", "-g", "g", "--allowed-ratio", "1.5"},
                 {}, "--allowed-ratio needs a decimal from 0 to 1 such as 0.001, not '1.5'"},
        BadInput{"allowed_ratio_exponent", {"check", "mp3", "-g", "g", "--allowed-ratio", "1e-3"},
                 {}, "not '1e-3'"},
        BadInput{"report_in_a_missing_folder",
                 {"check", "mp3", "-g", "g", "--report-junit", "nowhere/r.xml"}, {},
                 "--report-junit nowhere/r.xml: the folder nowhere does not exist"},
        BadInput{"report_over_a_folder", {"check", "mp3", "-g", "g", "--report-json", "g"}, {},
                 "--report-json g: is a folder"},
        BadInput{"report_page_in_a_file", {"check", "mp3", "-g", "g", "--report-html", "a.png"},
                 {}, "--report-html a.png: is no folder"},
        BadInput{"report_page_below_a_missing_folder",
                 {"check", "mp3", "-g", "g", "--report-html", "new/page/"}, {},
                 "--report-html new/page/: the folder new does not exist"},
        BadInput{"smallest_without_update", {"check", "mp3", "-g", "g", "--smallest"}, {},
                 "--smallest compresses the goldens an update writes: give --update"},
        BadInput{"prune_without_update", {"check", "mp3", "-g", "g", "--prune"}, {},
                 "--prune deletes goldens only together with --update=all"},
        BadInput{"prune_with_missing_update",
                 {"check", "mp3", "-g", "g", "--prune", "--update=missing"}, {},
                 "--prune deletes goldens only together with --update=all"},
        BadInput{"shard_counted_from_zero", {"check", "mp3", "-g", "g", "--shard", "0/3"}, {},
                 "--shard 0/3: shards count from 1 now, as other tools count them; write "
                 "--shard 1/3 for the first of 3"},
        BadInput{"shard_without_count", {"check", "mp3", "-g", "g", "--shard", "1"}, {},
                 "--shard needs I/N with 1 <= I <= N, not '1'"},
        BadInput{"shard_of_zero", {"check", "mp3", "-g", "g", "--shard", "0/0"}, {}, "not '0/0'"},
        BadInput{"shard_not_numbers", {"check", "mp3", "-g", "g", "--shard", "a/b"}, {},
                 "not 'a/b'"},
        BadInput{"env_index_alone", {"check", "mp3", "-g", "g"}, {{"GTEST_SHARD_INDEX", "0"}},
                 "GTEST_SHARD_INDEX is set but GTEST_TOTAL_SHARDS is not"},
        BadInput{"env_total_alone", {"check", "mp3", "-g", "g"}, {{"GTEST_TOTAL_SHARDS", "2"}},
                 "GTEST_TOTAL_SHARDS is set but GTEST_SHARD_INDEX is not"},
        BadInput{"env_total_zero",
                 {"check", "mp3", "-g", "g"},
                 {{"GTEST_SHARD_INDEX", "0"}, {"GTEST_TOTAL_SHARDS", "0"}},
                 "GTEST_TOTAL_SHARDS must be a number from 1, not '0'"},
        BadInput{"env_index_past_total",
                 {"check", "mp3", "-g", "g"},
                 {{"GTEST_SHARD_INDEX", "3"}, {"GTEST_TOTAL_SHARDS", "2"}},
                 "GTEST_SHARD_INDEX must be a number from 0 to 1, not '3'"},
        BadInput{"same_name_twice", {"check", "mp3", "x/mp3.json", "-g", "g", "--update"}, {},
                 "scenes 'mp3' and 'x/mp3.json' are both named mp3"},
        // The good scene comes first: nothing is written before every scene has been read.
        BadInput{"bad_scene_among_good", {"check", "video", "bad.json", "-g", "g", "--update"}, {},
                 "^bad.json:[0-9]+:[0-9]+: "},
        // An output that would destroy an input, or that names a folder, is refused first.
        BadInput{"render_over_its_scene", {"render", "s.json", "-o", "./s.json"}, {},
                 "render: ./s.json is the input s.json: writing it would destroy it"},
        BadInput{"render_into_a_new_folder", {"render", "mp3", "-o", "newdir/sub/"}, {},
                 "render: newdir/sub/ names a folder; give the name of a file"},
        BadInput{"render_onto_a_folder", {"render", "mp3", "-o", "g"}, {}, "g names a folder"},
        BadInput{"diff_over_an_input", {"diff", "g/mp3.png", "same-as-a.png", "-o", "a.png"}, {},
                 "diff: a.png is the input same-as-a.png: writing it would destroy it"},
        BadInput{"gallery_without_folder", {"gallery"}, {}, "missing -o DIR"},
        BadInput{"gallery_with_operand", {"gallery", "-o", "out", "extra"}, {},
                 "unexpected operand 'extra'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A canvas the memory cannot hold is an input error, not an abort (sanitizers need the address
// space a limit would take, and Windows has no limit to set before the program starts).
TEST_F(Tool, RenderWithoutMemoryForItsCanvasReportsItWithStatusTwo) {
#ifdef TARNIC_CAN_LIMIT_MEMORY
  // 16384 x 16384 is 268,435,456 pixels, which at four bytes each take 1 GiB, well above the 600
  // MiB set below.
  write_text("big.json", R"({"width": 16384, "height": 16384, "widgets": []})");
  // Calls the sandbox directly because the callback that run() uses for the environment is needed
  // here to set the limit.
  const Outcome outcome = sandbox_.run(TARNIC_TOOL, {"render", "big.json", "-o", "big.png"}, [] {
    // Soft and hard limit are equal, so the program cannot raise its own. 600 << 20 is 600 MiB,
    // computed in 64 bits.
    const rlimit limit{std::uint64_t{600} << 20, std::uint64_t{600} << 20};
    ::setrlimit(RLIMIT_AS, &limit);
  });
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_THAT(outcome.err,
              HasSubstr("tarnic render: not enough memory to render the 16384x16384 scene"));
  // The failed render must leave no empty or partial picture under the requested name.
  EXPECT_FALSE(fs::exists(at("big.png")));
#else
  GTEST_SKIP() << "no memory limit to set in this build";
#endif
}

// A gallery whose index cannot be written (a file size limit the pictures fit) leaves no part
// of itself behind.
TEST_F(Tool, GalleryThatFailsLeavesNothingBehind) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit to set before the program starts";
#else
  const Outcome outcome = sandbox_.run(TARNIC_TOOL, {"gallery", "-o", "out"}, [] {
    // The limit counts for each file by itself, not for their sum, so pictures below 40,000 bytes
    // pass and the larger index fails.
    const rlimit limit{40000, 40000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  // Exceeding the limit raises SIGXFSZ, which by default ends a process. An orderly status of 2
  // therefore also shows that the program keeps running and gets the write error instead.
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_THAT(outcome.err, HasSubstr("index.html: File too large"));
  // Both the folder asked for and the partial one beside it must be gone, along with the pictures
  // that had been written successfully.
  EXPECT_EQ(sandbox_.written_files(), std::set<std::string>{});
  EXPECT_FALSE(fs::exists(at("out")));
  EXPECT_FALSE(fs::exists(at("out.tarnic-partial")));
#endif
}

// --- help and version ----------------------------------------------------------------------

TEST_F(Tool, VersionIsTheProjects) {
  // Compares the whole output, so a new version number has to be entered here as well.
  const Outcome outcome = run({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "tarnic 0.1.0\n");
}

// Holds three sources of help together: the tool's list of commands, each command's --help, and
// `help COMMAND`. A new command belongs in the list below.
TEST_F(Tool, EveryCommandHasItsUsageAsAnOptionAndThroughHelp) {
  const Outcome tool = run({"--help"});
  EXPECT_EQ(tool.status, 0);
  // The general help must mention how to reach a file that has the name of a built-in scene.
  EXPECT_THAT(tool.out, HasSubstr("./mp3"));
  EXPECT_EQ(run({"help"}).out, tool.out);
  for (const char* command : {"render", "trace", "scene", "diff", "check", "gallery", "help"}) {
    const Outcome option = run({command, "--help"});
    EXPECT_EQ(option.status, 0) << command;
    EXPECT_THAT(option.out, StartsWith(std::string("usage: tarnic ") + command)) << command;
    // Looks for the command at the start of an indented line of the list, so that a mention
    // elsewhere in the text does not count.
    EXPECT_THAT(tool.out, HasSubstr(std::string("\n  ") + command + " ")) << command;
    EXPECT_EQ(run({"help", command}).out, option.out) << command;
  }
  EXPECT_EQ(sandbox_.written_files(), std::set<std::string>{});
}

// --- render, trace, scene ------------------------------------------------------------------

TEST_F(Tool, RenderOfEachBuiltInGivesOrbisnapsPixelsWithEveryCompression) {
  // Decoded pictures are compared, since the four compressions give different bytes for the same
  // pixels.
  for (const std::string scene : kBuiltins) {
    const Image expected = orbisnap_picture(scene);
    // Without -o the picture goes to SCENE.png in the working directory, which is where the next
    // read expects it.
    const Outcome by_default = run({"render", scene});
    EXPECT_EQ(by_default.status, 0) << by_default.err;
    EXPECT_EQ(picture(scene + ".png"), expected) << scene;
    for (const char* flag : {"--stored", "--fast", "--best", "--smallest"}) {
      const std::string out = scene + flag + ".png";
      const Outcome outcome = run({"render", scene, flag, "-o", out});
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(picture(out), expected) << scene << ' ' << flag;
    }
    // Bytes this time: pixels alone could not tell which compression the default used.
    EXPECT_EQ(test::read_bytes(at(scene + ".png")), test::read_bytes(at(scene + "--best.png")))
        << "the default is --best";
  }
}

// The pictures with texts are tarnic-text's goldens under docs/text/, where the font is installed.
TEST_F(Tool, RenderWithTextGivesTheTextPicturesOfTheBuiltIns) {
  for (const std::string scene : kBuiltins) {
    const Outcome outcome = run({"render", scene, "--text", "-o", scene + "-text.png"});
#ifdef TARNIC_TOOL_TEXT
    // Status 2 together with the font's name means the font is absent, which is a matter of the
    // machine. Any other failure falls through to the ASSERT.
    if (outcome.status == 2 && outcome.err.find("DejaVu Sans") != std::string::npos) {
      GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core): " << outcome.err;
    }
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    Image golden;
    const fs::path path = fs::path(TARNIC_SOURCE_DIR) / "docs" / "text" / (scene + "-text.png");
    ASSERT_TRUE(read_png(path.string(), golden).ok());
    EXPECT_EQ(picture(scene + "-text.png"), golden) << scene;
    // Guards against a --text that changes nothing: the picture must differ from the one painted
    // without texts.
    EXPECT_NE(picture(scene + "-text.png"), orbisnap_picture(scene)) << scene;
#else
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.err, HasSubstr("--text needs tarnic-text"));
#endif
  }
}

// Long titles cut with an ellipsis to fit their widgets, as docs/text/long-titles-text.png shows
// them (renewed with `tarnic render docs/scenes/long-titles.json --text -o
// docs/text/long-titles-text.png`).
TEST_F(Tool, RenderWithTextFitsTheLongTitlesOfTheDocs) {
#ifdef TARNIC_TOOL_TEXT
  // Built from the source folder's path because the program runs in the sandbox, where a path
  // relative to the repository would lead nowhere.
  const fs::path docs = fs::path(TARNIC_SOURCE_DIR) / "docs";
  const Outcome rendered = run({"render", (docs / "scenes" / "long-titles.json").string(),
                                "--text", "-o", "long-titles.png"});
  // As in the test above, only a missing font skips; a scene file that cannot be read must fail.
  if (rendered.status == 2 && rendered.err.find("DejaVu Sans") != std::string::npos) {
    GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core): " << rendered.err;
  }
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  Image golden;
  ASSERT_TRUE(read_png((docs / "text" / "long-titles-text.png").string(), golden).ok());
  EXPECT_EQ(picture("long-titles.png"), golden);
#else
  GTEST_SKIP() << "this build of tarnic draws no text";
#endif
}

// Compares standard output byte for byte, so order, numbers and line breaks of the trace must all
// agree with orbitrace.
TEST_F(Tool, TraceOfEachBuiltInIsOrbitracesOutput) {
  for (const std::string scene : kBuiltins) {
    const Outcome expected = sandbox_.run(TARNIC_ORBITRACE, {"--" + scene});
    const Outcome outcome = run({"trace", scene});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, expected.out) << scene;
  }
}

// A round trip: the built-in scene is printed as JSON, read back as a file and rendered. A
// property the writer drops or the reader misreads shows as a changed pixel.
TEST_F(Tool, PrintedBuiltInSceneRendersToTheBuiltInsPixels) {
  for (const std::string scene : kBuiltins) {
    const Outcome printed = run({"scene", scene});
    ASSERT_EQ(printed.status, 0) << printed.err;
    // The new name makes the operand a file and not the built-in, and it also gives the default
    // output, copy-mp3.png for copy-mp3.json.
    write_text("copy-" + scene + ".json", printed.out);
    const Outcome rendered = run({"render", "copy-" + scene + ".json"});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    EXPECT_EQ(picture("copy-" + scene + ".png"), orbisnap_picture(scene)) << scene;
  }
}

TEST_F(Tool, FileNamedLikeABuiltInIsReachedThroughItsPath) {
  // The file named mp3 holds the video scene, so the picture alone shows which of the two was
  // rendered. The bare name must mean the built-in, the path the file.
  write_text("mp3", run({"scene", "video"}).out);
  ASSERT_EQ(run({"render", "./mp3", "-o", "file.png"}).status, 0);
  ASSERT_EQ(run({"render", "mp3", "-o", "builtin.png"}).status, 0);
  EXPECT_EQ(picture("file.png"), orbisnap_picture("video"));
  EXPECT_EQ(picture("builtin.png"), orbisnap_picture("mp3"));
}

// --- check ---------------------------------------------------------------------------------

// What lies at the golden of the scene mp3 before a check.
enum class Golden { Matching, Different, OtherSize, Missing, Damaged };

// One state of the golden, one update flag, and what the check must then report and leave behind.
struct CheckCase {
  const char* name;
  Golden golden;
  const char* update;  // the flag, or nullptr
  // 0 when the picture matches or was written, 1 when it differs, 2 when the golden is missing or
  // cannot be read.
  int status;
  // The same word is expected in the table's row, in the closing counts and in the progress line.
  const char* outcome;
  std::set<std::string> failure_files;  // in the --output folder
};

void PrintTo(const CheckCase& check, std::ostream* os) { *os << check.name; }

class CheckOutcomes : public Tool, public ::testing::WithParamInterface<CheckCase> {
 protected:
  // Puts the golden of mp3 into the wanted state before the check runs. A failed ASSERT leaves
  // only this function, not the test that called it.
  void place_golden(Golden golden) {
    // Needed even for Missing: without the folder the run would end with the error about the
    // golden folder instead.
    fs::create_directories(at("g"));
    switch (golden) {
      case Golden::Matching:
        ASSERT_EQ(run({"render", "mp3", "-o", "g/mp3.png"}).status, 0);
        break;
      case Golden::Different:  // the video scene has the same size
        ASSERT_EQ(run({"render", "video", "-o", "g/mp3.png"}).status, 0);
        break;
      case Golden::OtherSize:
        write_picture("g/mp3.png", Canvas(8, 8, 0));
        break;
      case Golden::Missing:
        break;
      case Golden::Damaged:
        // Starts with the signature of a PNG file and then breaks off, so the damage is found in
        // the content and not in the file type.
        write_text("g/mp3.png", "\x89PNG\r\n\x1a\n damaged");
        break;
    }
  }
};

// Follows one case through every place it shows: exit status, table, counts, progress line and the
// files in the output folder.
TEST_P(CheckOutcomes, GiveTheirStatusTheirRowAndTheirFiles) {
  const CheckCase& check = GetParam();
  place_golden(check.golden);
  std::vector<std::string> args{"check", "mp3", "--golden", "g", "--output", "out", "--verbose"};
  if (check.update != nullptr) args.push_back(check.update);
  const Outcome outcome = run(args);
  EXPECT_EQ(outcome.status, check.status) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, ContainsRegex(std::string("\nmp3 +") + check.outcome + "  "));
  EXPECT_THAT(outcome.out, HasSubstr("1 scene checked: 1 " + std::string(check.outcome) + "\n"));
  // Compares all of standard error, so a stray warning next to the progress line fails the test
  // too.
  EXPECT_EQ(outcome.err, std::string("[1/1] mp3: ") + check.outcome + "\n");
  std::set<std::string> failure_files;
  std::error_code no_folder;
  // The output folder need not exist after a success; the error_code then makes the loop run zero
  // times and the set stays empty.
  for (const auto& entry : fs::directory_iterator(at("out"), no_folder)) {
    failure_files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(failure_files, check.failure_files);
  // Whatever way a run succeeds, by a match, a first write or a replacement, the golden must
  // afterwards hold the right pixels.
  if (check.status == 0) {
    EXPECT_EQ(picture("g/mp3.png"), orbisnap_picture("mp3"));
  }
}

// What two readable but different pictures leave behind. With a missing or damaged golden there is
// nothing to compare, so only the actual picture is written.
const std::set<std::string> kMismatchFiles{"mp3.actual.png", "mp3.diff.png",
                                           "mp3.side-by-side.png"};

// A bare --update acts like all: it writes missing goldens and replaces different or damaged ones.
// With missing, an existing golden is kept and its failure still counts, so the status stays 1 or
// 2.
INSTANTIATE_TEST_SUITE_P(
    Tool, CheckOutcomes,
    ::testing::Values(
        CheckCase{"match", Golden::Matching, nullptr, 0, "match", {}},
        CheckCase{"mismatch", Golden::Different, nullptr, 1, "differs", kMismatchFiles},
        CheckCase{"other_size", Golden::OtherSize, nullptr, 1, "size differs", kMismatchFiles},
        CheckCase{"missing", Golden::Missing, nullptr, 2, "missing", {"mp3.actual.png"}},
        CheckCase{"damaged", Golden::Damaged, nullptr, 2, "damaged", {"mp3.actual.png"}},
        CheckCase{"missing_updated", Golden::Missing, "--update", 0, "wrote", {}},
        CheckCase{"damaged_updated", Golden::Damaged, "--update=all", 0, "replaced", {}},
        CheckCase{"different_updated", Golden::Different, "--update", 0, "replaced", {}},
        CheckCase{"missing_written_as_missing", Golden::Missing, "--update=missing", 0, "wrote",
                  {}},
        CheckCase{"different_kept_as_missing", Golden::Different, "--update=missing", 1,
                  "differs", kMismatchFiles},
        CheckCase{"damaged_kept_as_missing", Golden::Damaged, "--update=missing", 2, "damaged",
                  {"mp3.actual.png"}},
        CheckCase{"missing_kept_by_none", Golden::Missing, "--update=none", 2, "missing",
                  {"mp3.actual.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Goldens are written only inside --golden and a failure's pictures only inside their folder: a
// link there that leads out, even a dangling one, is refused before anything is written.
TEST_F(Tool, CheckRefusesToWriteThroughLinksThatLeadOutOfItsFolders) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need privileges on Windows";
#else
  // The file that must survive every case; its exact bytes are checked after each run.
  write_text("outside/victim.conf", "keep me");
  struct LinkCase {
    const char* link;    // below the work folder
    const char* target;  // what it points to
    std::vector<std::string> options;
  };
  // Two links stand in for the golden itself, one to an existing file and one to a name not yet
  // there. The other two catch the failure pictures: the default folder as a link, and a link for
  // a single picture inside --output. Targets are relative to the link's own folder.
  const LinkCase cases[] = {
      {"g/mp3.png", "../outside/victim.conf", {"--update"}},
      {"g/mp3.png", "../outside/new.png", {"--update"}},
      {"g/golden-output", "../outside", {}},
      {"out/mp3.actual.png", "../outside/victim.conf", {"--output", "out"}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.link);
    // Each case must meet only its own link. remove_all deletes links themselves and does not
    // follow them, so the folder outside stays as it is.
    fs::remove_all(at("g"));
    fs::remove_all(at("out"));
    fs::create_directories(at("g"));
    // The last case puts its link into out, which does not exist at this point.
    fs::create_directories(at(c.link).parent_path());
    fs::create_symlink(c.target, at(c.link));
    std::vector<std::string> args = {"check", "mp3", "--golden", "g"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr(" is a link that leads out of "));
    EXPECT_EQ(test::read_bytes(at("outside/victim.conf")),
              std::vector<std::uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    // Following the dangling link would have created new.png, and following the linked folder
    // would have put the actual picture outside.
    EXPECT_FALSE(fs::exists(at("outside/new.png")));
    EXPECT_FALSE(fs::exists(at("outside/mp3.actual.png")));
  }
#endif
}

TEST_F(Tool, MismatchRowGivesTheDifferingPixelsAndTheirBox) {
  // The video picture has mp3's size but other pixels, so the row gives a pixel count and a box.
  ASSERT_EQ(run({"render", "video", "-o", "g/mp3.png"}).status, 0);
  const Image golden = picture("g/mp3.png");
  // Works out the expected numbers from the two pictures, so the test needs no fixed figures and
  // stays valid when a widget is painted differently.
  const testing::ImageDiff diff = testing::compare_images(golden, orbisnap_picture("mp3"));
  const Outcome outcome = run({"check", "mp3", "-g", "g", "--output", "out", "-v"});
  // The box is half open, [left, right) x [top, bottom). The brackets and parentheses are escaped
  // because the text is used as a regular expression.
  EXPECT_THAT(outcome.out,
              ContainsRegex("\nmp3 +differs +" + std::to_string(diff.differing) + "  \\[" +
                            std::to_string(diff.left) + ", " + std::to_string(diff.right) +
                            "\\) x \\[" + std::to_string(diff.top) + ", " +
                            std::to_string(diff.bottom) + "\\) +" +
                            std::to_string(diff.max_channel_delta) + "\n"));
}

TEST_F(Tool, UpdateLeavesMatchingGoldensBytesAndTimesAlone) {
  // Stored without compression, the golden has the right pixels but not the bytes an update would
  // write, so a needless rewrite would change the file.
  ASSERT_EQ(run({"render", "mp3", "--stored", "-o", "g/mp3.png"}).status, 0);
  // A full day back, so that even a rewrite with identical bytes shows in the time, however coarse
  // the file system's clock is.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(at("g/mp3.png"), old_time);
  const std::vector<std::uint8_t> bytes = test::read_bytes(at("g/mp3.png"));
  const Outcome outcome = run({"check", "mp3", "video", "-g", "g", "--update"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // A golden that is missing is run alongside, which shows that the update was active and left mp3
  // alone because it matched.
  EXPECT_THAT(outcome.out, HasSubstr("2 scenes checked: 1 match, 1 wrote\n"));
  EXPECT_EQ(test::read_bytes(at("g/mp3.png")), bytes);
  EXPECT_EQ(fs::last_write_time(at("g/mp3.png")), old_time);
  EXPECT_EQ(picture("g/video.png"), orbisnap_picture("video"));
}

// The goldens an update writes with --smallest are render --smallest's files.
TEST_F(Tool, UpdateWithSmallestWritesSmallestGoldens) {
  ASSERT_EQ(run({"render", "video", "--smallest", "-o", "video-smallest.png"}).status, 0);
  // Leaves g/video.png missing and g/mp3.png different, so one run covers both ways of writing a
  // golden: the first write and the replacement.
  ASSERT_EQ(run({"render", "video", "-o", "g/mp3.png"}).status, 0);
  const Outcome outcome = run({"check", "mp3", "video", "-g", "g", "--update", "--smallest"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Bytes are compared, since any other compression would also pass a comparison of pixels.
  EXPECT_EQ(test::read_bytes(at("g/video.png")), test::read_bytes(at("video-smallest.png")));
  EXPECT_EQ(picture("g/mp3.png"), orbisnap_picture("mp3"));
  ASSERT_EQ(run({"render", "mp3", "--smallest", "-o", "mp3-smallest.png"}).status, 0);
  EXPECT_EQ(test::read_bytes(at("g/mp3.png")), test::read_bytes(at("mp3-smallest.png")));
}

TEST_F(Tool, UpdateModeFromTheEnvironmentTakesTheFlagsWords) {
  for (const char* word : {"1", "true", "ON", "all", "missing"}) {
    // Takes away the golden of the previous word, so each word has to bring it back by itself. The
    // folder goes too, and the update has to create it again.
    fs::remove_all(at("g"));
    const Outcome outcome = run({"check", "mp3", "-g", "g"}, {{"TARNIC_UPDATE_GOLDENS", word}});
    EXPECT_EQ(outcome.status, 0) << word << outcome.err;
    EXPECT_EQ(picture("g/mp3.png"), orbisnap_picture("mp3")) << word;
  }
  // The flag beats the variable: with none in force the missing golden gives status 2. The folder
  // is there from the last round of the loop, so this is not the error about a missing folder.
  const Outcome flag_wins =
      run({"check", "video", "-g", "g", "--update=none"}, {{"TARNIC_UPDATE_GOLDENS", "all"}});
  EXPECT_EQ(flag_wins.status, 2);
  EXPECT_FALSE(fs::exists(at("g/video.png")));
}

// TARNIC_GOLDEN_DIR points to an empty folder here. If check followed it, the golden would be
// missing and the status would be 2.
TEST_F(Tool, GoldenFolderIsTakenFromTheWorkingDirectoryWhateverTheTestsVariableSays) {
  ASSERT_EQ(run({"check", "mp3", "-g", "g", "--update"}).status, 0);
  fs::create_directories(at("elsewhere"));
  const Outcome outcome = run({"check", "mp3", "-g", "g"}, {{"TARNIC_GOLDEN_DIR", "elsewhere"}});
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(files_in("elsewhere"), std::set<std::string>{});
}

TEST_F(Tool, MissingGoldenNamesTheUpdateFlagNotTheVariable) {
  // The folder must exist for the run to get as far as the missing golden.
  fs::create_directories(at("g"));
  const Outcome outcome = run({"check", "mp3", "-g", "g", "--output", "out"});
  EXPECT_THAT(outcome.out, HasSubstr("mp3: golden picture g/mp3.png does not exist: run the check "
                                     "again with --update=missing (or --update) to write it\n"));
  // The variable also works for this program, but someone who called it with flags should be told
  // of the flag.
  EXPECT_THAT(outcome.out, Not(HasSubstr("TARNIC_UPDATE_GOLDENS")));
}

TEST_F(Tool, SummaryWithoutVerboseGivesEachFailureInTwoLinesAndTheCounts) {
  // Starts from goldens that all match, so that the next two lines decide exactly what fails: the
  // picture of mp3 and the trace of video.
  ASSERT_EQ(run({"check", "mp3", "video", "-g", "g", "--update", "--trace"}).status, 0);
  ASSERT_EQ(run({"render", "video", "-o", "g/mp3.png"}).status, 0);
  write_text("g/video.trace", "fill_rect 0 0 1 1\n");
  const Outcome outcome = run({"check", "mp3", "video", "-g", "g", "--trace", "--output", "out"});
  EXPECT_EQ(outcome.status, 1);
  // Anchored at both ends, the expression covers the entire output, so the table must be absent
  // without --verbose. In the counts each column has one match and one difference, from different
  // scenes.
  EXPECT_THAT(outcome.out,
              ContainsRegex("^mp3: golden picture g/mp3.png differs from the rendering in [0-9]+ "
                            "pixels .*\n  wrote out/mp3.actual.png, out/mp3.diff.png, "
                            "out/mp3.side-by-side.png\n"
                            "video: golden trace g/video.trace \\(1 lines\\) differs from the "
                            "trace .* \\([0-9]+ lines more: --verbose shows them\\)\n"
                            "  wrote out/video.actual.txt\n"
                            "2 scenes checked with --trace: pictures 1 match, 1 differs; traces "
                            "1 match, 1 differs\n$"));
}

TEST_F(Tool, ReportsTellFailuresFromErrorsAndNameTheFilesWritten) {
  // mp3 gets a golden that differs, combined gets none. The first must be reported as a failure,
  // the second as an error.
  ASSERT_EQ(run({"render", "video", "-o", "g/mp3.png"}).status, 0);
  const Outcome outcome = run({"check", "mp3", "combined", "-g", "g", "--output", "out",
                               "--report-junit", "r.xml", "--report-json", "r.json"});
  // With a difference and a missing golden in one run the higher status wins.
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  // The JUnit and JSON reports come from the same run, so their counts must agree: 2 scenes, 1
  // failure, 1 error.
  const std::string junit = test::read_text(at("r.xml"));
  EXPECT_THAT(junit, HasSubstr(R"(<testsuite name="tarnic check" tests="2" failures="1" )"
                               R"(errors="1" skipped="0">)"));
  EXPECT_THAT(junit, ContainsRegex(R"(<testcase classname="tarnic check" name="mp3">\s*)"
                                   R"(<failure type="differs" message="golden picture g/mp3.png )"
                                   R"(differs from the rendering in [0-9]+ pixels)"));
  EXPECT_THAT(junit, HasSubstr("artefact: out/mp3.side-by-side.png\n"));
  EXPECT_THAT(junit, ContainsRegex(R"(name="combined">\s*<error type="missing" message="golden )"
                                   R"(picture g/combined.png does not exist: run the check again )"
                                   R"(with --update=missing)"));
  const std::string json = test::read_text(at("r.json"));
  EXPECT_THAT(json, HasSubstr(R"("counts": {"scenes": 2, "passed": 0, "failed": 1, "errors": 1})"));
  EXPECT_THAT(json, HasSubstr(R"("artefacts": ["out/combined.actual.png"]})"));
}

// --- housekeeping ---------------------------------------------------------------------------

TEST_F(Tool, UpdateTakesAwayTheDiffOfTheChangeItAccepts) {
  ASSERT_EQ(run({"render", "video", "-o", "g/mp3.png"}).status, 0);
  // Belongs to a scene this run does not check. Cleaning up by scene name must leave it, where
  // emptying the folder would not.
  write_text("out/video.diff.png", "another scene's, kept");
  ASSERT_EQ(run({"check", "mp3", "-g", "g", "--output", "out"}).status, 1);
  // Makes sure there is a diff to take away; without it the final check could pass for the wrong
  // reason.
  ASSERT_TRUE(fs::exists(at("out/mp3.diff.png")));
  const Outcome updated = run({"check", "mp3", "-g", "g", "--output", "out", "--update"});
  EXPECT_EQ(updated.status, 0) << updated.err;
  // The actual and side-by-side pictures of mp3 have to go as well, not just its diff.
  EXPECT_EQ(files_in("out"), std::set<std::string>{"video.diff.png"});
}

// The fixture mixes three goldens without a scene with files that resemble them, so that listing,
// counting and pruning can be held to the same three.
class Obsolete : public Tool {
 protected:
  // Goldens of mp3 and of scenes gone, and files beside them that are no goldens or no files.
  void SetUp() override {
    ASSERT_EQ(run({"check", "mp3", "-g", "g", "--update", "--trace"}).status, 0);
    // The content is one letter, so what counts as a golden is decided by name and place. Not
    // obsolete are another extension, files in subfolders, and a .diff.png, which is a failure's
    // picture.
    for (const char* file : {"g/old.png", "g/old.text.png", "g/older.trace", "g/notes.txt",
                             "g/sub/gone.png", "g/golden-output/gone.diff.png", "g/x.diff.png",
                             "outside/kept.png"}) {
      write_text(file, "x");
    }
    // Looks like a golden by its name, but is a link; pruning must delete neither the link nor the
    // file it points to.
    fs::create_symlink(at("outside/kept.png"), at("g/linked.png"));
  }
};

TEST_F(Obsolete, AreListedCountedAndPrunedOnlyAsRegularGoldensInTheFolder) {
  // Listing only reports: it gives status 0 and prints no progress lines. The trace of a scene
  // gone is listed though --trace is not given, while mp3.trace is not, because mp3 is among the
  // scenes.
  const Outcome listed = run({"check", "mp3", "-g", "g", "--list-obsolete"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "g/old.png\ng/old.text.png\ng/older.trace\n");
  EXPECT_EQ(listed.err, "");

  const Outcome checked = run({"check", "mp3", "-g", "g"});
  // Goldens no scene uses are a hint, not a failure.
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_THAT(checked.out, HasSubstr("\n3 goldens in g no scene uses: --list-obsolete names "
                                     "them, --update=all --prune deletes them\n"));

  const Outcome pruned = run({"check", "mp3", "-g", "g", "--update=all", "--prune"});
  EXPECT_EQ(pruned.status, 0) << pruned.err;
  EXPECT_THAT(pruned.out, HasSubstr("\npruned 3 goldens no scene uses from g\n"));
  // Compares all that is left in the folder, so a file deleted by mistake fails the test as surely
  // as one kept.
  EXPECT_EQ(files_in("g"), (std::set<std::string>{"golden-output", "linked.png", "mp3.png",
                                                  "mp3.trace", "notes.txt", "sub",
                                                  "x.diff.png"}));
  EXPECT_TRUE(fs::exists(at("outside/kept.png")));
  // After pruning nothing may be listed, which shows that both commands go by the same rule.
  EXPECT_EQ(run({"check", "mp3", "-g", "g", "--list-obsolete"}).out, "");
}

// A golden that differs from mp3 in a block of 5 x 4 pixels, with channels 40 apart.
class Tolerances : public Tool {
 protected:
  void SetUp() override {
    // The scene is a file so that set_file_check can rewrite it with a `check` object; its golden
    // is therefore named s.
    write_text("s.json", run({"scene", "mp3"}).out);
    ASSERT_EQ(run({"render", "s.json", "-o", "g/s.png"}).status, 0);
    Image golden = picture("g/s.png");
    // 4 rows of 5 columns make 20 pixels, the number the allowances in the cases are set around.
    for (std::uint32_t y = 10; y < 14; ++y) {
      for (std::uint32_t x = 20; x < 25; ++x) {
        Rgb& pixel = golden.pixels[y * golden.width + x];
        const Rgb blue = pixel & 0xFF;
        // Moves blue by exactly 40 while staying within 0 to 255: 200 becomes 160, 30 becomes 70.
        // Adding to every value could overflow the byte, and the red and green bits stay as they
        // were.
        pixel = (pixel & 0xFFFF00) | (blue >= 40 ? blue - 40 : blue + 40);
      }
    }
    // write_picture takes a canvas, so the changed image is drawn onto one of the same size.
    Canvas canvas(static_cast<std::int32_t>(golden.width),
                  static_cast<std::int32_t>(golden.height));
    canvas.draw_image(0, 0, canvas.width(), canvas.height(), golden.pixels);
    write_picture("g/s.png", canvas);
  }

  // The scene file with a `check` object, or none for "".
  void set_file_check(const std::string& check) {
    std::string scene = run({"scene", "mp3"}).out;
    // Offset 2 is just behind the opening brace and its line break in the printed scene. The comma
    // at the end joins the new member to the one that follows, so a change in the printed layout
    // would break this.
    if (!check.empty()) scene.insert(2, "  \"check\": " + check + ",\n");
    write_text("s.json", scene);
  }
};

TEST_F(Tolerances, FlagsAndSceneFilesAllowWhatTheySayAndFlagsWin) {
  // Each limit is tried at its edge: 20 pixels pass and 19 fail, 40 levels pass and 39 fail. Of
  // 655,360 pixels 0.0000306 gives 20.05, rounded down to 20, and 0.00003 gives 19.66, so 19. A
  // flag replaces only its own member: in the last case the file's 20 pixels remain, but the ratio
  // 0 is smaller and decides.
  const struct {
    const char* file;
    std::vector<std::string> flags;
    int status;
  } cases[] = {
      {"", {}, 1},
      {"", {"--allowed-pixels", "20"}, 0},
      {"", {"--allowed-pixels", "19"}, 1},
      {"", {"--channel-tolerance", "40"}, 0},
      {"", {"--channel-tolerance", "39"}, 1},
      // mp3 has 1024 x 640 pixels: 20 of them are a share of 0.0000305...
      {"", {"--allowed-ratio", "0.0000306"}, 0},
      {"", {"--allowed-ratio", "0.0000300"}, 1},
      {"", {"--allowed-ratio", "1", "--allowed-pixels", "19"}, 1},
      {R"({"allowed_pixels": 20})", {}, 0},
      {R"({"channel_tolerance": 40})", {}, 0},
      {R"({"allowed_pixels": 20})", {"--allowed-pixels", "0"}, 1},
      {R"({"allowed_pixels": 0})", {"--allowed-pixels", "20"}, 0},
      {R"({"allowed_pixels": 20})", {"--allowed-ratio", "0"}, 1},
  };
  for (const auto& entry : cases) {
    set_file_check(entry.file);
    // All cases share the golden and the scene's name; only the file's `check` and the flags
    // change between runs.
    std::vector<std::string> args{"check", "s.json", "-g", "g", "--output", "out"};
    args.insert(args.end(), entry.flags.begin(), entry.flags.end());
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, entry.status)
        << entry.file << ' ' << ::testing::PrintToString(entry.flags) << outcome.out;
  }
}

// --- check with traces and texts -----------------------------------------------------------

// A changed timestamp: the canvas draws no text, so only the trace sees a changed number in one.
TEST_F(Tool, TraceFailsOnAChangedNumberInATextWhereThePictureMatches) {
  write_text("combined.json", run({"scene", "combined"}).out);
  // Writes both goldens from the unchanged scene, so that the only later difference is the edited
  // number.
  ASSERT_EQ(run({"check", "combined.json", "-g", "g", "--trace", "--update"}).status, 0);
  // A trace golden must be the very output of the trace command, so that the two can be compared
  // by hand.
  EXPECT_EQ(test::read_text(at("g/combined.trace")), run({"trace", "combined"}).out);
  std::string scene = test::read_text(at("combined.json"));
  const std::size_t seconds = scene.find("\"seconds\": 754,");
  // Guards the replacement: with npos as its position replace would throw instead of naming the
  // problem.
  ASSERT_NE(seconds, std::string::npos);
  // The searched text is 15 characters long. 754 seconds are 12 minutes and 34 seconds, shown as
  // 00:12:34, and 755 gives 00:12:35.
  scene.replace(seconds, 15, "\"seconds\": 755,");
  write_text("combined.json", scene);

  // The same edited scene passes without --trace, which shows that the picture cannot see the
  // change.
  EXPECT_EQ(run({"check", "combined.json", "-g", "g"}).status, 0);
  const Outcome traced =
      run({"check", "combined.json", "-g", "g", "--trace", "--output", "out", "--verbose"});
  EXPECT_EQ(traced.status, 1) << traced.err;
  // In the diff a minus marks the golden's line and a plus the new trace's.
  EXPECT_THAT(traced.out, ContainsRegex("\n-draw_text [0-9]+ [0-9]+ \"00:12:34\"\n"
                                        "\\+draw_text [0-9]+ [0-9]+ \"00:12:35\"\n"));
  // With --trace the row has an outcome for the picture and one for the trace; the 0 counts
  // differing pixels.
  EXPECT_THAT(traced.out, ContainsRegex("\ncombined +match +differs +0  "));
  EXPECT_THAT(traced.out,
              HasSubstr("1 scene checked with --trace: pictures 1 match; traces 1 differs\n"));
  EXPECT_EQ(traced.err, "[1/1] combined: match, trace differs\n");
  EXPECT_EQ(test::read_text(at("out/combined.actual.txt")), run({"trace", "combined.json"}).out);
}

// What lies at the trace golden of the scene mp3, beside a golden picture that matches.
enum class TraceGolden { Matching, Different, Missing, Unreadable };

// The counterpart of CheckCase for traces. The picture always matches, so the status and outcome
// here come from the trace alone.
struct TraceCase {
  const char* name;
  TraceGolden golden;
  bool update;
  int status;
  const char* outcome;
  std::set<std::string> failure_files;  // in the --output folder
  const char* message;                  // a regular expression the output must contain
};

void PrintTo(const TraceCase& check, std::ostream* os) { *os << check.name; }

class TraceOutcomes : public Tool, public ::testing::WithParamInterface<TraceCase> {
 protected:
  // Places a matching picture first and then the trace golden. Without the picture every case
  // would end with the status of a missing golden.
  void place_goldens(TraceGolden golden) {
    ASSERT_EQ(run({"render", "mp3", "-o", "g/mp3.png"}).status, 0);
    switch (golden) {
      case TraceGolden::Matching:
        write_text("g/mp3.trace", run({"trace", "mp3"}).out);
        break;
      case TraceGolden::Different:
        // A well-formed trace of another scene, so the case tests a difference in content and not
        // a file that cannot be read.
        write_text("g/mp3.trace", run({"trace", "video"}).out);
        break;
      case TraceGolden::Missing:
        break;
      case TraceGolden::Unreadable:
        // A folder in the file's place exists but cannot be read as a file, on every platform and
        // whatever the user's rights, which removing permissions could not promise.
        fs::create_directories(at("g/mp3.trace"));
        break;
    }
  }
};

TEST_P(TraceOutcomes, GiveTheirStatusTheirColumnAndTheirFiles) {
  const TraceCase& check = GetParam();
  place_goldens(check.golden);
  std::vector<std::string> args{"check", "mp3", "--golden", "g", "--trace", "--output", "out",
                                "--verbose"};
  if (check.update) args.push_back("--update");
  const Outcome outcome = run(args);
  EXPECT_EQ(outcome.status, check.status) << outcome.out << outcome.err;
  // The first outcome is the picture's and must stay a match; the second is the trace's.
  EXPECT_THAT(outcome.out, ContainsRegex(std::string("\nmp3 +match +") + check.outcome + "  "));
  EXPECT_THAT(outcome.out, HasSubstr("1 scene checked with --trace: pictures 1 match; traces 1 " +
                                     std::string(check.outcome) + "\n"));
  EXPECT_THAT(outcome.out, ContainsRegex(check.message));
  // A progress line names both outcomes, the trace's after the comma.
  EXPECT_EQ(outcome.err, std::string("[1/1] mp3: match, trace ") + check.outcome + "\n");
  EXPECT_EQ(files_in("out"), check.failure_files);
  // A written or replaced golden must equal what the trace command prints, just as a matching one
  // does.
  if (check.status == 0) {
    EXPECT_EQ(test::read_text(at("g/mp3.trace")), run({"trace", "mp3"}).out);
  }
}

// As the expressions start with ^, the case match shows that the output opens with the table when
// nothing failed, and the others that the scene's message comes before it.
INSTANTIATE_TEST_SUITE_P(
    Tool, TraceOutcomes,
    ::testing::Values(
        TraceCase{"match", TraceGolden::Matching, false, 0, "match", {}, "^scene "},
        TraceCase{"mismatch", TraceGolden::Different, false, 1, "differs", {"mp3.actual.txt"},
                  "^mp3: golden trace g/mp3.trace \\([0-9]+ lines\\) differs from the trace "
                  "\\([0-9]+ lines\\):\n--- g/mp3.trace\n\\+\\+\\+ trace\n@@ "},
        TraceCase{"missing", TraceGolden::Missing, false, 2, "missing", {"mp3.actual.txt"},
                  "^mp3: golden trace g/mp3.trace does not exist: run the check again with "
                  "--update=missing \\(or --update\\) to write it\n  wrote out/mp3.actual.txt\n"},
        TraceCase{"unreadable", TraceGolden::Unreadable, false, 2, "damaged", {"mp3.actual.txt"},
                  "^mp3: golden trace g/mp3.trace cannot be read: "},
        TraceCase{"missing_updated", TraceGolden::Missing, true, 0, "wrote", {},
                  "^mp3: wrote the missing golden trace g/mp3.trace\n"},
        TraceCase{"different_updated", TraceGolden::Different, true, 0, "replaced", {},
                  "^mp3: replaced the different golden trace g/mp3.trace\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures with texts are goldens of their own, NAME.text.png, beside the canvas's NAME.png.
TEST_F(Tool, CheckWithTextMatchesRenderTextsPicturesBesideTheCanvasOnes) {
  // The goldens without texts exist first, so the run with --text can be seen to add files beside
  // them rather than replace them.
  ASSERT_EQ(run({"check", "mp3", "video", "-g", "g", "--update"}).status, 0);
  const Outcome written = run({"check", "mp3", "video", "-g", "g", "--text", "--update", "-j2"});
#ifdef TARNIC_TOOL_TEXT
  // Skips only for the missing font, so that an update that fails for another reason is still
  // reported.
  if (written.status == 2 && written.err.find("DejaVu Sans") != std::string::npos) {
    GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core): " << written.err;
  }
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_THAT(written.out, HasSubstr("2 scenes checked with --text: 2 wrote\n"));
  for (const std::string scene : {"mp3", "video"}) {
    ASSERT_EQ(run({"render", scene, "--text", "-o", scene + "-text.png"}).status, 0);
    EXPECT_EQ(picture("g/" + scene + ".text.png"), picture(scene + "-text.png")) << scene;
    // The canvas goldens must still hold the pictures without texts after the update with them.
    EXPECT_EQ(picture("g/" + scene + ".png"), orbisnap_picture(scene)) << scene;
  }
  const Outcome with_text = run({"check", "mp3", "video", "-g", "g", "--text"});
  EXPECT_EQ(with_text.status, 0) << with_text.out;
  EXPECT_THAT(with_text.out, HasSubstr("2 scenes checked with --text: 2 match\n"));
  // The check without --text still passes, so the two kinds of golden do not get mixed up in
  // either direction.
  EXPECT_EQ(run({"check", "mp3", "video", "-g", "g"}).status, 0);

  // Puts the picture without texts where the one with texts belongs. If --text were ignored, this
  // check would match.
  fs::copy_file(at("g/mp3.png"), at("g/mp3.text.png"), fs::copy_options::overwrite_existing);
  const Outcome differs = run({"check", "mp3", "-g", "g", "--text", "--output", "out", "-v"});
  EXPECT_EQ(differs.status, 1) << differs.out;
  EXPECT_THAT(differs.out, ContainsRegex("\nmp3 +differs +[1-9]"));
  // The files of a failure carry .text in their names too, so they cannot overwrite those of a
  // check without texts in the same folder.
  EXPECT_EQ(files_in("out"), (std::set<std::string>{"mp3.text.actual.png", "mp3.text.diff.png",
                                                     "mp3.text.side-by-side.png"}));
#else
  EXPECT_EQ(written.status, 2);
  EXPECT_THAT(written.err, HasSubstr("--text needs tarnic-text"));
  // A build without text support must refuse before it writes anything under the text golden's
  // name.
  EXPECT_FALSE(fs::exists(at("g/mp3.text.png")));
#endif
}

// --- sharding and threads ------------------------------------------------------------------

class Sharding : public Tool {
 protected:
  // Seven scenes: the built-ins and four copies of them under names of their own.
  void SetUp() override {
    // The order matters: the tests work out a scene's shard from its position in this list.
    scenes_ = {"mp3", "video", "combined"};
    for (int i = 0; i < 4; ++i) {
      const std::string file = "copy" + std::to_string(i) + ".json";
      // The index wraps after three, so the copies hold mp3, video, combined and mp3 again.
      write_text(file, run({"scene", kBuiltins[static_cast<std::size_t>(i) % 3]}).out);
      scenes_.push_back(file);
    }
    fs::create_directories(at("g"));
  }

  // With --update each run succeeds whatever goldens earlier shards have left, and --verbose
  // prints the table that rows() reads.
  std::vector<std::string> check_args(std::vector<std::string> extra) const {
    std::vector<std::string> args{"check"};
    args.insert(args.end(), scenes_.begin(), scenes_.end());
    args.insert(args.end(), {"-g", "g", "--update", "--verbose"});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // The scenes a check's table lists, in its order.
  static std::vector<std::string> rows(const std::string& out) {
    // The table starts after its heading, which begins with "scene ", and ends before the closing
    // line that holds " checked". Lines before the heading, such as failure messages, are skipped.
    std::vector<std::string> names;
    std::istringstream lines(out);
    std::string line;
    bool in_table = false;
    while (std::getline(lines, line)) {
      if (line.starts_with("scene ")) {
        in_table = true;
      } else if (in_table && line.find(" checked") == std::string::npos) {
        // A row starts with the scene's name, so the text up to the first space is the name.
        names.push_back(line.substr(0, line.find(' ')));
      }
    }
    return names;
  }

  std::vector<std::string> scenes_;
};

TEST_F(Sharding, SharesFromTheFlagOrTheEnvironmentPartitionTheScenes) {
  // The names as the table shows them, without .json, in the order of scenes_.
  const std::vector<std::string> names{"mp3",   "video", "combined", "copy0",
                                       "copy1", "copy2", "copy3"};
  // 7 is one scene per shard. With 9 two shards are left empty, and they too must end with status
  // 0.
  for (const std::uint32_t count : {1u, 2u, 3u, 7u, 9u}) {
    for (const bool from_environment : {false, true}) {
      // Gathers the scenes of all shards; a multiset so that a scene checked by two shards is
      // noticed as well as one checked by none.
      std::multiset<std::string> checked;
      for (std::uint32_t index = 0; index < count; ++index) {
        // The flag counts from 1, the test runner's variables from 0.
        const std::string shard = std::to_string(index + 1) + "/" + std::to_string(count);
        // Kept in named strings because the environment holds only their pointers, which must stay
        // valid until the program has run.
        const std::string i = std::to_string(index);
        const std::string n = std::to_string(count);
        const Outcome outcome =
            from_environment
                ? run(check_args({}), {{"GTEST_SHARD_INDEX", i.c_str()},
                                       {"GTEST_TOTAL_SHARDS", n.c_str()}})
                : run(check_args({"--shard", shard}));
        ASSERT_EQ(outcome.status, 0) << shard << outcome.err;
        for (const std::string& name : rows(outcome.out)) {
          checked.insert(name);
          // Scenes are dealt out in turn: of 3 shards the first gets positions 0, 3 and 6, that is
          // mp3, copy0 and copy3.
          const auto position = std::find(names.begin(), names.end(), name) - names.begin();
          EXPECT_EQ(static_cast<std::uint32_t>(position) % count, index) << name << ' ' << shard;
        }
      }
      EXPECT_EQ(checked, std::multiset<std::string>(names.begin(), names.end()))
          << count << (from_environment ? " from the environment" : " from the flag");
    }
  }
}

TEST_F(Sharding, FlagWinsOverTheEnvironmentEvenABrokenOne) {
  // The variable alone would be an error, both for its value and for the missing total. Given
  // --shard, it must not even be looked at. Shard 2 of 3 has positions 1 and 4, video and copy1.
  const Outcome outcome = run(check_args({"--shard", "2/3"}), {{"GTEST_SHARD_INDEX", "x"}});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(rows(outcome.out), (std::vector<std::string>{"video", "copy1"}));
}

TEST_F(Sharding, EnvironmentShardTouchesTheStatusFileTestRunnersAskFor) {
  // An absolute path, so the file's place does not depend on the working directory. Its presence
  // tells a test runner that the program understood the sharding variables.
  const std::string status_file = (work_ / "shard-status").string();
  const Outcome outcome = run(check_args({}), {{"GTEST_SHARD_INDEX", "0"},
                                               {"GTEST_TOTAL_SHARDS", "2"},
                                               {"GTEST_SHARD_STATUS_FILE", status_file.c_str()}});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::exists(status_file));
}

TEST_F(Sharding, OutputIsTheSameWhateverTheThreads) {
  // Some goldens match, one differs and one is missing, so that every kind of line shows.
  ASSERT_EQ(run(check_args({})).status, 0);
  // The golden of mp3 now shows video, so this scene differs.
  ASSERT_EQ(run({"render", "video", "-o", "g/mp3.png"}).status, 0);
  fs::remove(at("g/copy2.png"));
  std::vector<std::string> args = check_args({"--output", "out"});
  // With --update left in, the run would repair both goldens and no failure would be printed.
  std::erase(args, "--update");
  // The lambda works on a copy, so args stays without a -j for the runs that follow.
  const Outcome one = run([&] { auto a = args; a.insert(a.end(), {"-j", "1"}); return a; }());
  // Every spelling of the option: its value apart, attached, or after '='.
  for (const std::vector<std::string>& threads :
       {std::vector<std::string>{"-j", "3"}, {"-j8"}, {"--jobs=0"}}) {
    auto with_threads = args;
    with_threads.insert(with_threads.end(), threads.begin(), threads.end());
    const Outcome outcome = run(with_threads);
    // Status 2 comes from the missing golden, which outranks the one that differs.
    EXPECT_EQ(outcome.status, 2) << threads.back();
    EXPECT_EQ(outcome.out, one.out) << threads.back();
    // Standard error holds the progress lines, so these must also appear in one fixed order, not
    // in the order the threads finish.
    EXPECT_EQ(outcome.err, one.err) << threads.back();
  }
  // 7 scenes less the changed mp3 and the removed copy2 leave 5 matches. This also confirms that
  // the runs compared above had every kind of line in them.
  EXPECT_THAT(one.out, HasSubstr("7 scenes checked: 5 match, 1 differs, 1 missing\n"));
}

// --- diff ----------------------------------------------------------------------------------

Canvas bar(Rgb colour, std::int32_t width = 4, std::int32_t height = 3) {
  // The bar covers columns 1 and 2 of row 1, two pixels in all, which gives the diff tests a known
  // count and box.
  Canvas canvas(width, height, 0x204060);
  canvas.set_color(colour);
  canvas.fill_rect(1, 1, 2, 1);
  return canvas;
}

TEST_F(Tool, DiffOfEqualPicturesComparesPixelsNotBytesAndWritesNothing) {
  // Equal pixels in two compressions, so the files differ in their bytes and only a comparison of
  // decoded pictures calls them equal.
  write_picture("a.png", bar(0xE0C010), PngCompression::Stored);
  write_picture("b.png", bar(0xE0C010), PngCompression::Best);
  const Outcome outcome = run({"diff", "a.png", "b.png", "-o", "d.png"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "a.png and b.png are equal (4x3)\n");
  // Even with -o given, equal pictures leave no file.
  EXPECT_FALSE(fs::exists(at("d.png")));
}

TEST_F(Tool, DiffOfDifferentPicturesGivesCountBoxAndLargestDifference) {
  write_picture("a.png", bar(0xE0C010));
  // The colours differ only in blue, 0x10 against 0x30, which makes the largest difference 32. The
  // two pixels of the bar give columns [1, 3) and rows [1, 2).
  write_picture("b.png", bar(0xE0C030));
  const Outcome outcome = run({"diff", "a.png", "b.png", "-o", "d.png"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(outcome.out,
            "2 pixels differ within columns [1, 3) and rows [1, 2); largest channel difference "
            "32\nwrote d.png\n");
  // The file must hold the library's diff picture, so the command adds nothing of its own to it.
  EXPECT_EQ(picture("d.png"), testing::diff_picture(picture("a.png"), picture("b.png")));
}

TEST_F(Tool, DiffOfDifferentSizesGivesBoth) {
  write_picture("a.png", bar(0xE0C010));
  // One column wider and one row lower than a.png, so neither picture contains the other. The box
  // covers both, 5 columns by 3 rows.
  write_picture("b.png", bar(0xE0C010, 5, 2));
  const Outcome outcome = run({"diff", "a.png", "b.png"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_THAT(outcome.out, StartsWith("sizes differ: a.png is 4x3, b.png is 5x2\n"));
  EXPECT_THAT(outcome.out, HasSubstr("within columns [0, 5) and rows [0, 3)"));
  // Without -o the command only prints; the inputs must be the only files.
  EXPECT_EQ(sandbox_.written_files(), (std::set<std::string>{"a.png", "b.png"}));
}

// --- gallery -------------------------------------------------------------------------------

TEST_F(Tool, GalleryWritesItsPicturesAndIndexWithPlainProgressLines) {
  const Outcome outcome = run({"gallery", "-o", "gallery"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::exists(at("gallery/index.html")));
  EXPECT_TRUE(fs::exists(at("gallery/index.md")));
  // The first line is for the first finished file: the report of nothing done that write_gallery
  // also makes is not printed. Standard error is captured here, so the lines are plain ones.
  EXPECT_THAT(outcome.err, StartsWith("[1/"));
  EXPECT_THAT(outcome.out, HasSubstr("gallery"));
}

TEST_F(Tool, GalleryWithSmallestWritesTheSamePicturesInFilesNoLarger) {
  ASSERT_EQ(run({"gallery", "-o", "best"}).status, 0);
  const Outcome outcome = run({"gallery", "-o", "smallest", "--smallest"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  std::size_t pictures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(at("best"))) {
    // The pages are no pictures and have no compression to compare.
    if (entry.path().extension() != ".png") continue;
    const std::string name = entry.path().filename().string();
    const fs::path smallest = at("smallest/" + name);
    ASSERT_TRUE(fs::exists(smallest)) << name;
    EXPECT_EQ(picture("smallest/" + name), picture("best/" + name)) << name;
    // Not larger, rather than smaller: for some pictures both settings may end at the same size.
    EXPECT_LE(fs::file_size(smallest), entry.file_size()) << name;
    ++pictures;
  }
  // Without this the test would also pass if the first folder held no pictures and the loop
  // compared nothing.
  EXPECT_GT(pictures, 0u);
}

}  // namespace
}  // namespace tarnic::tool
