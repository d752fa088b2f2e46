#pragma once

/// \file
/// The PNG screenshot writer under the name a reader looks for: `write_png` and its contract are in
/// tarnic/options.hpp, which stays for the callers that include it.

#include "tarnic/options.hpp"
