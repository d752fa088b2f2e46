// orbisnap against paths it cannot write, paths that are odd but fine, and arguments that are not
// text: a failed write ends the run with the quoted writer error and status 101 and no summary,
// anything else is a clean run.

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;
using test::Orbisnap;
using test::Outcome;
using test::read_text;

constexpr const char* kOldContent = "the file that stood here";
constexpr const char* kPngSignature = "\x89PNG\r\n\x1a\n";

// The report for a writer error as the driver prints it.
std::string report(const std::string& quoted_error) {
  return "write png: \"" + quoted_error + "\"\n";
}

struct FaultCase {
  const char* name;
  std::string path;
  std::vector<std::string> directories;  // made before the run
  std::vector<std::string> files;        // made before the run, holding kOldContent
  std::string err;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class OrbisnapFault : public Orbisnap, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(OrbisnapFault, ReportsTheQuotedWriterErrorWithStatus101AndLeavesWhatStoodThere) {
  const FaultCase& c = GetParam();
  for (const std::string& directory : c.directories) fs::create_directories(work_ / directory);
  for (const std::string& file : c.files) std::ofstream(work_ / file) << kOldContent;

  const Outcome result = run({"--mp3", c.path});
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(written_files(), std::set<std::string>(c.files.begin(), c.files.end()));
  for (const std::string& file : c.files) EXPECT_EQ(read_text(work_ / file), kOldContent) << file;
  for (const std::string& directory : c.directories) {
    EXPECT_TRUE(fs::is_directory(work_ / directory)) << directory;
  }
}

// A directory at the path cannot be opened for writing, even by root. The name's U+0085 is a
// control character and is escaped; the copyright sign and the no-break space after it are not.
const std::string kOddName = "q\"\\\t\x01\xc2\x85\xc2\xa9\xc2\xa0.png";
const std::string kLongName = std::string(NAME_MAX + 1 - 4, 'n') + ".png";
const std::string kLongDirectory = std::string(NAME_MAX + 1, 'd');
std::string too_long_path() {
  std::string path;
  while (path.size() <= PATH_MAX) path += "./";
  return path + "x.png";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OrbisnapFault,
    ::testing::Values(
        FaultCase{"below_a_regular_file", "blocker/x.png", {}, {"blocker"},
                  report("cannot write screenshot blocker/x.png: Not a directory (os error 20)")},
        FaultCase{"deep_below_a_regular_file", "blocker/a/b/x.png", {}, {"blocker"},
                  report("cannot write screenshot blocker/a/b/x.png: Not a directory (os error "
                         "20)")},
        FaultCase{"an_existing_directory", "shots.png", {"shots.png"}, {"shots.png/keep"},
                  report("cannot write screenshot shots.png: Is a directory (os error 21)")},
        FaultCase{"a_directory_with_quotes_and_control_characters", kOddName, {kOddName}, {},
                  report("cannot write screenshot q\\\"\\\\\\t\\u{1}\\u{85}\xc2\xa9\xc2\xa0.png: Is a "
                         "directory (os error 21)")},
        FaultCase{"a_directory_with_a_newline", "line\nbreak.png", {"line\nbreak.png"}, {},
                  report("cannot write screenshot line\\nbreak.png: Is a directory (os error 21)")},
        FaultCase{"a_directory_with_an_escape", "\x1b[1m.png", {"\x1b[1m.png"}, {},
                  report("cannot write screenshot \\u{1b}[1m.png: Is a directory (os error 21)")},
        FaultCase{"a_file_name_over_name_max", kLongName, {}, {},
                  report("cannot write screenshot " + kLongName +
                         ": File name too long (os error 36)")},
        FaultCase{"a_directory_name_over_name_max", kLongDirectory + "/x.png", {}, {},
                  report("cannot write screenshot " + kLongDirectory +
                         "/x.png: File name too long (os error 36)")},
        FaultCase{"a_path_over_path_max", too_long_path(), {}, {},
                  report("cannot write screenshot " + too_long_path() +
                         ": File name too long (os error 36)")}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

struct CleanCase {
  const char* name;
  std::vector<std::string> args;
  std::string path;
  std::string summary;
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.name; }

class OrbisnapOddArgument : public Orbisnap, public ::testing::WithParamInterface<CleanCase> {};

// The summary names the path exactly as typed, unescaped.
TEST_P(OrbisnapOddArgument, IsWrittenAsTypedOrIgnoredInACleanRun) {
  const CleanCase& c = GetParam();
  const Outcome result = run(c.args);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, c.summary);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(written_files(), std::set<std::string>{c.path});
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, OrbisnapOddArgument,
    ::testing::Values(
        CleanCase{"path_with_a_newline", {"--mp3", "line\nbreak.png"}, "line\nbreak.png",
                  "14 widgets -> line\nbreak.png (1024x640)\n"},
        CleanCase{"path_with_an_escape", {"--mp3", "\x1b[1m.png"}, "\x1b[1m.png",
                  "14 widgets -> \x1b[1m.png (1024x640)\n"},
        CleanCase{"path_that_is_not_utf8", {"--mp3", "\xff\xfe.png"}, "\xff\xfe.png",
                  "14 widgets -> \xff\xfe.png (1024x640)\n"},
        CleanCase{"arguments_that_are_not_utf8_are_ignored", {"--mp3", "\xff\xfe", "\xc3", "\x80x"},
                  "orbisnap.png", "14 widgets -> orbisnap.png (1024x640)\n"},
        CleanCase{"a_flag_with_a_broken_byte_is_no_flag", {"--mp3\xff"}, "orbisnap.png",
                  "26 widgets -> orbisnap.png (1536x960)\n"}),
    [](const ::testing::TestParamInfo<CleanCase>& info) { return std::string(info.param.name); });

// Starts `program` and returns its process id once the exec has happened: the pipe's write end
// closes with the exec, so the read sees the end of the pipe.
pid_t start(const fs::path& program, const char* argument) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    ::execl(program.c_str(), program.filename().c_str(), argument, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[1]);
  char ignored;
  while (::read(ends[0], &ignored, 1) > 0) {
  }
  ::close(ends[0]);
  return child;
}

// A running program cannot be opened for writing, even by root (ETXTBSY), so it is not replaced
// either: the save fails before anything is created.
TEST_F(Orbisnap, FailedOpenLeavesTheFileThatStoodThereUnchanged) {
  const fs::path busy = work_ / "busy.png";
  fs::copy_file("/bin/sleep", busy);
  const std::string before = read_text(busy);
  const pid_t sleeper = start(busy, "60");
  ASSERT_GT(sleeper, 0);
  const int probe = ::open(busy.c_str(), O_WRONLY);
  const Outcome result = probe < 0 ? run({"--mp3", "busy.png"}) : Outcome{};
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);
  if (probe >= 0) {
    ::close(probe);
    GTEST_SKIP() << "this system lets a running program be opened for writing";
  }

  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, report("cannot write screenshot busy.png: Text file busy (os error 26)"));
  EXPECT_TRUE(read_text(busy) == before);
  EXPECT_EQ(written_files(), std::set<std::string>{"busy.png"});
}

