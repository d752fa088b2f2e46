#pragma once

// Runs a built program in a fresh, empty working directory and captures what it prints. The
// console output is kept beside that directory, so the directory holds only what the program
// wrote.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.hpp"

namespace tarnic::test {

struct Outcome {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

class Sandbox {
 public:
  Sandbox() { std::filesystem::create_directory(work_); }

  [[nodiscard]] const std::filesystem::path& work() const { return work_; }

  /// Runs `program` with `args`; `in_child` runs in the child process just before it starts.
  Outcome run(const std::filesystem::path& program, std::vector<std::string> args,
              const std::function<void()>& in_child = {}) const {
    std::string path = program.string();
    const std::string work = work_.string();
    const std::string out = (root_.path() / "stdout").string();
    const std::string err = (root_.path() / "stderr").string();
    std::vector<char*> argv{path.data()};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (::chdir(work.c_str()) == 0 && ::dup2(out_fd, 1) == 1 && ::dup2(err_fd, 2) == 2) {
        if (in_child) in_child();
        ::execv(argv[0], argv.data());
      }
      ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {};
    return {WEXITSTATUS(status), read_text(out), read_text(err)};
  }

  /// Every regular file below the working directory, relative to it.
  [[nodiscard]] std::set<std::string> written_files() const {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work_)) {
      if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(work_).string());
    }
    return files;
  }

 private:
  ScratchDir root_{"tarnic-run"};
  std::filesystem::path work_ = root_.path() / "work";
};

/// For `in_child`: standard output goes to /dev/full, where every write fails with ENOSPC.
inline void stdout_to_full_device() {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) ::dup2(full, 1);
}

/// Tests of the built orbisnap, each run in a sandbox of its own.
class Orbisnap : public ::testing::Test {
 protected:
  Outcome run(std::vector<std::string> args, const std::function<void()>& in_child = {}) const {
    return sandbox_.run(TARNIC_ORBISNAP, std::move(args), in_child);
  }
  [[nodiscard]] std::set<std::string> written_files() const { return sandbox_.written_files(); }

  Sandbox sandbox_;
  const std::filesystem::path work_ = sandbox_.work();
};

}  // namespace tarnic::test
