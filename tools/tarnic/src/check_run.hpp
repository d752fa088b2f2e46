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
#include "scene_render.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::tool {

/// One scene to check.
struct CheckItem {
  std::string name;     ///< The goldens' name, NAME of DIR/NAME.png.
  std::string operand;  ///< The SCENE of the command line.
};

/// How the scenes are matched.
struct CheckSettings {
  /// Golden pictures are golden_dir/NAME + picture_suffix, golden traces golden_dir/NAME.trace.
  std::filesystem::path golden_dir;
  /// How the pictures are painted: the canvas alone, or with the texts (`text_renderer`).
  SceneRenderer renderer = canvas_renderer();
  /// ".png"; pictures with texts use ".text.png", so that one folder holds both kinds.
  std::string picture_suffix = ".png";
  /// Whether each scene's trace, the text of `trace_scene`, is matched with its golden as well.
  bool trace = false;
  testing::GoldenOptions options;     ///< Where failures write, and the update mode.
  /// The command line's tolerances, each overriding the same member of a scene file's `check`.
  SceneCheck tolerance;
  std::uint32_t threads = 1;          ///< At least 1.
  /// The most bytes of canvases and inflated goldens held at once: six pictures of 1536 x 960
  /// (7.4 MB each) and a smaller one, so that eight threads stay within 64 MiB; the program and
  /// its threads' reading of scenes and goldens take some 12 MiB beside them, and a canvas's last
  /// huge page counts whole. A picture larger than the budget is checked while no other canvas
  /// is held.
  std::size_t picture_budget = std::size_t{46} << 20;
  /// Called once every scene has been read and before anything is written; an error stops the
  /// run as an input error does.
  std::function<Status()> before_writing;
};

/// What a run found: every scene's result by position, or the errors of the scenes that could
/// not be read, in command-line order, and then no result.
struct CheckOutcome {
  std::vector<testing::GoldenResult> results;  ///< By position; empty after input errors.
  /// The traces' results by position where the settings ask for traces; else empty.
  std::vector<testing::GoldenResult> traces;
  std::vector<std::string> input_errors;       ///< "FILE:LINE:COLUMN: ..." texts.
};

/// Renders and matches every item on the threads, reporting each to `progress` under its
/// position. A first pass, which writes nothing, reads every scene and settles those without a
/// palette whose goldens hold their pixels (and their traces, where asked); if every scene could
/// be read, a second pass matches the rest through `testing::match_golden` (and
/// `testing::match_trace_golden`), which write what the options ask, one palette at a time in the
/// order the palettes first appear (the active palette belongs to the process).
CheckOutcome run_checks(const std::vector<CheckItem>& items, const CheckSettings& settings,
                        Progress& progress);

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