// A file size limit (ulimit -f) makes the write fail with EFBIG and raises SIGXFSZ, whose default
// action would end the run with status 153 and no report. The old file is still whole: the new
// one was being written beside it.
TEST_F(Orbisnap, WriteBeyondTheFileSizeLimitReportsWithStatus101AndKeepsTheOldFile) {
  constexpr rlim_t kLimit = 100 * 1024;
  const std::string old_file(5000, 'o');
  std::ofstream(work_ / "shot.png") << old_file;
  const Outcome result = run({"--mp3", "shot.png"}, [] {
    const rlimit limit{kLimit, kLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, report("cannot write screenshot shot.png: File too large (os error 27)"));
  EXPECT_EQ(written_files(), std::set<std::string>{"shot.png"});
  EXPECT_TRUE(read_text(work_ / "shot.png") == old_file);
}

// Standard output on a full device: the screenshot is saved, but the line that should tell the
// caller so cannot be printed, and the run must not pass for a success.
TEST_F(Orbisnap, OutputThatCannotBePrintedFailsTheRun) {
  const std::vector<std::string> cases[] = {{"--mp3", "shot.png"}, {"--help"}, {"--version"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Outcome result = run(args, test::stdout_to_full_device);
    EXPECT_EQ(result.status, 101);
    EXPECT_EQ(result.err, "cannot print to standard output\n");
  }
  EXPECT_TRUE(read_text(work_ / "shot.png").starts_with(kPngSignature));
}

}  // namespace
}  // namespace tarnic
