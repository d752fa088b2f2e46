#pragma once

// The commands of the tarnic tool. Each takes the arguments after its name and answers the exit
// status: 0 success, 1 differences or failed checks, 2 usage or input errors.

#include <span>
#include <string_view>

namespace tarnic::tool {

/// `tarnic render SCENE [-o OUT.png] [--stored|--fast|--best|--smallest] [--text]`.
int run_render(std::span<const std::string_view> args);
/// `tarnic trace SCENE`.
int run_trace(std::span<const std::string_view> args);
/// `tarnic scene SCENE`.
int run_scene(std::span<const std::string_view> args);
/// `tarnic diff A.png B.png [-o DIFF.png]`.
int run_diff(std::span<const std::string_view> args);
/// `tarnic check SCENE... --golden DIR [--text] [--trace] [--update[=MODE]] [--output DIR]
/// [-j N] [--shard I/N]`, with tolerances, reports and tidying (see its help).
int run_check(std::span<const std::string_view> args);
/// `tarnic gallery -o DIR [--smallest]`.
int run_gallery(std::span<const std::string_view> args);

}  // namespace tarnic::tool
