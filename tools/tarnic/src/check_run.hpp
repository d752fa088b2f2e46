#pragma once

// The work of `tarnic check` once its command line is read: the scenes of this shard rendered and
// matched with their goldens on N threads, one palette group at a time, and the outcomes in
// command-line order whatever order the threads finish in.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "progress.hpp"
#include "scene_file.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::tool {

/// One scene to check: its name and the scene itself, moved out when it is rendered.
struct CheckItem {
  std::string name;  ///< The golden's name, NAME of DIR/NAME.png.
  SceneFile scene;   ///< The scene, empty once rendered.
};

/// How the scenes are matched.
struct CheckSettings {
  std::filesystem::path golden_dir;  ///< Goldens are golden_dir/NAME.png.
  testing::GoldenOptions options;     ///< Where failures write, and the update mode.
  std::uint32_t threads = 1;          ///< At least 1.
};

/// Renders and matches every item, reporting each to `progress` under its position; answers the
/// results by position. Scenes with different palettes never paint at the same time: the items
/// run grouped by palette, in the order the groups first appear, each group on the threads.
std::vector<testing::GoldenResult> run_checks(std::vector<CheckItem>& items,
                                              const CheckSettings& settings, Progress& progress);

/// Calls `work(k)` for every k in [0, count) on up to `threads` threads (the calling one among
/// them), each taking the next k not yet taken; answers when all calls have.
void for_each_index(std::size_t count, std::uint32_t threads,
                    const std::function<void(std::size_t)>& work);

/// What the summary calls an outcome: "match", "differs", "size differs", "missing", "damaged",
/// "wrote" (a missing golden, in the update mode), "replaced" (a damaged or different one) or
/// "error".
std::string outcome_name(const testing::GoldenResult& result);

}  // namespace tarnic::tool
