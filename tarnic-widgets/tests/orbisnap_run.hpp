#pragma once

// Runs the built orbisnap in a fresh, empty working directory and captures what it prints. The
// console output is kept beside that directory, so the directory holds only what the demo wrote.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnic {

inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class Orbisnap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (std::filesystem::temp_directory_path() / "tarnic-orbisnap-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    root_ = name;
    work_ = root_ / "work";
    std::filesystem::create_directory(work_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  /// Runs the demo with `args`; `in_child` runs in the child process just before the demo starts.
  Outcome run(std::vector<std::string> args, const std::function<void()>& in_child = {}) const {
    const std::string work = work_.string();
    const std::string out = (root_ / "stdout").string();
    const std::string err = (root_ / "stderr").string();
    std::vector<char*> argv{const_cast<char*>(TARNIC_ORBISNAP)};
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
  std::set<std::string> written_files() const {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work_)) {
      if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(work_).string());
    }
    return files;
  }

  std::filesystem::path root_;
  std::filesystem::path work_;
};

}  // namespace tarnic
