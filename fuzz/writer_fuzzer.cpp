// write_png with one of its system calls failing (any one, or the nth of a kind, with any of the
// errors a file system gives), writes taken in short pieces and interrupted, over an old file or
// none, through a symbolic link or not, into directories that exist or are made. Whatever fails,
// a save either answers that error naming the path, with the old file byte for byte as it was,
// or succeeds with the whole new file, and the directory holds nothing else (a failed save none of
// the directories it made).

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "../tarnic-core/tests/faulty_file_calls.hpp"
#include "scratch.hpp"
#include "support.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"

namespace tarnic::fuzz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// No unlink: it only runs after another call failed, and one call fails per save.
constexpr std::string_view kKinds[] = {"",       "open",  "write", "fstat", "fchown",
                                       "fchmod", "fsync", "close", "rename"};
constexpr int kErrors[] = {EIO,   ENOSPC, EDQUOT, EFBIG, EACCES, EPERM,
                           EROFS, EXDEV,  EMFILE, EINTR, ENOENT, 0};

Bytes read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> entries_below(const fs::path& dir) {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    entries.insert(entry.path().lexically_relative(dir).string());
  }
  return entries;
}

std::string describe(int error) {
  return std::error_code(error, std::system_category()).message() + " (os error " +
         std::to_string(error) + ")";
}

// Where the save goes, relative to the scratch directory.
struct Target {
  std::string path;                // as given to write_png
  std::string file;                // the regular file replaced or created
  bool link = false;               // a symbolic link at `path` names `file`
  std::vector<std::string> made;   // the directories the save makes
};

Target target_of(std::uint8_t shape) {
  switch (shape % 4) {
    case 1: return {"shots/a/shot.png", "shots/a/shot.png", false, {"shots", "shots/a"}};
    case 2: return {"shot.png", "real.png", true, {}};
    case 3: return {"link.png", "sub/real.png", true, {}};
    default: return {"shot.png", "shot.png", false, {}};
  }
}

// Makes what stands before the save: the file's directory unless the save is to make it, the
// link, and the old file.
void prepare(const fs::path& dir, const Target& target, const std::string* old_text) {
  if (target.made.empty()) fs::create_directories((dir / target.file).parent_path());
  if (target.link) fs::create_symlink(target.file, dir / target.path);
  if (old_text != nullptr) std::ofstream(dir / target.file, std::ios::binary) << *old_text;
}

// The index in `calls` of the call the plan made fail, or the count of calls when none did.
std::size_t failed_call(const tarnic::test::FaultPlan& plan,
                        const std::vector<std::string_view>& calls) {
  int seen = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    seen += plan.call.empty() || calls[i] == plan.call;
    if (plan.nth != 0 && seen == plan.nth) return i;
  }
  return calls.size();
}

// Which failures a save may survive: an owner that cannot be kept, the close of the descriptor
// that only looked at the old file, interruptions of the calls that are repeated or that lose
// nothing, and a first look that finds no file, after which the save makes one.
bool harmless(const std::vector<std::string_view>& calls, std::size_t failed, int error,
              bool old_file) {
  const std::string_view call = calls[failed];
  const auto first_close =
      static_cast<std::size_t>(std::find(calls.begin(), calls.end(), "close") - calls.begin());
  return call == "fchown" || (old_file && call == "close" && failed == first_close) ||
         (error == EINTR && (call == "write" || call == "fsync" || call == "close")) ||
         (call == "open" && failed == 0 && error == ENOENT);
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnic::fuzz;
  Reader in(std::span(data, size));
  const std::uint8_t options = in.byte();
  const Target target = target_of(options >> 1);
  tarnic::test::FaultPlan plan;
  plan.call = kKinds[in.byte() % std::size(kKinds)];
  plan.nth = in.byte() % 24;
  plan.error = kErrors[in.byte() % std::size(kErrors)];
  if (plan.error == 0 && plan.call != "write") plan.error = EIO;  // only a write can take nothing
  const std::uint8_t piece = in.byte();
  plan.piece = piece < 128 ? 0 : static_cast<std::size_t>(piece - 127) * 61;
  plan.interrupt_every = in.byte() % 5;
  if (plan.interrupt_every == 1) plan.interrupt_every = 0;  // every call interrupted never ends
  const std::uint32_t width = 1 + in.byte() % 64;
  const std::uint32_t height = 1 + in.byte() % 64;
  Bytes rgb(std::size_t{width} * height * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(in.byte() + i);

  const Scratch scratch("tarnic-writer-fuzz");
  const fs::path& dir = scratch.path();
  const bool old_file = (options & 1) != 0 && target.made.empty();
  const std::string old_text(1000 + options, 'o');
  prepare(dir, target, old_file ? &old_text : nullptr);
  // A failed save takes away the directories it made; a successful one leaves them.
  std::set<std::string> expected = entries_below(dir);

  const std::string path = (dir / target.path).string();
  tarnic::test::FaultyFileCalls faulty;
  const tarnic::Status status =
      faulty.save_with(plan, [&] { return tarnic::write_png(path, width, height, rgb); });
  const std::vector<std::string_view>& calls = faulty.calls();
  const std::size_t failed = failed_call(plan, calls);

  const Bytes left = read_bytes(dir / target.file);
  if (status.ok()) {
    expected.insert(target.made.begin(), target.made.end());
    expected.insert(target.file);
    expect(left == tarnic::detail::encode_png(width, height, rgb),
           "a successful save leaves the whole new file");
    expect(failed == calls.size() || harmless(calls, failed, plan.error, old_file),
           "only a harmless failure lets the save succeed");
  } else {
    expect(failed < calls.size(), "a save fails only when a call failed");
    const int reported = plan.error == 0 ? EIO : plan.error;
    expect(status.error() == "cannot write screenshot " + path + ": " + describe(reported),
           "the report names the path and the failed call's error");
    expect(!old_file || std::string(left.begin(), left.end()) == old_text,
           "the old file is kept byte for byte");
  }
  expect(entries_below(dir) == expected, "nothing but the saved file is left");
  expect(!target.link || fs::is_symlink(dir / target.path), "the link stays a link");
  return 0;
}
