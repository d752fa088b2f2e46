// check: the command line read and checked whole before anything is rendered or written, then
// the run, the failures' messages, the summary table and its counts.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <system_error>
#include <thread>

#include "check_run.hpp"
#include "cli_args.hpp"
#include "commands.hpp"
#include "confined_writes.hpp"
#include "console.hpp"
#include "scene_source.hpp"
#include "shard.hpp"

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;
using testing::GoldenFound;
using testing::GoldenResult;

constexpr std::array kCheckOptions{
    KnownOption{"--golden", "-g", true}, KnownOption{"--update", "", false},
    KnownOption{"--output", "", true},   KnownOption{"--jobs", "-j", true},
    KnownOption{"--shard", "", true},
};

// More threads than this cannot help and would only cost their stacks.
constexpr std::int64_t kMostThreads = 1024;

struct CheckCommand {
  std::vector<std::string> scenes;
  CheckSettings settings;
  Shard shard;
};

Status choose_threads(const std::optional<std::string>& text, std::uint32_t& threads) {
  threads = 1;
  if (!text) return {};
  const auto number = parse_number(*text, 0, kMostThreads);
  if (!number) {
    return Status::failure("-j needs a number of threads from 0 to " +
                           std::to_string(kMostThreads) + ", not '" + *text + "'");
  }
  threads = static_cast<std::uint32_t>(*number);
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  return {};
}

// Two operands that would share one golden are an error, whichever shard each falls into.
Status check_names(const std::vector<std::string>& scenes) {
  std::map<std::string, std::size_t> first_of;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const auto [entry, added] = first_of.emplace(scene_name(scenes[i]), i);
    if (!added) {
      return Status::failure("scenes '" + scenes[entry->second] + "' and '" + scenes[i] +
                             "' are both named " + entry->first +
                             ": they would share one golden");
    }
  }
  return {};
}

Status check_golden_dir(const fs::path& dir, bool update) {
  std::error_code error;
  const fs::file_status status = fs::status(dir, error);
  if (fs::is_directory(status)) return {};
  if (status.type() == fs::file_type::not_found && update) return {};
  if (status.type() == fs::file_type::not_found) {
    return Status::failure("the golden folder " + dir.string() +
                           " does not exist (--update creates it)");
  }
  return Status::failure("the golden folder " + dir.string() + " is not a folder" +
                         (error ? ": " + error.message() : std::string()));
}

Status read_command_line(std::span<const std::string_view> args, CheckCommand& command) {
  ParsedArgs parsed;
  if (Status status = parse_arguments(args, kCheckOptions, parsed); !status.ok()) return status;
  command.scenes = parsed.operands();
  if (command.scenes.empty()) return Status::failure("missing SCENE: name one or more");
  const std::optional<std::string> golden = parsed.value("--golden");
  if (!golden || golden->empty()) return Status::failure("missing --golden DIR");
  command.settings.golden_dir = *golden;
  // Resolved here, once, so that the threads never read the environment.
  const char* update_variable = std::getenv("TARNIC_UPDATE_GOLDENS");
  command.settings.options.update =
      parsed.has("--update") ||
      (update_variable != nullptr && std::string_view(update_variable) == "1");
  if (const auto output = parsed.value("--output")) {
    if (output->empty()) return Status::failure("option --output needs a folder");
    command.settings.options.output_dir = *output;
  }
  if (Status status = choose_threads(parsed.value("--jobs"), command.settings.threads);
      !status.ok()) {
    return status;
  }
  return choose_shard(parsed.value("--shard"), std::getenv("GTEST_SHARD_INDEX"),
                      std::getenv("GTEST_TOTAL_SHARDS"), command.shard);
}

// This shard's scenes, in command-line order.
std::vector<CheckItem> shard_items(const CheckCommand& command) {
  std::vector<CheckItem> items;
  for (std::size_t i = 0; i < command.scenes.size(); ++i) {
    if (command.shard.owns(i)) items.push_back({scene_name(command.scenes[i]), command.scenes[i]});
  }
  return items;
}

