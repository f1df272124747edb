// Handles of the standard channels.
#pragma once

#include <cstdio>

namespace FIOStd {

using TChan = std::FILE*;

// No open channel is equal to inv.
inline constexpr TChan inv = nullptr;

extern TChan in;
extern TChan out;
extern TChan err;

// Before anything else is opened: a standard channel that is closed stays
// unusable and its number is never given to another file, a write that fails
// comes back as a failure instead of ending the process, and standard output
// and standard error pass every byte unchanged.
void Init();

}  // namespace FIOStd
