#pragma once

// check's tolerances: the flags --channel-tolerance, --allowed-pixels and --allowed-ratio, each
// overriding the same member of a scene file's `check`, and the golden options they give a
// scene of a given size.

#include <cstdint>

#include "cli_args.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/status.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::tool {

/// The tolerance flags of `parsed`, each member set where its flag is given; the error names the
/// flag and its value.
Status read_tolerance_flags(const ParsedArgs& parsed, SceneCheck& flags);

/// `base` with the tolerances of `flags`, else of `file`, for a width x height picture. Where
/// both a number and a share of pixels are set, the smaller allowance holds, the share rounded
/// down; where neither is, no pixel may differ.
testing::GoldenOptions options_for(const testing::GoldenOptions& base, const SceneCheck& file,
                                   const SceneCheck& flags, std::int32_t width,
                                   std::int32_t height);

}  // namespace tarnic::tool
