#pragma once

// The usage texts of the tool and of each command.

#include <optional>
#include <span>
#include <string_view>

namespace tarnic::tool {

/// The tool's usage: its commands, how SCENE is read, the exit statuses.
std::string_view tool_help() noexcept;

/// The usage of `command`, or nothing for an unknown command.
std::optional<std::string_view> command_help(std::string_view command) noexcept;

/// The commands' names, in the order the tool's usage lists them.
std::span<const std::string_view> command_names() noexcept;

}  // namespace tarnic::tool
