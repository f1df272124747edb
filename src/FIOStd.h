// Handles of the standard channels, and the file layer's look-up and open.
#pragma once

#include <cstdint>
#include <cstdio>

namespace FIOStd {

using TChan = std::FILE*;

// No open channel is equal to inv.
inline constexpr TChan inv = nullptr;

extern TChan in;
extern TChan out;
extern TChan err;

// Before anything else is opened: a standard channel that is closed stays
// unusable, a write that fails comes back as a failure instead of ending the
// process, and standard output and standard error pass every byte unchanged.
// A closed channel's number is held by /dev/null, so that the input cannot
// take it. Where /dev/null cannot be opened the input may; a write to the
// channel then fails on the read-only input just as on a closed channel, and
// is dealt with the same way.
void Init();

// What the file layer finds under the name n, a link taken as itself: no
// entry, an entry of any kind, or no answer (a folder on the way that may not
// be searched).
enum class TEntry : std::uint8_t { none, some, unknown };
TEntry Entry(const char* n);

// Opens the file n for reading, without a stdio buffer: each block goes
// straight into the reader's own. inv when it cannot be opened, and for a
// folder, which opens for reading on some systems but is no file.
TChan OpenRead(const char* n);

}  // namespace FIOStd
