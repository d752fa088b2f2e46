#pragma once

// `tarnic check` writes goldens only inside --golden and a failure's pictures only inside their
// output folder: a symbolic link there that leads elsewhere, dangling or not, is refused before
// anything is written, since writing through it would replace a file the user never named.

#include <vector>

#include "check_run.hpp"
#include "tarnic/status.hpp"

namespace tarnic::tool {

/// Whether every file the run may write (each golden in the update mode, each failure's
/// pictures) stays inside its folder; the error names the first link that leads out.
Status check_confined_writes(const std::vector<CheckItem>& items, const CheckSettings& settings);

}  // namespace tarnic::tool
