#pragma once

// The command line of one tarnic command: its options, each known by name, and its operands.
// A usage error names the option or operand at fault.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/status.hpp"

namespace tarnic::tool {

/// One option a command accepts: `--name`, optionally also a short `-x`, with or without a value.
struct KnownOption {
  std::string_view name;        ///< The long name with its dashes, "--output".
  std::string_view short_name;  ///< "-o", or empty.
  bool takes_value = false;     ///< Whether the next argument (or "=VALUE") is its value.
  /// Non-empty for an option whose value, if any, follows '=' (never as the next argument, which
  /// stays an operand): the value it stands for alone, as `--update` stands for `--update=all`.
  std::string_view bare_value = {};
};

/// The options and operands found on a command line.
class ParsedArgs {
 public:
  /// Whether the option (by long name) was given.
  [[nodiscard]] bool has(std::string_view name) const;
  /// The value of the last occurrence of the option, if it was given.
  [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
  /// The long names of the options given, in order, each occurrence once.
  [[nodiscard]] const std::vector<std::string>& names() const noexcept { return names_; }
  /// The arguments that are not options, in order.
  [[nodiscard]] const std::vector<std::string>& operands() const noexcept { return operands_; }

  /// Records an option and its value (empty for a flag).
  void add_option(std::string_view name, std::string_view value);
  /// Records an operand.
  void add_operand(std::string_view operand);

 private:
  std::vector<std::string> names_;
  std::vector<std::string> values_;
  std::vector<std::string> operands_;
};

/// Splits `args` into options of `accepted` and operands. `--` ends the options; "-" alone is an
/// operand. Fails on an unknown option (suggesting the closest known one) and on an option
/// without its value, naming it.
Status parse_arguments(std::span<const std::string_view> args,
                       std::span<const KnownOption> accepted, ParsedArgs& out);

/// Whether `args` asks for help (`--help` or `-h` before any `--`).
bool asks_for_help(std::span<const std::string_view> args);

/// The decimal number `text` if it is one within [low, high], else nothing.
std::optional<std::int64_t> parse_number(std::string_view text, std::int64_t low,
                                         std::int64_t high);

}  // namespace tarnic::tool
