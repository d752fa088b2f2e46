// Saving a screenshot where saving can fail: a full file system, a file size limit, a read-only
// directory, and every system call of the writer failing in turn. Whatever fails, the file that
// was there stays byte for byte and nothing else is left behind; and the callers' paths (links,
// modes, FIFOs, devices) behave as before.
//
// Tests that need a mount or another user run in a child process with a mount namespace of its
// own, so that nothing they change outlives them; they are skipped where the system refuses.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "faulty_file_calls.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::FaultPlan;
using test::read_bytes;

constexpr uid_t kNobody = 65534;

std::string describe(int error) {
  return std::error_code(error, std::system_category()).message() + " (os error " +
         std::to_string(error) + ")";
}

std::string cannot_write(const fs::path& path, int error) {
  return "cannot write screenshot " + path.string() + ": " + describe(error);
}

// A picture whose every byte depends on its place, so that any misplaced byte shows.
Bytes patterned_rgb(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
  Bytes rgb(std::size_t{width} * height * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = static_cast<std::uint8_t>(i * 31 + i / 7 + seed);
  }
  return rgb;
}

// The old file: a good 256 x 256 screenshot of 197 kB.
struct OldShot {
  static constexpr std::uint32_t kSide = 256;
  Bytes rgb = patterned_rgb(kSide, kSide, 1);
  Bytes file = detail::encode_png(kSide, kSide, rgb);

  [[nodiscard]] Status write(const fs::path& path) const {
    return write_png(path.string(), kSide, kSide, rgb);
  }
};

// The new file: the combined scene's size, 4.4 MB.
Canvas combined_size_canvas() {
  Canvas canvas(1536, 960);
  canvas.set_color(0x3366CC);
  canvas.fill_arc(100, 100, 1200, 700, 0, 23040);
  return canvas;
}

// Every entry below `dir` (files, links, directories, whatever they are), relative to it.
std::set<std::string> entries_below(const fs::path& dir) {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    entries.insert(entry.path().lexically_relative(dir).string());
  }
  return entries;
}

std::string joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// What a failed save leaves, as text: a child process sends it to the test as it is.
std::string outcome(const Status& status, const fs::path& file, const Bytes& old_file,
                    const fs::path& dir) {
  return "error: " + status.error() + "\nold file " +
         (read_bytes(file) == old_file ? "kept" : "changed") + "\nentries: " +
         joined(entries_below(dir)) + "\n";
}

std::string kept_outcome(const std::string& error, const std::set<std::string>& entries) {
  return "error: " + error + "\nold file kept\nentries: " + joined(entries) + "\n";
}

// Runs `body` in a child process and answers the text it returns, followed by how the child
// ended when it did not return normally. A body answers "skip: why" when the system refuses it.
std::string in_child(const std::function<std::string()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe: " + describe(errno);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    const std::string text = body();
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t written = ::write(ends[1], text.data() + sent, text.size() - sent);
      if (written <= 0) break;
      sent += static_cast<std::size_t>(written);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return text + "no child";
  if (WIFSIGNALED(status)) return text + "ended by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return text + "exit status " + std::to_string(WEXITSTATUS(status));
  return text;
}

// Why the child refused its test, when it did.
std::optional<std::string> refusal(std::string_view text) {
  if (!text.starts_with("skip: ")) return std::nullopt;
  return std::string(text.substr(6));
}

// In a child: mounts of its own, which end with it. Answers "skip: why" or nothing.
std::string own_mounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    return "skip: no mount namespace of its own: " + describe(errno);
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return "skip: mounts cannot be made private: " + describe(errno);
  }
  return {};
}

class FileOutput : public ::testing::Test {
 protected:
  test::ScratchDir scratch_{"tarnic-file-output"};
  const fs::path dir_ = scratch_.path();
  const fs::path shot_ = dir_ / "shot.png";
  const OldShot old_{};
};

