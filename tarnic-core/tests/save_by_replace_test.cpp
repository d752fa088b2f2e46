// The writer's promises that every system keeps, with the same error texts on each. The POSIX
// faults (full disks, signals, links, modes, injected failures) are file_output_test's.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.hpp"
#include "tarnic/internal/file_output.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Entries = std::set<std::string>;

const Bytes kOld(5000, 0x11);
const Bytes kNew{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00};

Entries entries_below(const fs::path& dir) {
  Entries entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::u8string name = entry.path().lexically_relative(dir).generic_u8string();
    entries.emplace(name.begin(), name.end());
  }
  return entries;
}

void put(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The path is UTF-8 whatever the system's code page, and missing folders are made on the way.
TEST(SaveByReplaceTest, NewAndReplacedFilesHoldExactlyTheNewBytesAndNothingIsLeftBeside) {
  const test::ScratchDir dir("tarnic-save");
  const std::string folder = "\xC3\xA9t\xC3\xA9";  // "été" in UTF-8
  const std::string name = folder + "/shot \xE2\x82\xAC.png";  // "shot €.png"
  const fs::path file = dir.path() / std::u8string(name.begin(), name.end());
  const std::string path = dir.path().string() + "/" + name;
  for (const Bytes& old : {Bytes{}, kOld}) {
    if (!old.empty()) put(file, old);
    ASSERT_EQ(detail::write_file(path, kNew), 0);
    EXPECT_EQ(test::read_bytes(file), kNew);
    EXPECT_EQ(entries_below(dir.path()), (Entries{folder, name}));
  }
}

TEST(SaveByReplaceTest, ATargetThatCannotBeAFileFailsWithTheSystemsTextAndChangesNothing) {
  const struct {
    const char* target;
    int error;
    const char* text;
  } cases[] = {
      {"folder.png", EISDIR, "Is a directory"},
      {"plain/inside.png", ENOTDIR, "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const test::ScratchDir dir("tarnic-save");
    fs::create_directory(dir.path() / "folder.png");
    put(dir.path() / "plain", kOld);
    const Entries before = entries_below(dir.path());
    const int error = detail::write_file((dir.path() / c.target).string(), kNew);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(detail::describe_errno(error),
              std::string(c.text) + " (os error " + std::to_string(c.error) + ")");
    EXPECT_EQ(entries_below(dir.path()), before);
    EXPECT_EQ(test::read_bytes(dir.path() / "plain"), kOld);
  }
}

// The C runtime opens files without letting them be deleted or renamed, so the final move fails
// after the new bytes are written: the temporary file must go and the old one stay.
TEST(SaveByReplaceTest, AFailedMoveOverAnOpenFileKeepsItAndRemovesTheTemporaryFile) {
#if !defined(_WIN32)
  GTEST_SKIP() << "POSIX systems rename over a file that is open";
#else
  const test::ScratchDir dir("tarnic-save");
  const fs::path file = dir.path() / "open.png";
  put(file, kOld);
  const std::ifstream held(file, std::ios::binary);
  EXPECT_EQ(detail::describe_errno(detail::write_file(file.string(), kNew)),
            "Permission denied (os error 13)");
  EXPECT_EQ(test::read_bytes(file), kOld);
  EXPECT_EQ(entries_below(dir.path()), (Entries{"open.png"}));
#endif
}

}  // namespace
}  // namespace tarnic
