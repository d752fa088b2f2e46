#pragma once

// What check tidies: the files an earlier run's failures left in the output folder for the scenes
// this run checks, which would otherwise show a change that is gone, and the goldens of the
// golden folder that no scene of the command line uses any more.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "check_run.hpp"
#include "tarnic/status.hpp"

namespace tarnic::tool {

/// The files a failure of the scene named `name` may write into `settings.options.output_dir`:
/// its picture's actual, diff and side-by-side pictures, and its trace's actual text where the
/// settings check traces.
std::vector<std::filesystem::path> artefact_paths(const CheckSettings& settings,
                                                  const std::string& name);

/// Removes the artefacts of `items` that exist, links among them as links (never their targets);
/// the error names the file that could not be removed.
Status remove_artefacts(const std::vector<CheckItem>& items, const CheckSettings& settings);

/// The goldens directly inside `dir` (regular files named NAME.png, NAME.text.png or NAME.trace,
/// links and folders never) whose NAME is none of `names`, sorted. Files named as artefacts
/// (NAME.actual.png, NAME.diff.png, NAME.side-by-side.png) are not goldens, for an output folder
/// that is the golden folder itself.
std::vector<std::filesystem::path> obsolete_goldens(const std::filesystem::path& dir,
                                                    const std::set<std::string>& names);

/// Deletes the files `obsolete_goldens` found; the error names the first that could not be.
Status prune(const std::vector<std::filesystem::path>& goldens);

}  // namespace tarnic::tool
