#pragma once

// The work of `tarnic check` once its command line is read: the scenes of this shard rendered and
// matched with their goldens on N threads, one palette group at a time, and the outcomes in
// command-line order whatever order the threads finish in. Its memory does not grow with the
// number of scenes: each is read where it is rendered, and the pictures in flight stay within a
// budget of bytes that a few full-size canvases fill.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "progress.hpp"
#include "scene_file.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::tool {

/// One scene to check, read once already to check it: it is read again where it is rendered.
struct CheckItem {
  std::string name;                ///< The golden's name, NAME of DIR/NAME.png.
  std::string operand;             ///< The SCENE of the command line.
  std::optional<Palette> palette;  ///< The scene's palette, which groups the items.
  std::int32_t width = 0;          ///< The scene's canvas size, by which the threads take them.
  std::int32_t height = 0;
};

/// How the scenes are matched.
struct CheckSettings {
  std::filesystem::path golden_dir;  ///< Goldens are golden_dir/NAME.png.
  testing::GoldenOptions options;     ///< Where failures write, and the update mode.
  std::uint32_t threads = 1;          ///< At least 1.
  /// The most bytes of canvases and inflated goldens in flight at once: seven pictures of
  /// 1536 x 960 (7.4 MB each), so that eight threads stay within 64 MB. A picture larger than
  /// the budget is checked while no other is in flight.
  std::size_t picture_budget = std::size_t{52} << 20;
};

/// Renders and matches every item, reporting each to `progress` under its position; answers the
/// results by position. Scenes with different palettes never paint at the same time: the items
/// run grouped by palette, in the order the groups first appear, each group on the threads, which
/// take its scenes by canvas size so that each keeps its canvas for the next.
std::vector<testing::GoldenResult> run_checks(const std::vector<CheckItem>& items,
                                              const CheckSettings& settings, Progress& progress);

/// Runs `body` on `threads` threads at once, the calling one among them (only it for 0); answers
/// when every one has returned.
void on_threads(std::uint32_t threads, const std::function<void()>& body);

/// Calls `work(k)` for every k in [0, count) on up to `threads` threads (the calling one among
/// them), each taking the next k not yet taken; answers when all calls have.
void for_each_index(std::size_t count, std::uint32_t threads,
                    const std::function<void(std::size_t)>& work);

/// What the summary calls an outcome: "match", "differs", "size differs", "missing", "damaged",
/// "wrote" (a missing golden, in the update mode), "replaced" (a damaged or different one) or
/// "error".
std::string outcome_name(const testing::GoldenResult& result);

}  // namespace tarnic::tool
