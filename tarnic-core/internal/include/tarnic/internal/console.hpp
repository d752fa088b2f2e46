#pragma once

// Programs whose standard output is compared byte for byte (traces, script lines, digests) must
// write the same bytes on every system.

namespace tarnic::detail {

/// Puts standard output in binary mode, where the C runtime would otherwise turn each "\n" into
/// "\r\n" (Windows); elsewhere it already is. Call it before anything is written.
void use_binary_output() noexcept;

}  // namespace tarnic::detail
