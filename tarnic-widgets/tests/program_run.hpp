#pragma once

// Runs a built program in a fresh, empty working directory and captures what it prints. The
// console output is kept beside that directory, so the directory holds only what the program
// wrote.

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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
  /// Windows has no such moment: there a run with `in_child` fails, and its tests are skipped.
  Outcome run(const std::filesystem::path& program, std::vector<std::string> args,
              const std::function<void()>& in_child = {}) const {
#if defined(_WIN32)
    if (in_child) return {};
    return run_process(program, args);
#else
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
#endif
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
#if defined(_WIN32)
  // A command line as the C runtime splits it again: each argument quoted, a quote and the
  // backslashes before it escaped.
  static std::wstring quoted(const std::wstring& arg) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
      backslashes = 0;
      text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L'"';
  }

  static HANDLE create_output(const std::filesystem::path& file) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  Outcome run_process(const std::filesystem::path& program,
                      const std::vector<std::string>& args) const {
    std::wstring command = quoted(program.wstring());
    for (const std::string& arg : args) {
      command += L" " + quoted(std::filesystem::path(arg).wstring());
    }
    const std::filesystem::path out = root_.path() / "stdout";
    const std::filesystem::path err = root_.path() / "stderr";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = create_output(out);
    startup.hStdError = create_output(err);
    PROCESS_INFORMATION process{};
    const bool started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                          nullptr, work_.c_str(), &startup, &process);
    ::CloseHandle(startup.hStdOutput);
    ::CloseHandle(startup.hStdError);
    if (!started) return {};
    DWORD status = 0;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const bool exited = ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (!exited) return {};
    return {static_cast<int>(status), read_text(out), read_text(err)};
  }
#endif

  ScratchDir root_{"tarnic-run"};
  std::filesystem::path work_ = root_.path() / "work";
};

#if !defined(_WIN32)
/// For `in_child`: standard output goes to /dev/full, where every write fails with ENOSPC.
inline void stdout_to_full_device() {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) ::dup2(full, 1);
}
#endif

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