// A 1 MiB file system holding the good file has no room for the 4.4 MB new one: the write fails
// part way through the new file, which then goes, and the old one is untouched.
TEST_F(FileOutput, FailedSaveRemovesTheFoldersItCreated) {
  // The folders can be made; a name longer than any system allows cannot.
  const fs::path shot = dir_ / "new" / "sub" / (std::string(300, 'n') + ".png");
  const Status status = write_png(shot.string(), 2, 2, Bytes(12, 0));
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(entries_below(dir_), std::set<std::string>{});
}

TEST_F(FileOutput, FullFileSystemKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const std::string result = in_child([&] {
    if (std::string refused = own_mounts(); !refused.empty()) return refused;
    if (::mount("tarnic-test", dir_.c_str(), "tmpfs", 0, "size=1m") != 0) {
      return "skip: a tmpfs cannot be mounted: " + describe(errno);
    }
    if (const Status written = old_.write(shot_); !written.ok()) return written.error();
    return outcome(write_png(shot_.string(), combined_size_canvas()), shot_, old_.file, dir_);
  });
  if (const auto why = refusal(result)) GTEST_SKIP() << *why;
  EXPECT_EQ(result, kept_outcome(cannot_write(shot_, ENOSPC), {"shot.png"}));
}

struct SignalCase {
  const char* name;
  bool pending_before;  // a SIGXFSZ already blocked and pending when the write starts
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public FileOutput, public ::testing::WithParamInterface<SignalCase> {};

// The signal mask as a list of the blocked signals, and whether SIGXFSZ waits.
std::string signal_state() {
  sigset_t mask;
  sigset_t pending;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  ::sigpending(&pending);
  std::string text = "blocked:";
  for (int signal = 1; signal < NSIG; ++signal) {
    if (::sigismember(&mask, signal) == 1) text += " " + std::to_string(signal);
  }
  return text + (::sigismember(&pending, SIGXFSZ) == 1 ? ", SIGXFSZ pending\n" : "\n");
}

// Past the limit (ulimit -f) the kernel raises SIGXFSZ, whose default action ends the process
// with status 153 and no report; the writer answers EFBIG instead. A SIGXFSZ that waited before
// is the caller's and still waits; the one the write raised does not.
TEST_P(FileSizeLimit, AnswersFileTooLargeKeepsTheOldFileAndTheSignalState) {
  const SignalCase& c = GetParam();
  const std::string result = in_child([&] {
    if (c.pending_before) {
      sigset_t file_size;
      ::sigemptyset(&file_size);
      ::sigaddset(&file_size, SIGXFSZ);
      ::pthread_sigmask(SIG_BLOCK, &file_size, nullptr);
      ::raise(SIGXFSZ);
    }
    if (const Status written = old_.write(shot_); !written.ok()) return written.error();
    const std::string before = signal_state();
    constexpr rlim_t kLimit = 100 * 1024;
    const rlimit limit{kLimit, kLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("skip: no file size limit");
    const Status status = write_png(shot_.string(), combined_size_canvas());
    const std::string after = signal_state();
    return outcome(status, shot_, old_.file, dir_) + (before == after ? "same " : "changed ") +
           after;
  });
  if (const auto why = refusal(result)) GTEST_SKIP() << *why;
  const std::string signals = c.pending_before
                                  ? "blocked: " + std::to_string(SIGXFSZ) + ", SIGXFSZ pending\n"
                                  : "blocked:\n";
  EXPECT_EQ(result, kept_outcome(cannot_write(shot_, EFBIG), {"shot.png"}) + "same " + signals);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FileSizeLimit,
    ::testing::Values(SignalCase{"nothing_pending", false}, SignalCase{"already_pending", true}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

struct ReadOnlyCase {
  const char* name;
  bool old_file;
  bool read_only_mount;  // else a directory without write permission, seen by another user
  int error;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyDirectory : public FileOutput, public ::testing::WithParamInterface<ReadOnlyCase> {
 protected:
  // In a child: makes `dir`, which holds `file` or is to, read-only for it. Answers "skip: why"
  // or nothing.
  [[nodiscard]] static std::string make_read_only(const fs::path& dir, const fs::path& file,
                                                  bool mount) {
    if (mount) {
      if (std::string refused = own_mounts(); !refused.empty()) return refused;
      if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        return "skip: no read-only bind mount: " + describe(errno);
      }
      return {};
    }
    // Root may write into any directory, so the writer becomes another user, who owns the file.
    if (::geteuid() == 0 &&
        (::chown(dir.c_str(), kNobody, kNobody) != 0 ||
         (fs::exists(file) && ::chown(file.c_str(), kNobody, kNobody) != 0) ||
         ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      return "skip: cannot become another user: " + describe(errno);
    }
    return ::chmod(dir.c_str(), 0555) == 0 ? "" : "skip: cannot change the mode of " + dir.string();
  }
};

// A new file cannot be created beside the target. Where the old file itself could still be
// written in place, the save fails all the same: writing in place is what loses the old file.
TEST_P(ReadOnlyDirectory, RefusesTheSaveNamingThePathAndKeepsTheOldFile) {
  const ReadOnlyCase& c = GetParam();
  const fs::path dir = dir_ / "shots";
  const fs::path shot = dir / "shot.png";
  fs::create_directory(dir);
  fs::permissions(dir_, fs::perms(0755));  // lets another user reach `dir`
  if (c.old_file) {
    ASSERT_TRUE(old_.write(shot).ok());
  }
  const std::string result = in_child([&] {
    if (std::string refused = make_read_only(dir, shot, c.read_only_mount); !refused.empty()) {
      return refused;
    }
    return outcome(write_png(shot.string(), combined_size_canvas()), shot,
                   c.old_file ? old_.file : Bytes(), dir);
  });
  fs::permissions(dir, fs::perms(0755));  // so that the scratch directory can be removed
  if (const auto why = refusal(result)) GTEST_SKIP() << *why;
  EXPECT_EQ(result, kept_outcome(cannot_write(shot, c.error),
                                 c.old_file ? std::set<std::string>{"shot.png"}
                                            : std::set<std::string>{}));
}

INSTANTIATE_TEST_SUITE_P(
    Directories, ReadOnlyDirectory,
    ::testing::Values(ReadOnlyCase{"mount_over_an_old_file", true, true, EROFS},
                      ReadOnlyCase{"mount_new_file", false, true, EROFS},
                      ReadOnlyCase{"writable_file_in_a_directory_without_write_permission", true,
                                   false, EACCES},
                      ReadOnlyCase{"new_file_in_a_directory_without_write_permission", false,
                                   false, EACCES}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) {
      return std::string(info.param.name);
    });

struct LinkCase {
  const char* name;
  std::vector<std::string> directories;
  // Name and target; a target starting with `@` starts with the scratch directory.
  std::vector<std::pair<std::string, std::string>> links;
  std::vector<std::string> files;  // holding the old shot
  std::string path;                // what is saved
  std::string replaced;            // the file that gets the new bytes
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SymbolicLink : public FileOutput, public ::testing::WithParamInterface<LinkCase> {
 protected:
  [[nodiscard]] std::string target_text(const std::string& target) const {
    return target.starts_with('@') ? dir_.string() + target.substr(1) : target;
  }
};

TEST_P(SymbolicLink, ReplacesTheFinalTargetAndKeepsEveryLink) {
  const LinkCase& c = GetParam();
  for (const std::string& directory : c.directories) fs::create_directories(dir_ / directory);
  for (const std::string& file : c.files) ASSERT_TRUE(old_.write(dir_ / file).ok());
  for (const auto& [name, target] : c.links) {
    fs::create_symlink(target_text(target), dir_ / name);
  }
  const std::set<std::string> before = entries_below(dir_);

  const Bytes rgb = patterned_rgb(5, 4, 9);
  const Status status = write_png((dir_ / c.path).string(), 5, 4, rgb);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(read_bytes(dir_ / c.replaced) == detail::encode_png(5, 4, rgb));
  EXPECT_FALSE(fs::is_symlink(dir_ / c.replaced));
  for (const auto& [name, target] : c.links) {
    ASSERT_TRUE(fs::is_symlink(dir_ / name)) << name;
    EXPECT_EQ(fs::read_symlink(dir_ / name), target_text(target)) << name;
  }
  std::set<std::string> expected = before;
  expected.insert(c.replaced);
  EXPECT_EQ(entries_below(dir_), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SymbolicLink,
    ::testing::Values(
        LinkCase{"to_a_file_beside_it", {}, {{"shot.png", "real.png"}}, {"real.png"}, "shot.png",
                 "real.png"},
        LinkCase{"absolute_into_another_directory",
                 {"other"},
                 {{"shot.png", "@/other/real.png"}},
                 {"other/real.png"},
                 "shot.png",
                 "other/real.png"},
        LinkCase{"relative_from_the_link_s_directory",
                 {"links", "other"},
                 {{"links/shot.png", "../other/real.png"}},
                 {"other/real.png"},
                 "links/shot.png",
                 "other/real.png"},
        LinkCase{"chain_of_links",
                 {"a", "b"},
                 {{"shot.png", "a/one.png"}, {"a/one.png", "../b/two.png"}},
                 {"b/two.png"},
                 "shot.png",
                 "b/two.png"},
        LinkCase{"dangling_creates_its_target", {"other"}, {{"shot.png", "other/new.png"}}, {},
                 "shot.png", "other/new.png"},
        LinkCase{"through_a_linked_directory",
                 {"real"},
                 {{"shots", "real"}},
                 {"real/shot.png"},
                 "shots/shot.png",
                 "real/shot.png"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(FileOutput, LinkLoopAnswersTheLoopNamingThePath) {
  fs::create_symlink("b.png", dir_ / "a.png");
  fs::create_symlink("a.png", dir_ / "b.png");
  const Status status = write_png((dir_ / "a.png").string(), 1, 1, Bytes(3, 0));
  EXPECT_EQ(status.error(), cannot_write(dir_ / "a.png", ELOOP));
  EXPECT_EQ(entries_below(dir_), (std::set<std::string>{"a.png", "b.png"}));
}

// The new file is a file of its own: another name of the old one still shows the old bytes.
TEST_F(FileOutput, HardLinkOfAReplacedFileKeepsTheOldBytes) {
  ASSERT_TRUE(old_.write(shot_).ok());
  fs::create_hard_link(shot_, dir_ / "copy.png");
  ASSERT_TRUE(write_png(shot_.string(), 1, 1, Bytes(3, 0)).ok());
  EXPECT_EQ(fs::file_size(shot_), 72u);
  EXPECT_TRUE(read_bytes(dir_ / "copy.png") == old_.file);
}

struct ModeCase {
  const char* name;
  int old_mode;  // -1: no file before
  mode_t umask;
  int mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class FileMode : public FileOutput, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FileMode, NewFileFollowsTheUmaskAndAReplacedOneKeepsItsPermissions) {
  const ModeCase& c = GetParam();
  if (c.old_mode >= 0) {
    ASSERT_TRUE(old_.write(shot_).ok());
    fs::permissions(shot_, fs::perms(c.old_mode));
  }
  const mode_t previous = ::umask(c.umask);
  const Status status = write_png(shot_.string(), 1, 1, Bytes(3, 0));
  ::umask(previous);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(static_cast<int>(fs::status(shot_).permissions()), c.mode);
  EXPECT_EQ(fs::file_size(shot_), 72u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FileMode,
    ::testing::Values(ModeCase{"new_under_022", -1, 022, 0644},
                      ModeCase{"new_under_077", -1, 077, 0600},
                      ModeCase{"new_under_000", -1, 0, 0666},
                      ModeCase{"kept_0600_under_022", 0600, 022, 0600},
                      ModeCase{"kept_0640_under_022", 0640, 022, 0640},
                      ModeCase{"kept_0666_under_022", 0666, 022, 0666},
                      ModeCase{"kept_0755_under_077", 0755, 077, 0755}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Writing in place kept the file's owner; a replacement keeps it where the writer may give a file
// away, which root may.
TEST_F(FileOutput, ReplacedFileKeepsItsOwnerWhenRootSavesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_TRUE(old_.write(shot_).ok());
  ASSERT_EQ(::chown(shot_.c_str(), kNobody, kNobody), 0);
  ASSERT_TRUE(write_png(shot_.string(), 1, 1, Bytes(3, 0)).ok());
  struct stat saved {};
  ASSERT_EQ(::stat(shot_.c_str(), &saved), 0);
  EXPECT_EQ(saved.st_uid, kNobody);
  EXPECT_EQ(saved.st_gid, kNobody);
}

// A FIFO is no file to replace: the bytes go into it once a reader has opened it.
TEST_F(FileOutput, FifoIsWrittenDirectlyForItsReader) {
  const fs::path fifo = dir_ / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Bytes received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  const Bytes rgb = patterned_rgb(300, 200, 3);
  const Status status = write_png(fifo.string(), 300, 200, rgb);
  reader.join();
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(received == detail::encode_png(300, 200, rgb));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(entries_below(dir_), std::set<std::string>{"pipe.png"});
}

TEST_F(FileOutput, CharacterDeviceIsWrittenDirectly) {
  ASSERT_TRUE(write_png("/dev/null", 300, 200, patterned_rgb(300, 200, 3)).ok());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(write_png("/dev/full", 300, 200, patterned_rgb(300, 200, 3)).error(),
            cannot_write("/dev/full", ENOSPC));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// /proc/self/fd/N of a file that has no name any more leads to no directory to put a new file in:
// the open file itself takes the bytes, cut to their length, as it would have before.
TEST_F(FileOutput, FileWithoutANameIsWrittenInPlaceThroughItsDescriptor) {
  std::ofstream(shot_, std::ios::binary) << std::string(100000, 'o');
  const int fd = ::open(shot_.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  fs::remove(shot_);
  const Bytes rgb = patterned_rgb(40, 30, 5);
  const Status status = write_png("/proc/self/fd/" + std::to_string(fd), 40, 30, rgb);
  Bytes read_back(200000);
  const ssize_t got = ::pread(fd, read_back.data(), read_back.size(), 0);
  ::close(fd);
  ASSERT_TRUE(status.ok()) << status.error();
  read_back.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  EXPECT_TRUE(read_back == detail::encode_png(40, 30, rgb));
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Every writer has its own temporary file, so the name ends up with one whole picture.
TEST_F(FileOutput, ConcurrentSavesToOneNameLeaveOneWholePicture) {
  constexpr int kWriters = 8;
  std::vector<Bytes> pictures;
  for (int i = 0; i < kWriters; ++i) pictures.push_back(patterned_rgb(64, 48, std::uint8_t(i)));
  std::vector<Status> statuses(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] { statuses[i] = write_png(shot_.string(), 64, 48, pictures[i]); });
  }
  for (std::thread& writer : writers) writer.join();
  for (const Status& status : statuses) EXPECT_TRUE(status.ok()) << status.error();
  const Bytes saved = read_bytes(shot_);
  int matches = 0;
  for (const Bytes& picture : pictures) matches += saved == detail::encode_png(64, 48, picture);
  EXPECT_EQ(matches, 1);
  EXPECT_EQ(entries_below(dir_), std::set<std::string>{"shot.png"});
}

class FaultInjection : public FileOutput {
 protected:
  // Saves the new picture over the old one (when `old_file`) with `plan` in place.
  Status save(const FaultPlan& plan, bool old_file = true) {
    std::error_code ignored;
    fs::remove(shot_, ignored);
    if (old_file) {
      EXPECT_TRUE(old_.write(shot_).ok());
    }
    return faulty_.save_with(plan, [&] { return write_png(shot_.string(), 64, 48, new_rgb_); });
  }

  test::FaultyFileCalls faulty_;
  const Bytes new_rgb_ = patterned_rgb(64, 48, 7);
  const Bytes new_file_ = detail::encode_png(64, 48, new_rgb_);
};

struct FaultCase {
  const char* name;
  FaultPlan plan;
  int error;  // what the report names
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FailingCall : public FaultInjection, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailingCall, AnswersItsErrorAndLeavesTheOldFileAlone) {
  const FaultCase& c = GetParam();
  const Status status = save(c.plan);
  EXPECT_EQ(status.error(), cannot_write(shot_, c.error));
  EXPECT_TRUE(read_bytes(shot_) == old_.file);
  EXPECT_EQ(entries_below(dir_), std::set<std::string>{"shot.png"});
}

// The first open looks at the old file; the second creates the temporary one. The first close is
// of the look, whose failure changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Calls, FailingCall,
    ::testing::Values(FaultCase{"open_of_the_old_file", {"open", 1, EACCES}, EACCES},
                      FaultCase{"fstat_of_the_old_file", {"fstat", 1, EIO}, EIO},
                      FaultCase{"open_of_the_temporary_file", {"open", 2, EMFILE}, EMFILE},
                      FaultCase{"fchmod", {"fchmod", 1, EPERM}, EPERM},
                      FaultCase{"first_write", {"write", 1, ENOSPC}, ENOSPC},
                      FaultCase{"later_write", {"write", 3, EDQUOT, 1000}, EDQUOT},
                      FaultCase{"write_taking_nothing", {"write", 2, 0, 1000}, EIO},
                      FaultCase{"fsync", {"fsync", 1, EIO}, EIO},
                      FaultCase{"close_of_the_temporary_file", {"close", 2, EIO}, EIO},
                      FaultCase{"rename", {"rename", 1, EXDEV}, EXDEV}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(FaultInjection, InterruptedAndShortWritesStillGiveTheWholeFile) {
  const FaultPlan plans[] = {{{}, 0, 0, 1}, {{}, 0, 0, 777}, {{}, 0, 0, 0, 2}, {{}, 0, 0, 100, 3}};
  for (const FaultPlan& plan : plans) {
    SCOPED_TRACE(::testing::Message() << "piece " << plan.piece << ", EINTR every "
                                      << plan.interrupt_every);
    const Status status = save(plan);
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_TRUE(read_bytes(shot_) == new_file_);
    EXPECT_EQ(entries_below(dir_), std::set<std::string>{"shot.png"});
  }
}

// Each call of a save fails in turn: the save either answers that error with the old file (or
// none) left as it was, or, where the failure costs nothing, succeeds. Never anything between.
TEST_F(FaultInjection, EveryCallFailingInTurnLeavesTheOldFileOrTheWholeNewOne) {
  for (const bool old_file : {true, false}) {
    SCOPED_TRACE(old_file ? "over an old file" : "no file before");
    ASSERT_TRUE(save({}, old_file).ok());
    const std::vector<std::string_view> calls = faulty_.calls();
    // Looking at the old file opens and closes it: that close has nothing to lose.
    const auto look_closed =
        static_cast<std::size_t>(std::find(calls.begin(), calls.end(), "close") - calls.begin());
    for (std::size_t nth = 1; nth <= calls.size(); ++nth) {
      SCOPED_TRACE(::testing::Message() << "call " << nth << ": " << calls[nth - 1]);
      const Status status = save({{}, static_cast<int>(nth), EIO}, old_file);
      const std::set<std::string> left = entries_below(dir_);
      if (status.ok()) {
        EXPECT_TRUE(read_bytes(shot_) == new_file_);
        EXPECT_TRUE(calls[nth - 1] == "fchown" || (old_file && nth == look_closed + 1));
      } else {
        EXPECT_EQ(status.error(), cannot_write(shot_, EIO));
        if (old_file) {
          EXPECT_TRUE(read_bytes(shot_) == old_.file);
        }
      }
      EXPECT_EQ(left, old_file || status.ok() ? std::set<std::string>{"shot.png"}
                                              : std::set<std::string>{});
    }
  }
}

}  // namespace
}  // namespace tarnic
