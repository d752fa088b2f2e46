// tarnic: scenes of media-player widgets rendered, traced, compared and checked from the command
// line. main finds the command; each command reads the rest of the line itself.

#include <array>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli_args.hpp"
#include "commands.hpp"
#include "console.hpp"
#include "help.hpp"
#include "tarnic/internal/console.hpp"
#include "tarnic/scene.hpp"

namespace {

using tarnic::tool::kInputError;
using tarnic::tool::kSuccess;

using Command = int (*)(std::span<const std::string_view>);

// Pairs a command name with the function that receives the arguments after it and returns the exit
// status.
struct Entry {
  std::string_view name;
  Command run;
};

// "help" is missing because run handles it itself. Each name here needs a row in the table of
// help.cpp.
constexpr std::array kCommands{
    Entry{"render", tarnic::tool::run_render}, Entry{"trace", tarnic::tool::run_trace},
    Entry{"scene", tarnic::tool::run_scene},   Entry{"diff", tarnic::tool::run_diff},
    Entry{"check", tarnic::tool::run_check},   Entry{"gallery", tarnic::tool::run_gallery},
};

int print(std::string_view text) {
  std::cout << text;
  // The exit status comes from finish_printing, not straight from kSuccess.
  return tarnic::tool::finish_printing(kSuccess);
}

int unknown_command(std::string_view name) {
  std::cerr << "tarnic: unknown command '" << name << "'"
            << tarnic::did_you_mean(name, tarnic::tool::command_names())
            << "\n(run 'tarnic --help' for the commands)\n";
  return kInputError;
}

int run_help(std::span<const std::string_view> args) {
  if (args.empty()) return print(tarnic::tool::tool_help());
  // Tested before the count and the lookup, so a request for help is not taken for a COMMAND.
  if (tarnic::tool::asks_for_help(args)) return print(*tarnic::tool::command_help("help"));
  if (args.size() > 1) return tarnic::tool::usage_error("help", "one COMMAND only");
  if (const auto help = tarnic::tool::command_help(args[0])) return print(*help);
  return unknown_command(args[0]);
}

int run(std::span<const std::string_view> args) {
  if (args.empty()) {
    // The same text as --help, but on standard error and with an error status, so it does not mix
    // with output a script reads.
    std::cerr << "tarnic: missing COMMAND\n" << tarnic::tool::tool_help();
    return kInputError;
  }
  const std::string_view name = args[0];
  const auto rest = args.subspan(1);
  if (name == "--help" || name == "-h") return print(tarnic::tool::tool_help());
  // The literals join at compile time, so TARNIC_VERSION must be a string literal.
  if (name == "--version") return print("tarnic " TARNIC_VERSION "\n");
  if (name == "help") return run_help(rest);
  for (const Entry& command : kCommands) {
    if (command.name != name) continue;
    // Comes before the command runs, so asking for help does none of its work. The dereference
    // relies on help.cpp knowing the name.
    if (tarnic::tool::asks_for_help(rest)) return print(*tarnic::tool::command_help(name));
    return command.run(rest);
  }
  // Only reached when no command matched, so a leading dash means an option in the wrong place.
  if (name.starts_with('-')) {
    std::cerr << "tarnic: unknown option " << name << " (a COMMAND comes first)\n";
    return kInputError;
  }
  return unknown_command(name);
}

}  // namespace

int main(int argc, char** argv) {
  tarnic::detail::use_binary_output();
  // Skips the program name; min keeps the range valid when argc is 0. The views point into argv,
  // which outlives them.
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  return run(args);
}
