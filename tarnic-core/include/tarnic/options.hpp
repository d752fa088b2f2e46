#pragma once

/// \file
/// The former name of tarnic/png.hpp, which holds `write_png`; it stays for one release.

#include "tarnic/png.hpp"