// A test runner that sets GTEST_SHARD_STATUS_FILE learns from the file that the shard was taken.
void confirm_sharding(const Shard& shard) {
  const char* status_file = std::getenv("GTEST_SHARD_STATUS_FILE");
  if (shard.from_environment && status_file != nullptr && *status_file != '\0') {
    std::ofstream{status_file, std::ios::app};
  }
}

std::string box_text(const GoldenResult& result) {
  if (result.diff.differing == 0) return "-";
  return "[" + std::to_string(result.diff.left) + ", " + std::to_string(result.diff.right) +
         ") x [" + std::to_string(result.diff.top) + ", " + std::to_string(result.diff.bottom) +
         ")";
}

void print_table(const std::vector<CheckItem>& items, const std::vector<GoldenResult>& results) {
  std::size_t width = 5;
  for (const CheckItem& item : items) width = std::max(width, item.name.size());
  const auto row = [&](std::string_view scene, std::string_view outcome, std::string_view pixels,
                       std::string_view box, std::string_view delta) {
    std::cout << std::left << std::setw(static_cast<int>(width)) << scene << "  " << std::setw(12)
              << outcome << "  " << std::right << std::setw(10) << pixels << "  " << std::left
              << std::setw(28) << box << "  " << delta << '\n';
  };
  row("scene", "outcome", "pixels", "box (columns x rows)", "largest difference");
  for (std::size_t i = 0; i < items.size(); ++i) {
    const GoldenResult& result = results[i];
    const bool compared = result.found == GoldenFound::Match ||
                          result.found == GoldenFound::Different;
    row(items[i].name, outcome_name(result),
        compared ? std::to_string(result.diff.differing) : "-", box_text(result),
        compared ? std::to_string(result.diff.max_channel_delta) : "-");
  }
}

// "3 scenes checked: 1 match, 1 differs, 1 missing", counts in the table's order of outcomes.
void print_counts(const std::vector<GoldenResult>& results, const Shard& shard) {
  static constexpr std::array kOrder{"match", "wrote", "replaced", "differs", "size differs",
                                     "missing", "damaged", "error"};
  std::map<std::string, std::size_t> counts;
  for (const GoldenResult& result : results) ++counts[outcome_name(result)];
  std::cout << results.size() << (results.size() == 1 ? " scene" : " scenes") << " checked";
  if (shard.count > 1) std::cout << " (shard " << shard.index << '/' << shard.count << ')';
  const char* separator = ": ";
  for (const char* outcome : kOrder) {
    if (counts[outcome] == 0) continue;
    std::cout << separator << counts[outcome] << ' ' << outcome;
    separator = ", ";
  }
  std::cout << '\n';
}

int exit_status(const std::vector<GoldenResult>& results) {
  int status = kSuccess;
  for (const GoldenResult& result : results) {
    if (result.matched) continue;
    if (result.found == GoldenFound::Different) {
      status = std::max(status, kFailed);
    } else {
      status = kInputError;
    }
  }
  return status;
}

}  // namespace

int run_check(std::span<const std::string_view> args) {
  CheckCommand command;
  Status usage = read_command_line(args, command);
  if (usage.ok()) usage = check_names(command.scenes);
  if (!usage.ok()) return usage_error("check", usage.error());
  if (const Status dir = check_golden_dir(command.settings.golden_dir,
                                          *command.settings.options.update);
      !dir.ok()) {
    return input_error("check", dir.error());
  }
  const std::vector<CheckItem> items = shard_items(command);
  if (const Status confined = check_confined_writes(items, command.settings); !confined.ok()) {
    return input_error("check", confined.error());
  }
  Progress progress(std::cerr, items.size(), Progress::stderr_is_terminal());
  const CheckOutcome outcome = run_checks(items, command.settings, progress);
  progress.finish();
  if (!outcome.input_errors.empty()) {
    for (const std::string& error : outcome.input_errors) std::cerr << error << '\n';
    return kInputError;
  }
  confirm_sharding(command.shard);
  const std::vector<GoldenResult>& results = outcome.results;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!results[i].message.empty()) {
      std::cout << items[i].name << ": " << results[i].message << '\n';
    }
  }
  print_table(items, results);
  print_counts(results, command.shard);
  return finish_printing(exit_status(results));
}

}  // namespace tarnic::tool
