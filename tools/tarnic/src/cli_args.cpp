/*
 * Turns raw arguments into options stored under their long names and operands in order, and parses
 * bounded integers. Each argument is tried as an operand, the end marker, a short option with its
 * value attached, and last a plain or `=` option looked up in the accepted table. The first error
 * ends parsing, leaving in the output what was recorded before it.
 */
#include "cli_args.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "tarnic/scene.hpp"

namespace tarnic::tool {
namespace {

// The result points into `accepted`. An empty short name means the option has none, so it is not
// compared.
const KnownOption* find_option(std::string_view name, std::span<const KnownOption> accepted) {
  for (const KnownOption& known : accepted) {
    if (known.name == name || (!known.short_name.empty() && known.short_name == name)) {
      return &known;
    }
  }
  return nullptr;
}

Status unknown_option(std::string_view option, std::span<const KnownOption> accepted) {
  std::vector<std::string_view> names;
  // Only long names are offered as suggestions.
  for (const KnownOption& known : accepted) names.push_back(known.name);
  return Status::failure("unknown option " + std::string(option) +
                         did_you_mean(option, names));
}

}  // namespace

bool ParsedArgs::has(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::optional<std::string> ParsedArgs::value(std::string_view name) const {
  // Searching from the back makes the last occurrence win: after `-j4 -j8` the value is "8".
  for (std::size_t i = names_.size(); i-- > 0;) {
    if (names_[i] == name) return values_[i];
  }
  return std::nullopt;
}

void ParsedArgs::add_option(std::string_view name, std::string_view value) {
  // Both vectors grow together, since `value` pairs a name with its value by index.
  names_.emplace_back(name);
  values_.emplace_back(value);
}

void ParsedArgs::add_operand(std::string_view operand) { operands_.emplace_back(operand); }

Status parse_arguments(std::span<const std::string_view> args,
                       std::span<const KnownOption> accepted, ParsedArgs& out) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      out.add_operand(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // A short option's value may follow it at once, as in -j8.
    if (const KnownOption* attached = find_option(arg.substr(0, 2), accepted);
        !arg.starts_with("--") && arg.size() > 2 && attached != nullptr && attached->takes_value) {
      out.add_option(attached->name, arg.substr(2));
      continue;
    }
    // Only long options split at '=', and at the first one, so `--output=a=b` has the value "a=b".
    // Without '=', npos makes the name the whole argument.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const KnownOption* known = find_option(name, accepted);
    if (known == nullptr) return unknown_option(name, accepted);
    // Tested before `takes_value`, so the next argument is not consumed: `--update x` records the
    // bare value and leaves x an operand.
    if (!known->bare_value.empty()) {
      out.add_option(known->name,
                     equals == std::string_view::npos ? known->bare_value : arg.substr(equals + 1));
    } else if (!known->takes_value) {
      if (equals != std::string_view::npos) {
        return Status::failure("option " + std::string(known->name) + " takes no value");
      }
      out.add_option(known->name, {});
    } else if (equals != std::string_view::npos) {
      out.add_option(known->name, arg.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      // Advancing `i` keeps the value from being parsed again; it is taken even if it starts with
      // a dash.
      out.add_option(known->name, args[++i]);
    } else {
      return Status::failure("option " + std::string(name) + " needs a value");
    }
  }
  return {};
}

bool asks_for_help(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

std::optional<std::int64_t> parse_number(std::string_view text, std::int64_t low,
                                         std::int64_t high) {
  std::int64_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The whole text must be consumed, so "8x" is refused, as are a leading space or '+' and a
  // number too large for 64 bits.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  if (number < low || number > high) return std::nullopt;
  return number;
}

}  // namespace tarnic::tool
