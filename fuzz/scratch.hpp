#pragma once

// The fuzzers' throw-away directories.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "support.hpp"

namespace tarnic::fuzz {

/// A fresh directory, removed with everything in it. It is on a memory file system where there is
/// one: every save syncs its file, which on a disk would cost more than the rest of a run.
class Scratch {
 public:
  /// `prefix` starts the directory's name.
  explicit Scratch(std::string_view prefix) {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / (std::string(prefix) + "-XXXXXX")).string();
    expect(::mkdtemp(name.data()) != nullptr, "a scratch directory");
    path_ = name;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tarnic::fuzz
